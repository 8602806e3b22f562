#pragma once

// The brightness and contrast of the image edit dialog, apart from any
// window. A tone made permanent stays in the picture and the sliders go on
// showing it, so a later move of a slider has to take the toned picture to
// where that tone would have taken the picture before it.

#include <array>
#include <cstdint>

struct EditTone {
    int brightness = 0;
    int contrast = 0;
    friend bool operator==(const EditTone&, const EditTone&) = default;

    // For each value of a picture already toned by `committed`, the value
    // that `target` gives the untoned picture there (the engine's tone maps
    // a value v to v * 256 / (256 - 2c) - c + d, each part within
    // -100..100). Values the first tone clipped stay where it put them.
    static std::array<std::uint8_t, 256> CorrectionTable(EditTone committed, EditTone target);
};
