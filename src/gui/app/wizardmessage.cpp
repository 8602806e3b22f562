/*
 * Carries numbered messages to the one registered wizard through Qt's event queue, so post returns
 * before the message is handled.
 */
#include "app/wizardmessage.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// Becomes null by itself when the wizard is destroyed, so a late post is dropped.
QPointer<QObject> g_wizard;

}  // namespace

WizardMessage::WizardMessage(int message, int param)
    : QEvent(eventType(message)), m_message(message), m_param(param)
{
}

QEvent::Type WizardMessage::eventType(int message)
{
    // QEvent::User is 1000, so message 5 becomes type 1005.
    return static_cast<QEvent::Type>(QEvent::User + message);
}

void WizardMessage::post(int message, int param)
{
    // The event queue takes ownership of the event and deletes it after delivery.
    if (g_wizard)
        QCoreApplication::postEvent(g_wizard, new WizardMessage(message, param));
}

void WizardMessage::setReceiver(QObject* wizard)
{
    g_wizard = wizard;
}
