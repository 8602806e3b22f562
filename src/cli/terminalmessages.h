#pragma once

// The core's messages on standard error, for the command-line tool: the
// caption and text on one line, answered as a box's safe button would be
// (OK, or Abort where the box asks whether to retry).

#include "util/messagesink.h"

class TerminalMessages : public MessageSink {
public:
    MessageAnswer show(const Message& message) override;
};
