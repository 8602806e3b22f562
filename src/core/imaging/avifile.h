#pragma once

// A reader of uncompressed AVI animations: a RIFF "AVI " file whose header
// list ("hdrl") holds the main header ("avih") and a video stream ("strl"
// with "strh" and a bitmap header in "strf"), and whose "movi" list holds one
// uncompressed DIB frame ("00db") after the other. Every length is checked
// against the file: a truncated, damaged or oversized file is refused as a
// whole, and nothing is read past its end.

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/dib.h"
#include "imaging/picturecodec.h"

class AviFile {
public:
    // What a file may hold before it is refused.
    static constexpr std::uint64_t MaxFileSize = 64u << 20;
    static constexpr int MaxFrames = 1000;
    static constexpr int MaxSide = 1024;

    // Reads a regular file; false (and an empty animation) when it is
    // missing, not a regular file, too large or not an animation this reader
    // plays.
    bool open(const std::string& path);
    // The same with the file's bytes.
    bool parse(ByteSpan data);

    bool isNull() const { return m_frames.empty(); }
    int width() const { return m_header.biWidth; }
    int height() const { return m_header.biHeight; }
    int frameCount() const { return static_cast<int>(m_frames.size()); }
    // The time each frame stays on show.
    int millisecondsPerFrame() const { return m_msPerFrame; }

    // Frame `index` as a 24-bit bitmap; a null one for an index out of range.
    Dib frame(int index) const;

private:
    void clear();

    ByteBuffer m_data;
    BitmapInfoHeader m_header;
    std::vector<RgbQuad> m_palette;
    // Where each frame's pixels start in m_data.
    std::vector<std::size_t> m_frames;
    int m_msPerFrame = 0;
};
