#include "controls/skins.h"

#include <QString>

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

QImage Skins::picture(int id)
{
    registerSkins();
    return QImage(QStringLiteral(":/skin/%1.png").arg(id));
}

QImage Skins::picture(int id, QSize size)
{
    const QImage image = picture(id);
    if (image.isNull() || image.size() == size)
        return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QFont Skins::font(int pointSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic")});
    font.setPointSize(pointSize);
    return font;
}
