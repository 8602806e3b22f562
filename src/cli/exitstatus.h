#pragma once

// The exit statuses of quillane-cli, as "quillane-cli help" lists them.

inline constexpr int kExitDone = 0;        // everything asked for was done
inline constexpr int kExitFailed = 1;      // nothing was done (or: the check failed)
inline constexpr int kExitBadUsage = 2;    // the arguments make no request
inline constexpr int kExitSomeFailed = 3;  // make: some photos became wallpapers, not all
inline constexpr int kExitNotEjected = 4;  // make --eject: all written, the card not taken out
// Stopped by signal N (Ctrl+C, SIGTERM, SIGHUP): 128 + N, as shells report it.
inline constexpr int kExitSignalBase = 128;
