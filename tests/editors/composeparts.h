#pragma once

// The compose dialog's tests' pictures, written as BMP files under a root
// folder (its path ends in "/"): the parts under data/ (frame 1 a red border
// of 10 pixels around a window; stamp 1 a green block at (100, 50)-(139,
// 79); stamp 2 nothing but key colour; the entries for none) and the work
// picture under Temp/ (fitted and target 444 x 240, stretched 496 x 240).

#include <algorithm>
#include <filesystem>
#include <string>

#include "imaging/bmpcodec.h"
#include "imaging/cbqeffect.h"
#include "tempdir.h"

inline constexpr ColorRef ComposeStampColour = MakeColorRef(20, 200, 60);
inline constexpr ColorRef ComposeBorderColour = MakeColorRef(200, 30, 30);
// The work picture's name in the work folders.
inline constexpr const char* ComposeWorkName = "photo.jpg.bmp";

inline void FillDib(Dib& picture, int left, int top, int width, int height, ColorRef colour)
{
    for (int y = std::max(0, top); y < std::min(picture.height(), top + height); ++y)
        for (int x = std::max(0, left); x < std::min(picture.width(), left + width); ++x)
            picture.setPixel(x, y, ColorRefToQuad(colour));
}

inline Dib FilledDib(int width, int height, ColorRef colour)
{
    Dib picture(width, height, 24);
    FillDib(picture, 0, 0, width, height, colour);
    return picture;
}

// A picture whose every pixel differs from its neighbours.
inline Dib ComposePhoto(int width, int height)
{
    Dib picture(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(
                x, y,
                ColorRefToQuad(MakeColorRef(
                    static_cast<std::uint8_t>(x % 256), static_cast<std::uint8_t>(y % 256),
                    static_cast<std::uint8_t>((x * 7 + y * 3) % 200 + 40))));
    return picture;
}

inline void WriteBmpFile(const std::string& path, const Dib& picture)
{
    const ByteBuffer bytes = EncodeBmp(picture);
    WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

inline void MakeComposeParts(const std::string& root)
{
    for (const char* folder : {"Frame/Middle", "Frame/Big", "Stamp/Middle", "Stamp/Big"})
        std::filesystem::create_directories(root + "data/" + folder);
    Dib frame = FilledDib(444, 240, ComposeBorderColour);
    FillDib(frame, 10, 10, 424, 220, QL_MARGIN_COLOR);
    Dib stamp = FilledDib(444, 240, QL_KEY_COLOR);
    FillDib(stamp, 100, 50, 40, 30, ComposeStampColour);
    Dib none = FilledDib(444, 240, QL_KEY_COLOR);
    FillDib(none, 200, 100, 20, 20, MakeColorRef(160, 160, 164));
    const struct {
        const char* kind;
        const char* name;
        Dib big;
    } parts[] = {{"Frame", "f00_none.bmp", FilledDib(444, 240, QL_MARGIN_COLOR)},
                 {"Frame", "f01_border.bmp", frame},
                 {"Stamp", "s00_none.bmp", none},
                 {"Stamp", "s01_block.bmp", stamp},
                 {"Stamp", "s02_empty.bmp", FilledDib(444, 240, QL_KEY_COLOR)}};
    for (const auto& part : parts) {
        const std::string folder = root + "data/" + part.kind;
        WriteBmpFile(folder + "/Big/" + part.name, part.big);
        WriteBmpFile(folder + "/Middle/" + part.name, FilledDib(92, 48, QL_MARGIN_COLOR));
    }
}

inline void MakeComposeWorkPictures(const std::string& root)
{
    for (const char* folder : {"Temp/Edit", "Temp/ReSize", "Temp/FullSize"})
        std::filesystem::create_directories(root + folder);
    WriteBmpFile(root + "Temp/Edit/" + ComposeWorkName, ComposePhoto(444, 240));
    WriteBmpFile(root + "Temp/ReSize/" + ComposeWorkName, ComposePhoto(444, 240));
    WriteBmpFile(root + "Temp/FullSize/" + ComposeWorkName, ComposePhoto(496, 240));
}
