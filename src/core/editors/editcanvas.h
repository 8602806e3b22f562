#pragma once

// The picture area of the image edit dialog as the dialog's rules see it:
// the selection, the drawing tool and the shapes drawn with it, the cursor.
// The picture itself is the engine's; the canvas shows it.

#include "editors/editgeometry.h"
#include "imaging/dib.h"

class EditCanvas {
public:
    enum Tool {
        NoTool = 0,
        ReservedTool = 1,
        FreeHandTool = 2,
        LineTool = 3,
        EllipseTool = 4,
        RectangleTool = 5
    };
    enum SelectionMode { SelectionOff = 0, SelectionFree = 1, SelectionFixed = 2 };
    // Cursor shape settings 0..7.
    enum CursorShape {
        ArrowCursor = 0,
        OpenHandCursor = 1,
        ClosedHandCursor = 2,
        CrossCursor = 3,
        PencilCursor = 5
    };

    virtual ~EditCanvas() = default;

    // Each setter hands back the setting before.
    virtual ColorRef SetPenColor(ColorRef colour) = 0;
    virtual int SetPenWidth(int width) = 0;
    virtual int SetFill(int fill) = 0;
    virtual int SetTool(int tool) = 0;
    virtual int SetSelectionMode(int mode) = 0;
    virtual int SetCursorShape(int shape) = 0;

    virtual bool HasSelection() const = 0;
    virtual EditRect GetSelection() const = 0;
    virtual void ClearSelection() = 0;

    virtual int GetAnnotationCount() const = 0;
    // Removes one shape; the number of shapes left.
    virtual int RemoveAnnotation(int index) = 0;
    // Draws the shapes into the picture, which becomes the engine's source
    // picture at 24 bits; 0 when the picture cannot be copied (the shapes
    // stay), 1 otherwise.
    virtual int BurnAnnotations() = 0;

    // The engine's picture changed: shows it.
    virtual void ShowPicture() = 0;
    // Drops the shapes and shows the engine's picture.
    virtual void DiscardShapes() = 0;
    // Rebuilds the picture shown, shapes drawn in, and repaints.
    virtual void Refresh() = 0;
};
