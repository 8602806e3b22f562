#pragma once

// The arithmetic of the image edit canvas and its dialog, apart from any
// window: the fixed-proportion selection, a selection moved inside the
// picture, the scroll bars a picture needs, the frame-fitted size and the
// size slider's steps. Rectangles are (left, top, right, bottom) with the
// right and bottom edges outside.

#include <cstdint>

struct EditRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool isEmpty() const { return left == right || top == bottom; }
    // Left <= right and top <= bottom.
    EditRect normalized() const;
    // Inside when left <= x < right and top <= y < bottom.
    bool contains(int x, int y) const;
    friend bool operator==(const EditRect&, const EditRect&) = default;
};

struct EditSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const EditSize&, const EditSize&) = default;
};

// What the scroll bars of a view onto a picture are.
struct ScrollLayout {
    bool horizontal = false;
    bool vertical = false;
    EditSize client;  // the view's size without the bars shown
    int maxX = 0;     // the largest offsets
    int maxY = 0;
};

class EditGeometry {
public:
    // The width of a selection in the fixed proportion for a side of s.
    static constexpr double Proportion = 1.85;
    // The smallest side a crop or a resized picture may have.
    static constexpr int MinimumSide = 16;

    // Makes the drag from (x1, y1) to (x2, y2) a rectangle of 1.85 : 1 that
    // extends from the anchor in the direction of the drag: the shorter side
    // s decides, the width becomes s plus the whole part of 0.85 s. Only x2
    // and y2 change.
    static void ApplyProportion(int x1, int y1, int& x2, int& y2);

    // A selection moved by (dx, dy) and pushed back inside a picture of
    // width x height, left and top edge first: its size never changes, and
    // one larger than the picture ends on the right or bottom edge.
    static EditRect MoveInside(EditRect selection, int dx, int dy, int width, int height);

    // The scroll bars a view needs for a picture. viewSize is the view
    // without bars; barWidth and barHeight are what a vertical bar takes off
    // the width and a horizontal one off the height.
    static ScrollLayout Scrolling(EditSize viewSize, EditSize picture, int barWidth, int barHeight);

    // The size a picture of `picture` takes to fill `frame` with its
    // proportions kept, enlarged or reduced.
    static EditSize FitToFrame(EditSize frame, EditSize picture);

    // The size of `reference` at `percent`, each side at least MinimumSide.
    static EditSize ScaledSize(EditSize reference, int percent);

    // What the size slider's 100 % stands for once the picture, shown at
    // `percent` of `reference`, is committed at `committed`: the slider
    // keeps showing the picture's size. The reference stays while the
    // picture has the size the slider gave it, turns with a quarter turn,
    // and otherwise (a 1° turn) is the committed size taken back to 100 %.
    static EditSize ReferenceAfterCommit(EditSize reference, int percent, EditSize committed);

    // The wait before the size slider resizes a picture to `size`, in
    // milliseconds: 0 below 786,432 pixels, growing with the pixels.
    static int ResizeDelay(EditSize size);
};
