#pragma once

// Stands in for the wizard while it lives: records the messages posted to
// the wizard, in order.

#include <QCoreApplication>
#include <QObject>

#include <utility>
#include <vector>

#include "app/wizardmessage.h"

class WizardMessageRecorder : public QObject {
public:
    WizardMessageRecorder() { WizardMessage::setReceiver(this); }
    ~WizardMessageRecorder() override { WizardMessage::setReceiver(nullptr); }

    // Every message posted so far, as (message, parameter).
    std::vector<std::pair<int, int>> messages()
    {
        QCoreApplication::sendPostedEvents(this);
        return m_messages;
    }

    // The keys of the key commands posted so far.
    std::vector<int> keyCommands()
    {
        std::vector<int> keys;
        for (const auto& [message, param] : messages())
            if (message == WM_QL_KEY_COMMAND)
                keys.push_back(param);
        return keys;
    }

protected:
    void customEvent(QEvent* event) override
    {
        if (const auto* message = dynamic_cast<const WizardMessage*>(event))
            m_messages.emplace_back(message->message(), message->param());
    }

private:
    std::vector<std::pair<int, int>> m_messages;
};
