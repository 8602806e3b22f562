#pragma once

// Colours that match within what JPEG and resampling change in a flat area.

#include <QColor>
#include <cstdlib>

inline bool Near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6 &&
           std::abs(a.blue() - b.blue()) <= 6;
}
