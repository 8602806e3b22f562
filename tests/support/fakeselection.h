#pragma once

// A selection for driving the wizard: a list of picture paths, some of them
// selected, that records what the wizard asked of it. FakeSelectionOf puts
// it on a base (the Qt-free interface, or a wizard page).

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/pictureselection.h"

template <typename Base>
class FakeSelectionOf : public Base {
public:
    template <typename... BaseArgs>
    explicit FakeSelectionOf(std::vector<std::string> paths, BaseArgs&&... baseArgs)
        : Base(std::forward<BaseArgs>(baseArgs)...), pictures(std::move(paths))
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
    void holdThumbnails(bool hold) override { holds.push_back(hold); }

    std::vector<std::string> pictures;
    std::set<int> selected;
    std::vector<bool> selectAllCalls;
    int focusCleared = 0;
    std::vector<bool> holds;
};

using FakeSelection = FakeSelectionOf<PictureSelection>;
