/*
 * Works out selections and sizes in whole pixels and keeps no state, so each result depends on the
 * arguments alone. The selection helpers correct a drag or a move; the size helpers turn a
 * picture's size into a scroll layout, a fitted size, a slider size or a wait. ScaledSize and
 * ReferenceAfterCommit belong together: the second repeats the first's rounding to recognise a
 * size the slider produced.
 */
#include "editors/editgeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

EditRect EditRect::normalized() const
{
    return {std::min(left, right), std::min(top, bottom), std::max(left, right),
            std::max(top, bottom)};
}

bool EditRect::contains(int x, int y) const
{
    // Normalising first lets a rectangle dragged up or to the left be tested too; an empty one
    // contains no point.
    const EditRect r = normalized();
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void EditGeometry::ApplyProportion(int x1, int y1, int& x2, int& y2)
{
    const int dx = x2 - x1, dy = y2 - y1;
    if (dx == 0 && dy == 0)
        return;
    const int adx = std::abs(dx), ady = std::abs(dy);
    // Square first: the longer side comes back to the shorter one.
    if (adx > ady)
        x2 -= (dx > 0 ? 1 : -1) * (adx - ady);
    else
        y2 -= (dy > 0 ? 1 : -1) * (ady - adx);
    const int side = std::min(adx, ady);
    // For a drag from (0, 0) to (100, 40), x2 first comes back to 40, then widen is 34 and the
    // result is 74 x 40.
    const auto widen = static_cast<int>(std::trunc(Proportion * side - side));
    const int squared = x2;
    x2 = squared + widen;
    // Widening to the right made a drag to the left narrower: widen to the left.
    if (std::abs(x2 - x1) < std::abs(y2 - y1))
        x2 = squared - widen;
}

EditRect EditGeometry::MoveInside(EditRect selection, int dx, int dy, int width, int height)
{
    EditRect r{selection.left + dx, selection.top + dy, selection.right + dx,
               selection.bottom + dy};
    const auto shift = [&r](int byX, int byY) {
        r = {r.left + byX, r.top + byY, r.right + byX, r.bottom + byY};
    };
    if (r.left < 0)
        shift(-r.left, 0);
    if (r.top < 0)
        shift(0, -r.top);
    if (r.right > width)
        shift(width - r.right, 0);
    if (r.bottom > height)
        shift(0, height - r.bottom);
    return r;
}

ScrollLayout EditGeometry::Scrolling(EditSize viewSize, EditSize picture, int barWidth,
                                     int barHeight)
{
    ScrollLayout layout;
    int width = viewSize.width, height = viewSize.height;
    // A bar takes room from the other direction and may call for the second bar: with a 100 x 100
    // view, 17-pixel bars and a 110 x 95 picture, the horizontal bar leaves a height of 83, so the
    // vertical one appears too.
    if (width < picture.width) {
        layout.horizontal = true;
        height -= barHeight;
        if (height < picture.height) {
            layout.vertical = true;
            width -= barWidth;
        }
    } else if (height < picture.height) {
        layout.vertical = true;
        width -= barWidth;
        if (width < picture.width) {
            layout.horizontal = true;
            height -= barHeight;
        }
    }
    layout.client = {std::max(width, 0), std::max(height, 0)};
    layout.maxX = std::max(picture.width - layout.client.width, 0);
    layout.maxY = std::max(picture.height - layout.client.height, 0);
    return layout;
}

EditSize EditGeometry::FitToFrame(EditSize frame, EditSize picture)
{
    const std::int64_t w = picture.width, h = picture.height;
    const std::int64_t W = frame.width, H = frame.height;
    if (W <= 0 || H <= 0 || w <= 0 || h <= 0)
        return frame;
    if (w == W && h == H)
        return frame;
    // Shares are whole percentages, so nearly equal proportions count as equal and fill the frame.
    // A 400 x 200 picture in an 800 x 600 frame has shares 50 and 33; the larger decides and gives
    // 800 x 400.
    const std::int64_t px = w * 100 / W, py = h * 100 / H;
    if (px == py)
        return frame;
    // A side whose share rounds to 0 is unbounded by it.
    if (px > py)
        return {frame.width,
                static_cast<int>(px > 0 ? std::min<std::int64_t>(H, h * 100 / px) : H)};
    return {static_cast<int>(py > 0 ? std::min<std::int64_t>(W, w * 100 / py) : W), frame.height};
}

EditSize EditGeometry::ScaledSize(EditSize reference, int percent)
{
    const auto side = [percent](int length) {
        // Each side is rounded and limited alone: 100 x 20 at 50 % becomes 50 x 16.
        const auto scaled = std::lround(static_cast<double>(length) * percent / 100.0);
        return static_cast<int>(std::max<long>(scaled, MinimumSide));
    };
    return {side(reference.width), side(reference.height)};
}

EditSize EditGeometry::ReferenceAfterCommit(EditSize reference, int percent, EditSize committed)
{
    const EditSize scaled = ScaledSize(reference, percent);
    // Keeping the reference avoids rounding drift: 333 at 50 % is 167, which taken back to 100 %
    // would be 334.
    if (scaled == committed)
        return reference;
    if (scaled == EditSize{committed.height, committed.width})
        return {reference.height, reference.width};
    if (percent <= 0)
        return reference;
    const auto side = [percent](int length) {
        return static_cast<int>(std::lround(static_cast<double>(length) * 100.0 / percent));
    };
    return {side(committed.width), side(committed.height)};
}

int EditGeometry::ResizeDelay(EditSize size)
{
    struct Step {
        std::int64_t below;
        int delay;
    };
    static constexpr Step kSteps[] = {{786'432, 0},     {1'254'400, 80},  {1'920'000, 120},
                                      {3'145'728, 200}, {3'871'488, 300}, {5'038'848, 400},
                                      {5'947'392, 500}, {7'990'272, 600}};
    // Widened before multiplying so that large sides cannot overflow. The first bound above the
    // count decides: 1024 x 768 is exactly 786,432 and already waits 80.
    const std::int64_t pixels = std::int64_t{size.width} * size.height;
    for (const Step& step : kSteps) {
        if (pixels < step.below)
            return step.delay;
    }
    return 800;
}
