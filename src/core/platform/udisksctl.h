#pragma once

// The mount service through its command-line client, udisksctl, run
// without a shell: what the command-line tool uses.

#include <string>
#include <vector>

#include "platform/cardservice.h"

class UdisksCtl : public CardService {
public:
    // program: the client to run, "udisksctl" from PATH unless a test names
    // another.
    explicit UdisksCtl(std::string program = "udisksctl");

    bool available() override;
    CardServiceReply remount(const std::string& device, const std::string& options) override;
    CardServiceReply eject(const std::string& device) override;

private:
    CardServiceReply run(const std::vector<std::string>& arguments) const;

    std::string m_program;
};

// The reply a failed udisksctl run means, from the D-Bus error it names.
CardServiceReply UdisksCtlFailure(const std::string& errors);
