#pragma once

// A see-through picture for the preview pages: the margin colour of the
// previews (0xCAC4C1 in the 0x00BBGGRR order) lets the parent show through.

#include "controls/ctransparentimage.h"

class CTransViewerImage : public CTransparentImage {
    Q_OBJECT

public:
    explicit CTransViewerImage(QWidget* parent = nullptr);
};
