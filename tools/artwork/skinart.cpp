#include "skinart.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QSvgRenderer>

#include "artworkpainter.h"
#include "composeskinart.h"
#include "editart.h"
#include "sceneryart.h"

namespace {

const QColor Ink(0x33, 0x3A, 0x44);
const QColor Accent(0xE8, 0x7A, 0x1E);
const QColor Navy(0x1F, 0x3B, 0x5C);
const QColor Teal(0x2E, 0x7D, 0x8C);

struct HeaderText {
    int id;
    int step;  // 0 for the completion page
    const char* title;
    const char* instruction;
};

// One header a page, in page order.
const HeaderText Headers[] = {
    {137, 1, "画像の選択",
     "HDDナビ用に変換する画像を選択してください。（複数の画像を選択できます）"},
    {139, 2, "変換方法の選択", "変換の方法を選び、必要に応じて画像を編集・合成してください。"},
    {265, 3, "保存形式の選択", "変換した画像をどの形式で保存するか選択してください。"},
    {276, 4, "画面イメージの確認", "HDDナビ上での表示に近いイメージを確認してください。"},
    {141, 5, "保存先の選択", "変換した画像の保存先を選択してください。"},
    {144, 0, "保存の完了", "画像の保存が完了しました。"},
};

struct ButtonPictures {
    int normal, lit, hover, disabled;
    int width, height;
    const char* label;
};

// The picture buttons of the pages, with their texts.
const ButtonPictures Buttons[] = {
    {312, 310, 311, 313, 150, 26, "等倍リサイズ"},
    {316, 314, 315, 317, 150, 26, "フルサイズ"},
    {165, 163, 164, 166, 150, 30, "画像編集"},
    {169, 167, 168, 170, 150, 30, "画像合成"},
    {268, 266, 267, 269, 252, 28, "ユーザー壁紙として保存"},
    {272, 270, 271, 273, 290, 27, "オープニング画像として保存"},
    {298, 296, 297, 299, 260, 26, "メモリースティックに保存する"},
    {306, 304, 305, 307, 260, 26, "SDカードに保存する"},
    {302, 300, 301, 303, 260, 26, "PCに保存する"},
    {384, 383, 382, 385, 232, 28, "パーツの合成を確定する"},
};

void drawPc(QPainter& painter, QPointF origin)
{
    const QRectF screen(origin.x(), origin.y(), 120, 84);
    ArtworkPainter::roundedPanel(painter, screen, 6, QColor(0x4A, 0x55, 0x63), Navy);
    QLinearGradient glass(screen.topLeft(), screen.bottomRight());
    glass.setColorAt(0, QColor(0x9F, 0xD3, 0xF0));
    glass.setColorAt(1, QColor(0x4F, 0x8F, 0xC8));
    painter.fillRect(screen.adjusted(7, 7, -7, -7), glass);
    painter.fillRect(QRectF(origin.x() + 50, origin.y() + 84, 20, 12), QColor(0x6B, 0x75, 0x82));
    ArtworkPainter::roundedPanel(painter, QRectF(origin.x() + 25, origin.y() + 96, 70, 8), 3,
                                 QColor(0x6B, 0x75, 0x82), QColor());
    ArtworkPainter::text(painter, QRectF(origin.x(), origin.y() + 108, 120, 20),
                         QStringLiteral("パソコン"), ArtworkPainter::font(13), Ink,
                         Qt::AlignCenter);
}

void drawArrow(QPainter& painter, QPointF from, double length)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(from.x(), from.y() - 9);
    arrow.lineTo(from.x() + length - 24, from.y() - 9);
    arrow.lineTo(from.x() + length - 24, from.y() - 20);
    arrow.lineTo(from.x() + length, from.y());
    arrow.lineTo(from.x() + length - 24, from.y() + 20);
    arrow.lineTo(from.x() + length - 24, from.y() + 9);
    arrow.lineTo(from.x(), from.y() + 9);
    arrow.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Accent);
    painter.drawPath(arrow);
    painter.restore();
}

void drawMemoryCard(QPainter& painter, QPointF origin)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(origin.x(), origin.y(), 30, 52), 3, 3);
    painter.setBrush(QColor(0x26, 0x2B, 0x33));
    painter.setPen(Qt::NoPen);
    painter.drawPath(card);
    for (int i = 0; i < 4; ++i)
        painter.fillRect(QRectF(origin.x() + 4 + i * 6, origin.y() + 4, 4, 9),
                         QColor(0xD9, 0xB3, 0x4A));
    painter.fillRect(QRectF(origin.x() + 4, origin.y() + 20, 22, 24), QColor(0x3F, 0x7C, 0xC4));
    painter.restore();
}

void drawNavigationUnit(QPainter& painter, QPointF origin)
{
    const QRectF body(origin.x(), origin.y(), 170, 104);
    ArtworkPainter::roundedPanel(painter, body, 10, QColor(0x2D, 0x33, 0x3C),
                                 QColor(0x11, 0x14, 0x18));
    QLinearGradient screen(body.topLeft(), body.bottomLeft());
    screen.setColorAt(0, QColor(0x3D, 0x9B, 0xC9));
    screen.setColorAt(1, QColor(0x1B, 0x4E, 0x7A));
    const QRectF display = body.adjusted(22, 12, -22, -26);
    painter.fillRect(display, screen);
    // A small landscape on the display: the user's own wallpaper.
    ArtworkPainter::landscape(painter, display, QPointF(display.right() - 22, display.top() + 16),
                              8);
    for (int i = 0; i < 4; ++i)
        ArtworkPainter::roundedPanel(painter,
                                     QRectF(body.left() + 30 + i * 30, body.bottom() - 18, 22, 9),
                                     3, QColor(0x55, 0x5E, 0x6B), QColor());
    ArtworkPainter::text(painter, QRectF(origin.x(), origin.y() + 128, 170, 20),
                         QStringLiteral("HDDナビ"), ArtworkPainter::font(13), Ink, Qt::AlignCenter);
}

// A small screen of the navigation unit showing a wallpaper: behind the
// audio controls, or whole with the opening's title.
void drawScreenExample(QPainter& painter, const QRectF& body, bool opening)
{
    ArtworkPainter::roundedPanel(painter, body, 8, QColor(0x2D, 0x33, 0x3C),
                                 QColor(0x11, 0x14, 0x18));
    const QRectF display = body.adjusted(12, 10, -12, -10);
    QLinearGradient sky(display.topLeft(), display.bottomLeft());
    sky.setColorAt(0, QColor(0x7F, 0xC4, 0xEE));
    sky.setColorAt(1, QColor(0xF6, 0xD8, 0xA8));
    painter.fillRect(display, sky);
    const double sunX = opening ? display.left() + 26 : display.right() - 34;
    ArtworkPainter::landscape(painter, display, QPointF(sunX, display.top() + 22), 10);
    if (opening) {
        ArtworkPainter::text(painter, display.adjusted(0, 0, 0, -display.height() / 3),
                             QStringLiteral("WELCOME"), ArtworkPainter::font(20, true), Qt::white,
                             Qt::AlignCenter);
        return;
    }
    // The audio screen's controls over the wallpaper.
    const QColor control(0x14, 0x1C, 0x26, 0xC8);
    painter.fillRect(QRectF(display.left(), display.top(), display.width(), 16), control);
    ArtworkPainter::text(painter, QRectF(display.left() + 6, display.top(), 120, 16),
                         QStringLiteral("♪ AUDIO  FM1"), ArtworkPainter::font(10, true), Qt::white);
    for (int i = 0; i < 4; ++i)
        ArtworkPainter::roundedPanel(
            painter,
            QRectF(display.left() + 6 + i * (display.width() - 12) / 4, display.bottom() - 20,
                   (display.width() - 12) / 4 - 6, 15),
            3, control, QColor(0x8A, 0x97, 0xA6));
}

// One choice of the save-format page: a panel holding its explanation
// (beside the page's radio button and picture button, which lie at
// buttonTop) and an example of the unit's screen at the right.
void drawSaveChoice(QPainter& painter, const QRectF& panel, double buttonTop,
                    const QString& explanation, const QString& exampleCaption, bool opening)
{
    // The page paints its radio buttons' background in this colour.
    ArtworkPainter::roundedPanel(painter, panel, 10, QColor(0xEF, 0xF1, 0xF5),
                                 QColor(0xC9, 0xD3, 0xDD));
    ArtworkPainter::text(painter, QRectF(92, buttonTop + 40, 340, 90), explanation,
                         ArtworkPainter::font(13), Ink, Qt::AlignLeft | Qt::AlignTop);
    const QRectF example(panel.right() - 226, panel.top() + 16, 204, 112);
    drawScreenExample(painter, example, opening);
    ArtworkPainter::text(painter, QRectF(example.left(), example.bottom() + 4, example.width(), 18),
                         exampleCaption, ArtworkPainter::font(12), QColor(0x5A, 0x66, 0x74),
                         Qt::AlignCenter);
}

// A titled frame around a group of controls, its title breaking the top
// line, as a group box draws itself.
void drawGroup(QPainter& painter, const QRectF& rect, const QString& title)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xB4, 0xBE, 0xCA), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect, 4, 4);
    const QFont font = ArtworkPainter::font(12);
    const double width = QFontMetricsF(font).horizontalAdvance(title) + 12;
    const QRectF label(rect.left() + 12, rect.top() - 9, width, 18);
    painter.fillRect(label, QColor(0xEF, 0xF1, 0xF5));
    painter.restore();
    ArtworkPainter::text(painter, label, title, font, Navy, Qt::AlignCenter);
}

// A text of the method page's instructions, wrapped inside rect.
void drawInstruction(QPainter& painter, const QRectF& rect, const char* text)
{
    ArtworkPainter::text(painter, rect, QString::fromUtf8(text), ArtworkPainter::font(12), Ink,
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
}

}  // namespace

QList<SkinPicture> SkinArt::all()
{
    QList<SkinPicture> pictures;
    for (const HeaderText& header : Headers)
        pictures.append({header.id, SkinArt::header(header.step, QString::fromUtf8(header.title),
                                                    QString::fromUtf8(header.instruction))});
    pictures.append({138, footer()});
    pictures.append({308, completion()});
    pictures.append({309, methodInstructions()});
    pictures.append({341, saveFormat()});
    pictures.append({340, destination()});
    pictures.append({161, folderIcon(true)});
    pictures.append({162, folderIcon(false)});
    pictures.append({128, icon()});
    pictures.append({178, placeholder(false)});
    pictures.append({179, placeholder(true)});
    pictures.append({181, unreadable()});
    pictures.append({180, listEdge()});
    pictures.append(EditArt::all());
    pictures.append(SceneryArt::all());
    for (const ButtonPictures& button : Buttons) {
        const int ids[4] = {button.normal, button.lit, button.hover, button.disabled};
        for (int state = 0; state < 4; ++state)
            pictures.append({ids[state], pictureButton(QSize(button.width, button.height),
                                                       QString::fromUtf8(button.label), state)});
    }
    pictures.append(ComposeSkinArt::all());
    return pictures;
}

QImage SkinArt::header(int step, const QString& title, const QString& instruction)
{
    QImage image = ArtworkPainter::canvas(716, 47, Navy);
    QPainter painter(&image);
    QLinearGradient band(0, 0, 716, 0);
    band.setColorAt(0, Navy);
    band.setColorAt(1, Teal);
    painter.fillRect(ArtworkPainter::logicalRect(image), band);
    painter.fillRect(QRect(0, 45, 716, 2), Accent);

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Accent);
    painter.setPen(QPen(QColor(0xFF, 0xFF, 0xFF, 0xC0), 1.5));
    painter.drawEllipse(QRectF(12, 6, 33, 33));
    const QString badge = step > 0 ? QString::number(step) : QStringLiteral("✓");
    ArtworkPainter::text(painter, QRectF(12, 6, 33, 33), badge, ArtworkPainter::font(18, true),
                         Qt::white, Qt::AlignCenter);
    ArtworkPainter::text(painter, QRectF(56, 3, 640, 22), title, ArtworkPainter::font(16, true),
                         Qt::white);
    ArtworkPainter::text(painter, QRectF(56, 24, 650, 18), instruction, ArtworkPainter::font(12),
                         QColor(0xE4, 0xEE, 0xF5));
    return image;
}

// The footer lies under the wizard's buttons; its tones follow the brushes
// behind them: light at the left (Help, select all), grey under Back and the
// button face under Next and Exit.
QImage SkinArt::footer()
{
    QImage image = ArtworkPainter::canvas(716, 49, QColor(0xEE, 0xF1, 0xF4));
    QPainter painter(&image);
    QLinearGradient tone(0, 0, 716, 0);
    tone.setColorAt(0, QColor(0xEE, 0xF1, 0xF4));
    tone.setColorAt(0.55, QColor(0xDB, 0xDC, 0xE0));
    tone.setColorAt(1, QColor(0xE6, 0xE7, 0xEA));
    painter.fillRect(ArtworkPainter::logicalRect(image), tone);
    painter.fillRect(QRect(0, 0, 716, 1), QColor(0xB8, 0xC0, 0xCA));
    painter.fillRect(QRect(0, 1, 716, 1), Qt::white);
    return image;
}

QImage SkinArt::completion()
{
    QImage image = ArtworkPainter::washedCanvas(716);
    QPainter painter(&image);

    // The page writes what was saved, and where, under the heading, with
    // its buttons in the panel's last row.
    ArtworkPainter::roundedPanel(painter, QRectF(40, 20, 636, 196), 12, Qt::white,
                                 QColor(0xC9, 0xD3, 0xDD));
    ArtworkPainter::text(painter, QRectF(64, 32, 600, 34),
                         QStringLiteral("画像の保存が完了しました。"),
                         ArtworkPainter::font(22, true), Navy);

    drawPc(painter, QPointF(96, 240));
    drawArrow(painter, QPointF(246, 288), 130);
    drawMemoryCard(painter, QPointF(296, 231));
    drawNavigationUnit(painter, QPointF(420, 238));
    return image;
}

// The save-format page: the two choices, each with its explanation and an
// example; the page lays the radio buttons and picture buttons on the
// panels' left.
QImage SkinArt::saveFormat()
{
    QImage image = ArtworkPainter::washedCanvas(716);
    QPainter painter(&image);
    ArtworkPainter::text(
        painter, QRectF(40, 18, 640, 40),
        QStringLiteral("HDDナビで使う画像の種類を、次のどちらかから選んでください。"),
        ArtworkPainter::font(14, true), Navy);
    drawSaveChoice(painter, QRectF(40, 66, 636, 160), 86,
                   QStringLiteral("オーディオ画面の背景に表示される壁紙になります。\n"
                                  "BMP 形式、最大 496×240 ドットで保存します。\n"
                                  "操作ボタンの後ろに画像が見えます。"),
                   QStringLiteral("表示例：オーディオ画面"), false);
    drawSaveChoice(painter, QRectF(40, 240, 636, 160), 260,
                   QStringLiteral("HDDナビを起動したときの、\n"
                                  "オープニング画面に表示される画像になります。\n"
                                  "JPEG 形式、496×240 ドットの .opg ファイルで保存します。"),
                   QStringLiteral("表示例：オープニング画面"), true);
    return image;
}

// The destination page: a memory card or a PC folder, each on a panel
// with its group of controls; the page lays the radio buttons, picture
// buttons, the drive list and the folder field over the panels.
QImage SkinArt::destination()
{
    QImage image = ArtworkPainter::washedCanvas(716);
    QPainter painter(&image);
    ArtworkPainter::text(painter, QRectF(40, 10, 640, 26),
                         QStringLiteral("変換した画像の保存先を選んでください。"),
                         ArtworkPainter::font(14, true), Navy);
    ArtworkPainter::text(
        painter, QRectF(40, 36, 640, 40),
        QStringLiteral("メモリーカードに保存した場合は、そのままHDDナビに画像を取り込むことができ"
                       "ます。\nPCに保存した場合は、PC上でメモリーカードにコピーすることで同様に"
                       "HDDナビに画像を取り込むことができます。"),
        ArtworkPainter::font(12), Ink, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);

    const QColor panel(0xEF, 0xF1, 0xF5);
    const QColor panelBorder(0xC9, 0xD3, 0xDD);
    // The drive group leaves room under the drive list for the page's note
    // on a card of a format the unit may not read.
    ArtworkPainter::roundedPanel(painter, QRectF(40, 84, 636, 146), 10, panel, panelBorder);
    drawGroup(painter, QRectF(84, 134, 572, 80),
              QStringLiteral("挿入されているドライブを選択してください"));
    ArtworkPainter::text(painter, QRectF(100, 156, 110, 26), QStringLiteral("ドライブの設定："),
                         ArtworkPainter::font(12), Ink);

    ArtworkPainter::roundedPanel(painter, QRectF(40, 238, 636, 168), 10, panel, panelBorder);
    ArtworkPainter::text(painter, QRectF(84, 272, 560, 22),
                         QStringLiteral("PC上の保存先のフォルダを指定してください。"),
                         ArtworkPainter::font(12), Ink);
    drawGroup(painter, QRectF(84, 312, 572, 72), QStringLiteral("保存用フォルダ"));
    ArtworkPainter::text(painter, QRectF(100, 336, 90, 26), QStringLiteral("パスの設定："),
                         ArtworkPainter::font(12), Ink);
    return image;
}

// The folder button's icon (16 x 16): a folder, opened and in colour while
// the pointer is over the button.
QImage SkinArt::folderIcon(bool active)
{
    QImage image(qRound(16 * ArtworkPainter::scale()), qRound(16 * ArtworkPainter::scale()),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(ArtworkPainter::scale());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor back = active ? QColor(0xE0, 0xA1, 0x2E) : QColor(0xA8, 0xA8, 0xA8);
    const QColor front = active ? QColor(0xF6, 0xC8, 0x5A) : QColor(0xCF, 0xCF, 0xCF);
    painter.setPen(QPen(back.darker(130), 1));
    painter.setBrush(back);
    QPainterPath tab;
    tab.moveTo(1.5, 3.5);
    tab.lineTo(6.5, 3.5);
    tab.lineTo(8, 5);
    tab.lineTo(14.5, 5);
    tab.lineTo(14.5, 13.5);
    tab.lineTo(1.5, 13.5);
    tab.closeSubpath();
    painter.drawPath(tab);
    painter.setBrush(front);
    QPainterPath cover;
    const double lift = active ? 2.5 : 0;
    cover.moveTo(1.5 + lift, 7);
    cover.lineTo(15, 7);
    cover.lineTo(14.5 - lift, 13.5);
    cover.lineTo(1.5, 13.5);
    cover.closeSubpath();
    painter.drawPath(cover);
    return image;
}

// The method page's right half (336 x 413): the instructions, and two
// panels on which the page lays the method choices and the editor buttons
// (radio buttons at x 18, labels at x 40 of rows 68 and 136; buttons at x 18
// of rows 270 and 340). The first panel has the colour the page paints
// behind its radio buttons.
QImage SkinArt::methodInstructions()
{
    QImage image = ArtworkPainter::washedCanvas(336);
    QPainter painter(&image);
    const QColor panelBorder(0xC9, 0xD3, 0xDD);

    drawInstruction(painter, QRectF(12, 8, 316, 52),
                    "変換の方法を選択してください。選択された方法でイメージがプレビューされます。"
                    "プレビューイメージでOKな場合は「次へ>」進んでください。");
    ArtworkPainter::roundedPanel(painter, QRectF(8.5, 62.5, 320, 140), 8, QColor(0xE1, 0xE1, 0xE3),
                                 panelBorder);
    drawInstruction(painter, QRectF(42, 99, 280, 34),
                    "縦・横どちらかの長い辺に合わせて拡大・縮小します");
    drawInstruction(painter, QRectF(42, 167, 280, 34),
                    "HDDナビ用の規定サイズに全体を拡大・縮小します");

    drawInstruction(painter, QRectF(12, 212, 316, 52),
                    "プレビューイメージから、さらに画像の編集ができます。"
                    "編集したい画像を選択して、編集の方法を下から選択してください。");
    ArtworkPainter::roundedPanel(painter, QRectF(8.5, 262.5, 320, 146), 8, Qt::white, panelBorder);
    drawInstruction(painter, QRectF(20, 303, 250, 34),
                    "元画像の「拡大/縮小」、「切り出し」、「回転/反転」ができます");
    drawInstruction(painter, QRectF(20, 373, 280, 34),
                    "元画像に「フレーム合成」、「スタンプ合成」、「文字入力合成」ができます");
    return image;
}

QImage SkinArt::pictureButton(QSize size, const QString& label, int state)
{
    QImage image = ArtworkPainter::canvas(size.width(), size.height(), QColor(0xF5, 0xF1, 0xEF));
    QPainter painter(&image);
    const QRectF frame = ArtworkPainter::logicalRect(image).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(0, 0, 0, size.height());
    QColor textColour = Ink;
    QColor border(0xA9, 0xB4, 0xC0);
    switch (state) {
        case 1:
            fill.setColorAt(0, QColor(0xF6, 0x9D, 0x4C));
            fill.setColorAt(1, Accent);
            textColour = Qt::white;
            border = QColor(0xB8, 0x5A, 0x10);
            break;
        case 2:
            fill.setColorAt(0, QColor(0xE9, 0xF4, 0xFC));
            fill.setColorAt(1, QColor(0xC9, 0xE2, 0xF5));
            border = QColor(0x5B, 0x9B, 0xD5);
            break;
        case 3:
            fill.setColorAt(0, QColor(0xEE, 0xEE, 0xEE));
            fill.setColorAt(1, QColor(0xE0, 0xE0, 0xE0));
            textColour = QColor(0xA0, 0xA0, 0xA0);
            border = QColor(0xC8, 0xC8, 0xC8);
            break;
        default:
            fill.setColorAt(0, Qt::white);
            fill.setColorAt(1, QColor(0xE8, 0xEC, 0xF0));
            break;
    }
    ArtworkPainter::roundedPanel(painter, frame, 5, fill, border);
    // A marker at the left: filled while lit.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(state == 1 ? Qt::white : border, 1.5));
    painter.setBrush(state == 1 ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
    const double middle = size.height() / 2.0;
    painter.drawEllipse(QPointF(13, middle), 4.5, 4.5);
    ArtworkPainter::text(painter, QRectF(24, 0, size.width() - 28, size.height()), label,
                         ArtworkPainter::font(size.height() >= 30 ? 15 : 14, state == 1),
                         textColour);
    return image;
}

// The icon at its logical size of 128 x 128, rendered from its SVG source.
QImage SkinArt::icon()
{
    return iconAt(qRound(128 * ArtworkPainter::scale()));
}

QImage SkinArt::iconAt(int pixels)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer source(QStringLiteral(":/icons/quillane.svg"));
    QPainter painter(&image);
    source.render(&painter, QRectF(0, 0, pixels, pixels));
    painter.end();
    image.setDevicePixelRatio(pixels / 128.0);
    return image;
}

// The picture a thumbnail shows until its own arrives: a photo mount on the
// list's colour (the margin colour, see-through in the list); the newer
// form has a softer, rounded mount.
QImage SkinArt::placeholder(bool current)
{
    const QColor margin(0xC1, 0xC4, 0xCA);
    QImage image = ArtworkPainter::canvas(96, 96, margin);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, current);
    const QRectF mount(14.5, 22.5, 67, 51);
    ArtworkPainter::roundedPanel(painter, mount, current ? 5 : 0, QColor(0xF4, 0xF6, 0xF8),
                                 QColor(0x8E, 0x97, 0xA3));
    const QRectF photo = mount.adjusted(6, 6, -6, -6);
    painter.fillRect(photo, QColor(0xD7, 0xE4, 0xEE));
    QPainterPath hills;
    hills.moveTo(photo.left(), photo.bottom());
    hills.lineTo(photo.left() + 18, photo.bottom() - 20);
    hills.lineTo(photo.left() + 30, photo.bottom() - 10);
    hills.lineTo(photo.left() + 40, photo.bottom() - 18);
    hills.lineTo(photo.right(), photo.bottom());
    hills.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x9C, 0xB0, 0xC2));
    painter.drawPath(hills);
    painter.setBrush(QColor(0xB7, 0xC5, 0xD2));
    painter.drawEllipse(QPointF(photo.right() - 10, photo.top() + 9), 4.5, 4.5);
    return image;
}

// The picture of a thumbnail whose photo cannot be read: the placeholder's
// mount, greyed, its photo struck through, over the words "読み込めません"
// (on the mount, so that they read also on the selection colour).
QImage SkinArt::unreadable()
{
    const QColor margin(0xC1, 0xC4, 0xCA);
    QImage image = ArtworkPainter::canvas(96, 96, margin);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF mount(8.5, 14.5, 79, 67);
    ArtworkPainter::roundedPanel(painter, mount, 5, QColor(0xEE, 0xF0, 0xF2),
                                 QColor(0x8E, 0x97, 0xA3));
    const QRectF photo(mount.left() + 14, mount.top() + 6, mount.width() - 28, 36);
    painter.fillRect(photo, QColor(0xCB, 0xCF, 0xD4));
    painter.setPen(QPen(QColor(0xB0, 0x3A, 0x2E), 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(photo.topLeft() + QPointF(8, 4), photo.bottomRight() - QPointF(8, 4));
    painter.drawLine(photo.bottomLeft() + QPointF(8, -4), photo.topRight() + QPointF(-8, 4));
    ArtworkPainter::text(painter, QRectF(mount.left(), photo.bottom() + 2, mount.width(), 20),
                         QString::fromUtf8("読み込めません"), ArtworkPainter::font(11),
                         QColor(0x48, 0x48, 0x48), Qt::AlignHCenter | Qt::AlignVCenter);
    return image;
}

// The strip along the top and bottom edges of the thumbnail list's frame,
// stretched to the frame's width: a light line over a shade of the list's
// colour.
QImage SkinArt::listEdge()
{
    QImage image = ArtworkPainter::canvas(6, 6, QColor(0xC1, 0xC4, 0xCA));
    QPainter painter(&image);
    QLinearGradient shade(0, 0, 0, 6);
    shade.setColorAt(0, QColor(0xF2, 0xF4, 0xF6));
    shade.setColorAt(0.4, QColor(0xD6, 0xDA, 0xE0));
    shade.setColorAt(1, QColor(0xC1, 0xC4, 0xCA));
    painter.fillRect(ArtworkPainter::logicalRect(image), shade);
    return image;
}
