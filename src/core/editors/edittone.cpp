/*
 * Builds the correction table by undoing the committed tone for each value in floating point and
 * applying the target tone, rounding only once at the end.
 */
#include "editors/edittone.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kLimit = 100;

// The engine's tone as a real function, and its inverse.
struct ToneCurve {
    double factor;
    double offset;

    explicit ToneCurve(EditTone tone)
    {
        const int contrast = std::clamp(tone.contrast, -kLimit, kLimit);
        const int brightness = std::clamp(tone.brightness, -kLimit, kLimit);
        // The clamp keeps the divisor within 56..456, so the factor stays positive and invert can
        // divide by it.
        factor = 256.0 / (256 - 2 * contrast);
        offset = brightness - contrast;
    }
    double apply(double v) const { return v * factor + offset; }
    double invert(double v) const { return (v - offset) / factor; }
};

}  // namespace

std::array<std::uint8_t, 256> EditTone::CorrectionTable(EditTone committed, EditTone target)
{
    const ToneCurve before(committed), wanted(target);
    std::array<std::uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v) {
        // From brightness 20 to 50 without contrast, 100 goes back to 80 and on to 130.
        const double value = std::round(wanted.apply(before.invert(v)));
        table[static_cast<std::size_t>(v)] =
            static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
    }
    return table;
}
