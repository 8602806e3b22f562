#pragma once

// A picture that lets its parent show through: pixels of the see-through
// colour (0xFF00FF) and every part of the control the picture does not cover
// are not painted.

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

class CTransparentImage : public QWidget {
    Q_OBJECT

public:
    explicit CTransparentImage(QWidget* parent = nullptr);

    // Shows a picture at the control's top-left corner, replacing the one
    // it held.
    void setPicture(const QImage& picture);
    const QPixmap& picture() const { return m_picture; }
    QColor seeThroughColour() const { return m_seeThrough; }

    QSize sizeHint() const override;

protected:
    CTransparentImage(QColor seeThrough, QWidget* parent);

    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_seeThrough;
    QPixmap m_picture;
};
