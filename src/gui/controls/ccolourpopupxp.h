#pragma once

// The popup of CColourPickerXP: a grid of colour cells and a button for any
// other colour. It closes with a choice (a cell, or a colour from the
// desktop's colour dialog) or without one (Escape, a click outside).

#include <QColor>
#include <QFrame>
#include <QList>

class QToolButton;

class CColourPopupXP : public QFrame {
    Q_OBJECT

public:
    CColourPopupXP(const QColor& current, QWidget* parent = nullptr);

    // The colours the grid offers, in order.
    static const QList<QColor>& paletteColours();

    // Closes the popup with colour as the choice.
    void choose(const QColor& colour);
    // Closes the popup without a choice.
    void cancel();

signals:
    void colourChosen(const QColor& colour);
    void cancelled();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void chooseOther();
    QToolButton* makeCell(const QColor& colour, const QColor& current);

    QColor m_current;
    bool m_finished = false;
    bool m_choosingOther = false;
};
