#pragma once

// The line of text of the compose dialog: its font made from the settings,
// its drawing in three styles and its burning into a picture.
//
// A text is placed by its centre (X, Y). Its box is cx x cy as the font
// measures it; it is drawn with the box's bottom-left corner at
// (X - cx / 2 - 1, Y + cy / 2 + 1), halves truncated toward zero.

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QSize>
#include <QString>

#include "editors/composeflow.h"
#include "imaging/dib.h"

class QPainter;
class SettingsFile;

// Styles: QL_TEXT_PLAIN, QL_TEXT_SHADOW, QL_TEXT_OUTLINE.
struct TextLook {
    QFont font;
    int style = QL_TEXT_PLAIN;
    QColor text;
    QColor shadow;
};

class CompositeText {
public:
    // The text's font from the seven font settings: the stored size in tenths
    // of a point at the screen's resolution, weight, italic and face (an
    // empty face takes fallbackFace). Faces the desktop lacks fall back to
    // IPAPGothic.
    static QFont FontFromSettings(const SettingsFile& settings, const QString& fallbackFace);
    // The size of the text's box in the font.
    static QSize TextSize(const QFont& font, const QString& text);
    // Draws the text centred on centre, in the style, with the painter.
    static void Draw(QPainter& painter, const QString& text, const TextLook& look, QPoint centre);
    // Burns the text into the picture (centre in picture coordinates,
    // clipped at its edges). 1, or 0 leaving the picture as it was.
    static int RenderText(Dib& picture, const QString& text, const TextLook& look, QPoint centre);
};
