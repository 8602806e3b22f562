#pragma once

// A selection page for driving the wizard: FakeSelection on a page that
// forwards the selection page's keys.

#include "app/cqlselectionpage.h"
#include "app/wizardmessage.h"
#include "fakeselection.h"

class FakeSelectionPage : public FakeSelectionOf<CQLSelectionPage> {
public:
    explicit FakeSelectionPage(std::vector<std::string> paths = {})
        : FakeSelectionOf(std::move(paths), QHash<int, int>{{Qt::Key_H, QL_KEY_HELP},
                                                            {Qt::Key_A, QL_KEY_SELECT_ALL},
                                                            {Qt::Key_N, QL_KEY_NEXT}})
    {
    }
};
