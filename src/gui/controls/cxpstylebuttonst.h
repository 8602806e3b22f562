#pragma once

// A push button with a 16 x 16 icon beside its caption. Given two icons it
// shows the first while the pointer is over it or it is pressed, the second
// otherwise. In the flat style (chosen by its owner when the desktop draws
// themed buttons) it tracks the pointer; otherwise it looks like a normal
// button and only a press switches the icon.

#include <QIcon>
#include <QPushButton>

class CXPStyleButtonST : public QPushButton {
    Q_OBJECT

public:
    explicit CXPStyleButtonST(QWidget* parent = nullptr);

    // active: shown under the pointer or while pressed; inactive: otherwise.
    void SetIcon(const QIcon& active, const QIcon& inactive = {});
    void SetFlat(bool flat);
    // True while the button shows its first icon.
    bool showsActiveIcon() const { return m_showsActive; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void refreshIcon();

    QIcon m_active;
    QIcon m_inactive;
    bool m_pointerOver = false;
    bool m_showsActive = false;
};
