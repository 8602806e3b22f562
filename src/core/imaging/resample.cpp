/*
 * Resizes 24-bit pictures in two passes, first across and then down, with the weights for each
 * output column and row worked out beforehand. The weights are whole numbers that add up to 1 <<
 * 14, so a pass is integer sums with one rounding at its end. A second path serves pictures with a
 * key colour: it carries the share of non-key pixels along with the colour sums and divides by it
 * after the second pass, so that the key colour does not bleed into its neighbours.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "imaging/pixelops.h"
#include "imaging/resampleweights.h"

namespace {

constexpr int kPrecisionBits = 14;
constexpr std::int32_t kOne = 1 << kPrecisionBits;

// The value is 1 at distance 0 and 0 at the other whole distances, so a centre that falls exactly
// on a source pixel takes that pixel unchanged. Between 1 and 2 it is negative, which sharpens
// edges and can push a sum outside 0 to 255.
double CatmullRom(double x)
{
    x = std::fabs(x);
    if (x < 1.0)
        return 1.5 * x * x * x - 2.5 * x * x + 1.0;
    if (x < 2.0)
        return -0.5 * x * x * x + 2.5 * x * x - 4.0 * x + 2.0;
    return 0.0;
}

// Output pixel i covers [i * scale, (i + 1) * scale) of the source; each
// source pixel counts with the length it shares with that span.
std::vector<double> AreaWeights(int i, double scale, int sourceSize, int& first)
{
    const double start = i * scale;
    // Rounding in (i + 1) * scale may put the end a hair past the source; the cap keeps the loop
    // from adding a pixel that does not exist.
    const double end = std::min((i + 1) * scale, static_cast<double>(sourceSize));
    first = static_cast<int>(std::floor(start));
    std::vector<double> weights;
    // Going from 3 pixels to 2, scale is 1.5: output 0 gets the weights 1 and 0.5, output 1 starts
    // at pixel 1 with 0.5 and 1.
    for (int j = first; j < end; ++j)
        weights.push_back(std::min<double>(j + 1, end) - std::max<double>(j, start));
    return weights;
}

// A cubic through the four source pixels around the output pixel's centre;
// indices beyond the edge repeat the edge pixel.
std::vector<double> CubicWeights(int i, double scale, int sourceSize, int& first)
{
    const double centre = (i + 0.5) * scale - 0.5;
    const int base = static_cast<int>(std::floor(centre)) - 1;
    first = std::max(0, base);
    const int last = std::min(sourceSize - 1, base + 3);
    std::vector<double> weights(static_cast<std::size_t>(last - first + 1), 0.0);
    for (int j = base; j <= base + 3; ++j) {
        // Weights beyond an edge are added to the edge pixel's entry, so the list names existing
        // pixels and keeps the full total. Doubling 2 pixels, output 0 has its centre at -0.25: j
        // = -2, -1 and 0 fall on pixel 0 and give 1.0703, j = 1 gives pixel 1 the weight -0.0703.
        const int at = std::clamp(j, first, last);
        weights[static_cast<std::size_t>(at - first)] += CatmullRom(centre - j);
    }
    return weights;
}

}  // namespace

// Both sizes must be above zero. Equal sizes take the area branch with a single weight of 1 << 14
// per pixel, so a direction that keeps its size passes through unchanged.
std::vector<Contribution> ResampleContributions(int sourceSize, int targetSize)
{
    const double scale = static_cast<double>(sourceSize) / targetSize;
    std::vector<Contribution> result(static_cast<std::size_t>(targetSize));
    for (int i = 0; i < targetSize; ++i) {
        Contribution& c = result[static_cast<std::size_t>(i)];
        const std::vector<double> weights = scale >= 1.0
                                                ? AreaWeights(i, scale, sourceSize, c.first)
                                                : CubicWeights(i, scale, sourceSize, c.first);
        double total = 0.0;
        for (double w : weights)
            total += w;
        std::int32_t sum = 0;
        std::size_t largest = 0;
        for (std::size_t k = 0; k < weights.size(); ++k) {
            c.weights.push_back(static_cast<std::int32_t>(std::lround(weights[k] / total * kOne)));
            sum += c.weights.back();
            // The largest weight takes the rounding rest, where it matters least, and the first
            // one wins a tie: 3 pixels to 1 give 5461 three times, 16383 in all, so the first
            // becomes 5462.
            if (weights[k] > weights[largest])
                largest = k;
        }
        // Rounding must not change the brightness: the weights add up to one.
        c.weights[largest] += kOne - sum;
    }
    return result;
}

std::uint8_t ResampledByte(std::int32_t accumulated)
{
    // Adding half before the shift rounds to nearest; the clamp catches the cubic's sums below 0
    // and above 255.
    return static_cast<std::uint8_t>(
        std::clamp((accumulated + (kOne >> 1)) >> kPrecisionBits, 0, 255));
}

// src needs to hold the full source row the columns were made for, and dst must not overlap it, as
// later columns may read the same source pixels again.
void ResampleRowAcross(const std::uint8_t* src, const std::vector<Contribution>& columns,
                       std::uint8_t* dst)
{
    for (const Contribution& c : columns) {
        std::int32_t b = 0, g = 0, r = 0;
        const std::uint8_t* p = src + static_cast<std::size_t>(c.first) * 3;
        for (const std::int32_t w : c.weights) {
            b += w * p[0];
            g += w * p[1];
            r += w * p[2];
            p += 3;
        }
        *dst++ = ResampledByte(b);
        *dst++ = ResampledByte(g);
        *dst++ = ResampledByte(r);
    }
}

namespace {

// Rows of `source` (top-down, 3 bytes a pixel) resampled across.
void ResampleRows(const Dib& source, int width, std::vector<std::uint8_t>& out)
{
    const std::vector<Contribution> columns = ResampleContributions(source.width(), width);
    const auto rowBytes = static_cast<std::size_t>(width) * 3;
    out.resize(rowBytes * static_cast<std::size_t>(source.height()));
    for (int y = 0; y < source.height(); ++y)
        ResampleRowAcross(source.scanLine(y), columns,
                          out.data() + static_cast<std::size_t>(y) * rowBytes);
}

// Rows of `rows` (top-down, width pixels) resampled down into `out`.
void ResampleColumns(const std::vector<std::uint8_t>& rows, int sourceHeight, Dib& out)
{
    const std::vector<Contribution> lines = ResampleContributions(sourceHeight, out.height());
    const auto rowBytes = static_cast<std::size_t>(out.width()) * 3;
    std::vector<std::int32_t> sums(rowBytes);
    for (int y = 0; y < out.height(); ++y) {
        const Contribution& c = lines[static_cast<std::size_t>(y)];
        std::fill(sums.begin(), sums.end(), 0);
        for (std::size_t k = 0; k < c.weights.size(); ++k) {
            const std::uint8_t* src =
                rows.data() + (static_cast<std::size_t>(c.first) + k) * rowBytes;
            const std::int32_t w = c.weights[k];
            for (std::size_t i = 0; i < rowBytes; ++i)
                sums[i] += w * src[i];
        }
        std::uint8_t* dst = out.scanLine(y);
        for (std::size_t i = 0; i < rowBytes; ++i)
            dst[i] = ResampledByte(sums[i]);
    }
}

// The colour sums and the share of pixels that are not the key colour, of
// one pixel of the keyed resampling, in fixed point.
struct KeyedSum {
    // After both passes the sums are scaled by 1 << 28, so a full blue of 255 reaches 68451041280,
    // too much for 32 bits.
    std::int64_t blue = 0, green = 0, red = 0, cover = 0;
};

bool IsKey(const std::uint8_t* p, RgbQuad key)
{
    return p[0] == key.rgbBlue && p[1] == key.rgbGreen && p[2] == key.rgbRed;
}

bool HoldsKey(const Dib& dib, RgbQuad key)
{
    for (int y = 0; y < dib.height(); ++y) {
        const std::uint8_t* p = dib.scanLine(y);
        for (int x = 0; x < dib.width(); ++x, p += 3) {
            if (IsKey(p, key))
                return true;
        }
    }
    return false;
}

// Rows resampled across, each source pixel counting only when it is not the
// key colour (its colour weighted by its share, like a premultiplied alpha).
std::vector<KeyedSum> KeyedRows(const Dib& source, int width, RgbQuad key)
{
    const std::vector<Contribution> columns = ResampleContributions(source.width(), width);
    std::vector<KeyedSum> out(static_cast<std::size_t>(width) *
                              static_cast<std::size_t>(source.height()));
    KeyedSum* dst = out.data();
    for (int y = 0; y < source.height(); ++y) {
        const std::uint8_t* src = source.scanLine(y);
        for (const Contribution& c : columns) {
            KeyedSum sum;
            const std::uint8_t* p = src + static_cast<std::size_t>(c.first) * 3;
            for (const std::int32_t w : c.weights) {
                if (!IsKey(p, key)) {
                    sum.blue += w * p[0];
                    sum.green += w * p[1];
                    sum.red += w * p[2];
                    sum.cover += w;
                }
                p += 3;
            }
            *dst++ = sum;
        }
    }
    return out;
}

std::uint8_t KeyedChannel(std::int64_t sum, std::int64_t cover)
{
    // Dividing by cover removes the fixed-point scale and the missing share in one step: a pixel
    // of 200 beside a key pixel, weighed half each, gives 200, not 100. cover must be above zero;
    // the caller has ruled out less than a half.
    return static_cast<std::uint8_t>(std::clamp<std::int64_t>((sum + cover / 2) / cover, 0, 255));
}

// Columns resampled down: a pixel covered less than half by pixels that are
// not the key colour is the key colour; any other takes the mean of those
// pixels alone, and is moved off the key colour should it land on it.
void KeyedColumns(const std::vector<KeyedSum>& rows, int sourceHeight, RgbQuad key, Dib& out)
{
    const std::vector<Contribution> lines = ResampleContributions(sourceHeight, out.height());
    const auto width = static_cast<std::size_t>(out.width());
    std::vector<KeyedSum> sums(width);
    for (int y = 0; y < out.height(); ++y) {
        const Contribution& c = lines[static_cast<std::size_t>(y)];
        std::fill(sums.begin(), sums.end(), KeyedSum{});
        for (std::size_t k = 0; k < c.weights.size(); ++k) {
            const KeyedSum* src = rows.data() + (static_cast<std::size_t>(c.first) + k) * width;
            const std::int64_t w = c.weights[k];
            for (std::size_t i = 0; i < width; ++i) {
                sums[i].blue += w * src[i].blue;
                sums[i].green += w * src[i].green;
                sums[i].red += w * src[i].red;
                sums[i].cover += w * src[i].cover;
            }
        }
        std::uint8_t* dst = out.scanLine(y);
        for (const KeyedSum& sum : sums) {
            // Full cover is kOne * kOne, one factor for each pass. Exactly half counts as covered.
            if (2 * sum.cover < std::int64_t{kOne} * kOne) {
                dst[0] = key.rgbBlue;
                dst[1] = key.rgbGreen;
                dst[2] = key.rgbRed;
            } else {
                dst[0] = KeyedChannel(sum.blue, sum.cover);
                dst[1] = KeyedChannel(sum.green, sum.cover);
                dst[2] = KeyedChannel(sum.red, sum.cover);
                // A mean equal to the key would read as the key colour later; flipping the lowest
                // bit of blue changes it by one step and cannot leave the byte range.
                if (IsKey(dst, key))
                    dst[0] ^= 1;
            }
            dst += 3;
        }
    }
}

}  // namespace

Dib ResampleDibKeyed(const Dib& dib, int width, int height, RgbQuad key)
{
    if (dib.isNull() || width <= 0 || height <= 0)
        return {};
    Dib converted;
    const Dib& source = Rgb24Of(dib, converted);
    if ((width == source.width() && height == source.height()) || !HoldsKey(source, key))
        return ResampleDib(source, width, height);
    Dib out(width, height, 24);
    KeyedColumns(KeyedRows(source, width, key), source.height(), key, out);
    return out;
}

Dib ResampleDib(const Dib& dib, int width, int height)
{
    if (dib.isNull() || width <= 0 || height <= 0)
        return {};
    Dib converted;
    const Dib& source = Rgb24Of(dib, converted);
    if (width == source.width() && height == source.height())
        return source;
    // This holds the new width at the old height, already rounded to bytes, before the second pass
    // reads it.
    std::vector<std::uint8_t> rows;
    ResampleRows(source, width, rows);
    Dib out(width, height, 24);
    ResampleColumns(rows, source.height(), out);
    return out;
}
