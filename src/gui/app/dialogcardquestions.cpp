/*
 * Builds the code-page question as a modal message box and turns the button pressed into a
 * CodePageChoice. The remount button is added only when the question allows it, and the other two
 * are there each time.
 */
#include "app/dialogcardquestions.h"

#include <QMessageBox>
#include <QPushButton>

CodePageChoice DialogCardQuestions::askCodePage(const CodePageQuestion& question)
{
    QMessageBox box(QMessageBox::Question, QString::fromStdString(question.caption),
                    QString::fromStdString(question.text), QMessageBox::NoButton, m_parent);
    box.setObjectName(QStringLiteral("codePageQuestion"));
    // Plain text keeps characters such as < in a shown command from being read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPushButton* remount = nullptr;
    if (question.canRemount) {
        remount = box.addButton(QStringLiteral("マウントし直して保存"), QMessageBox::AcceptRole);
        remount->setObjectName(QStringLiteral("remountButton"));
    }
    QPushButton* ascii =
        box.addButton(QStringLiteral("英数字の名前で保存"), QMessageBox::AcceptRole);
    ascii->setObjectName(QStringLiteral("asciiButton"));
    QPushButton* back = box.addButton(QStringLiteral("戻る"), QMessageBox::RejectRole);
    back->setObjectName(QStringLiteral("backButton"));
    // Enter takes remounting where it is offered, otherwise the ASCII names.
    box.setDefaultButton(remount ? remount : ascii);
    box.setEscapeButton(back);
    box.exec();
    // remount is null when the button was not offered, so it is tested before the comparison.
    if (remount && box.clickedButton() == remount)
        return CodePageChoice::Remount;
    if (box.clickedButton() == ascii)
        return CodePageChoice::AsciiNames;
    // The back button, Escape and the close box all end here, as back is the escape button.
    return CodePageChoice::GoBack;
}
