#include "select/cimgfileinf.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "imaging/cbqeffect.h"
#include "select/eexception.h"
#include "util/cp932codec.h"
#include "util/pathutil.h"

namespace {

unsigned char FoldAscii(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

// The character values of a text: a CP932 lead byte and its trail byte
// count as lead * 256 + trail, any other byte as itself.
std::vector<unsigned> Cp932Characters(const std::string& cp932)
{
    std::vector<unsigned> characters;
    for (std::size_t i = 0; i < cp932.size();) {
        const std::size_t length = CharLength(cp932, i, CodePage::Cp932);
        unsigned value = static_cast<unsigned char>(cp932[i]);
        if (length == 2)
            value = value * 256 + static_cast<unsigned char>(cp932[i + 1]);
        characters.push_back(value);
        i += length;
    }
    return characters;
}

// The characters of a path as the second stage compares them: those of its
// CP932 form, or its UTF-8 bytes when CP932 cannot write it. Two paths that
// the first stage found equal differ only in ASCII letters, so either both
// have a CP932 form or neither has.
std::vector<unsigned> CaseStageCharacters(const std::string& path)
{
    if (const std::optional<std::string> cp932 = Utf8ToCp932(path))
        return Cp932Characters(*cp932);
    return {path.begin(), path.end()};
}

}  // namespace

int CImgFileInf::ReadInfo(CBQEffect& engine, const std::string& path)
{
    // A named pipe or a device is not a picture file: it is looked at
    // without waiting for a writer and never handed to the decoder.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat status {};
    const bool regular = fd >= 0 && fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    const int error = fd < 0 ? errno : EINVAL;
    if (fd >= 0)
        close(fd);

    BitmapInfoHeader header;
    header.biSize = 0;
    header.biPlanes = 0;
    if (regular) {
        const auto lock = engine.Lock();
        engine.LoadFile(path);
        engine.GetInfoHeader(header, ImageForm::Source);
    }
    m_nWidth = header.biWidth;
    m_nHeight = header.biHeight;
    m_nBitCount = header.biBitCount;
    if (!regular)
        throw EFileError(error);
    m_nFileSize = static_cast<std::uint32_t>(status.st_size);
    m_strPath = path;
    return 1;
}

bool CompareImgFileInf(const CImgFileInf& a, const CImgFileInf& b)
{
    const std::string& pa = a.GetPath();
    const std::string& pb = b.GetPath();
    const std::size_t common = std::min(pa.size(), pb.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char fa = FoldAscii(pa[i]);
        const unsigned char fb = FoldAscii(pb[i]);
        if (fa != fb)
            return fa < fb;
    }
    if (pa.size() != pb.size())
        return pa.size() < pb.size();
    return CaseStageCharacters(pa) < CaseStageCharacters(pb);
}
