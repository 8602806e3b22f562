#include "sceneryart.h"

#include "artworkpainter.h"

namespace {

const QColor Ink(0x33, 0x3A, 0x44);
const QColor Navy(0x1F, 0x3B, 0x5C);
// The page's brush (0xCCC5C1 as a 0x00BBGGRR value), on which the page
// draws its caption and the position of the picture shown.
const QColor PageBrush(0xC1, 0xC5, 0xCC);

constexpr int kStripWidth = 676;

const char* const kFirstSentence = "HDDナビ上での画面に近いイメージを確認する事ができます。";
const char* const kSecondSentence = "「表示切替」ボタンを押すことで画面構成が変化します。";
const char* const kInstruction = "「<前画像」「次画像>」を押すことで選択された画像を切り替えます。";

}  // namespace

QList<SkinPicture> SceneryArt::all()
{
    const QString first = QString::fromUtf8(kFirstSentence);
    return {
        {344, background()},
        {346, strip(kStripWidth, 48, first, 15)},
        {347, strip(kStripWidth, 48, first + QLatin1Char('\n') + QString::fromUtf8(kSecondSentence),
                    15)},
        {348, strip(kStripWidth, 30, QString::fromUtf8(kInstruction), 14)},
    };
}

// A light wash with a panel in the page brush's colour from under the
// title strip to over the instruction strip.
QImage SceneryArt::background()
{
    QImage image = ArtworkPainter::washedCanvas(716);
    QPainter painter(&image);
    ArtworkPainter::roundedPanel(painter, QRectF(16.5, 66.5, 683, 298), 10, PageBrush,
                                 QColor(0xA9, 0xB0, 0xBA));
    return image;
}

// Text on a white band with a navy bar at its left.
QImage SceneryArt::strip(int width, int height, const QString& text, int pixelSize)
{
    QImage image = ArtworkPainter::canvas(width, height, QColor(0xF7, 0xF9, 0xFB));
    QPainter painter(&image);
    const QRectF band = ArtworkPainter::logicalRect(image).adjusted(0.5, 0.5, -0.5, -0.5);
    ArtworkPainter::roundedPanel(painter, band, 6, Qt::white, QColor(0xC9, 0xD3, 0xDD));
    painter.fillRect(QRectF(1, 1, 5, height - 2), Navy);
    ArtworkPainter::text(painter, QRectF(18, 0, width - 24, height), text,
                         ArtworkPainter::font(pixelSize), Ink, Qt::AlignLeft | Qt::AlignVCenter);
    return image;
}
