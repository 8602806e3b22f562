/*
 * Shows a Message as a modal QMessageBox and returns the user's choice. Icon and buttons are
 * mapped to Qt's values on the way in, the pressed button to a MessageAnswer on the way out;
 * exec() blocks the caller in between.
 */
#include "platform/qtmessagesink.h"

#include <QMessageBox>

namespace {

QMessageBox::Icon ToQtIcon(MessageIcon icon)
{
    switch (icon) {
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::None:
            // None leaves the switch and shares the final return with values outside the enum.
            break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQtButtons(MessageButtons buttons)
{
    switch (buttons) {
        case MessageButtons::Ok:
            return QMessageBox::Ok;
        case MessageButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case MessageButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case MessageButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case MessageButtons::AbortRetryIgnore:
            return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
        case MessageButtons::RetryCancel:
            return QMessageBox::Retry | QMessageBox::Cancel;
    }
    // Reached only by a value without a case above; a single Ok button still lets the user close
    // the box.
    return QMessageBox::Ok;
}

// Takes an int because exec() returns the standard button's value as one.
MessageAnswer FromQtButton(int button)
{
    switch (button) {
        case QMessageBox::Cancel:
            return MessageAnswer::Cancel;
        case QMessageBox::Yes:
            return MessageAnswer::Yes;
        case QMessageBox::No:
            return MessageAnswer::No;
        case QMessageBox::Abort:
            return MessageAnswer::Abort;
        case QMessageBox::Retry:
            return MessageAnswer::Retry;
        case QMessageBox::Ignore:
            return MessageAnswer::Ignore;
        // Ok itself lands here, as does any value without a case, so a new button needs its own
        // case above.
        default:
            return MessageAnswer::Ok;
    }
}

}  // namespace

MessageAnswer QtMessageSink::show(const Message& message)
{
    QMessageBox box(ToQtIcon(message.icon), QString::fromStdString(message.caption),
                    QString::fromStdString(message.text), ToQtButtons(message.buttons), m_parent);
    return FromQtButton(box.exec());
}
