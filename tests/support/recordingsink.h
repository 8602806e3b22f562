#pragma once

// A MessageSink for tests: records every message and answers from a script
// (the last answer repeats; Ok when the script is empty).

#include <deque>
#include <vector>

#include "util/messagesink.h"

class RecordingSink : public MessageSink {
public:
    explicit RecordingSink(std::deque<MessageAnswer> answers = {}) : m_answers(std::move(answers))
    {
    }

    MessageAnswer show(const Message& message) override
    {
        shown.push_back(message);
        if (m_answers.empty())
            return MessageAnswer::Ok;
        const MessageAnswer answer = m_answers.front();
        if (m_answers.size() > 1)
            m_answers.pop_front();
        return answer;
    }

    std::vector<Message> shown;

private:
    std::deque<MessageAnswer> m_answers;
};
