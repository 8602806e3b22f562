#pragma once

// The compose dialog's picture area: it paints the work of a ComposeFlow as
// ComposePreview draws it, hands the pointer over it to the flow and shows
// the pointer the flow asks for (a hand while a part is dragged, no entry
// outside the picture).

#include <QFrame>
#include <functional>

#include "editors/composeflow.h"
#include "editors/compositetext.h"

class ComposeArea : public QFrame {
public:
    // look gives the text's look in a style: the dialog's font and colours.
    ComposeArea(ComposeFlow& flow, std::function<TextLook(int style)> look, QWidget* parent);

    // The area as it is painted now.
    QImage render() const;
    // The picture's top-left corner in the area.
    QPoint picturePosition() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showPointer(ComposeFlow::Pointer pointer);

    ComposeFlow& m_flow;
    std::function<TextLook(int)> m_look;
};
