/*
 * Computes the MD5 digest of a byte string and returns it as 32 lowercase hex digits. Md5Hex feeds
 * the complete 64-byte blocks to Transform straight from the input, then one or two padded blocks
 * built from the rest. The four state words carry the result from block to block, so the blocks
 * must go in order.
 */
#include "util/md5.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace {

// The shift of each step, four per round.
constexpr std::array<std::uint32_t, 16> kShifts = {7, 12, 17, 22, 5, 9,  14, 20,
                                                   4, 11, 16, 23, 6, 10, 15, 21};

// The additive constant of step i: the integer part of 2^32 * |sin(i + 1)|.
const std::array<std::uint32_t, 64>& Constants()
{
    // Filled at the first call and only read afterwards; the language makes this initialization
    // thread-safe. Step 0 gives |sin(1)| = 0.84147..., hence 0xd76aa478.
    static const std::array<std::uint32_t, 64> constants = [] {
        std::array<std::uint32_t, 64> table{};
        for (std::size_t i = 0; i < table.size(); ++i)
            table[i] = static_cast<std::uint32_t>(
                std::floor(std::fabs(std::sin(static_cast<double>(i + 1))) * 4294967296.0));
        return table;
    }();
    return constants;
}

std::uint32_t RotateLeft(std::uint32_t value, std::uint32_t count)
{
    // The count must lie between 1 and 31, since a shift by 32 is undefined; kShifts stays within
    // 4 to 23.
    return value << count | value >> (32 - count);
}

// Folds one 64-byte block into the state.
void Transform(std::array<std::uint32_t, 4>& state, const std::uint8_t* block)
{
    std::array<std::uint32_t, 16> words{};
    // Assembled byte by byte, lowest first, so the result depends neither on the machine's byte
    // order nor on alignment: 01 02 03 04 becomes 0x04030201.
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<std::uint32_t>(block[i * 4]) |
                   static_cast<std::uint32_t>(block[i * 4 + 1]) << 8 |
                   static_cast<std::uint32_t>(block[i * 4 + 2]) << 16 |
                   static_cast<std::uint32_t>(block[i * 4 + 3]) << 24;
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (std::uint32_t i = 0; i < 64; ++i) {
        std::uint32_t mixed = 0, word = 0;
        // Each round of 16 steps has its own mixing function and order of words. Step 17 is in
        // round 1 and takes word (5 * 17 + 1) % 16 = 6, with shift kShifts[5] = 9.
        switch (i / 16) {
            case 0:
                mixed = (b & c) | (~b & d);
                word = i;
                break;
            case 1:
                mixed = (d & b) | (~d & c);
                word = (5 * i + 1) % 16;
                break;
            case 2:
                mixed = b ^ c ^ d;
                word = (3 * i + 5) % 16;
                break;
            default:
                mixed = c ^ (b | ~d);
                word = (7 * i) % 16;
                break;
        }
        // The order of these moves matters: c needs b before its update, and the sum needs the old
        // a, so d waits in next until the end.
        const std::uint32_t next = d;
        d = c;
        c = b;
        b += RotateLeft(a + mixed + Constants()[i] + words[word], kShifts[(i / 16) * 4 + i % 4]);
        a = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

}  // namespace

std::string Md5Hex(std::string_view data)
{
    std::array<std::uint32_t, 4> state = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
    std::size_t whole = data.size() / 64 * 64;
    for (std::size_t offset = 0; offset < whole; offset += 64)
        Transform(state, bytes + offset);

    // The tail, a 1 bit, zeros, and the length in bits: one or two blocks.
    std::array<std::uint8_t, 128> tail{};
    const std::size_t rest = data.size() - whole;
    std::copy(bytes + whole, bytes + data.size(), tail.begin());
    tail[rest] = 0x80;
    // The 0x80 byte and the length take 9 bytes. A rest of 55 just fills one block; 56 would need
    // 65 bytes and so takes two.
    const std::size_t tailLength = rest < 56 ? 64 : 128;
    // Stored lowest byte first in the last 8 bytes: for 3 bytes of data, tail[56] is 24 and the
    // others are 0.
    const std::uint64_t bits = static_cast<std::uint64_t>(data.size()) * 8;
    for (std::size_t i = 0; i < 8; ++i)
        tail[tailLength - 8 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    for (std::size_t offset = 0; offset < tailLength; offset += 64)
        Transform(state, tail.data() + offset);

    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    // Each word is written lowest byte first, so 0x67452301 would read "01234567".
    for (std::uint32_t word : state) {
        for (int i = 0; i < 4; ++i) {
            const auto byte = static_cast<std::uint8_t>(word >> (8 * i));
            hex += kDigits[byte >> 4];
            hex += kDigits[byte & 15];
        }
    }
    return hex;
}
