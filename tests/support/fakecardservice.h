#pragma once

// A mount service for tests: records what it is asked and answers from its
// fields; a successful remount calls onRemounted, where a test changes the
// mount table it feeds the code under test.

#include <functional>
#include <string>
#include <vector>

#include "platform/cardservice.h"

class FakeCardService : public CardService {
public:
    bool available() override { return isAvailable; }

    CardServiceReply remount(const std::string& device, const std::string& options) override
    {
        calls.push_back("remount " + device + " " + options);
        if (remountReply.result == CardServiceResult::Done && onRemounted)
            onRemounted();
        return remountReply;
    }

    CardServiceReply eject(const std::string& device) override
    {
        calls.push_back("eject " + device);
        return ejectReply;
    }

    bool isAvailable = true;
    CardServiceReply remountReply{CardServiceResult::Done, {}, {}};
    CardServiceReply ejectReply{CardServiceResult::Done, {}, {}};
    std::function<void()> onRemounted;
    std::vector<std::string> calls;
};
