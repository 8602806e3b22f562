#pragma once

// The drop-down list of drives on the destination page: every item shows a
// 16 x 16 icon at 3 pixels and its text at 25 pixels from the left, one
// pixel down, on rows 16 pixels high. The page adds each drive's text, icon
// and data (its drive type).

#include <QComboBox>

class CDriveCmb : public QComboBox {
    Q_OBJECT

public:
    static constexpr int ItemHeight = 16;
    static constexpr int IconLeft = 3;
    static constexpr int TextLeft = 25;

    explicit CDriveCmb(QWidget* parent = nullptr);

    // Appends a drive; returns its index.
    int addDrive(const QString& text, const QIcon& icon, int driveType);
    int driveType(int index) const;

    // Draws one item into rect, as both the list and the closed box show it.
    static void drawItem(QPainter& painter, const QRect& rect, const QIcon& icon,
                         const QString& text, bool selected, bool focused, const QPalette& palette);

protected:
    void paintEvent(QPaintEvent* event) override;
};
