#pragma once

// The input mode: one value for the whole program that tells the wizard
// what is in front of it.
//   0 page 1, 2, 3 or 5 shown     1 page 0 shown     4 page 4 shown
//   2 a conversion or a save runs, or an editor returned with Cancel
//   3 an editor is open, or returned with OK (until the next page shows)
// Only 3 changes what the wizard does: its page shortcuts and the pages'
// Back key wait until the next page is shown.

inline constexpr int kInputModePage = 0;
inline constexpr int kInputModeSelection = 1;
inline constexpr int kInputModeJob = 2;
inline constexpr int kInputModeEditor = 3;
inline constexpr int kInputModeDestination = 4;

int GetInputMode();
void SetInputMode(int mode);
