#pragma once

// What the editor tests share: the program's one engine, pictures made in
// the test, and mouse drags on a widget.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <string>

#include "imaging/dib.h"
#include "placepicture.h"

class CBQEffect;
class QWidget;

// The engine of the test program (the library behind it allows one).
CBQEffect& TestEngine();

// A 24-bit picture of one colour.
Dib SolidDib(int width, int height, QColor colour);
// Makes dib the engine's source picture, with no current image.
void ShowOnEngine(const Dib& dib);

// Drags with the left button from one point of a widget to another, with
// one move between.
void Drag(QWidget* widget, QPoint from, QPoint to);
void Click(QWidget* widget, QPoint at);

// The colour of a pixel of a picture file, read by Qt.
QColor FilePixel(const std::string& path, int x, int y);
QColor ToColor(RgbQuad quad);
