/*
 * Makes the font, measures a line of text and draws it around a centre. Draw is shared by the
 * preview and by RenderText, so burnt text is placed and styled as it was shown. Both measure with
 * the look's own font.
 */
#include "editors/compositetext.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "app/settingsfile.h"
#include "controls/dibimage.h"

namespace {

constexpr int kDefaultDpi = 96;

int ScreenDpiY()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : kDefaultDpi;
}

// Draws the text with the bottom-left corner of its box at corner.
void DrawAt(QPainter& painter, const QString& text, QPoint corner, const QColor& colour)
{
    painter.setPen(colour);
    // drawText places the baseline, so the descent lifts it off the bottom of the box.
    painter.drawText(corner.x(), corner.y() - painter.fontMetrics().descent(), text);
}

}  // namespace

QFont CompositeText::FontFromSettings(const SettingsFile& settings, const QString& fallbackFace)
{
    const QString stored = QString::fromStdString(settings.readString(Setting::FontName));
    const QString face = stored.isEmpty() ? fallbackFace : stored;
    QFont font;
    font.setFamilies({face, QStringLiteral("IPAPGothic")});
    // Both divisions drop fractions: a stored 105 gives 10 points, which is 13 pixels at 96 dpi.
    // The lower bounds keep the size positive, as setPixelSize requires.
    const int points = std::max(1, settings.readInt(Setting::FontHeight) / 10);
    font.setPixelSize(std::max(1, points * ScreenDpiY() / 72));
    font.setWeight(
        static_cast<QFont::Weight>(std::clamp(settings.readInt(Setting::FontWeight), 100, 900)));
    font.setItalic(settings.readInt(Setting::FontItalic) != 0);
    return font;
}

QSize CompositeText::TextSize(const QFont& font, const QString& text)
{
    const QFontMetrics metrics(font);
    return {metrics.horizontalAdvance(text), metrics.height()};
}

void CompositeText::Draw(QPainter& painter, const QString& text, const TextLook& look,
                         QPoint centre)
{
    painter.save();
    painter.setFont(look.font);
    const QSize size = TextSize(look.font, text);
    // For a centre of (200, 100) and a box of 81 x 21 this is (159, 111).
    const QPoint main(centre.x() - size.width() / 2 - 1, centre.y() + size.height() / 2 + 1);
    if (look.style == QL_TEXT_SHADOW) {
        // Shadow and outline copies go first so that the text itself covers them.
        DrawAt(painter, text, main + QPoint(1, 1), look.shadow);
    } else if (look.style == QL_TEXT_OUTLINE) {
        for (const QPoint step : {QPoint(0, -1), QPoint(0, 1), QPoint(-1, 0), QPoint(1, 0)})
            DrawAt(painter, text, main + step, look.shadow);
    }
    DrawAt(painter, text, main, look.text);
    painter.restore();
}

int CompositeText::RenderText(Dib& picture, const QString& text, const TextLook& look,
                              QPoint centre)
{
    QImage canvas = DibToImage(picture);
    if (canvas.isNull())
        return 0;
    {
        // The inner block ends the painter before the canvas is converted.
        QPainter painter(&canvas);
        Draw(painter, text, look, centre);
    }
    Dib drawn = ImageToDib(canvas);
    if (drawn.isNull() || drawn.width() != picture.width() || drawn.height() != picture.height())
        return 0;
    // The picture is replaced only after the size check, so a failure leaves it untouched.
    picture = std::move(drawn);
    return 1;
}
