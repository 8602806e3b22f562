/*
 * Makes encoded test pictures on demand and keeps them in one temporary folder shared by the
 * tests. A real photograph is scaled to a small JPEG first; other pictures are then made from it,
 * either by an encoder program run as a child process or by libheif from its decoded pixels.
 * Results are remembered by name, so each is made once. A result carries either the path of the
 * file or, in missing, the reason there is none, which passes on from the source to whatever
 * depends on it.
 */
#include "encodedphotos.h"

#include <fcntl.h>
#include <libheif/heif.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "imaging/bqeffect.h"
#include "imaging/cbqeffect.h"
#include "imaging/picturecodec.h"
#include "tempdir.h"

// POSIX leaves it to the program to declare this variable; the child gets the same environment
// through it.
extern char** environ;

namespace {

constexpr const char* kRealPhoto = QUILLANE_CORPUS_DIR "/photos/LadyBird.jpg";
constexpr int kWidth = 640;
constexpr int kHeight = 400;

// The Debian package each encoder comes in, for the reason a test skips.
std::string PackageOf(const std::string& program)
{
    if (program == "heif-enc")
        return "libheif-examples";
    if (program == "avifenc")
        return "libavif-bin";
    if (program == "cwebp")
        return "webp";
    return program;
}

// Runs the program found on PATH with the arguments, its output thrown
// away; an empty string when it exited with 0, else what went wrong.
std::string Run(const std::vector<std::string>& command)
{
    // The spawn call wants a null-terminated array of non-const pointers but does not change the
    // strings. The pointers refer into command, which must hold at least the program name and
    // outlives the call.
    std::vector<char*> argv;
    for (const std::string& argument : command)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    // posix_spawnp returns the error number itself instead of setting errno. ENOENT is told apart
    // because it means that the program was not found, which calls for an install hint.
    const int error = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error == ENOENT)
        return command[0] + " is not installed (Debian package " + PackageOf(command[0]) + ")";
    if (error != 0)
        return command[0] + " does not start: " + std::strerror(error);
    int status = 0;
    // A signal can interrupt the wait before the child has ended, so it is taken up again.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal has no exit code, so WIFEXITED must be asked first.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return command[0] + " failed";
    return {};
}

// A deleter that has its release function as a template argument, so a unique_ptr using it stores
// no function pointer. The call operator is a template so that one definition serves the different
// libheif types.
template <auto Free>
struct Freer {
    template <typename T>
    void operator()(T* object) const
    {
        Free(object);
    }
};

// What failed in a libheif call; empty when nothing did.
std::string Failure(const heif_error& error)
{
    return error.code == heif_error_Ok ? std::string() : std::string("libheif: ") + error.message;
}

using Image = std::unique_ptr<heif_image, Freer<heif_image_release>>;
using Handle = std::unique_ptr<heif_image_handle, Freer<heif_image_handle_release>>;

// The picture as libheif's interleaved RGB image; null when it cannot be made.
Image HeifImageOf(const Dib& picture)
{
    heif_image* image = nullptr;
    if (heif_image_create(picture.width(), picture.height(), heif_colorspace_RGB,
                          heif_chroma_interleaved_RGB, &image)
            .code != heif_error_Ok)
        return {};
    // Takes ownership before anything else is done, so the image is released on whatever way out.
    Image owner(image);
    heif_image_add_plane(image, heif_channel_interleaved, picture.width(), picture.height(), 8);
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < picture.height(); ++y) {
        // Rows are found by the stride, which may be larger than the 3 * width bytes of pixels
        // because of padding: a row of 640 pixels fills 1,920 bytes, yet the next may start later.
        std::uint8_t* rgb = plane + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < picture.width(); ++x, rgb += 3) {
            const RgbQuad colour = picture.pixel(x, y);
            rgb[0] = colour.rgbRed;
            rgb[1] = colour.rgbGreen;
            rgb[2] = colour.rgbBlue;
        }
    }
    return owner;
}

// The picture as a HEIC file, shown turned by the EXIF-numbered orientation,
// with the thumbnail image given (scaled into 160 x 160) unless it is null.
std::string WriteHeic(const Dib& picture, heif_orientation orientation, const Dib& thumbnail,
                      const std::string& path)
{
    const std::unique_ptr<heif_context, Freer<heif_context_free>> context(heif_context_alloc());
    heif_encoder* encoder = nullptr;
    if (std::string failure = Failure(
            heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &encoder));
        !failure.empty())
        return failure + " (no HEVC encoder)";
    // Declared after the context, so the encoder is released before it.
    const std::unique_ptr<heif_encoder, Freer<heif_encoder_release>> encoderOwner(encoder);
    heif_encoder_set_lossy_quality(encoder, 90);
    const std::unique_ptr<heif_encoding_options, Freer<heif_encoding_options_free>> options(
        heif_encoding_options_alloc());
    // The pixels are handed over unturned; the orientation goes in through the options, which the
    // thumbnail below shares.
    options->image_orientation = orientation;
    const Image image = HeifImageOf(picture);
    heif_image_handle* handle = nullptr;
    if (std::string failure = Failure(
            heif_context_encode_image(context.get(), image.get(), encoder, options.get(), &handle));
        !failure.empty())
        return failure;
    // Owned from here on, so a failing thumbnail does not leak the handle of the main picture.
    const Handle primary(handle);
    if (!thumbnail.isNull()) {
        const Image small = HeifImageOf(thumbnail);
        heif_image_handle* thumbnailHandle = nullptr;
        if (std::string failure = Failure(
                heif_context_encode_thumbnail(context.get(), small.get(), primary.get(), encoder,
                                              options.get(), 160, &thumbnailHandle));
            !failure.empty())
            return failure;
        heif_image_handle_release(thumbnailHandle);
    }
    // The file is written as the last step, so an encoding failure above leaves nothing at path.
    return Failure(heif_context_write_to_file(context.get(), path.c_str()));
}

}  // namespace

EncodedPhotos& EncodedPhotos::Shared()
{
    // Built at the first call and destroyed at program exit, so pictures and their folder last
    // from one test to the next.
    static EncodedPhotos photos;
    return photos;
}

EncodedPhotos::EncodedPhotos() : m_dir(std::make_unique<TempDir>()) {}

// Defined here, where tempdir.h is included, because the unique_ptr needs the complete TempDir to
// delete it.
EncodedPhotos::~EncodedPhotos() = default;

// The name alone is the key: a second call with the same name gets the first result, whatever make
// would do now. Failures are kept as well, so a program that is not installed is tried once per
// picture.
const EncodedPhoto& EncodedPhotos::once(const std::string& name,
                                        const std::function<EncodedPhoto()>& make)
{
    const auto made = m_made.find(name);
    // The right side of an assignment is evaluated first, so make finishes before the entry
    // exists. It may therefore call once itself for another name, as encoded does through source.
    return made != m_made.end() ? made->second : m_made[name] = make();
}

const EncodedPhoto& EncodedPhotos::source()
{
    return once("source.jpg", [this] {
        EncodedPhoto photo;
        std::error_code error;
        // The overload with an error code reports an unreadable path as false instead of throwing.
        if (!std::filesystem::is_regular_file(kRealPhoto, error)) {
            photo.missing = std::string("no real photograph at ") + kRealPhoto +
                            " (tools/fetch-corpora.sh unpacks it)";
            return photo;
        }
        CBQEffect engine;
        const std::string path = m_dir->file("source.jpg");
        // The steps depend on each other, and the first non-zero result ends the chain. The path
        // is set only after all three succeed, so callers can test it for empty.
        if (engine.LoadFile(kRealPhoto) != 0 ||
            engine.Resize(kWidth, kHeight, ImageForm::Source) != 0 ||
            engine.SaveImage(path, QL_FORMAT_JPEG, ImageForm::Current, 95) != 0)
            photo.missing = std::string("the photograph ") + kRealPhoto + " does not convert";
        else
            photo.path = path;
        return photo;
    });
}

const Dib& EncodedPhotos::sourcePixels()
{
    // Decodes the scaled JPEG, not the original photograph, so libheif starts from the same
    // picture as the encoder programs. While the pixels are still null, a later call tries again.
    if (m_sourcePixels.isNull() && !source().path.empty()) {
        const std::string bytes = ReadFile(source().path);
        const ByteSpan data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        PictureInfo info;
        if (ReadPictureInfo(data, info) == BQ_OK)
            DecodePicture(data, info, 0, 0, m_sourcePixels);
    }
    return m_sourcePixels;
}

const EncodedPhoto& EncodedPhotos::encoded(const std::string& name,
                                           const std::vector<std::string>& command,
                                           const std::string& input)
{
    return once(name, [&] {
        const std::string from = input.empty() ? source().path : input;
        EncodedPhoto photo;
        // With no input named, an empty path means that the source could not be made, so its
        // reason is passed on and no program is run.
        if (from.empty()) {
            photo.missing = source().missing;
            return photo;
        }
        const std::string path = m_dir->file(name);
        std::vector<std::string> arguments;
        // Only an argument equal to a marker as a whole is replaced: cwebp, kIn, -o, kOut becomes
        // cwebp, the input path, -o, the output path. A marker inside a longer argument stays as
        // it is.
        for (const std::string& argument : command)
            arguments.push_back(argument == kIn ? from : argument == kOut ? path : argument);
        photo.missing = Run(arguments);
        if (photo.missing.empty())
            photo.path = path;
        return photo;
    });
}

const EncodedPhoto& EncodedPhotos::heicByLibheif(const std::string& name, int orientation,
                                                 const Dib& thumbnail)
{
    return once(name, [&] {
        EncodedPhoto photo;
        // Asking for the pixels first also makes the source, so its reason is known by the next
        // line.
        if (sourcePixels().isNull()) {
            photo.missing = source().missing;
            return photo;
        }
        const std::string path = m_dir->file(name);
        photo.missing =
            WriteHeic(sourcePixels(), static_cast<heif_orientation>(orientation), thumbnail, path);
        if (photo.missing.empty())
            photo.path = path;
        return photo;
    });
}

// Does not go through once: the same name written twice replaces the file, and a name already used
// for an encoded picture would overwrite that picture's bytes.
std::string EncodedPhotos::written(const std::string& name, const std::string& bytes)
{
    const std::string path = m_dir->file(name);
    WriteFile(path, bytes);
    return path;
}
