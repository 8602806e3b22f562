#pragma once

// One shape drawn on the image edit canvas, kept as a vector record over
// the picture until it is burned in.

#include <cstdint>
#include <utility>
#include <vector>

#include "imaging/dib.h"

class CAnnotation {
public:
    enum Type {
        FreeHand = 2,
        Line = 3,
        Ellipse = 4,
        Rectangle = 5,
        // The selection's dotted frame; drawn, never stored.
        SelectionFrame = 99,
    };

    int type = FreeHand;
    // Line: start and end. Ellipse and rectangle: two opposite corners,
    // normalised. 0 for a stroke.
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    ColorRef colour = 0;  // the pen's and the fill's
    int width = 1;
    int fill = 0;
    // The points of a stroke, in picture coordinates.
    std::vector<std::pair<int, int>> points;
};
