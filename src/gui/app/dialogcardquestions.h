#pragma once

// The card's code-page question as a message box with buttons of its own:
// "マウントし直して保存" (where the mount service can), "英数字の名前で保存"
// and "戻る". Its text can be selected, so that a command it shows can be
// copied into a terminal.

#include "app/cardquestions.h"

class QWidget;

class DialogCardQuestions : public CardQuestions {
public:
    explicit DialogCardQuestions(QWidget* parent) : m_parent(parent) {}

    CodePageChoice askCodePage(const CodePageQuestion& question) override;

private:
    QWidget* m_parent;
};
