#pragma once

// What the tests of the image edit dialog's rules share: a canvas and a
// dialog that record what the flow leaves them, and a fixture with the
// flow on a picture file of 888 x 480.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/settingsfile.h"
#include "bmpfile.h"
#include "editors/editimageflow.h"
#include "imaging/cbqeffect.h"
#include "placepicture.h"
#include "recordingsink.h"
#include "tempdir.h"

// 888 x 480 fits the 560 x 420 frame as 560 x 303.
constexpr EditSize kPicture{888, 480};
constexpr EditSize kFitted{560, 303};

// The canvas as the flow leaves it: its settings, its selection, how many
// shapes are drawn. Burning the shapes in leaves the picture as it is.
class FakeCanvas : public EditCanvas {
public:
    ColorRef SetPenColor(ColorRef colour) override { return std::exchange(penColour, colour); }
    int SetPenWidth(int width) override { return std::exchange(penWidth, width); }
    int SetFill(int value) override { return std::exchange(fill, value); }
    int SetTool(int value) override { return std::exchange(tool, value); }
    int SetSelectionMode(int mode) override { return std::exchange(selectionMode, mode); }
    int SetCursorShape(int shape) override { return std::exchange(cursor, shape); }
    bool HasSelection() const override { return !selection.isEmpty(); }
    EditRect GetSelection() const override { return selection; }
    void ClearSelection() override { selection = {}; }
    int GetAnnotationCount() const override { return shapes; }
    int RemoveAnnotation(int index) override
    {
        if (index >= 0 && index < shapes)
            --shapes;
        return shapes;
    }
    int BurnAnnotations() override
    {
        shapes = 0;
        return 1;
    }
    void ShowPicture() override {}
    void DiscardShapes() override { shapes = 0; }
    void Refresh() override {}

    ColorRef penColour = 0;
    int penWidth = 1;
    int fill = 0;
    int tool = NoTool;
    int selectionMode = SelectionOff;
    int cursor = ArrowCursor;
    EditRect selection;
    int shapes = 0;
};

// The dialog as the flow sees it: what the controls show, the size timer,
// the manuals asked for.
class FakeView : public EditImageView {
public:
    void showControls(const EditImageControls& controls) override { shown = controls; }
    EditSize pictureFrame() const override { return {560, 420}; }
    void startResizeTimer(int ms) override { timer = ms; }
    void stopResizeTimer() override { timer = 0; }
    void showWaitCursor(bool) override {}
    void holdUpdates(bool) override {}
    bool openManual(const std::string& path) override
    {
        manuals.push_back(path);
        return manualOpens;
    }

    EditImageControls shown;
    // The running timer's wait, 0 when none runs.
    int timer = 0;
    bool manualOpens = true;
    std::vector<std::string> manuals;
};

using Steps = std::function<void(EditImageFlow&)>;
using Operation = std::function<void(CBQEffect&)>;

class EditImageFlowTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_settings.writeString(Setting::SelectFileName, m_picture);
        writePicture(PlaceDib(kPicture.width, kPicture.height));
    }

    void TearDown() override
    {
        m_flow.reset();
        m_engine.Release(QL_RELEASE_SOURCE | QL_RELEASE_CURRENT);
    }

    void writePicture(const Dib& picture)
    {
        m_engine.SaveImage(m_picture, QL_FORMAT_BMP, picture, 95);
        m_original = ReadFile(m_picture);
    }

    // The dialog opens and shows: the picture is fitted to the frame.
    EditImageFlow& open()
    {
        m_flow = std::make_unique<EditImageFlow>(m_engine, m_settings, m_canvas, m_view, m_sink);
        m_flow->open();
        m_flow->onShown();
        return *m_flow;
    }

    // The picture the canvas shows: the current image, else the source.
    EditSize shown()
    {
        BitmapInfoHeader header;
        if (!m_engine.GetInfoHeader(header, ImageForm::Current))
            return {};
        return {header.biWidth, header.biHeight};
    }
    RgbQuad shownPixel(int x, int y)
    {
        Dib picture;
        m_engine.Copy(picture, ImageForm::Current);
        return picture.pixel(x, y);
    }

    std::string file() const { return ReadFile(m_picture); }
    static EditSize fileSize(const std::string& path)
    {
        const std::optional<Dib> picture = ReadBmpFile(path);
        return picture ? EditSize{picture->width(), picture->height()} : EditSize{};
    }
    static RgbQuad filePixel(const std::string& path, int x, int y)
    {
        return ReadBmpFile(path).value_or(Dib()).pixel(x, y);
    }

    // What the engine makes of the picture file `from` by one operation, as
    // the bytes of a BMP file; the flow is done with the engine by then.
    std::string engineResult(const std::string& from, const Operation& operation)
    {
        const std::string out = m_dir.file("expected.bmp");
        m_engine.LoadFile(from);
        operation(m_engine);
        m_engine.AdoptCurrent();
        m_engine.SaveImage(out, QL_FORMAT_BMP, ImageForm::Source, 95);
        m_engine.Release(QL_RELEASE_SOURCE | QL_RELEASE_CURRENT);
        return ReadFile(out);
    }
    // The file as the first commit writes it: the picture fitted to the frame.
    std::string fittedFile()
    {
        WriteFile(m_dir.file("original.bmp"), m_original);
        const std::string fitted = engineResult(m_dir.file("original.bmp"), [](CBQEffect& e) {
            e.Resize(kFitted.width, kFitted.height, ImageForm::Source);
        });
        WriteFile(m_dir.file("fitted.bmp"), fitted);
        return fitted;
    }

    TempDir m_dir;
    SettingsFile m_settings{m_dir.file("Quillane.ini")};
    std::string m_picture = m_dir.file("photo.bmp");
    std::string m_original;
    CBQEffect m_engine;
    FakeCanvas m_canvas;
    FakeView m_view;
    RecordingSink m_sink;
    std::unique_ptr<EditImageFlow> m_flow;
};

inline void Monochrome(EditImageFlow& f)
{
    f.toggleColourEffect(false);
}
inline void Sepia(EditImageFlow& f)
{
    f.toggleColourEffect(true);
}
