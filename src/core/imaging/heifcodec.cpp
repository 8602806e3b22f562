#include "imaging/heifcodec.h"

#include <libheif/heif.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "imaging/bqeffect.h"
#include "imaging/byteorder.h"
#include "imaging/bytesource.h"
#include "imaging/nclxprofile.h"
#include "imaging/rowtarget.h"
#include "imaging/srgbtransform.h"

namespace {

// Files list a thumbnail or two; more are not looked at.
constexpr int kMaxThumbnails = 8;

template <auto Free>
struct Freer {
    template <typename T>
    void operator()(T* object) const
    {
        Free(object);
    }
};
using Context = std::unique_ptr<heif_context, Freer<heif_context_free>>;
using Handle = std::unique_ptr<heif_image_handle, Freer<heif_image_handle_release>>;
using Image = std::unique_ptr<heif_image, Freer<heif_image_release>>;
using DecodingOptions = std::unique_ptr<heif_decoding_options, Freer<heif_decoding_options_free>>;
using NclxDescription =
    std::unique_ptr<heif_color_profile_nclx, Freer<heif_nclx_color_profile_free>>;

// Every libheif failure becomes a status here.
int StatusOf(const heif_error& error)
{
    switch (error.code) {
        case heif_error_Ok:
            return BQ_OK;
        case heif_error_Memory_allocation_error:
            return BQ_OUT_OF_MEMORY;
        case heif_error_Unsupported_filetype:
            return BQ_UNKNOWN_FORMAT;
        case heif_error_Unsupported_feature:
            return BQ_UNSUPPORTED_COMPRESSION;
        default:
            return error.subcode == heif_suberror_Security_limit_exceeded ? BQ_TOO_LARGE
                                                                          : BQ_CORRUPT;
    }
}

// libheif reads the file through the byte source, a piece at a time, and
// only the parts it needs: the boxes that describe the pictures, and the
// coded data of the one picture decoded.
ByteSource& Bytes(void* source)
{
    return *static_cast<ByteSource*>(source);
}

std::int64_t Position(void* source)
{
    return static_cast<std::int64_t>(Bytes(source).position());
}

int Read(void* data, std::size_t size, void* source)
{
    return Bytes(source).read(static_cast<std::uint8_t*>(data), size) ? 0 : -1;
}

int Seek(std::int64_t position, void* source)
{
    if (position < 0)
        return -1;
    Bytes(source).seek(static_cast<std::uint64_t>(position));
    return 0;
}

heif_reader_grow_status WaitForFileSize(std::int64_t size, void* source)
{
    return size >= 0 && static_cast<std::uint64_t>(size) <= Bytes(source).size()
               ? heif_reader_grow_status_size_reached
               : heif_reader_grow_status_size_beyond_eof;
}

constexpr heif_reader kReader = {1, Position, Read, Seek, WaitForFileSize};

void InitialiseOnce()
{
    static const bool initialised = [] {
        heif_init(nullptr);
        return true;
    }();
    (void)initialised;
}

// The file's boxes read, and its primary picture's handle.
int OpenPrimary(ByteSource& bytes, Context& context, Handle& primary)
{
    InitialiseOnce();
    bytes.rewind();
    context.reset(heif_context_alloc());
    if (!context)
        return BQ_OUT_OF_MEMORY;
    if (const int status =
            StatusOf(heif_context_read_from_reader(context.get(), &kReader, &bytes, nullptr));
        status != BQ_OK)
        return status;
    heif_image_handle* handle = nullptr;
    const int status = StatusOf(heif_context_get_primary_image_handle(context.get(), &handle));
    primary.reset(handle);
    if (status != BQ_OK)
        return status;
    const int width = heif_image_handle_get_width(handle);
    const int height = heif_image_handle_get_height(handle);
    return WithinPixelLimit(width, height) ? BQ_OK : BQ_TOO_LARGE;
}

PictureSize SizeOf(const heif_image_handle* handle)
{
    return {heif_image_handle_get_width(handle), heif_image_handle_get_height(handle)};
}

// A thumbnail in the proportions of the picture, within a pixel: not one
// letterboxed, cut or left unturned.
bool SameProportions(PictureSize thumbnail, PictureSize picture)
{
    const std::int64_t across = std::int64_t{thumbnail.width} * picture.height;
    const std::int64_t down = std::int64_t{thumbnail.height} * picture.width;
    return std::max(across, down) - std::min(across, down) <=
           std::max(picture.width, picture.height);
}

// The largest thumbnail image smaller than the picture and of its
// proportions; none when the file has no such thumbnail.
Handle ChosenThumbnail(const heif_image_handle* primary)
{
    std::array<heif_item_id, kMaxThumbnails> ids{};
    const int count = std::min(heif_image_handle_get_number_of_thumbnails(primary), kMaxThumbnails);
    if (count <= 0)
        return {};
    const PictureSize picture = SizeOf(primary);
    Handle chosen;
    const int listed = heif_image_handle_get_list_of_thumbnail_IDs(primary, ids.data(), count);
    for (int i = 0; i < std::min(listed, count); ++i) {
        heif_image_handle* handle = nullptr;
        const heif_error error =
            heif_image_handle_get_thumbnail(primary, ids[static_cast<std::size_t>(i)], &handle);
        Handle thumbnail(handle);
        if (error.code != heif_error_Ok || !thumbnail)
            continue;
        const PictureSize size = SizeOf(handle);
        const bool fits = WithinPixelLimit(size.width, size.height) && size.width < picture.width &&
                          size.height < picture.height && SameProportions(size, picture);
        if (fits && (!chosen || size.width > heif_image_handle_get_width(chosen.get())))
            chosen = std::move(thumbnail);
    }
    return chosen;
}

// The ICC profile that says what the handle's colours are, made from its
// nclx description when it has no profile; empty for sRGB.
ByteBuffer ColourProfile(const heif_image_handle* handle)
{
    const std::size_t size = heif_image_handle_get_raw_color_profile_size(handle);
    if (size > 0 && size <= kMaxProfileBytes) {
        ByteBuffer profile(size);
        if (heif_image_handle_get_raw_color_profile(handle, profile.data()).code == heif_error_Ok)
            return profile;
    }
    // libheif may hand out a description with its error (an unknown code
    // point): it is freed either way.
    heif_color_profile_nclx* nclx = nullptr;
    const heif_error error = heif_image_handle_get_nclx_color_profile(handle, &nclx);
    const NclxDescription description(nclx);
    if (error.code != heif_error_Ok || !description)
        return {};
    return NclxProfile(description->color_primaries, description->transfer_characteristics);
}

bool HasColourDescription(const heif_image_handle* handle)
{
    return heif_image_handle_get_color_profile_type(handle) != heif_color_profile_type_not_present;
}

// The handle decoded to interleaved 8-bit RGB (RGBA with transparency),
// turned and mirrored as the file says.
int DecodeHandle(const heif_image_handle* handle, Image& image)
{
    const DecodingOptions options(heif_decoding_options_alloc());
    if (!options)
        return BQ_OUT_OF_MEMORY;
    options->ignore_transformations = 0;
    options->convert_hdr_to_8bit = 1;
    const heif_chroma chroma = heif_image_handle_has_alpha_channel(handle)
                                   ? heif_chroma_interleaved_RGBA
                                   : heif_chroma_interleaved_RGB;
    heif_image* decoded = nullptr;
    const int status =
        StatusOf(heif_decode_image(handle, &decoded, heif_colorspace_RGB, chroma, options.get()));
    image.reset(decoded);
    return status == BQ_OK && !decoded ? BQ_CORRUPT : status;
}

// Hands the decoded picture's rows to the target as blue, green and red,
// transparency over white. False when the picture is not the size its
// handle promised.
bool PutRows(const heif_image* image, PictureSize expected, bool premultiplied,
             const ByteBuffer& profile, RowTarget& target)
{
    const int width = heif_image_get_width(image, heif_channel_interleaved);
    const int height = heif_image_get_height(image, heif_channel_interleaved);
    const int bits = heif_image_get_bits_per_pixel(image, heif_channel_interleaved);
    int stride = 0;
    const std::uint8_t* plane =
        heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    const int channels = bits / 8;
    if (!plane || width != expected.width || height != expected.height ||
        (channels != 3 && channels != 4) || stride < width * channels)
        return false;
    target.start(width, height, 24);
    target.setTransform(SrgbTransform(profile, SrgbTransform::Pixels::Bgr));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = plane + static_cast<std::ptrdiff_t>(y) * stride;
        std::uint8_t* out = target.row(y);
        for (int x = 0; x < width; ++x, in += channels, out += 3) {
            const std::uint8_t alpha = channels == 4 ? in[3] : 255;
            for (int c = 0; c < 3; ++c) {
                const std::uint8_t value = in[2 - c];
                out[c] = premultiplied
                             ? static_cast<std::uint8_t>(std::min(255, value + 255 - alpha))
                             : OverWhite(value, alpha);
            }
        }
        target.finishRow(y);
    }
    return true;
}

// Decodes the handle into the target, its colours as `described` says.
int DecodeInto(const heif_image_handle* handle, const heif_image_handle* described,
               RowTarget& target)
{
    Image image;
    if (const int status = DecodeHandle(handle, image); status != BQ_OK)
        return status;
    const bool premultiplied = heif_image_handle_is_premultiplied_alpha(handle) != 0;
    return PutRows(image.get(), SizeOf(handle), premultiplied, ColourProfile(described), target)
               ? BQ_OK
               : BQ_CORRUPT;
}

}  // namespace

bool IsHeifStart(ByteSpan data)
{
    static constexpr std::array<const char*, 12> kBrands = {"heic", "heix", "heim", "heis",
                                                            "hevc", "hevx", "hevm", "hevs",
                                                            "mif1", "msf1", "avif", "avis"};
    if (data.size() < 16 || std::memcmp(data.data() + 4, "ftyp", 4) != 0)
        return false;
    const std::size_t boxEnd = std::min<std::size_t>(ReadU32(data, 0, ByteOrder::Big), data.size());
    // The major brand, then the compatible brands after the minor version.
    for (std::size_t at = 8; at + 4 <= boxEnd; at += at == 8 ? 8 : 4) {
        for (const char* brand : kBrands) {
            if (std::memcmp(data.data() + at, brand, 4) == 0)
                return true;
        }
    }
    return false;
}

int ReadHeifInfo(ByteSource& bytes, PictureInfo& info)
{
    Context context;
    Handle primary;
    if (const int status = OpenPrimary(bytes, context, primary); status != BQ_OK)
        return status;
    const PictureSize size = SizeOf(primary.get());
    info = PictureInfo{};
    info.format = PictureFormat::Heif;
    info.width = size.width;
    info.height = size.height;
    info.bitCount = 24;
    if (const Handle thumbnail = ChosenThumbnail(primary.get())) {
        info.thumbnailWidth = heif_image_handle_get_width(thumbnail.get());
        info.thumbnailHeight = heif_image_handle_get_height(thumbnail.get());
    }
    return BQ_OK;
}

int DecodeHeif(ByteSource& bytes, bool fromThumbnail, RowTarget& target)
{
    Context context;
    Handle primary;
    if (const int status = OpenPrimary(bytes, context, primary); status != BQ_OK)
        return status;
    if (const Handle thumbnail = fromThumbnail ? ChosenThumbnail(primary.get()) : Handle()) {
        // A thumbnail without a colour description of its own has the picture's.
        const heif_image_handle* described =
            HasColourDescription(thumbnail.get()) ? thumbnail.get() : primary.get();
        if (DecodeInto(thumbnail.get(), described, target) == BQ_OK)
            return BQ_OK;
    }
    return DecodeInto(primary.get(), primary.get(), target);
}

int DecodeHeif(ByteSpan data, bool fromThumbnail, Dib& out)
{
    ByteSource bytes(data);
    RowTarget target;
    const int status = DecodeHeif(bytes, fromThumbnail, target);
    if (status == BQ_OK)
        out = target.take();
    return status;
}
