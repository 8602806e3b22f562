#pragma once

// The wizard's first page, where the user picks pictures: a page that
// answers the wizard's questions about the selection.

#include "app/cqlpage.h"
#include "app/pictureselection.h"

class CQLSelectionPage : public CQLPage, public PictureSelection {
    Q_OBJECT

public:
    using CQLPage::CQLPage;
};
