#pragma once

// A push button drawn from pictures, one for each of its four states:
// normal, lit (the pushed look, also used by pages to mark the chosen
// option), hover and disabled. The page owns the lit state: the button lights
// itself while it is pressed and stays lit after the release until the page
// sets another state.

#include <QAbstractButton>
#include <QPixmap>

class CImageButton : public QAbstractButton {
    Q_OBJECT

public:
    enum State { Normal = 0, Lit = 1, Hover = 2, Disabled = 3 };

    explicit CImageButton(QWidget* parent = nullptr);

    // Pictures in the order normal, lit, hover, disabled. Only the first is
    // required; a missing picture draws the normal one.
    void setPictures(const QPixmap& normal, const QPixmap& lit = {}, const QPixmap& hover = {},
                     const QPixmap& disabled = {});
    // The same with the skin pictures of those numbers (0: none); the button
    // takes the size of the normal picture.
    void LoadBitmaps(int normal, int lit = 0, int hover = 0, int disabled = 0);

    // Switches to a state (Disabled disables the button, every other state
    // enables it), redraws when the state changed, and returns the state the
    // button had before.
    int SetState(int state);
    int state() const { return m_state; }
    // True while the mouse button went down on the button and is not yet up.
    bool isHeld() const { return m_held; }

    QSize sizeHint() const override;

protected:
    // The picture drawn for a state; a null pixmap draws nothing.
    virtual QPixmap pictureForState(int state) const;

    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void pointerInside();
    void drawCaption(QPainter& painter);

    QPixmap m_pictures[4];
    int m_state = Normal;
    // The state to show again when a disabled window enables the button.
    int m_enabledState = Normal;
    bool m_held = false;
};
