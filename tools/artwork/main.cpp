// quillane-artwork: draws the wizard's pictures at build time.
//   quillane-artwork skins DIR    the skin pictures as DIR/<number>.png and
//                                 DIR/skins.qrc listing them under /skin
//   quillane-artwork frames DIR   the screen frames as DIR/Frame/*.bmp
//   quillane-artwork animations DIR  the progress dialogs' animations as
//                                 DIR/*.avi
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

#include "animationart.h"
#include "aviwriter.h"
#include "frameart.h"
#include "skinart.h"

namespace {

bool writeSkins(const QDir& dir)
{
    QFile qrc(dir.filePath(QStringLiteral("skins.qrc")));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream list(&qrc);
    list << "<RCC>\n  <qresource prefix=\"/skin\">\n";
    for (const SkinPicture& picture : SkinArt::all()) {
        const QString name = QStringLiteral("%1.png").arg(picture.id);
        if (!picture.image.save(dir.filePath(name)))
            return false;
        list << "    <file>" << name << "</file>\n";
    }
    list << "  </qresource>\n</RCC>\n";
    return true;
}

bool writeFrames(const QDir& dir)
{
    if (!dir.mkpath(QStringLiteral("Frame")))
        return false;
    for (const FramePicture& picture : FrameArt::all()) {
        if (!picture.image.save(dir.filePath(QStringLiteral("Frame/") + picture.fileName), "BMP"))
            return false;
    }
    return true;
}

bool writeAnimations(const QDir& dir)
{
    for (const AnimationFile& animation : AnimationArt::all()) {
        QFile file(dir.filePath(animation.fileName));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            !file.write(AviWriter::encode(animation.frames, animation.msPerFrame)))
            return false;
    }
    return true;
}

bool write(const QString& what, const QDir& dir)
{
    if (what == QLatin1String("skins"))
        return writeSkins(dir);
    if (what == QLatin1String("frames"))
        return writeFrames(dir);
    return writeAnimations(dir);
}

}  // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QStringList kinds = {QStringLiteral("skins"), QStringLiteral("frames"),
                               QStringLiteral("animations")};
    if (args.size() != 3 || !kinds.contains(args[1])) {
        std::fputs("usage: quillane-artwork skins|frames|animations DIR\n", stderr);
        return 2;
    }
    QDir dir(args[2]);
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(args[2]));
        return 1;
    }
    if (!write(args[1], dir)) {
        std::fprintf(stderr, "cannot write into %s\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
