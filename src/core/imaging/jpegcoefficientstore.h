#pragma once

// Where a JPEG of several scans (progressive, or one scan a component) keeps
// its coefficients from scan to scan. libjpeg would hold all 64 of every
// 8 x 8 block, 128 bytes a block: 600 MB for a 100-megapixel photo, even
// when the picture is wanted at 1/8 of its size. This store stands in for
// libjpeg's block arrays and keeps of each block which coefficients are not
// zero (the later scans need to know), and the values of those the inverse
// DCT at the chosen scale reads: at 1/8 the DC value alone, about 10 bytes
// a block.
//
// libjpeg reaches the arrays a few block rows at a time; the rows asked for
// are unpacked into whole blocks and packed again when libjpeg moves on.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

// libjpeg's headers need FILE declared before them.
#include <jpeglib.h>

class CoefficientStore {
public:
    // Takes the place of the decompressor's block arrays, for the output
    // size already set on it. Beyond `budget` bytes the decode fails.
    CoefficientStore(jpeg_decompress_struct& cinfo, std::size_t budget);
    ~CoefficientStore();
    CoefficientStore(const CoefficientStore&) = delete;
    CoefficientStore& operator=(const CoefficientStore&) = delete;

    bool overBudget() const { return m_overBudget; }

    // The bits of the coefficients (in natural order) that the inverse DCT
    // producing scaledSize x scaledSize pixels of a block reads.
    static std::uint64_t CoefficientsRead(int scaledSize);

private:
    class Array;

    static jvirt_barray_ptr Request(j_common_ptr cinfo, int pool, boolean preZero,
                                    JDIMENSION blocksPerRow, JDIMENSION rows, JDIMENSION maxAccess);
    static JBLOCKARRAY Access(j_common_ptr cinfo, jvirt_barray_ptr array, JDIMENSION startRow,
                              JDIMENSION rows, boolean writable);

    Array* newArray(JDIMENSION blocksPerRow, JDIMENSION rows, JDIMENSION maxAccess) noexcept;
    bool account(std::ptrdiff_t bytes) noexcept;

    jpeg_decompress_struct& m_cinfo;
    std::vector<std::unique_ptr<Array>> m_arrays;
    std::size_t m_budget;
    std::size_t m_bytes = 0;
    bool m_overBudget = false;
};
