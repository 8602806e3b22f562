#pragma once

// The last page: one picture telling the user that the pictures were saved
// and how they reach the navigation unit. H opens the manual, B goes back.

#include "app/cqlpage.h"

class CTransparentImage;

class CQL_CompleteDlg : public CQLPage {
    Q_OBJECT

public:
    explicit CQL_CompleteDlg(QWidget* parent = nullptr);

    const CTransparentImage* picture() const { return m_picture; }

private:
    CTransparentImage* m_picture;
};
