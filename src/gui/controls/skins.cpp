#include "controls/skins.h"

#include <QGuiApplication>
#include <QString>

#include "util/fileutil.h"

// The resources live in a static library: they are registered by hand,
// once, before the first picture is read. (Outside any namespace, so that
// the registration function it declares is the one rcc made.)
static void registerSkins()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(skins);
        return true;
    }();
    (void)registered;
}

namespace {

// The drawing of a picture for a device pixel ratio: the 2x one above 1x
// where it exists, with its ratio set.
QImage source(int id, qreal ratio)
{
    registerSkins();
    if (ratio > 1) {
        QImage detailed(QStringLiteral(":/skin/%1@2x.png").arg(id));
        if (!detailed.isNull()) {
            detailed.setDevicePixelRatio(2);
            return detailed;
        }
    }
    QImage plain(QStringLiteral(":/skin/%1.png").arg(id));
    plain.setDevicePixelRatio(1);
    return plain;
}

}  // namespace

int Skins::placeholderId()
{
    const int osKind = GetOsKind();
    return osKind == 9 || osKind == 10 ? 179 : 178;
}

qreal Skins::deviceRatio()
{
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

QImage Skins::picture(int id)
{
    return picture(id, QSize(), deviceRatio());
}

QImage Skins::picture(int id, QSize size)
{
    return picture(id, size, deviceRatio());
}

QImage Skins::picture(int id, QSize size, qreal ratio)
{
    QImage image = source(id, ratio);
    if (image.isNull())
        return image;
    const QSizeF logical = size.isValid() ? QSizeF(size) : image.deviceIndependentSize();
    const QSize device(qRound(logical.width() * ratio), qRound(logical.height() * ratio));
    if (image.size() != device)
        image = image.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(ratio);
    return image;
}

QFont Skins::font(int pointSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic")});
    font.setPointSize(pointSize);
    return font;
}
