#pragma once

// The picture area of the image edit dialog. It shows the engine's image
// (its current image, else its source picture) at one screen pixel per
// picture pixel from the top-left corner, scrolls and pans it when it is
// larger than the control, lets the user drag a selection (free or in the
// fixed proportion 1.85 : 1) and move it, and draw free-hand strokes, lines,
// ellipses and rectangles over it. Shapes stay vector records until
// BurnAnnotations draws them into the picture.
//
// The engine's picture is changed by the dialog's rules (EditImageFlow),
// which ask the canvas to show it. The canvas reports to its dialog with
// notify(code).

#include <QImage>
#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "editors/cannotation.h"
#include "editors/editcanvas.h"
#include "editors/editgeometry.h"
#include "imaging/cbqeffect.h"

class QScrollBar;

class CImageEdit : public QWidget, public EditCanvas {
    Q_OBJECT

public:
    static constexpr int ControlId = 9999;

    // Codes of notify.
    static constexpr int PictureChanged = 1;
    static constexpr int SelectionDragged = 2;
    static constexpr int SelectionReset = 4;

    enum MouseState { Idle = 0, Panning = 1, Selecting = 2, MovingSelection = 3 };

    // The control's background beside the picture, the margin colour.
    static const QColor Background;

    explicit CImageEdit(CBQEffect& engine, QWidget* parent = nullptr);

    ColorRef SetPenColor(ColorRef colour) override;
    int SetPenWidth(int width) override;
    int SetFill(int fill) override;
    int SetTool(int tool) override;
    int SetSelectionMode(int mode) override;
    int SetCursorShape(int shape) override;
    bool HasSelection() const override { return !m_selection.isEmpty(); }
    EditRect GetSelection() const override { return m_selection; }
    void ClearSelection() override;
    int GetAnnotationCount() const override { return static_cast<int>(m_annotations.size()); }
    const std::vector<CAnnotation>& annotations() const { return m_annotations; }
    int RemoveAnnotation(int index) override;
    int BurnAnnotations() override;
    void ShowPicture() override;
    void DiscardShapes() override;
    void Refresh() override;

    // What the canvas shows and how.
    QSize pictureSize() const { return {m_pictureWidth, m_pictureHeight}; }
    QPoint offset() const { return {m_offsetX, m_offsetY}; }
    int mouseState() const { return m_mouseState; }
    int cursorShape() const { return m_cursorShape; }
    int tool() const { return m_tool; }
    int selectionMode() const { return m_selectionMode; }
    bool hasView() const { return !m_view.isNull(); }
    QScrollBar* horizontalBar() const { return m_horizontal; }
    QScrollBar* verticalBar() const { return m_vertical; }
    // The area the picture is shown in, without the scroll bars.
    QSize clientSize() const;
    // The picture as the control shows it: the visible part of the picture
    // with its shapes, the shape being dragged and the selection frame.
    QImage Compose() const;

    // The cursor of a shape setting, drawn for the program.
    static QCursor CursorFor(int shape);

signals:
    void notify(int controlId, int code);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void rebuildView();
    void updateScrollBars();
    void onScrolled();
    void pointerMove(QPoint point);
    bool autoScroll(QPoint point);
    void onAutoScroll();
    QPoint toPicture(QPoint point) const { return point + QPoint(m_offsetX, m_offsetY); }
    QPoint clampToPicture(QPoint point) const;
    void updateIdleCursor(QPoint picturePoint);
    void report(int code) { emit notify(ControlId, code); }
    // The shape in progress, drawn over the picture while dragging.
    bool extraShape(CAnnotation& shape) const;

    CBQEffect& m_engine;
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
    QImage m_view;
    int m_offsetX = 0;
    int m_offsetY = 0;
    ColorRef m_penColour = 0;
    int m_penWidth = 1;
    int m_fill = 0;
    int m_tool = NoTool;
    int m_selectionMode = SelectionOff;
    int m_mouseState = Idle;
    int m_cursorShape = ArrowCursor;
    EditRect m_selection;
    EditRect m_selectionAtPress;
    EditRect m_drag;
    QPoint m_press;
    QPoint m_lastPointer;
    QPoint m_autoScrollPoint;
    std::vector<std::pair<int, int>> m_stroke;
    std::vector<CAnnotation> m_annotations;
    QScrollBar* m_horizontal;
    QScrollBar* m_vertical;
    QTimer m_autoScrollTimer;
};
