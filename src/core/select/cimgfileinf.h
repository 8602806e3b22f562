#pragma once

// The record of one picture file: its full path and, once read, the
// picture's width, height and colour depth and the file's size. Every list
// of pictures is an ordered vector of these records, held by value.

#include <cstdint>
#include <string>

class CBQEffect;

class CImgFileInf {
public:
    CImgFileInf() = default;
    virtual ~CImgFileInf() = default;
    CImgFileInf(const CImgFileInf&) = default;
    CImgFileInf& operator=(const CImgFileInf&) = default;
    CImgFileInf(CImgFileInf&&) = default;
    CImgFileInf& operator=(CImgFileInf&&) = default;

    // Loads the file's header into the engine (which keeps it as its source
    // picture) and takes the picture's size and depth from it, zero when the
    // engine cannot read it; then the file's size and the path. Always 1.
    // Throws EFileError, with the numbers already taken, when the file
    // cannot be opened as a regular file; the path then stays as it was.
    int ReadInfo(CBQEffect& engine, const std::string& path);
    void SetPath(const std::string& path) { m_strPath = path; }
    const std::string& GetPath() const { return m_strPath; }
    int IsHidden() const { return m_bHidden; }

    std::uint32_t bitCount() const { return m_nBitCount; }
    std::uint32_t fileSize() const { return m_nFileSize; }
    std::int32_t width() const { return m_nWidth; }
    std::int32_t height() const { return m_nHeight; }

private:
    std::int32_t m_bHidden = 0;
    std::uint32_t m_nBitCount = 0;
    std::uint32_t m_nFileSize = 0;
    std::int32_t m_nWidth = 0;
    std::int32_t m_nHeight = 0;
    std::string m_strPath;
};

// The order of picture lists: a is before b. Paths are compared with the
// ASCII letters folded to lower case, byte by byte; paths equal that way are
// ordered by the character values of their CP932 forms, so "A.jpg" comes
// before "a.jpg". A record is never before itself.
bool CompareImgFileInf(const CImgFileInf& a, const CImgFileInf& b);
