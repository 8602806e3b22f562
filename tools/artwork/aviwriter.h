#pragma once

// Writes pictures as an uncompressed AVI animation: one video stream of
// 24-bit bottom-up DIB frames ("00db") with an index, the form the wizard's
// animation reader plays.

#include <QByteArray>
#include <QImage>
#include <QList>

class AviWriter {
public:
    // The frames, all of the first one's size, each shown msPerFrame.
    static QByteArray encode(const QList<QImage>& frames, int msPerFrame);

private:
    static QByteArray chunk(const char* id, const QByteArray& body);
    static QByteArray list(const char* type, const QByteArray& body);
    static QByteArray dibBits(const QImage& frame);
};
