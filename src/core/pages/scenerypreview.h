#pragma once

// What the screen preview page shows: one converted picture at a time in a
// mock-up of the unit's screen. For a user wallpaper the audio screen is
// laid over the picture (screens A and B blended through their masks,
// screen C keyed), for an opening wallpaper the opening frame. The mock-up
// is composed by the engine into the edit folder: fill.bmp (the picture at
// 444 x 240 with margins in the key colour) and preview.bmp (the mock-up).
//
// The position (from 1) is kept in PreviewCount. The buttons change the
// state and mark the next refresh as theirs: after a step through the
// pictures or a change of screen the screen is not reset to the wallpaper
// kind's own, and after a change of screen the picture is not converted
// again.

#include <string>

class CBQEffect;
class SettingsFile;

// The screens of the mock-up.
inline constexpr int kScreenAudioA = 1;
inline constexpr int kScreenAudioB = 2;
inline constexpr int kScreenAudioC = 3;
inline constexpr int kScreenOpening = 4;

// The title strips of the page.
inline constexpr int kSceneryTitleOpening = 346;
inline constexpr int kSceneryTitleUser = 347;

struct SceneryDisplay {
    int titlePicture = kSceneryTitleUser;
    bool previousEnabled = false;
    bool nextEnabled = false;
    int position = 0;
    int count = 0;
    // "表示切替" is offered for user wallpapers only.
    bool switchShown = true;
    // The mock-up to show; empty for the placeholder.
    std::string previewFile;
};

class SceneryPreview {
public:
    SceneryPreview(CBQEffect& engine, const SettingsFile& settings);

    int screenMode() const { return m_mode; }

    // The buttons; each is followed by a refresh.
    void showPrevious();
    void showNext();
    // Screen A becomes B, any other screen A.
    void switchAandB();
    // From A or B to screen C; from any other screen back to the screen
    // remembered.
    void toggleScreenC();

    // Brings the page up to date for count converted pictures and composes
    // the mock-up of the picture at the position.
    SceneryDisplay refresh(int count);

    // The format of the position text.
    static std::string positionText(int position, int count);

private:
    std::string composePreview(int position);
    bool makeFill(int position, const std::string& fill);

    CBQEffect& m_engine;
    const SettingsFile& m_settings;
    int m_mode = kScreenAudioA;
    int m_rememberedMode = kScreenAudioA;
    int m_count = 0;
    bool m_navigated = false;
    bool m_switched = false;
    // fill.bmp holds the picture at the position.
    bool m_fillMade = false;
};
