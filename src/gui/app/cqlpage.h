#pragma once

// A page of the wizard: a borderless child of 716 x 413 pixels placed under
// the header. The wizard calls enterPage each time it shows the page (the
// method page only while there is a conversion in hand).

#include <QHash>
#include <QWidget>

class CQLPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int Width = 716;
    static constexpr int Height = 413;

    // letterCodes: the page's plain letter keys and the WM_QL_KEY_COMMAND
    // codes they post (see PageKeyFilter).
    explicit CQLPage(QHash<int, int> letterCodes, QWidget* parent = nullptr);

    virtual void enterPage() {}
};
