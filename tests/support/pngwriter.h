/*
 * Flattens the samples into one byte buffer, then has libpng encode it through a callback that
 * appends to the returned string, so the PNG is built wholly in memory.
 */
#pragma once

// A PNG file's bytes written with libpng's row interface, Adam7-interlaced
// or not, from its samples in file order: 8-bit samples as std::uint8_t,
// 16-bit ones as std::uint16_t (stored big-endian).

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

template <typename Sample>
std::string PngBytes(int colourType, int width, int height, const std::vector<Sample>& samples,
                     bool interlaced)
{
    static_assert(sizeof(Sample) == 1 || sizeof(Sample) == 2);
    std::vector<std::uint8_t> bytes;
    for (const Sample sample : samples) {
        if (sizeof(Sample) == 2)
            bytes.push_back(static_cast<std::uint8_t>(sample >> 8));
        bytes.push_back(static_cast<std::uint8_t>(sample));
    }
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, std::size_t length) {
            static_cast<std::string*>(png_get_io_ptr(p))
                ->append(reinterpret_cast<const char*>(data), length);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 8 * static_cast<int>(sizeof(Sample)), colourType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The channel count is not passed in: the row length follows from the data, so samples must
    // hold exactly height full rows and height must not be zero. Two rows of two 16-bit RGB pixels
    // are 12 samples, 24 bytes, 12 a row.
    const std::size_t rowBytes = bytes.size() / static_cast<std::size_t>(height);
    std::vector<png_bytep> rows;
    for (int y = 0; y < height; ++y)
        rows.push_back(bytes.data() + static_cast<std::size_t>(y) * rowBytes);
    // Takes all rows at once because Adam7 goes over the image seven times; libpng picks the
    // pixels of each pass itself.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}
