#pragma once

#include "imaging/cbqeffect.h"

#include <QColor>

// The core's colours (ColorRef, 0x00BBGGRR) as the widgets paint them, and
// back.
inline QColor ToQColor(ColorRef colour)
{
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>(colour >> 8 & 0xFF),
                  static_cast<int>(colour >> 16 & 0xFF));
}

inline ColorRef ToColorRef(const QColor& colour)
{
    return static_cast<ColorRef>(colour.red()) | static_cast<ColorRef>(colour.green()) << 8 |
           static_cast<ColorRef>(colour.blue()) << 16;
}

// The key colour: see-through in stamps, the margin of full-size pictures.
inline QColor KeyColour()
{
    return ToQColor(QL_KEY_COLOR);
}

// The margin colour: beside small previews, behind picture lists and the
// edit canvas.
inline QColor MarginColour()
{
    return ToQColor(QL_MARGIN_COLOR);
}
