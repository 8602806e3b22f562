#pragma once

// The picture of the image edit dialog, in the engine: each operation reads
// the source picture (the last committed one) unless it says otherwise,
// leaves its result as the engine's current image, and shows it on the
// canvas at once.

#include <string>

#include "editors/editcanvas.h"
#include "editors/editgeometry.h"
#include "editors/edittone.h"
#include "imaging/cbqeffect.h"

class EditPicture {
public:
    EditPicture(CBQEffect& engine, EditCanvas& canvas) : m_engine(engine), m_canvas(canvas) {}

    void load(const std::string& path);
    // The current image becomes the source picture and is written to path
    // in the format its extension names.
    void commitTo(const std::string& path);
    // Back to the source picture, without shapes.
    void discardWork();

    void resize(EditSize size);
    // Positive degrees turn to the left.
    void rotate(int degrees);
    // 1: top-bottom, 0: left-right.
    void flip(int vertical);
    // Exactly the pixels of rect.
    void clip(EditRect rect);
    void monochrome();
    void sepia();
    // The picture at tone `wanted`, when `image` already has tone
    // `committed`: the source picture, or the current image when an effect
    // is shown before the tone.
    void tone(EditTone committed, EditTone wanted, ImageForm image);

    EditSize sourceSize() const { return size(ImageForm::Source); }
    // The picture shown: the current image, else the source picture.
    EditSize shownSize() const { return size(ImageForm::Current); }

private:
    template <typename Operation>
    void change(Operation operation);
    EditSize size(ImageForm image) const;

    CBQEffect& m_engine;
    EditCanvas& m_canvas;
};
