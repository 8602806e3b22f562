/*
 * Resizes a picture in two passes, first across each row and then down the columns, with
 * fixed-point weights computed once for each axis. ResampleContributions gives every output pixel
 * its first source pixel and a run of weights: shared lengths when shrinking, a cubic when
 * enlarging. ResampleRowAcross and ResampledByte apply them, and RowResampler uses the same
 * functions, so rounding changed here changes both. ResampleDib ties the passes together on 24-bit
 * pixels.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "imaging/pixelops.h"
#include "imaging/resampleweights.h"

namespace {

// With 14 bits a full white sum is 255 * 16384 = 4177920, which leaves ample room in 32 bits for
// the overshoot of the cubic weights.
constexpr int kPrecisionBits = 14;
constexpr std::int32_t kOne = 1 << kPrecisionBits;

// The kernel is 1 at distance 0 and 0 at distances 1 and 2, so a sample that falls on a source
// pixel keeps its value. Between 1 and 2 it is negative, for instance -0.0625 at 1.5, which
// sharpens edges but lets sums leave 0-255.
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
    // Rounding in the product could push the end past the last source pixel; the limit keeps the
    // loop from giving weight to a pixel that does not exist. For 5 pixels shrunk to 2 the scale
    // is 2.5: output 0 gets weights 1, 1, 0.5 from pixel 0 on, output 1 gets 0.5, 1, 1 from pixel
    // 2 on.
    const double end = std::min((i + 1) * scale, static_cast<double>(sourceSize));
    first = static_cast<int>(std::floor(start));
    std::vector<double> weights;
    for (int j = first; j < end; ++j)
        weights.push_back(std::min<double>(j + 1, end) - std::max<double>(j, start));
    return weights;
}

// A cubic through the four source pixels around the output pixel's centre;
// indices beyond the edge repeat the edge pixel.
std::vector<double> CubicWeights(int i, double scale, int sourceSize, int& first)
{
    // Pixel centres lie half a pixel in, hence the two halves. For 2 pixels enlarged to 4, output
    // 0 has its centre at -0.25, so base is -2 and the four taps are -2 to 1.
    const double centre = (i + 0.5) * scale - 0.5;
    const int base = static_cast<int>(std::floor(centre)) - 1;
    first = std::max(0, base);
    const int last = std::min(sourceSize - 1, base + 3);
    std::vector<double> weights(static_cast<std::size_t>(last - first + 1), 0.0);
    for (int j = base; j <= base + 3; ++j) {
        const int at = std::clamp(j, first, last);
        // Taps beyond the edge fold onto the edge pixel, so the weights must be added, not
        // assigned: in that example taps -2, -1 and 0 all land on pixel 0.
        weights[static_cast<std::size_t>(at - first)] += CatmullRom(centre - j);
    }
    return weights;
}

}  // namespace

std::vector<Contribution> ResampleContributions(int sourceSize, int targetSize)
{
    const double scale = static_cast<double>(sourceSize) / targetSize;
    std::vector<Contribution> result(static_cast<std::size_t>(targetSize));
    for (int i = 0; i < targetSize; ++i) {
        Contribution& c = result[static_cast<std::size_t>(i)];
        // At scale 1 the area weights are a single 1 for each pixel, so an axis that keeps its
        // size passes through unchanged.
        const std::vector<double> weights = scale >= 1.0
                                                ? AreaWeights(i, scale, sourceSize, c.first)
                                                : CubicWeights(i, scale, sourceSize, c.first);
        double total = 0.0;
        for (double w : weights)
            total += w;
        std::int32_t sum = 0;
        // The heaviest weight takes the rounding remainder, where it shows least. Three equal
        // weights round to 5461 each, 16383 together, so the first becomes 5462.
        std::size_t largest = 0;
        for (std::size_t k = 0; k < weights.size(); ++k) {
            c.weights.push_back(static_cast<std::int32_t>(std::lround(weights[k] / total * kOne)));
            sum += c.weights.back();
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
    // Adding half of one before the shift rounds to the nearest value. The clamp is needed because
    // negative cubic weights can carry a sum below 0 or above 255.
    return static_cast<std::uint8_t>(
        std::clamp((accumulated + (kOne >> 1)) >> kPrecisionBits, 0, 255));
}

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
    // One row of sums is reused for each output row, so it has to be cleared before the weights of
    // the next row are added.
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

}  // namespace

Dib ResampleDib(const Dib& dib, int width, int height)
{
    if (dib.isNull() || width <= 0 || height <= 0)
        return {};
    // The reference below may point at this object, so it must live as long as source is used.
    Dib converted;
    const Dib& source = Rgb24Of(dib, converted);
    if (width == source.width() && height == source.height())
        return source;
    // Holds target width by source height: 4000 x 3000 shrunk to 400 x 300 needs 400 * 3 * 3000 =
    // 3600000 bytes here.
    std::vector<std::uint8_t> rows;
    ResampleRows(source, width, rows);
    Dib out(width, height, 24);
    ResampleColumns(rows, source.height(), out);
    return out;
}
