#pragma once

// The desktop's mount service (udisks2) as the program uses it for a memory
// card: mount the card again with other options, and take it out safely
// (unmount, then power the drive off where it can be). Nothing is forced: a
// card in use stays mounted. The wizard speaks to the service over D-Bus,
// the command-line tool through udisksctl; tests put a fake in its place.

#include <string>
#include <string_view>

enum class CardServiceResult {
    Done,
    Busy,           // a program still has files of the card open
    NotAuthorized,  // the system did not allow it
    OptionRefused,  // the service does not allow a mount option asked for
    NotAvailable,   // no mount service, or it does not manage this device
    Failed,         // any other failure; the reply's detail says which
};

struct CardServiceReply {
    CardServiceResult result = CardServiceResult::Failed;
    std::string detail;      // the service's own words on a failure
    std::string mountPoint;  // after a mount: where the card is now
};

class CardService {
public:
    virtual ~CardService() = default;

    // Whether the mount service can be asked at all.
    virtual bool available() = 0;

    // Unmounts the file system on the block device ("/dev/sdb1") and mounts
    // it again with options added to the service's own ("codepage=932").
    // When the card does not mount with the options (the service refuses
    // them, say), it is mounted again as it was and the reply says why.
    virtual CardServiceReply remount(const std::string& device, const std::string& options) = 0;

    // Unmounts the file system on the block device and powers its drive off
    // where the drive allows it; Done once the card may be pulled out.
    virtual CardServiceReply eject(const std::string& device) = 0;
};

// What a failure of the mount service means, from the D-Bus error name in
// text (the name itself, or a message that quotes it).
CardServiceResult UdisksErrorResult(std::string_view text);

// Where there is no mount service: nothing is available.
class NoCardService : public CardService {
public:
    bool available() override { return false; }
    CardServiceReply remount(const std::string&, const std::string&) override
    {
        return {CardServiceResult::NotAvailable, {}, {}};
    }
    CardServiceReply eject(const std::string&) override
    {
        return {CardServiceResult::NotAvailable, {}, {}};
    }
};
