#pragma once

// The work folders live under the user's cache folder, which desktops and
// users clean: they are made again wherever the program is about to need
// them.

#include <string>
#include <vector>

class SettingsFile;

// Makes the work folders the settings name (the temporary folder and the
// edit, fitted, stretched and preview folders), with their parents, where
// they are missing. A name that is empty or not absolute is left alone;
// failures are not reported (the run that needs the folder fails instead).
void MakeWorkFolders(const SettingsFile& settings);

// Empties the work folders of a conversion (the fitted, stretched, fitted
// preview, stretched preview and edit folders), which stay; links in them
// are removed, never followed. A name that is empty or not absolute is
// left alone. Only one instance of the program runs per user, so nothing
// else works in them: a conversion starts from empty folders, whatever a
// run that was killed left there.
void EmptyWorkFolders(const SettingsFile& settings);

// The folder of the 444 x 240 work pictures of the method SizeType names:
// the stretched ones for 2, the fitted ones otherwise.
std::string WorkPictureFolder(const SettingsFile& settings);

// The names of the work pictures in folder (regular files ending in
// ".bmp"), sorted by name: the order in which the pages show them and the
// save takes them. Empty when the folder cannot be read.
std::vector<std::string> ListWorkPictures(const std::string& folder);
