#pragma once

// The numbers of the private messages that pages, the thumbnail list and the
// editors send to the wizard, and the codes of WM_QL_KEY_COMMAND.

inline constexpr int WM_QL_EXPAND_STATE = 2024;
inline constexpr int WM_QL_LIST_EXPAND_STATE = 2025;
inline constexpr int WM_QL_THUMB_READY = 2026;
inline constexpr int WM_QL_EXPAND_DONE = 2027;
inline constexpr int WM_QL_FOLDER_CHANGING = 2029;
inline constexpr int WM_QL_ITEM_OPEN = 2030;
inline constexpr int WM_QL_KEY_COMMAND = 2031;
// From the thumbnail worker to the list: a picture that cannot be read.
inline constexpr int WM_QL_THUMB_UNREADABLE = 2032;
// The method page: an editor changed a picture of the conversion in hand.
inline constexpr int WM_QL_PICTURE_EDITED = 2033;

// Codes of WM_QL_KEY_COMMAND.
inline constexpr int QL_KEY_HELP = 2;
inline constexpr int QL_KEY_SELECT_ALL = 3;
inline constexpr int QL_KEY_BACK = 4;
inline constexpr int QL_KEY_NEXT = 5;
