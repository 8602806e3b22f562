#pragma once

// The work folders live under the user's cache folder, which desktops and
// users clean: they are made again wherever the program is about to need
// them.

class SettingsFile;

// Makes the work folders the settings name (the temporary folder and the
// edit, fitted, stretched and preview folders), with their parents, where
// they are missing. A name that is empty or not absolute is left alone;
// failures are not reported (the run that needs the folder fails instead).
void MakeWorkFolders(const SettingsFile& settings);
