#pragma once

// What a finished save wrote, as the completion page tells it: how many
// wallpapers of which kind went where, and, for a card, the device the page
// takes out safely.

#include <string>
#include <string_view>
#include <vector>

#include "platform/cardservice.h"

class SettingsFile;

struct SaveSummary {
    int written = 0;         // wallpaper files written
    bool opening = false;    // opening wallpapers, not user wallpapers
    bool onCard = false;     // onto a memory card, not into a PC folder
    std::string folder;      // the folder they were written to
    std::string cardRoot;    // the card's mount point, ending in "/"
    std::string cardFolder;  // the card folder the unit reads, from the card's root
    std::string cardDevice;  // the card's block device; empty when it has none
};

// The summary of a save that wrote written (paths), with the destination the
// settings name and the card's device from mountinfo.
SaveSummary SummariseSave(const SettingsFile& settings, const std::vector<std::string>& written,
                          std::string_view mountinfo);

// The completion page's message for the summary.
std::string CompletionText(const SaveSummary& summary);

// What the completion page says after it asked the mount service to take
// the card out.
std::string EjectText(const CardServiceReply& reply);

// What the completion page says where the card cannot be taken out from
// here (no mount service, or a card that is no device of its own).
std::string EjectUnavailableText();
