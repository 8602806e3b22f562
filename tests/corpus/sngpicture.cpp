/*
 * Turns the text description of a PNG into 16-bit pixels that a test can hold a decoder's output
 * against. ReadSngPicture cuts out the named blocks, takes size, depth and colour words from IHDR,
 * and gathers palette and transparency numbers before it reaches the pixel rows. Each hex row is
 * unpacked to raw samples, and these are widened to 16 bits only when a pixel is built. No state
 * is kept between calls.
 */
#include "sngpicture.h"

#include <regex>
#include <sstream>

namespace {

// The text between "NAME {" and its closing brace, comments removed; empty
// when the block is missing.
std::string Block(const std::string& text, const std::string& name)
{
    // The match needs the name, one blank and the brace; the 2 added below skips those last two
    // characters.
    const std::size_t start = text.find(name + " {");
    if (start == std::string::npos)
        return {};
    const std::size_t open = start + name.size() + 2;
    const std::size_t close = text.find('}', open);
    std::istringstream lines(text.substr(open, close - open));
    std::string body, line;
    // The line ends are put back because the pixel rows are later told apart by them. A line
    // without '#' is kept whole, since substr takes npos as its full length.
    while (std::getline(lines, line))
        body += line.substr(0, line.find('#')) + '\n';
    return body;
}

// Every capture group of every match, in one flat list: a pattern with three groups gives r, g, b,
// r, g, b. A pattern without a group would collect nothing.
std::vector<long> Numbers(const std::string& text, const std::regex& pattern)
{
    std::vector<long> numbers;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
        for (std::size_t group = 1; group < it->size(); ++group)
            numbers.push_back(std::stol((*it)[group].str()));
    return numbers;
}

std::optional<long> Field(const std::string& block, const std::string& name)
{
    const std::vector<long> found = Numbers(block, std::regex(name + ":\\s*(\\d+)"));
    return found.empty() ? std::nullopt : std::optional(found.front());
}

struct Layout {
    int bitDepth = 8;
    bool palette = false;
    bool colour = false;
    bool alpha = false;
    // A palette pixel is a single index, even where the header also speaks of colour. Grey with
    // alpha has 2 channels, colour with alpha 4.
    int channels() const { return palette ? 1 : (colour ? 3 : 1) + (alpha ? 1 : 0); }
};

// The samples of one row: its packed bytes read bitDepth bits at a time.
std::vector<long> Samples(const std::string& hexRow, int bitDepth)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hexRow.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(hexRow.substr(i, 2), nullptr, 16)));
    std::vector<long> samples;
    if (bitDepth == 16) {
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            samples.push_back(bytes[i] << 8 | bytes[i + 1]);
        return samples;
    }
    const auto step = static_cast<std::size_t>(bitDepth);
    // The highest bits come first. At depth 2 the byte 0xB4 is shifted by 6, 4, 2 and 0 and gives
    // 2, 3, 1, 0. Padding at a row's end yields extra samples, which the caller leaves unread.
    for (std::size_t bit = 0; bit + step <= bytes.size() * 8; bit += step) {
        const int shift = 8 - bitDepth - static_cast<int>(bit % 8);
        samples.push_back(bytes[bit / 8] >> shift & ((1 << bitDepth) - 1));
    }
    return samples;
}

std::uint16_t To16Bit(long sample, int bitDepth)
{
    // The full range maps to the full range: 5 at depth 4 becomes 5 * 65535 / 15 = 21845.
    return static_cast<std::uint16_t>(sample * 65535 / ((1L << bitDepth) - 1));
}

}  // namespace

std::optional<SngPicture> ReadSngPicture(const std::string& text)
{
    const std::string header = Block(text, "IHDR");
    const auto width = Field(header, "width"), height = Field(header, "height"),
               depth = Field(header, "bitdepth");
    if (!width || !height || !depth)
        return std::nullopt;
    Layout layout;
    layout.bitDepth = static_cast<int>(*depth);
    layout.palette = header.find("palette") != std::string::npos;
    layout.colour = header.find("color") != std::string::npos;
    layout.alpha = header.find("alpha") != std::string::npos;

    const std::vector<long> palette = Numbers(
        Block(text, "PLTE"), std::regex("\\(\\s*(\\d+)\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)\\s*\\)"));
    const std::string transparency = Block(text, "tRNS");
    const auto keyGrey = Field(transparency, "gray"), keyRed = Field(transparency, "red"),
               keyGreen = Field(transparency, "green"), keyBlue = Field(transparency, "blue");
    // Bare numbers are read for palette pictures only; elsewhere the pattern would pick up the key
    // colour's values as well.
    const std::vector<long> paletteAlpha =
        layout.palette ? Numbers(transparency, std::regex("(\\d+)")) : std::vector<long>{};

    const std::string image = Block(text, "IMAGE");
    const std::size_t pixelsStart = image.find("pixels hex");
    if (pixelsStart == std::string::npos)
        return std::nullopt;
    // The 10 is the length of "pixels hex".
    std::istringstream rows(image.substr(pixelsStart + 10));
    std::string line;
    SngPicture picture{static_cast<int>(*width), static_cast<int>(*height), {}};
    const int channels = layout.channels();
    while (std::getline(rows, line)) {
        std::string hexRow;
        for (const char c : line)
            if (std::isxdigit(static_cast<unsigned char>(c)))
                hexRow += c;
        if (hexRow.empty())
            continue;
        const std::vector<long> samples = Samples(hexRow, layout.bitDepth);
        for (int x = 0; x < picture.width; ++x) {
            const long* s = &samples.at(static_cast<std::size_t>(x * channels));
            SngPixel pixel;
            if (layout.palette) {
                const auto index = static_cast<std::size_t>(s[0]);
                // The alpha list may be shorter than the palette; entries past its end are opaque.
                pixel = {To16Bit(palette.at(index * 3), 8), To16Bit(palette.at(index * 3 + 1), 8),
                         To16Bit(palette.at(index * 3 + 2), 8),
                         To16Bit(index < paletteAlpha.size() ? paletteAlpha[index] : 255, 8)};
            } else {
                const int d = layout.bitDepth;
                const long r = s[0], g = layout.colour ? s[1] : s[0],
                           b = layout.colour ? s[2] : s[0];
                pixel = {To16Bit(r, d), To16Bit(g, d), To16Bit(b, d), 65535};
                if (layout.alpha)
                    pixel.alpha = To16Bit(s[channels - 1], d);
                // The key is compared with the raw samples, before widening, because it is stated
                // at the file's own depth.
                const bool keyed = layout.colour
                                       ? keyRed && r == *keyRed && g == *keyGreen && b == *keyBlue
                                       : keyGrey && r == *keyGrey;
                if (keyed)
                    pixel.alpha = 0;
            }
            picture.pixels.push_back(pixel);
        }
    }
    // Each row adds exactly width pixels, so this catches missing and surplus rows.
    if (picture.pixels.size() != static_cast<std::size_t>(*width * *height))
        return std::nullopt;
    return picture;
}
