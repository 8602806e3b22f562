#pragma once

// Shows the core's messages as message boxes with exactly their caption,
// text, icon and buttons.

#include "util/messagesink.h"

class QWidget;

class QtMessageSink : public MessageSink {
public:
    // Boxes are owned by parent; none when it is null.
    explicit QtMessageSink(QWidget* parent = nullptr) : m_parent(parent) {}

    MessageAnswer show(const Message& message) override;

private:
    QWidget* m_parent;
};
