#pragma once

// The screen-frame pictures of the data folder (CurDirName): the unit's
// screens that the preview page lays over a picture, and the frame every
// opening wallpaper is made in. Each covers 444 x 240 pixels. The audio
// screens A and B come with a blend mask whose blue channel is the frame's
// weight; screen C and the opening frame are laid over the picture with
// 0xCAC4C1 as see-through.

#include <array>

namespace ScreenFrame {

inline constexpr const char* AudioA = "Frame/NAVI_Audio_A_Frame.bmp";
inline constexpr const char* AudioAMask = "Frame/NAVI_Audio_A_Blend.bmp";
inline constexpr const char* AudioB = "Frame/NAVI_Audio_B_Frame.bmp";
inline constexpr const char* AudioBMask = "Frame/NAVI_Audio_B_Blend.bmp";
inline constexpr const char* AudioC = "Frame/NAVI_Audio_C_Frame.bmp";
inline constexpr const char* Opening = "Frame/NAVI_Opening_Frame.bmp";

// The files whose presence the start-up checks (FrameCheck): screen C is
// not among them.
inline constexpr std::array Checked = {AudioA, AudioAMask, AudioB, AudioBMask, Opening};

}  // namespace ScreenFrame
