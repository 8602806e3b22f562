/*
 * Runs each engine operation under the engine's lock and has the canvas show the outcome before
 * the lock goes out of scope. The operations that change the picture pass through change(), while
 * committing and discarding take the lock themselves because they do not end in ShowPicture.
 */
#include "editors/editpicture.h"

namespace {

constexpr int kJpegQuality = 95;
constexpr int kToneThird = 64;

}  // namespace

template <typename Operation>
void EditPicture::change(Operation operation)
{
    const auto lock = m_engine.Lock();
    operation();
    m_canvas.ShowPicture();
}

EditSize EditPicture::size(ImageForm image) const
{
    BitmapInfoHeader header;
    // Without a header to read, the caller gets a default EditSize instead of an error.
    if (!m_engine.GetInfoHeader(header, image))
        return {};
    return {header.biWidth, header.biHeight};
}

void EditPicture::load(const std::string& path)
{
    change([this, &path] { m_engine.LoadFile(path); });
}

void EditPicture::commitTo(const std::string& path)
{
    const auto lock = m_engine.Lock();
    // Must come before SaveImage, which writes the Source form; the other way round the file would
    // get the previous picture.
    m_engine.AdoptCurrent();
    m_engine.SaveImage(path, QL_FORMAT_BY_EXTENSION, ImageForm::Source, kJpegQuality);
}

void EditPicture::discardWork()
{
    const auto lock = m_engine.Lock();
    m_engine.Release(QL_RELEASE_CURRENT);
    m_canvas.DiscardShapes();
}

void EditPicture::resize(EditSize size)
{
    change([this, size] { m_engine.Resize(size.width, size.height, ImageForm::Source); });
}

void EditPicture::rotate(int degrees)
{
    change([this, degrees] { m_engine.Rotate(degrees, ImageForm::Source); });
}

void EditPicture::flip(int vertical)
{
    change([this, vertical] {
        if (vertical == 1)
            m_engine.FlipVertical(ImageForm::Source);
        else
            m_engine.FlipHorizontal(ImageForm::Source);
    });
}

// The engine's rectangle is inclusive.
void EditPicture::clip(EditRect rect)
{
    change([this, rect] {
        // A rect from left 10 to right 20 is passed as 10..19, which is ten columns.
        m_engine.Clip(rect.left, rect.top, rect.right - 1, rect.bottom - 1, ImageForm::Source);
    });
}

void EditPicture::monochrome()
{
    change([this] { m_engine.GrayScale(0, ImageForm::Source); });
}

void EditPicture::sepia()
{
    change([this] { m_engine.Sepia(ImageForm::Source); });
}

void EditPicture::tone(EditTone committed, EditTone wanted, ImageForm image)
{
    change([this, committed, wanted, image] {
        // An untoned picture needs no correction, so the engine's own tone serves; otherwise a
        // table leads from the committed tone to the wanted one.
        if (committed == EditTone{})
            m_engine.AdjustTone(wanted.brightness, wanted.contrast, kToneThird, image);
        else
            m_engine.MapTones(EditTone::CorrectionTable(committed, wanted), image);
    });
}
