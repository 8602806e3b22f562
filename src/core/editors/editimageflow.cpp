/*
 * Runs the image edit dialog as a set of edit modes (range, turn, colour, draw, size), of which
 * one is active at a time. An edit is first only shown; finishPendingEdit writes it when another
 * kind of edit starts, through commitPicture, which saves to the picture's own path and loads that
 * file again. The file is therefore the committed state, and the backup made in open() is what
 * cancel and restoreOriginal go back to. open() has to come before the edits, and onShown then
 * fits the picture to the frame. User actions end by handing a fresh snapshot of the state to the
 * view through refreshControls.
 */
#include "editors/editimageflow.h"

#include <algorithm>

#include "app/settingsfile.h"
#include "util/messagesink.h"
#include "util/pathutil.h"

namespace {

// What the draw tools 1..6 set on the canvas.
struct DrawToolEntry {
    // The first and last are EditCanvas tool and cursor values; fill is what SetFill receives.
    int canvasTool, fill, cursor;
};
// Indexed by tool number minus one, so the order of the rows is the numbering of the tools. A row
// left out would compile and be filled with zeros, which means NoTool.
constexpr DrawToolEntry kDrawTools[EditImageFlow::ToolCount] = {
    {EditCanvas::FreeHandTool, 0, EditCanvas::PencilCursor},
    {EditCanvas::EllipseTool, 0, EditCanvas::CrossCursor},
    {EditCanvas::EllipseTool, 1, EditCanvas::CrossCursor},
    {EditCanvas::LineTool, 0, EditCanvas::PencilCursor},
    {EditCanvas::RectangleTool, 0, EditCanvas::CrossCursor},
    {EditCanvas::RectangleTool, 1, EditCanvas::CrossCursor},
};

// Settings and m_penWidthIndex hold the position in this table, not the width, so reordering it
// changes what a saved setting means.
constexpr int kPenWidths[EditImageFlow::PenWidthCount] = {1, 3, 5};

}  // namespace

EditImageFlow::EditImageFlow(CBQEffect& engine, const SettingsFile& settings, EditCanvas& canvas,
                             EditImageView& view, MessageSink& sink)
    : m_picture(engine, canvas), m_settings(settings), m_canvas(canvas), m_view(view), m_sink(sink)
{
    readSettings();
}

EditImageFlow::~EditImageFlow() = default;

void EditImageFlow::readSettings()
{
    m_picturePath = m_settings.readString(Setting::SelectFileName);
    m_manualPath = m_settings.readString(Setting::PDFFileName);
    m_manualEnabled = m_settings.readInt(Setting::PDFCheck);
    // The clamp keeps penWidth() inside its table whatever the settings hold: a stored 7 becomes
    // 2.
    m_penWidthIndex = std::clamp(m_settings.readInt(Setting::PaintCombo), 0, PenWidthCount - 1);
    m_penColour = static_cast<ColorRef>(m_settings.readInt(Setting::PaintColor));
}

void EditImageFlow::open()
{
    // Set up before any edit can run, because commits are written to this same path.
    m_backup.emplace(m_picturePath, m_sink);
    reloadPicture(true);
    refreshControls();
}

void EditImageFlow::onShown()
{
    // Fits once only, so that showing the dialog again does not replace a size chosen since.
    if (m_fitted)
        return;
    m_fitted = true;
    fitToFrame();
}

std::string EditImageFlow::pictureTitle() const
{
    std::string title = m_picturePath.substr(PathFileName(m_picturePath));
    PathRemoveExtension(title);
    return title;
}

EditImageControls EditImageFlow::controls() const
{
    EditImageControls shown;
    shown.sizePercent = m_sizeSlider;
    shown.tone = m_toneSliders;
    // The crop button works in range mode alone; once a crop is applied, the same button takes it
    // back.
    shown.cropEnabled = m_editMode == RangeMode;
    shown.cropTakesBack = m_cropApplied;
    shown.monochromeTakesBack = m_monochromeOn;
    shown.sepiaTakesBack = m_sepiaOn;
    shown.rangeLit = m_editMode == RangeMode;
    shown.litTool = m_editMode == DrawMode ? m_drawTool : 0;
    shown.helpEnabled = m_manualEnabled != 0;
    shown.undoEnabled = m_shapeCount != 0;
    return shown;
}

void EditImageFlow::refreshControls()
{
    m_view.showControls(controls());
}

const std::string& EditImageFlow::backupPath() const
{
    // The function returns a reference, so the empty result used before open() has to outlive the
    // call.
    static const std::string none;
    return m_backup ? m_backup->path() : none;
}

void EditImageFlow::restoreBackup()
{
    if (m_backup)
        m_backup->restore();
}

// Makes the picture shown the new committed one by saving it and reading it back. keepAdjusters
// comes last because it measures the reloaded picture. The mode and the pending flags are left
// alone; callers clear them with resetEditMode where the edit is over.
void EditImageFlow::commitPicture()
{
    m_view.showWaitCursor(true);
    m_picture.commitTo(m_picturePath);
    reloadPicture(false);
    keepAdjusters();
    m_view.showWaitCursor(false);
}

void EditImageFlow::reloadPicture(bool takeFullSize)
{
    m_picture.load(m_picturePath);
    m_canvas.SetSelectionMode(EditCanvas::SelectionOff);
    m_referenceSize = m_picture.sourceSize();
    // Only open() and resetEditMode(true) ask for this. An ordinary commit of a reduced picture
    // thus leaves the size that showFullSize returns to.
    if (takeFullSize)
        m_fullSize = m_referenceSize;
    m_picture.discardWork();
}

// The size slider's 100 % becomes the picture shown; a resize still
// waiting for its timer is forgotten. The tone stays as the picture has it.
void EditImageFlow::resetAdjusters()
{
    m_referenceSize = m_picture.shownSize();
    m_sizePercent = 100;
    m_angle = 0;
    forgetWaitingResize();
    m_sizeSlider = 100;
}

// After a commit the sliders go on showing the picture: the size slider
// keeps its percentage of what its 100 % stood for, the tone sliders the
// tone now in the picture.
void EditImageFlow::keepAdjusters()
{
    m_referenceSize =
        EditGeometry::ReferenceAfterCommit(m_referenceSize, m_sizePercent, m_picture.shownSize());
    // The turn is now part of the file, so the next one counts from 0; otherwise it would be
    // applied a second time.
    m_angle = 0;
    forgetWaitingResize();
    m_committedTone = m_lastTone;
}

// Back to the picture before any tone.
void EditImageFlow::resetTone()
{
    m_committedTone = m_lastTone = EditTone{};
    m_toneSliders = EditTone{};
}

void EditImageFlow::forgetWaitingResize()
{
    m_view.stopResizeTimer();
    m_resizeWaiting = false;
    // With no percentage on record, resizeTo can start the timer again even for the percentage
    // that was waiting before.
    m_waitingPercent = -1;
}

// Commits what the active mode has pending and leaves the mode. Turn, colour and size modes with
// nothing pending return early and stay active, so callers set their own mode afterwards.
void EditImageFlow::finishPendingEdit()
{
    switch (m_editMode) {
        case RangeMode:
            // An applied crop changes what full size means, so the file is reloaded as a new
            // picture and fitted. A selection without a crop is just dropped.
            if (m_cropApplied) {
                commitPicture();
                resetEditMode(true);
            } else {
                resetEditMode(false);
            }
            break;
        case TurnMode:
            if (!m_quarterTurnPending && !m_fineTurnPending)
                return;
            commitPicture();
            resetEditMode(false);
            break;
        case ColourMode:
            if (!m_monochromeOn && !m_sepiaOn && !m_tonePending)
                return;
            commitPicture();
            resetEditMode(false);
            break;
        case DrawMode:
            // Drawing ends even with nothing drawn: a tool left on would
            // draw shapes that the next commit drops.
            if (m_canvas.GetAnnotationCount() != 0) {
                // The shapes have to be in the picture before the commit, which would otherwise
                // lose them.
                m_canvas.BurnAnnotations();
                commitPicture();
            }
            resetEditMode(false);
            break;
        case SizeMode:
            if (m_sizeKind == NoSize)
                return;
            // The size the slider shows is the size committed.
            if (m_resizeWaiting)
                resizeNow(m_waitingSize, m_waitingPercent);
            commitPicture();
            resetEditMode(false);
            break;
        default:
            return;
    }
}

void EditImageFlow::resetEditMode(bool reload)
{
    m_canvas.ClearSelection();
    m_canvas.SetSelectionMode(EditCanvas::SelectionOff);
    m_canvas.SetCursorShape(EditCanvas::ArrowCursor);
    m_canvas.SetPenColor(m_penColour);
    m_canvas.SetPenWidth(penWidth());
    setDrawTool(0);
    // Reads the mode being left, so this has to stay ahead of the line that sets NoMode.
    if (m_editMode != DrawMode)
        m_canvas.Refresh();
    m_cropApplied = m_quarterTurnPending = m_fineTurnPending = false;
    m_monochromeOn = m_sepiaOn = m_tonePending = false;
    m_sizeKind = NoSize;
    // Must be cleared before the reload below: fit() calls finishPendingEdit, which in the old
    // mode would commit and come back here.
    m_editMode = NoMode;
    m_shapeCount = 0;
    if (reload) {
        m_view.holdUpdates(true);
        reloadPicture(true);
        fit();
        resetAdjusters();
        m_view.holdUpdates(false);
    }
}

void EditImageFlow::fit()
{
    // Within size mode one size replaces another without a commit in between. Coming from another
    // mode, that mode's edit is written first.
    if (m_editMode != SizeMode)
        finishPendingEdit();
    m_editMode = SizeMode;
    m_sizeKind = FitSize;
    m_picture.resize(EditGeometry::FitToFrame(m_view.pictureFrame(), m_picture.sourceSize()));
    // Follows the resize because it takes the size now shown as 100 %. It also stops a waiting
    // slider resize from replacing the fitted size later.
    resetAdjusters();
}

void EditImageFlow::fitToFrame()
{
    fit();
    refreshControls();
}

void EditImageFlow::showFullSize()
{
    if (m_editMode != SizeMode)
        finishPendingEdit();
    m_editMode = SizeMode;
    m_sizeKind = FullSize;
    m_picture.resize(m_fullSize);
    resetAdjusters();
    refreshControls();
}

void EditImageFlow::moveSizeSlider(int percent)
{
    m_sizeSlider = percent;
    // Finishing comes before resizeTo, since a commit can change m_referenceSize, from which the
    // new size is worked out.
    if (m_sizeKind == NoSize && m_editMode != SizeMode)
        finishPendingEdit();
    m_editMode = SizeMode;
    m_sizeKind = SliderSize;
    resizeTo(percent);
    refreshControls();
}

void EditImageFlow::stepSize(int step)
{
    if (m_sizeKind == NoSize && m_editMode != SizeMode)
        finishPendingEdit();
    m_editMode = SizeMode;
    m_sizeKind = KeyboardSize;
    const int percent = m_sizeSlider + step;
    // Keeps keyboard steps within the slider's range: 5 with a step of -10 becomes 1, and 195 with
    // a step of 10 becomes 200.
    m_sizeSlider = percent < 0 ? 1 : std::min(percent, 200);
    resizeTo(m_sizeSlider);
    refreshControls();
}

// Large pictures wait until the slider rests, by a delay that grows with
// their size.
void EditImageFlow::resizeTo(int percent)
{
    // Taken from the reference and not from the size shown, so a series of slider moves does not
    // add up rounding errors.
    const EditSize size = EditGeometry::ScaledSize(m_referenceSize, percent);
    const int delay = EditGeometry::ResizeDelay(size);
    if (delay == 0) {
        resizeNow(size, percent);
        return;
    }
    // The same percentage again leaves the running timer alone; a different one replaces the
    // waiting size and starts the timer anew. A size of 2000 x 1000 waits 200 milliseconds.
    if (percent != m_waitingPercent) {
        m_resizeWaiting = true;
        m_waitingPercent = percent;
        m_waitingSize = size;
        m_view.startResizeTimer(delay);
    }
}

// Both arguments are taken by value for a reason: callers pass m_waitingPercent, which
// forgetWaitingResize sets to -1 before it is stored here. m_sizePercent is the percentage
// applied, while m_sizeSlider may already be ahead of it.
void EditImageFlow::resizeNow(EditSize size, int percent)
{
    forgetWaitingResize();
    m_picture.resize(size);
    m_sizePercent = percent;
}

// Only a size still waiting is applied: a commit or another size since
// forgot it.
void EditImageFlow::onResizeTimer()
{
    if (!m_resizeWaiting)
        return;
    resizeNow(m_waitingSize, m_waitingPercent);
    refreshControls();
}

// Brightness, contrast, monochrome and sepia are one colour edit: each is
// taken from the committed picture with the others, so a tone does not
// commit an effect that could still be taken back.
void EditImageFlow::moveToneSliders(EditTone tone)
{
    m_toneSliders = tone;
    if (m_editMode != ColourMode)
        finishPendingEdit();
    m_editMode = ColourMode;
    // Values out of range are still shown on the sliders, but m_lastTone and the picture stay as
    // they were.
    if (tone.brightness < -100 || tone.brightness > 100 || tone.contrast < -100 ||
        tone.contrast > 100) {
        refreshControls();
        return;
    }
    m_lastTone = tone;
    // Compared with the tone already in the file: with a committed brightness of 20, moving away
    // and back to 20 leaves nothing to commit.
    m_tonePending = tone != m_committedTone;
    showColourEdit();
    refreshControls();
}

// Monochrome and sepia are both taken from the committed picture, so the
// two never combine unless one was committed first.
void EditImageFlow::toggleColourEffect(bool sepia)
{
    if (m_editMode != ColourMode)
        finishPendingEdit();
    // Pressing the active effect turns it off; pressing the other one switches over, because the
    // opposite flag is cleared each time.
    bool& on = sepia ? m_sepiaOn : m_monochromeOn;
    on = !on;
    (sepia ? m_monochromeOn : m_sepiaOn) = false;
    m_editMode = ColourMode;
    showColourEdit();
    refreshControls();
}

// The committed picture with the effect that is on, then the tone the
// sliders ask for beyond the one the picture already has.
void EditImageFlow::showColourEdit()
{
    const bool effect = m_monochromeOn || m_sepiaOn;
    if (!effect && !m_tonePending) {
        m_picture.discardWork();
        return;
    }
    if (m_sepiaOn)
        m_picture.sepia();
    else if (m_monochromeOn)
        m_picture.monochrome();
    // With an effect on, the tone goes on top of the effect's result. Without one it starts from
    // the source, so moving from 10 to 30 gives 30 and not 40.
    if (m_tonePending)
        m_picture.tone(m_committedTone, m_lastTone,
                       effect ? ImageForm::Current : ImageForm::Source);
}

void EditImageFlow::turnQuarter(int degrees)
{
    // Also writes a pending fine turn, which brings m_angle back to 0, so the rotation below
    // covers this quarter turn alone.
    finishPendingEdit();
    m_editMode = TurnMode;
    m_angle += degrees;
    m_picture.rotate(m_angle);
    commitTurn();
}

void EditImageFlow::flip(int vertical)
{
    finishPendingEdit();
    m_editMode = TurnMode;
    m_picture.flip(vertical);
    commitTurn();
}

// Quarter turns and flips are written at once.
void EditImageFlow::commitTurn()
{
    // The flag and the mode outlast the commit, so a fine turn that follows joins in without
    // finishing anything first. It starts from an angle of 0, which the commit has set.
    m_quarterTurnPending = true;
    m_fineTurnPending = false;
    commitPicture();
    refreshControls();
}

// Fine turns stay pending: a series of them is one turn of the committed
// picture.
void EditImageFlow::turnFine(int degrees)
{
    if (!m_quarterTurnPending && m_editMode != TurnMode)
        finishPendingEdit();
    // Three presses of 1 degree rotate by 1, 2 and then 3, each replacing the turn before.
    m_angle += degrees;
    m_editMode = TurnMode;
    m_picture.rotate(m_angle);
    m_fineTurnPending = true;
    m_quarterTurnPending = false;
    refreshControls();
}

void EditImageFlow::toggleRange()
{
    if (m_editMode == RangeMode) {
        resetEditMode(false);
        refreshControls();
        return;
    }
    finishPendingEdit();
    // Has to come before the selection is switched on, because reloading the picture switches it
    // off.
    commitPicture();
    m_canvas.ClearSelection();
    m_canvas.SetCursorShape(EditCanvas::CrossCursor);
    m_canvas.SetSelectionMode(EditCanvas::SelectionFixed);
    m_cropApplied = false;
    m_editMode = RangeMode;
    refreshControls();
}

void EditImageFlow::crop()
{
    if (m_editMode != RangeMode)
        return;
    // A second press takes the crop back. This works because the clip has not been written to the
    // file yet; the selection is then offered again.
    if (m_cropApplied) {
        m_picture.discardWork();
        m_canvas.SetCursorShape(EditCanvas::CrossCursor);
        m_canvas.SetSelectionMode(EditCanvas::SelectionFixed);
        m_canvas.Refresh();
        m_cropApplied = false;
    } else if (m_canvas.HasSelection()) {
        // A selection dragged up or to the left would otherwise have negative sides and fail the
        // size test. A side of 16 is accepted, 15 brings the message.
        const EditRect selection = m_canvas.GetSelection().normalized();
        if (selection.width() < EditGeometry::MinimumSide ||
            selection.height() < EditGeometry::MinimumSide) {
            showMessage(" 切り出し ", "幅および高さは １６ドット以上を選択してください。　　");
        } else {
            m_canvas.SetCursorShape(EditCanvas::ArrowCursor);
            m_canvas.SetSelectionMode(EditCanvas::SelectionOff);
            m_picture.clip(selection);
            m_cropApplied = true;
        }
    }
    refreshControls();
}

// Shift frees the selection's proportion in range mode.
void EditImageFlow::freeProportion()
{
    if (m_editMode == RangeMode)
        m_canvas.SetSelectionMode(EditCanvas::SelectionFree);
}

void EditImageFlow::pressDrawTool(int tool)
{
    if (m_editMode != DrawMode) {
        finishPendingEdit();
        commitPicture();
        // Set after the commit, since finishing the earlier edit goes through resetEditMode, which
        // turns the tool off. Changing tools while drawing, further down, commits nothing and
        // keeps the shapes.
        setDrawTool(tool);
        m_editMode = DrawMode;
    } else if (tool == m_drawTool) {
        // The active tool again ends drawing, the shapes burned in.
        finishPendingEdit();
    } else {
        setDrawTool(tool);
    }
    refreshControls();
}

void EditImageFlow::setDrawTool(int tool)
{
    m_drawTool = tool;
    // Tool 0 means no drawing; any number outside the table is treated alike, which keeps the
    // index below in range.
    if (tool < 1 || tool > ToolCount) {
        m_canvas.SetTool(EditCanvas::NoTool);
        m_canvas.SetFill(0);
        m_canvas.SetCursorShape(EditCanvas::ArrowCursor);
    } else {
        const DrawToolEntry& entry = kDrawTools[tool - 1];
        m_canvas.SetTool(entry.canvasTool);
        m_canvas.SetFill(entry.fill);
        m_canvas.SetCursorShape(entry.cursor);
    }
    m_canvas.SetPenColor(m_penColour);
    m_canvas.SetPenWidth(penWidth());
}

void EditImageFlow::onShapesChanged(int count)
{
    // Reports that arrive while no tool is active are ignored, so undo stays disabled outside
    // drawing.
    if (m_editMode != DrawMode || m_drawTool == 0)
        return;
    m_shapeCount = count;
    refreshControls();
}

void EditImageFlow::undoShape()
{
    if (m_editMode == DrawMode && m_shapeCount > 0) {
        // Shapes go newest first: of three, index 2 is removed and two remain. Taking away the
        // last one also ends draw mode.
        m_shapeCount = m_canvas.RemoveAnnotation(m_shapeCount - 1);
        if (m_shapeCount == 0)
            resetEditMode(false);
    }
    refreshControls();
}

int EditImageFlow::penWidth() const
{
    return kPenWidths[m_penWidthIndex];
}

void EditImageFlow::choosePenWidth(int index)
{
    m_penWidthIndex = std::clamp(index, 0, PenWidthCount - 1);
    m_canvas.SetPenWidth(penWidth());
    writePenSettings();
}

void EditImageFlow::choosePenColour(ColorRef colour)
{
    m_penColour = colour;
    m_canvas.SetPenColor(colour);
    writePenSettings();
}

void EditImageFlow::writePenSettings() const
{
    m_settings.writeInt(Setting::PaintCombo, m_penWidthIndex);
    // readSettings casts the number back to ColorRef, so the two casts have to stay a pair.
    m_settings.writeInt(Setting::PaintColor, static_cast<int>(m_penColour));
}

void EditImageFlow::restoreOriginal()
{
    m_view.holdUpdates(true);
    // The file must be back before resetEditMode(true) loads it. That call clears the mode before
    // it fits the picture, so the pending edit is dropped and not written over the restored file.
    restoreBackup();
    m_picture.discardWork();
    resetTone();
    resetEditMode(true);
    refreshControls();
    m_view.holdUpdates(false);
}

void EditImageFlow::finish()
{
    finishPendingEdit();
    // finishPendingEdit may return without saving, so the commit here writes the file in either
    // case.
    commitPicture();
    refreshControls();
}

// The file goes back to how it was.
void EditImageFlow::cancel()
{
    restoreBackup();
}

void EditImageFlow::openManual()
{
    // The same setting disables the help button in controls(), and this covers calls that come
    // another way.
    if (m_manualEnabled == 0)
        return;
    if (!m_view.openManual(m_manualPath))
        showMessage(" 取り扱い説明書を表示できません",
                    "ＰＤＦ書類をご覧いただくには、アクロバットリーダーが必要となります。　　");
}

void EditImageFlow::showMessage(const char* caption, const char* text)
{
    m_sink.show({caption, text, MessageIcon::Error, MessageButtons::Ok});
}
