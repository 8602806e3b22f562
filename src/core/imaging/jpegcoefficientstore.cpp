#include "imaging/jpegcoefficientstore.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include <jerror.h>

#include "imaging/jpegdecompressor.h"

namespace {

// What a nonzero coefficient the inverse DCT does not read is unpacked as.
// Later scans only ask whether it is zero and which sign it has; the bits
// they add to it (at most bit 13) leave it nonzero and within range.
constexpr JCOEF kUnreadValue = 0x4000;

[[noreturn]] void Fail(j_common_ptr cinfo, int code)
{
    cinfo->err->msg_code = code;
    (*cinfo->err->error_exit)(cinfo);
    std::abort();  // error_exit never returns
}

// The size of the inverse DCT that makes the output of a component.
int ScaledSize(const jpeg_component_info& component)
{
#if JPEG_LIB_VERSION >= 70
    return std::max(component.DCT_h_scaled_size, component.DCT_v_scaled_size);
#else
    return component.DCT_scaled_size;
#endif
}

// The bits of an 8 x 8 block whose row and column are both among `lines`.
std::uint64_t Square(std::initializer_list<int> lines)
{
    std::uint64_t bits = 0;
    for (const int row : lines)
        for (const int column : lines)
            bits |= std::uint64_t{1} << (row * DCTSIZE + column);
    return bits;
}

}  // namespace

// One component's blocks: a mask of nonzero coefficients per block, the
// kept values of each block row, and the rows libjpeg is working on,
// unpacked.
class CoefficientStore::Array {
public:
    Array(CoefficientStore& store, JDIMENSION blocksPerRow, JDIMENSION rows, JDIMENSION maxAccess,
          std::uint64_t kept)
        : m_store(store),
          m_blocksPerRow(blocksPerRow),
          m_rows(rows),
          m_kept(kept),
          m_masks(static_cast<std::size_t>(blocksPerRow) * rows, 0),
          m_values(rows),
          m_window(static_cast<std::size_t>(blocksPerRow) * maxAccess),
          m_windowRows(maxAccess)
    {
        for (std::size_t i = 0; i < m_windowRows.size(); ++i)
            m_windowRows[i] = m_window.data() + i * blocksPerRow;
    }

    static std::size_t BytesFor(JDIMENSION blocksPerRow, JDIMENSION rows, JDIMENSION maxAccess)
    {
        return static_cast<std::size_t>(blocksPerRow) * (std::size_t{rows} * sizeof(std::uint64_t) +
                                                         std::size_t{maxAccess} * sizeof(JBLOCK));
    }

    CoefficientStore& store() { return m_store; }

    // Rows [start, start + count) unpacked; null when they are out of range
    // or the store's memory is spent.
    JBLOCKARRAY access(JDIMENSION start, JDIMENSION count, bool writable) noexcept
    {
        if (count > m_windowRows.size() || start > m_rows || count > m_rows - start)
            return nullptr;
        if (start != m_windowStart || count != m_windowCount) {
            if (m_dirty && !packWindow())
                return nullptr;
            unpackWindow(start, count);
        }
        m_dirty = m_dirty || writable;
        return m_windowRows.data();
    }

private:
    bool packWindow() noexcept
    {
        for (JDIMENSION i = 0; i < m_windowCount; ++i)
            if (!packRow(m_windowStart + i, m_windowRows[i]))
                return false;
        m_dirty = false;
        return true;
    }

    bool packRow(JDIMENSION row, const JBLOCK* blocks) noexcept
    {
        std::uint64_t* masks = m_masks.data() + static_cast<std::size_t>(row) * m_blocksPerRow;
        std::size_t count = 0;
        for (JDIMENSION b = 0; b < m_blocksPerRow; ++b) {
            masks[b] = NonzeroMask(blocks[b]);
            for (std::uint64_t kept = masks[b] & m_kept; kept != 0; kept &= kept - 1)
                ++count;
        }
        std::vector<JCOEF>& values = m_values[row];
        const std::ptrdiff_t change =
            (static_cast<std::ptrdiff_t>(count) - static_cast<std::ptrdiff_t>(values.capacity())) *
            static_cast<std::ptrdiff_t>(sizeof(JCOEF));
        if (!m_store.account(change))
            return false;
        try {
            std::vector<JCOEF>(count).swap(values);
        } catch (const std::bad_alloc&) {
            m_store.account(-change);
            return false;
        }
        JCOEF* out = values.data();
        for (JDIMENSION b = 0; b < m_blocksPerRow; ++b) {
            for (std::uint64_t kept = masks[b] & m_kept; kept != 0; kept &= kept - 1)
                *out++ = blocks[b][__builtin_ctzll(kept)];
        }
        return true;
    }

    // Bit k set where coefficient k of the block is not zero. The bytes
    // of eight flags (0 or 1) become eight bits in one multiplication.
    static std::uint64_t NonzeroMask(const JBLOCK& block) noexcept
    {
        std::uint8_t flags[DCTSIZE2];
        for (int k = 0; k < DCTSIZE2; ++k)
            flags[k] = block[k] != 0 ? 1 : 0;
        std::uint64_t mask = 0;
        for (int group = 0; group < DCTSIZE2 / 8; ++group) {
            std::uint64_t eight = 0;
            std::memcpy(&eight, flags + group * 8, 8);
            mask |= (eight * 0x0102040810204080ULL >> 56) << (group * 8);
        }
        return mask;
    }

    void unpackWindow(JDIMENSION start, JDIMENSION count) noexcept
    {
        std::memset(m_window.data(), 0, std::size_t{count} * m_blocksPerRow * sizeof(JBLOCK));
        for (JDIMENSION i = 0; i < count; ++i) {
            const JDIMENSION row = start + i;
            const std::uint64_t* masks =
                m_masks.data() + static_cast<std::size_t>(row) * m_blocksPerRow;
            const JCOEF* value = m_values[row].data();
            for (JDIMENSION b = 0; b < m_blocksPerRow; ++b) {
                JBLOCK& block = m_windowRows[i][b];
                for (std::uint64_t bits = masks[b]; bits != 0; bits &= bits - 1) {
                    const int k = __builtin_ctzll(bits);
                    block[k] = (m_kept >> k & 1) != 0 ? *value++ : kUnreadValue;
                }
            }
        }
        m_windowStart = start;
        m_windowCount = count;
    }

    CoefficientStore& m_store;
    JDIMENSION m_blocksPerRow;
    JDIMENSION m_rows;
    std::uint64_t m_kept;
    std::vector<std::uint64_t> m_masks;
    std::vector<std::vector<JCOEF>> m_values;
    std::vector<JBLOCK> m_window;
    std::vector<JBLOCKROW> m_windowRows;
    JDIMENSION m_windowStart = 0;
    JDIMENSION m_windowCount = 0;
    bool m_dirty = false;
};

CoefficientStore::CoefficientStore(jpeg_decompress_struct& cinfo, std::size_t budget)
    : m_cinfo(cinfo), m_budget(budget)
{
    cinfo.mem->request_virt_barray = Request;
    cinfo.mem->access_virt_barray = Access;
    // Smoothing guesses the missing coefficients of a picture whose scans
    // are not all there: it would read the neighbours' values, and such a
    // picture fails anyway.
    cinfo.do_block_smoothing = FALSE;
}

CoefficientStore::~CoefficientStore() = default;

std::uint64_t CoefficientStore::CoefficientsRead(int scaledSize)
{
    // libjpeg's reduced inverse DCTs read these rows and columns of a block.
    switch (scaledSize) {
        case 1:
            return 1;
        case 2:
            return Square({0, 1, 3, 5, 7});
        case 4:
            return Square({0, 1, 2, 3, 5, 6, 7});
        default:
            return ~std::uint64_t{0};
    }
}

bool CoefficientStore::account(std::ptrdiff_t bytes) noexcept
{
    if (bytes > 0 && m_bytes + static_cast<std::size_t>(bytes) > m_budget) {
        m_overBudget = true;
        return false;
    }
    m_bytes = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(m_bytes) + bytes);
    return true;
}

// libjpeg asks for one array a component, in the components' order; one
// that does not fit that order keeps every coefficient.
CoefficientStore::Array* CoefficientStore::newArray(JDIMENSION blocksPerRow, JDIMENSION rows,
                                                    JDIMENSION maxAccess) noexcept
{
    std::uint64_t kept = ~std::uint64_t{0};
    const std::size_t index = m_arrays.size();
    if (index < static_cast<std::size_t>(m_cinfo.num_components)) {
        const jpeg_component_info& component = m_cinfo.comp_info[index];
        const auto roundUp = [](JDIMENSION value, int multiple) {
            const auto m = static_cast<JDIMENSION>(multiple);
            return (value + m - 1) / m * m;
        };
        if (blocksPerRow == roundUp(component.width_in_blocks, component.h_samp_factor) &&
            rows == roundUp(component.height_in_blocks, component.v_samp_factor))
            kept = CoefficientsRead(ScaledSize(component));
    }
    if (!account(static_cast<std::ptrdiff_t>(Array::BytesFor(blocksPerRow, rows, maxAccess))))
        return nullptr;
    try {
        m_arrays.push_back(std::make_unique<Array>(*this, blocksPerRow, rows, maxAccess, kept));
        return m_arrays.back().get();
    } catch (const std::bad_alloc&) {
        m_overBudget = true;
        return nullptr;
    }
}

jvirt_barray_ptr CoefficientStore::Request(j_common_ptr cinfo, int, boolean,
                                           JDIMENSION blocksPerRow, JDIMENSION rows,
                                           JDIMENSION maxAccess)
{
    CoefficientStore* store = Decompressor::Of(cinfo).coefficientStore();
    Array* array = store->newArray(blocksPerRow, rows, maxAccess);
    if (array == nullptr)
        Fail(cinfo, JERR_OUT_OF_MEMORY);
    return reinterpret_cast<jvirt_barray_ptr>(array);
}

JBLOCKARRAY CoefficientStore::Access(j_common_ptr cinfo, jvirt_barray_ptr handle,
                                     JDIMENSION startRow, JDIMENSION rows, boolean writable)
{
    auto* array = reinterpret_cast<Array*>(handle);
    JBLOCKARRAY blocks = array->access(startRow, rows, writable != FALSE);
    if (blocks == nullptr)
        Fail(cinfo, array->store().overBudget() ? JERR_OUT_OF_MEMORY : JERR_BAD_VIRTUAL_ACCESS);
    return blocks;
}
