#include "pages/scenerypreview.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/settingsfile.h"
#include "app/workfolders.h"
#include "imaging/cbqeffect.h"
#include "pages/screenframes.h"
#include "util/pathutil.h"

namespace {

constexpr int kKindWorkPicture = 4;  // 444 x 240

struct ScreenFiles {
    const char* frame;
    const char* mask;  // null: laid over with the see-through colour
};

ScreenFiles FilesOf(int mode)
{
    switch (mode) {
        case kScreenAudioA:
            return {ScreenFrame::AudioA, ScreenFrame::AudioAMask};
        case kScreenAudioB:
            return {ScreenFrame::AudioB, ScreenFrame::AudioBMask};
        case kScreenAudioC:
            return {ScreenFrame::AudioC, nullptr};
        default:
            return {ScreenFrame::Opening, nullptr};
    }
}

}  // namespace

SceneryPreview::SceneryPreview(CBQEffect& engine, const SettingsFile& settings)
    : m_engine(engine), m_settings(settings)
{
}

void SceneryPreview::showPrevious()
{
    const int position = m_settings.readInt(Setting::PreviewCount);
    m_settings.writeInt(Setting::PreviewCount, std::max(1, position - 1));
    m_navigated = true;
}

void SceneryPreview::showNext()
{
    const int position = m_settings.readInt(Setting::PreviewCount);
    m_settings.writeInt(Setting::PreviewCount, std::min(m_count, position + 1));
    m_navigated = true;
}

void SceneryPreview::switchAandB()
{
    m_mode = m_mode == kScreenAudioA ? kScreenAudioB : kScreenAudioA;
    m_switched = true;
}

void SceneryPreview::toggleScreenC()
{
    if (m_mode == kScreenAudioA || m_mode == kScreenAudioB) {
        m_rememberedMode = m_mode;
        m_mode = kScreenAudioC;
    } else {
        m_mode = m_rememberedMode;
    }
    m_switched = true;
}

// A position outside 1..count (none yet, or one kept from a conversion of
// more pictures) is brought inside and written; with no pictures it is 0
// and both buttons are off.
SceneryDisplay SceneryPreview::refresh(int count)
{
    m_count = std::max(0, count);
    const bool opening = m_settings.readInt(Setting::ChooseType) == kChooseOpeningWallpaper;
    int position = m_settings.readInt(Setting::PreviewCount);

    SceneryDisplay display;
    display.titlePicture = opening ? kSceneryTitleOpening : kSceneryTitleUser;
    if (!m_navigated && !m_switched) {
        if (opening)
            m_mode = kScreenOpening;
        else if (m_mode == kScreenOpening)
            m_mode = kScreenAudioA;
    }
    const int first = m_count > 0 ? 1 : 0;
    if (position < first || position > m_count) {
        position = std::clamp(position, first, m_count);
        m_settings.writeInt(Setting::PreviewCount, position);
    }
    display.previousEnabled = m_count > 0 && position > 1;
    display.nextEnabled = m_count > 0 && position < m_count;
    display.position = position;
    display.count = m_count;
    if (m_count > 0 && position > 0)
        display.previewFile = composePreview(position);
    display.switchShown = !opening;
    m_navigated = false;
    m_switched = false;
    return display;
}

std::string SceneryPreview::positionText(int position, int count)
{
    char text[64];
    std::snprintf(text, sizeof text, "（ %d ／ %d ）", position, count);
    return text;
}

// Without the screen frames nothing is composed and whatever preview.bmp an
// earlier composition left is shown. A composition that fails shows the
// placeholder rather than an earlier mock-up of another picture or screen;
// the files stay as they were.
std::string SceneryPreview::composePreview(int position)
{
    const std::string editFolder = m_settings.readString(Setting::EditDirName);
    if (editFolder.empty())
        return {};
    const std::string preview = JoinPath(editFolder, "preview.bmp");
    if (m_settings.readInt(Setting::FrameCheck) == 0 ||
        m_settings.readInt(Setting::ButtonCheck) == 0)
        return preview;

    MakeWorkFolders(m_settings);
    const auto lock = m_engine.Lock();
    const std::string fill = JoinPath(editFolder, "fill.bmp");
    // A change of screen composes the picture already in fill.bmp, unless
    // the last refresh could not put it there.
    if (!m_switched || !m_fillMade)
        m_fillMade = makeFill(position, fill);
    if (!m_fillMade)
        return {};
    const std::string dataFolder = m_settings.readString(Setting::CurDirName);
    const ScreenFiles files = FilesOf(m_mode);
    const std::string frame = JoinPath(dataFolder, files.frame);
    const int status =
        files.mask
            ? m_engine.BlendFiles(fill, frame, JoinPath(dataFolder, files.mask), preview,
                                  kKindWorkPicture)
            : m_engine.OverlayFiles(fill, frame, preview, kKindWorkPicture, QL_MARGIN_COLOR, true);
    return status == 0 ? preview : std::string();
}

// fill.bmp: the work picture at the position of the method's folder,
// fitted into 444 x 240 with margins in the key colour.
bool SceneryPreview::makeFill(int position, const std::string& fill)
{
    const std::string folder = WorkPictureFolder(m_settings);
    if (folder.empty())
        return false;
    const std::vector<std::string> pictures = ListWorkPictures(folder);
    if (position > static_cast<int>(pictures.size()))
        return false;
    const std::string picture = JoinPath(folder, pictures[static_cast<std::size_t>(position - 1)]);
    return m_engine.ConvertFileToKind(picture, fill, kKindWorkPicture, QL_SCALE_FIT) == 0;
}
