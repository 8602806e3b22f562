#pragma once

// Turns pixels that an embedded ICC profile describes (a phone's Display P3,
// a camera's Adobe RGB) into sRGB, the colours every other picture of the
// program is taken to have, with Little CMS. A picture without a profile,
// or with one that is damaged, of another colour space or sRGB already, is
// left as it is.

#include <cstddef>
#include <cstdint>
#include <span>

class SrgbTransform {
public:
    // The pixels converted: 1-byte grey, blue, green, red bytes, or the
    // four inks of a CMYK picture, stored as they are or inverted (as
    // Adobe's files store them), which become blue, green, red bytes.
    enum class Pixels { Grey, Bgr, Cmyk, InvertedCmyk };

    // A transform that changes nothing.
    SrgbTransform() = default;
    // From the profile's bytes, for pixels of the given kind.
    SrgbTransform(std::span<const std::uint8_t> profile, Pixels pixels);
    ~SrgbTransform();
    SrgbTransform(SrgbTransform&& other) noexcept;
    SrgbTransform& operator=(SrgbTransform&& other) noexcept;
    SrgbTransform(const SrgbTransform&) = delete;
    SrgbTransform& operator=(const SrgbTransform&) = delete;

    // False when applying it changes nothing.
    bool active() const { return m_transform != nullptr; }
    Pixels pixels() const { return m_pixels; }
    // Converts count pixels in place (grey and BGR pixels).
    void apply(std::uint8_t* pixels, std::size_t count) const;
    // Converts count CMYK pixels into BGR ones.
    void convert(const std::uint8_t* cmyk, std::uint8_t* bgr, std::size_t count) const;

private:
    void* m_transform = nullptr;
    Pixels m_pixels = Pixels::Bgr;
};

// Profiles larger than this are not read: real ones take some kilobytes.
constexpr std::size_t kMaxProfileBytes = 4 * 1024 * 1024;
