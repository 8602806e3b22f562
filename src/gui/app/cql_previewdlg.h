#pragma once

// The progress dialog of the conversion run: an animation of a photo
// turning into a preview, the name of the picture at work, a progress bar
// and Cancel.

#include "app/cqlprogressdlg.h"

class CQL_PreviewDlg : public CQLProgressDlg {
    Q_OBJECT

public:
    // programFolder: where the animation file lies.
    explicit CQL_PreviewDlg(const std::string& programFolder, QWidget* parent = nullptr);
};
