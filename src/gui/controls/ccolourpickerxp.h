#pragma once

// A button that shows a colour and opens a CColourPopupXP to change it. It
// reports to its parent with colourMessage(message, colour, controlId),
// colour in the 0x00BBGGRR order:
//   chosen:    WM_QL_COLOUR_CLOSEUP, WM_QL_COLOUR_CHOSEN, and
//              WM_QL_COLOUR_CHANGED when the colour differs from the old one;
//   cancelled: WM_QL_COLOUR_CLOSEUP, WM_QL_COLOUR_CANCELLED.
// The picker has already taken a chosen colour as its own when it reports.

#include <QColor>
#include <QPointer>
#include <QPushButton>

class CColourPopupXP;

constexpr int WM_QL_COLOUR_CHANGED = 2025;
constexpr int WM_QL_COLOUR_CLOSEUP = 2027;
constexpr int WM_QL_COLOUR_CHOSEN = 2028;
constexpr int WM_QL_COLOUR_CANCELLED = 2029;

class CColourPickerXP : public QPushButton {
    Q_OBJECT

public:
    explicit CColourPickerXP(int controlId, QWidget* parent = nullptr);

    QColor colour() const { return m_colour; }
    void setColour(const QColor& colour);
    int controlId() const { return m_controlId; }

    // Opens the popup below the button and returns it (it deletes itself
    // when it closes).
    CColourPopupXP* showPopup();

    // Colour values in the 0x00BBGGRR order used by the settings file.
    static quint32 toColorRef(const QColor& colour);
    static QColor fromColorRef(quint32 value);

signals:
    void colourMessage(int message, quint32 colour, int controlId);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void popupChose(const QColor& colour);
    void popupCancelled();

    QColor m_colour = Qt::black;
    int m_controlId;
    QPointer<CColourPopupXP> m_popup;
};
