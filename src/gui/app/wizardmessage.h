#pragma once

// The private messages that pages, the thumbnail list and the editors post
// to the wizard. Each is a Qt event whose type is the user-event base plus
// the message number, carrying one parameter; posted events are handled in
// order after the sender's own event.

#include <QEvent>

#include "app/wizardmessagecodes.h"

class WizardMessage : public QEvent {
public:
    WizardMessage(int message, int param);

    int message() const { return m_message; }
    int param() const { return m_param; }

    // The event type of a message number.
    static QEvent::Type eventType(int message);

    // Posts a message to the wizard; nothing happens while no wizard is
    // open.
    static void post(int message, int param = 0);
    // The wizard names itself as the receiver while it lives.
    static void setReceiver(QObject* wizard);

private:
    int m_message;
    int m_param;
};
