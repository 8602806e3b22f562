/*
 * Runs one work picture through a chain of engine steps, each reading the scratch file that the
 * step before it wrote. A chain stops at the first step that returns non-zero and then yields no
 * path. Both chains reuse the same file names, so each holds the engine's lock from clearing the
 * old files to its last step. A returned path names a scratch file that the next production
 * deletes, so its content has to be used or copied before then.
 */
#include "pages/wallpaperproduction.h"

#include <filesystem>

#include "imaging/cbqeffect.h"
#include "pages/screenframes.h"
#include "util/fileutil.h"
#include "util/pathutil.h"

namespace {

constexpr int kKindWorkPicture = 4;   // 444 x 240
constexpr int kKindWallpaper = 5;     // 496 x 240
constexpr int kKindOpeningFinal = 6;  // 496 x 240

constexpr const char* kScratchFiles[] = {"changecol.bmp", "wallpaper.bmp", "fill.bmp",
                                         "opening.jpg"};

}  // namespace

WallpaperProduction::WallpaperProduction(CBQEffect& engine, std::string editFolder,
                                         std::string dataFolder)
    : m_engine(engine), m_editFolder(std::move(editFolder)), m_dataFolder(std::move(dataFolder))
{
}

std::string WallpaperProduction::editFile(const char* name) const
{
    return JoinPath(m_editFolder, name);
}

// A step that fails leaves its output as it was; removing the last picture's
// files first keeps a failed step from passing that picture on as this one.
// The edit folder lies in the cache folder, which cleaners empty: it is made
// again when it has gone.
void WallpaperProduction::prepareEditFolder() const
{
    for (const char* name : kScratchFiles)
        DeleteFileForced(editFile(name));
    // With an error code this overload does not throw when the folder cannot be made, and a folder
    // that already exists is no error.
    std::error_code ec;
    std::filesystem::create_directories(m_editFolder, ec);
}

std::optional<std::string> WallpaperProduction::produceUserWallpaper(
    const std::string& workPicture) const
{
    const auto lock = m_engine.Lock();
    prepareEditFolder();
    const std::string changed = editFile("changecol.bmp");
    const std::string wallpaper = editFile("wallpaper.bmp");
    // The order of the operands matters: the conversion reads changecol.bmp, so it runs only after
    // the colour replacement has returned 0.
    if (m_engine.ReplaceColorFile(workPicture, changed, QL_MARGIN_COLOR, QL_KEY_COLOR) != 0 ||
        m_engine.ConvertFileToKind(changed, wallpaper, kKindWallpaper, QL_SCALE_FIT_INSIDE) != 0)
        return std::nullopt;
    return wallpaper;
}

std::optional<std::string> WallpaperProduction::produceOpeningWallpaper(
    const std::string& workPicture) const
{
    const auto lock = m_engine.Lock();
    prepareEditFolder();
    const std::string fill = editFile("fill.bmp");
    const std::string changed = editFile("changecol.bmp");
    const std::string wallpaper = editFile("wallpaper.bmp");
    const std::string opening = editFile("opening.jpg");
    const std::string frame = JoinPath(m_dataFolder, ScreenFrame::Opening);
    // The frame has to go on before the stretch, while picture and frame are both 444 pixels wide;
    // the stretch to 496 then widens both alike. fill.bmp serves twice: first as the fitted work
    // picture, then, once the overlay no longer needs it, as the source of the JPEG.
    const bool made =
        m_engine.ConvertFileToKind(workPicture, fill, kKindWorkPicture, QL_SCALE_FIT) == 0 &&
        m_engine.OverlayFiles(fill, frame, changed, kKindWorkPicture, QL_MARGIN_COLOR, true) == 0 &&
        m_engine.ConvertFileToKind(changed, wallpaper, kKindWallpaper, QL_SCALE_STRETCH) == 0 &&
        m_engine.ConvertFileToKind(wallpaper, fill, kKindOpeningFinal, QL_SCALE_FIT) == 0 &&
        m_engine.ConvertFile(fill, opening, QL_FORMAT_JPEG) == 0;
    if (!made)
        return std::nullopt;
    return opening;
}
