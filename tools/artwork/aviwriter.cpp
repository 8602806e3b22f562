/*
 * Builds a whole AVI file in memory from a list of images. Encoding fills the header structures,
 * then walks the frames once, adding the pixel data and a matching index entry for each, and
 * finally nests everything in length-prefixed chunks. The frame size worked out from the first
 * image goes into the headers and the index, so it has to equal the number of bytes the pixel
 * conversion returns.
 */
#include "aviwriter.h"

#include <QtEndian>

namespace {

// The two flags share a value but belong to different fields: this one to the main header, the
// next to each index entry.
constexpr quint32 kHasIndex = 0x10;
constexpr quint32 kKeyFrame = 0x10;

void put32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void put16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

}  // namespace

QByteArray AviWriter::chunk(const char* id, const QByteArray& body)
{
    QByteArray out(id, 4);
    put32(out, static_cast<quint32>(body.size()));
    out.append(body);
    // The padding byte keeps the next chunk at an even offset and is not counted in the length: a
    // 5-byte body is stored with length 5 and takes 14 bytes in all.
    if (body.size() % 2 != 0)
        out.append('\0');
    return out;
}

QByteArray AviWriter::list(const char* type, const QByteArray& body)
{
    // The type is part of the body, so the list's length includes its four bytes.
    return chunk("LIST", QByteArray(type, 4) + body);
}

QByteArray AviWriter::dibBits(const QImage& frame)
{
    const QImage rgb = frame.convertToFormat(QImage::Format_RGB888);
    // Rows are padded to a multiple of four bytes: 5 pixels need 15 bytes and take 16.
    const int stride = (rgb.width() * 3 + 3) / 4 * 4;
    QByteArray bits;
    bits.reserve(stride * rgb.height());
    for (int y = rgb.height() - 1; y >= 0; --y) {
        const uchar* line = rgb.constScanLine(y);
        QByteArray row(stride, '\0');
        for (int x = 0; x < rgb.width(); ++x) {
            // Swaps red and blue, as a DIB stores blue first.
            row[x * 3] = static_cast<char>(line[x * 3 + 2]);
            row[x * 3 + 1] = static_cast<char>(line[x * 3 + 1]);
            row[x * 3 + 2] = static_cast<char>(line[x * 3]);
        }
        bits.append(row);
    }
    return bits;
}

QByteArray AviWriter::encode(const QList<QImage>& frames, int msPerFrame)
{
    // The list must not be empty, and msPerFrame must not be zero because it is a divisor below.
    const QSize size = frames.first().size();
    const auto width = static_cast<quint32>(size.width());
    const auto height = static_cast<quint32>(size.height());
    const auto count = static_cast<quint32>(frames.size());
    const auto frameBytes = (width * 3 + 3) / 4 * 4 * height;

    QByteArray avih;
    for (quint32 value : {static_cast<quint32>(msPerFrame) * 1000,
                          frameBytes * 1000 / static_cast<quint32>(msPerFrame), 0u, kHasIndex,
                          count, 0u, 1u, frameBytes, width, height, 0u, 0u, 0u, 0u})
        put32(avih, value);

    QByteArray strh("vidsDIB ", 8);
    put32(strh, 0);  // flags
    put16(strh, 0);  // priority
    put16(strh, 0);  // language
    // Rate over scale gives the frames per second: 1000 over 100 ms is 10.
    for (quint32 value : {0u, static_cast<quint32>(msPerFrame), 1000u, 0u, count, frameBytes,
                          0xFFFFFFFFu, frameBytes})
        put32(strh, value);
    for (quint32 edge : {0u, 0u, width, height})
        put16(strh, static_cast<quint16>(edge));

    QByteArray strf;
    put32(strf, 40);
    put32(strf, width);
    // A positive height marks the rows as bottom-up, which is the order dibBits writes.
    put32(strf, height);
    put16(strf, 1);
    put16(strf, 24);
    for (quint32 value : {0u, frameBytes, 0u, 0u, 0u, 0u})
        put32(strf, value);

    QByteArray movie;
    QByteArray index;
    for (const QImage& frame : frames) {
        index.append("00db", 4);
        put32(index, kKeyFrame);
        // Taken before the frame is appended, so it points at the frame's own chunk header. With
        // 32-byte frames the offsets run 4, 44, 84.
        put32(index, static_cast<quint32>(movie.size() + 4));  // from the "movi" type
        put32(index, frameBytes);
        // Scaling stretches a frame of another size to the first one's, so each chunk holds
        // exactly frameBytes.
        movie.append(chunk("00db", dibBits(frame.scaled(size))));
    }

    const QByteArray header =
        list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));
    const QByteArray body = header + list("movi", movie) + chunk("idx1", index);
    QByteArray riff("RIFF", 4);
    put32(riff, static_cast<quint32>(body.size() + 4));
    return riff + QByteArray("AVI ", 4) + body;
}
