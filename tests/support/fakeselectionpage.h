#pragma once

// A selection page for driving the wizard: a list of picture paths, some of
// them selected, that records what the wizard asked of it.

#include <set>
#include <string>
#include <vector>

#include "app/cqlselectionpage.h"
#include "app/wizardmessage.h"

class FakeSelectionPage : public CQLSelectionPage {
public:
    explicit FakeSelectionPage(std::vector<std::string> paths = {})
        : CQLSelectionPage(
              {{Qt::Key_H, QL_KEY_HELP}, {Qt::Key_A, QL_KEY_SELECT_ALL}, {Qt::Key_N, QL_KEY_NEXT}}),
          pictures(std::move(paths))
    {
    }

    int pictureCount() const override { return static_cast<int>(pictures.size()); }
    int selectedCount() const override { return static_cast<int>(selected.size()); }
    int nextSelected(int index) const override
    {
        const auto next = selected.upper_bound(index);
        return next == selected.end() ? -1 : *next;
    }
    bool picturePath(int index, std::string& path) const override
    {
        if (index < 0 || index >= pictureCount())
            return false;
        path = pictures[static_cast<std::size_t>(index)];
        return true;
    }
    void selectAll(bool select) override
    {
        selected.clear();
        if (select) {
            for (int i = 0; i < pictureCount(); ++i)
                selected.insert(i);
        }
        selectAllCalls.push_back(select);
    }
    void clearFocusMarks() override { ++focusCleared; }

    std::vector<std::string> pictures;
    std::set<int> selected;
    std::vector<bool> selectAllCalls;
    int focusCleared = 0;
};
