/*
 * Passes mouse events to the ComposeFlow in the area's own coordinates and turns the pointer state
 * the flow answers with into a cursor. No picture is kept here: each paint gathers the flow's
 * present state into a ComposeView and has ComposePreview draw it, so a change in the flow shows
 * only after an update.
 */
#include "editors/composearea.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

#include "editors/composecursors.h"
#include "editors/composepreview.h"

namespace {

ComposePoint PointOf(const QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    return {at.x(), at.y()};
}

}  // namespace

ComposeArea::ComposeArea(ComposeFlow& flow, std::function<TextLook(int)> look, QWidget* parent)
    : QFrame(parent), m_flow(flow), m_look(std::move(look))
{
    // Without tracking, Qt reports moves only while a button is held, and the cursor could not
    // change under a hovering pointer.
    setMouseTracking(true);
}

QPoint ComposeArea::picturePosition() const
{
    return ComposePreview::PicturePosition(width());
}

QImage ComposeArea::render() const
{
    ComposeView view;
    view.area = size();
    // The view borrows the layer's snapshot by address, so it is used up within this call.
    view.back = &m_flow.layer().Back();
    view.shown = m_flow.layer().DisplayedResult();
    view.textMode = m_flow.mode() == ComposeFlow::ModeText;
    if (const auto& drag = m_flow.stampDrag())
        view.stampDrag = QPoint(drag->x, drag->y);
    view.text = QString::fromStdString(m_flow.text());
    view.look = m_look(m_flow.textStyle());
    view.textCentre = QPoint(m_flow.textCentre().x, m_flow.textCentre().y);
    return ComposePreview::Render(view);
}

void ComposeArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, render());
}

void ComposeArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_flow.pointerPressed(PointOf(event));
}

void ComposeArea::mouseMoveEvent(QMouseEvent* event)
{
    const ComposeFlow::Pointer pointer = m_flow.pointerMoved(PointOf(event));
    showPointer(pointer);
    if (pointer == ComposeFlow::Pointer::Drag) {
        update();
        // Runs the queued paint now so the part keeps up with the pointer; other waiting events
        // are handled inside this call too.
        QCoreApplication::processEvents();
    }
}

void ComposeArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    showPointer(m_flow.pointerReleased(PointOf(event)));
    update();
}

void ComposeArea::showPointer(ComposeFlow::Pointer pointer)
{
    switch (pointer) {
        case ComposeFlow::Pointer::Arrow:
            setCursor(Qt::ArrowCursor);
            break;
        case ComposeFlow::Pointer::NoEntry:
            setCursor(ComposeCursors::noEntry());
            break;
        case ComposeFlow::Pointer::Drag:
            setCursor(ComposeCursors::drag());
            break;
    }
}
