/*
 * Sorts a mount service failure into a result by looking for known D-Bus error names anywhere in
 * its text.
 */
#include "platform/cardservice.h"

#include <algorithm>
#include <iterator>

CardServiceResult UdisksErrorResult(std::string_view text)
{
    struct Meaning {
        std::string_view name;
        CardServiceResult result;
    };
    constexpr Meaning meanings[] = {
        {"org.freedesktop.UDisks2.Error.DeviceBusy", CardServiceResult::Busy},
        {"org.freedesktop.UDisks2.Error.NotAuthorized", CardServiceResult::NotAuthorized},
        {"org.freedesktop.UDisks2.Error.OptionNotPermitted", CardServiceResult::OptionRefused},
        {"org.freedesktop.DBus.Error.ServiceUnknown", CardServiceResult::NotAvailable},
        {"org.freedesktop.DBus.Error.NameHasNoOwner", CardServiceResult::NotAvailable},
        {"org.freedesktop.DBus.Error.Spawn", CardServiceResult::NotAvailable},
        {"org.freedesktop.DBus.Error.NoServer", CardServiceResult::NotAvailable},
        {"org.freedesktop.UDisks2.Error.NotFound", CardServiceResult::NotAvailable},
    };
    // A substring search also accepts names that extend an entry: "Error.Spawn.ExecFailed" matches
    // the Spawn entry and gives NotAvailable. The first match in table order decides, and text
    // that quotes none of the names, empty text included, becomes Failed.
    const auto found =
        std::find_if(std::begin(meanings), std::end(meanings),
                     [text](const Meaning& m) { return text.find(m.name) != text.npos; });
    return found == std::end(meanings) ? CardServiceResult::Failed : found->result;
}
