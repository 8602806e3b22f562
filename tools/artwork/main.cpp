// quillane-artwork: draws the wizard's pictures at build time.
//   quillane-artwork skins DIR    the skin pictures as DIR/<number>.png, their
//                                 twins at twice the detail as
//                                 DIR/<number>@2x.png, and DIR/skins.qrc
//                                 listing them under /skin
//   quillane-artwork frames DIR   the screen frames as DIR/Frame/*.bmp
//   quillane-artwork parts DIR    the compose dialog's frames and stamps as
//                                 DIR/{Frame,Stamp}/{Big,Middle}/*.bmp
//   quillane-artwork icons DIR    the program's icon as an icon theme folder:
//                                 DIR/<n>x<n>/apps/quillane.png and
//                                 DIR/scalable/apps/quillane.svg
//   quillane-artwork animations DIR  the progress dialogs' animations as
//                                 DIR/*.avi
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

#include "animationart.h"
#include "artworkpainter.h"
#include "aviwriter.h"
#include "frameart.h"
#include "partsart.h"
#include "skinart.h"

namespace {

// The pictures at one scale into dir, each listed in the resource file; a
// picture not drawn at that scale is left out (the program then enlarges
// the plain one).
bool writeSkinsAt(qreal scale, const QString& suffix, const QDir& dir, QTextStream& list)
{
    ArtworkPainter::setScale(scale);
    for (const SkinPicture& picture : SkinArt::all()) {
        if (picture.image.devicePixelRatio() != scale)
            continue;
        const QString name = QStringLiteral("%1%2.png").arg(picture.id).arg(suffix);
        if (!picture.image.save(dir.filePath(name)))
            return false;
        list << "    <file>" << name << "</file>\n";
    }
    ArtworkPainter::setScale(1);
    return true;
}

bool writeSkins(const QDir& dir)
{
    QFile qrc(dir.filePath(QStringLiteral("skins.qrc")));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream list(&qrc);
    list << "<RCC>\n  <qresource prefix=\"/skin\">\n";
    if (!writeSkinsAt(1, QString(), dir, list) ||
        !writeSkinsAt(2, QStringLiteral("@2x"), dir, list))
        return false;
    list << "  </qresource>\n</RCC>\n";
    return true;
}

// The sizes desktops look an application icon up at.
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

bool writeIcons(const QDir& dir)
{
    for (int size : kIconSizes) {
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        if (!dir.mkpath(folder) ||
            !SkinArt::iconAt(size).save(dir.filePath(folder + QStringLiteral("/quillane.png"))))
            return false;
    }
    const QString scalable = dir.filePath(QStringLiteral("scalable/apps/quillane.svg"));
    QFile::remove(scalable);
    return dir.mkpath(QStringLiteral("scalable/apps")) &&
           QFile::copy(QStringLiteral(":/icons/quillane.svg"), scalable) &&
           QFile::setPermissions(scalable, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                               QFile::ReadOther);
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

bool writeParts(const QDir& dir)
{
    for (const PartPicture& part : PartsArt::all()) {
        const QString big = part.folder + QStringLiteral("/Big/");
        const QString middle = part.folder + QStringLiteral("/Middle/");
        if (!dir.mkpath(big) || !dir.mkpath(middle) ||
            !part.big.save(dir.filePath(big + part.fileName), "BMP") ||
            !part.thumbnail.save(dir.filePath(middle + part.fileName), "BMP"))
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
    if (what == QLatin1String("parts"))
        return writeParts(dir);
    if (what == QLatin1String("icons"))
        return writeIcons(dir);
    return writeAnimations(dir);
}

}  // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QStringList commands = {QStringLiteral("skins"), QStringLiteral("frames"),
                                  QStringLiteral("parts"), QStringLiteral("icons"),
                                  QStringLiteral("animations")};
    if (args.size() != 3 || !commands.contains(args[1])) {
        std::fputs("usage: quillane-artwork skins|frames|parts|icons|animations DIR\n", stderr);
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
