#pragma once

// Turns one work picture (444 x 240 or smaller) into the picture the
// navigation unit reads, through scratch files in the edit folder:
// - a user wallpaper: a 24-bit BMP that fits inside 496 x 240, margin-coloured
//   pixels turned into the key colour;
// - an opening wallpaper: the picture centred in 444 x 240, the opening frame
//   painted over it, stretched to 496 x 240 and saved as a JPEG small enough
//   for the opening container.
// The scratch files are overwritten for every picture.

#include <optional>
#include <string>

class CBQEffect;

class WallpaperProduction {
public:
    // editFolder holds the scratch files; dataFolder holds Frame/.
    WallpaperProduction(CBQEffect& engine, std::string editFolder, std::string dataFolder);

    // The finished wallpaper.bmp, or nothing when a step failed.
    std::optional<std::string> produceUserWallpaper(const std::string& workPicture) const;
    // The finished opening.jpg, or nothing when a step failed.
    std::optional<std::string> produceOpeningWallpaper(const std::string& workPicture) const;

private:
    std::string editFile(const char* name) const;
    void prepareEditFolder() const;

    CBQEffect& m_engine;
    std::string m_editFolder;
    std::string m_dataFolder;
};
