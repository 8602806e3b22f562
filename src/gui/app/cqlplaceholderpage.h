#pragma once

// Stands in for a page whose work is not in the program yet: it says so,
// holds no pictures and forwards the page's keys.

#include "app/cqlselectionpage.h"

class CQLPlaceholderPage : public CQLSelectionPage {
    Q_OBJECT

public:
    CQLPlaceholderPage(QHash<int, int> letterCodes, QWidget* parent = nullptr);

    int pictureCount() const override { return 0; }
    int selectedCount() const override { return 0; }
    int nextSelected(int) const override { return -1; }
    bool picturePath(int, std::string&) const override { return false; }
    void selectAll(bool) override {}
    void clearFocusMarks() override {}
};
