/*
 * Carries out the compose dialog's steps on a stack of snapshots, of which the back one takes the
 * current try. A choice or typed text sets a pending flag, confirm() turns the pending result into
 * a new snapshot, and undo() and backToStart() pop snapshots again. Mode, pending flags and last
 * tried entries change together, mainly in cancelPending() and fullReset(). start() has to run
 * first, since it makes the backup, lists the parts and loads the picture. Only finish() saves the
 * composed picture, while backToStart() copies the backup over the target.
 */
#include "editors/composeflow.h"

#include <algorithm>

#include "app/settingkeys.h"
#include "imaging/cbqeffect.h"
#include "select/cql_browsefolder.h"
#include "util/fileutil.h"
#include "util/messagesink.h"
#include "util/pathutil.h"

namespace {

constexpr int kSaveQuality = 95;

std::string FileNameOf(const std::string& path)
{
    return path.substr(PathFileName(path));
}

// Inclusive, as the rectangle is.
bool Contains(const CompositeRect& rect, ComposePoint point)
{
    // All four edges count as inside: in the default box x = 33 and x = 485 both hit, x = 486 does
    // not.
    return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top &&
           point.y <= rect.bottom;
}

ComposePoint Centre(const CompositeRect& rect)
{
    // The default box (33, 11, 485, 259) gives (259, 135), where a new text starts.
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

ComposePoint Minus(ComposePoint a, ComposePoint b)
{
    return {a.x - b.x, a.y - b.y};
}

// A stored colour in the 0x00BBGGRR order.
ColorRef StoredColour(const SettingsFile& settings, const IntSetting& key)
{
    // The mask drops the top byte, so a stored -1 becomes 0xFFFFFF.
    return static_cast<ColorRef>(settings.readInt(key)) & 0xFFFFFF;
}

}  // namespace

ComposeFlow::ComposeFlow(CBQEffect& engine, SettingsFile settings, MessageSink& sink,
                         ComposeFlowView& view)
    : m_engine(engine), m_settings(std::move(settings)), m_sink(sink), m_view(view), m_layer(engine)
{
    readSettings();
}

// While the target is missing the backup stays, as it may be the only copy left. The test for an
// empty edit folder keeps the "*.bak" pattern from being applied outside a named folder.
ComposeFlow::~ComposeFlow()
{
    // The copies are no longer needed once the target is there.
    if (!m_targetPath.empty() && PathFileExists(m_targetPath)) {
        if (!m_backupPath.empty())
            DeleteFileForced(m_backupPath);
        if (!m_editFolder.empty())
            DeleteFilesIn(JoinPath(m_editFolder, "*.bak"));
    }
}

CompositeRect ComposeFlow::PictureBox(int areaWidth)
{
    // For the default width of 496 this is (33, 11, 485, 259), with the picture's corner at (37,
    // 15).
    return {areaWidth - 463, 11, areaWidth - 11, 259};
}

ComposePoint ComposeFlow::PicturePosition(int areaWidth)
{
    return {areaWidth - 459, 15};
}

void ComposeFlow::readSettings()
{
    m_targetPath = m_settings.readString(Setting::SelectFileName);
    m_partsRoot = m_settings.readString(Setting::CurDirName);
    m_editFolder = m_settings.readString(Setting::EditDirName);
    m_resizeFolder = m_settings.readString(Setting::ReSizeDirName);
    m_fullSizeFolder = m_settings.readString(Setting::FullSizeDirName);
    m_sizeType = m_settings.readInt(Setting::SizeType);
    m_manualPath = m_settings.readString(Setting::PDFFileName);
    m_manualEnabled = m_settings.readInt(Setting::PDFCheck) != 0;
}

std::string ComposeFlow::title() const
{
    std::string name = FileNameOf(m_targetPath);
    PathRemoveExtension(name);
    if (name.empty())
        name = "　";
    return " Quillane　＜画像合成＞ " + name + " ";
}

// The backup is made before anything else can touch the target. Missing parts leave the flow
// usable but not composing; a picture that does not load leaves it unusable. fullReset() comes
// last because it tries the frame list's first entry on the loaded picture.
void ComposeFlow::start()
{
    makeBackup();
    m_partsListed = listParts();
    if (!m_partsListed) {
        // Without parts there is nothing to compose with; the picture area
        // stays empty and only Cancel is of use.
        m_usable = true;
        return;
    }
    if (!loadBase())
        return;
    m_usable = m_composing = true;
    readTextLook();
    fullReset();
}

void ComposeFlow::makeBackup()
{
    if (m_targetPath.empty() || !FileReadable(m_targetPath))
        return;
    // The path is set only for a readable target, so an empty m_backupPath tells the destructor
    // and backToStart() that there is no copy. "photo.jpg" is kept as "photo.bak".
    m_backupPath = m_targetPath;
    PathRemoveExtension(m_backupPath);
    m_backupPath += ".bak";
    CopyFileReport(m_targetPath, m_backupPath, FileNameOf(m_targetPath), false, m_sink);
}

// Lists the stamps, then the frames, from the Middle folders; false when the
// entry for no part of either cannot be shown.
bool ComposeFlow::listParts()
{
    for (const auto& [kind, folder] :
         {std::pair{QL_PART_STAMP, "Stamp/Middle"}, std::pair{QL_PART_FRAME, "Frame/Middle"}}) {
        std::vector<CImgFileInf> records;
        ListPictureFiles(m_engine, JoinPath(m_partsRoot, folder), records);
        // Sorting comes before showing, because the view's list index is later used directly as
        // the index into m_parts.
        std::sort(records.begin(), records.end(), CompareImgFileInf);
        // The names are cut to what the view shows: if it stops after 7 of 10 records, 7 names
        // stay and every listed entry still has its name. max() turns a negative answer into an
        // empty list.
        records.resize(static_cast<std::size_t>(std::max(0, m_view.showParts(kind, records))));
        std::vector<std::string>& names = m_parts[slot(kind)];
        names.clear();
        for (const CImgFileInf& record : records)
            names.push_back(FileNameOf(record.GetPath()));
        // Entry 0 stands for no part, so an empty list lacks even that. If the stamps fail, the
        // frames are not listed at all.
        if (names.empty())
            return false;
    }
    return true;
}

bool ComposeFlow::loadBase()
{
    const std::string name = FileNameOf(m_targetPath);
    // Fitted and stretched work pictures carry the target's file name in their own folders; any
    // other size type works on the target directly.
    const std::string base = m_sizeType == kSizeFit       ? JoinPath(m_resizeFolder, name)
                             : m_sizeType == kSizeStretch ? JoinPath(m_fullSizeFolder, name)
                                                          : m_targetPath;
    return !base.empty() && FileReadable(base) && m_layer.Back().LoadBase(base) == 1;
}

void ComposeFlow::readTextLook()
{
    // A stored style outside the range is pulled to the nearest end, for instance 7 to 2.
    m_textStyle = std::clamp(m_settings.readInt(Setting::CompImageCombo), 0, 2);
    m_textColour = StoredColour(m_settings, Setting::CompImageFColor);
    m_shadowColour = StoredColour(m_settings, Setting::CompImageBColor);
}

// Writes the whole text look at once. The font keys are written back with the values just read, so
// callers that change a font key must write it before calling this.
void ComposeFlow::writeTextSettings() const
{
    m_settings.writeInt(Setting::CompImageCombo, m_textStyle);
    m_settings.writeInt(Setting::CompImageFColor, static_cast<int>(m_textColour));
    m_settings.writeInt(Setting::CompImageBColor, static_cast<int>(m_shadowColour));
    for (const IntSetting* key : {&Setting::FontHeight, &Setting::FontWidth, &Setting::FontWeight,
                                  &Setting::FontItalic, &Setting::FontCharSet})
        m_settings.writeInt(*key, m_settings.readInt(*key));
    m_settings.writeString(Setting::FontName, m_settings.readString(Setting::FontName));
    m_settings.writeString(Setting::FontStyleName, m_settings.readString(Setting::FontStyleName));
}

// Choosing the current mode again keeps what is pending. On a change cancelPending() has to run
// before m_mode is set, since it decides by the old mode what to drop.
void ComposeFlow::selectMode(int mode)
{
    if (mode != m_mode)
        cancelPending();
    m_mode = mode;
}

// Clears the flags and the text of the current mode only; a part already composed on the back
// snapshot is not taken off here.
void ComposeFlow::cancelPending()
{
    switch (m_mode) {
        case ModeText:
            m_textCentre = Centre(PictureBox());
            m_text.clear();
            m_textEnabled = false;
            m_layer.Back().SetTextMode(false);
            m_textPending = false;
            break;
        case ModeStamp:
            m_stampPending = false;
            break;
        case ModeFrame:
            m_framePending = false;
            break;
        default:
            break;
    }
    // Forgetting the last tried entries lets the same entry be tried again when the user comes
    // back to it.
    m_lastTried = {-1, -1};
}

// The choice is remembered in every mode, but tried only when kind equals the mode. This
// comparison, and passing m_mode on as the part kind, rely on the part kinds and the modes having
// the same numbers.
void ComposeFlow::choosePart(int kind, int index)
{
    m_chosen[slot(kind)] = index;
    if (m_partsListed && (m_mode == ModeStamp || m_mode == ModeFrame) && kind == m_mode)
        tryPart(index);
}

// Tries entry index of the mode's list on the back snapshot, unless it is
// the one tried last.
void ComposeFlow::tryPart(int index)
{
    const std::vector<std::string>& names = parts(m_mode);
    if (index < 0 || index >= static_cast<int>(names.size()))
        return;
    int& last = m_lastTried[slot(m_mode)];
    if (index == last)
        return;
    // Noted before the try, so a part that fails is not tried, and its message not shown, again
    // until another entry is chosen or the record is reset.
    last = index;
    const char* folder = m_mode == ModeStamp ? "Stamp/Big" : "Frame/Big";
    // The list was made from the Middle folder, so a part's large picture must have the same file
    // name in Big.
    const std::string partPath =
        JoinPath(JoinPath(m_partsRoot, folder), names[static_cast<std::size_t>(index)]);
    // Only one part at a time is tried on a snapshot.
    m_stampPending = m_framePending = false;
    CCompositeImage& back = m_layer.Back();
    const bool tried = back.LoadPart(partPath, m_mode, index) && back.Compose(m_mode);
    m_layer.RebuildDisplay();
    // Entry 0 is composed like the others but leaves nothing to confirm: after entry 3 the flag is
    // set, going back to 0 clears it.
    if (tried) {
        (m_mode == ModeStamp ? m_stampPending : m_framePending) = index > 0;
        return;
    }
    m_sink.show({" 画像合成 ", "パーツの取り込みに合成に失敗しました。　", MessageIcon::None,
                 MessageButtons::OkCancel});
}

// The text state is reset here as well, because selectMode() drops nothing when text mode is
// already on.
void ComposeFlow::startText()
{
    selectMode(ModeText);
    m_layer.Back().SetTextMode(true);
    m_layer.RebuildDisplay();
    m_textCentre = Centre(PictureBox());
    m_text.clear();
    m_textEnabled = true;
    m_textPending = false;
}

void ComposeFlow::setText(const std::string& text)
{
    m_text = text;
    // Text set in another mode is stored but not pending, and emptying the box takes the pending
    // state back.
    m_textPending = m_mode == ModeText && !m_text.empty();
}

void ComposeFlow::setTextStyle(int style)
{
    m_textStyle = std::clamp(style, 0, 2);
    writeTextSettings();
    // Setting the same text again works out anew whether it is pending.
    setText(m_text);
}

void ComposeFlow::chooseColours(ColorRef text, ColorRef shadow)
{
    m_textColour = text & 0xFFFFFF;
    m_shadowColour = shadow & 0xFFFFFF;
    writeTextSettings();
}

void ComposeFlow::chooseFont(const ComposeFont& font)
{
    // These keys go first because writeTextSettings() reads them back from the file.
    m_settings.writeInt(Setting::FontHeight, font.height);
    m_settings.writeInt(Setting::FontWidth, 0);
    m_settings.writeInt(Setting::FontWeight, font.weight);
    m_settings.writeInt(Setting::FontItalic, font.italic ? 1 : 0);
    m_settings.writeString(Setting::FontName, font.face);
    m_settings.writeString(Setting::FontStyleName, font.style);
    m_settings.writeInt(Setting::FontCharSet, Setting::FontCharSet.defaultValue);
    writeTextSettings();
}

void ComposeFlow::useFont(const std::string& face, const std::string& style)
{
    // The file is written only when face or style differs; the face used for drawing is taken over
    // either way.
    if (m_settings.readString(Setting::FontName) != face ||
        m_settings.readString(Setting::FontStyleName) != style) {
        m_settings.writeString(Setting::FontName, face);
        m_settings.writeString(Setting::FontStyleName, style);
    }
    m_fontFace = face;
}

void ComposeFlow::beginFontChoice()
{
    m_choosingFont = true;
}

// The text box opens again in text mode, also when a confirmed text had
// closed it.
void ComposeFlow::endFontChoice()
{
    m_choosingFont = false;
    m_textEnabled = m_mode == ModeText;
}

void ComposeFlow::openManual()
{
    // With the manual disabled the view is not asked and no error is shown.
    if (!m_manualEnabled || m_view.openManual(m_manualPath))
        return;
    showError(" 取り扱い説明書を表示できません",
              "ＰＤＦ書類をご覧いただくには、アクロバットリーダーが必要となります。　　");
}

void ComposeFlow::showError(const char* caption, const char* text) const
{
    m_sink.show({caption, text, MessageIcon::Error, MessageButtons::Ok});
}

// Refuses at the limit before doing any work. Text is burned into a copy of the base and becomes
// the result only if that succeeds; a stamp or frame already has its result from tryPart(). The
// new snapshot then starts with no part chosen and nothing pending, while the mode stays as it
// was.
int ComposeFlow::confirm()
{
    if (m_layer.GetCount() >= MaxSnapshots) {
        showError(" 画像合成 ", "合成が可能な回数は９９回までです。　　");
        return 0;
    }
    m_view.showWaitCursor(true);
    CCompositeImage& back = m_layer.Back();
    bool pending = false;
    if (m_mode == ModeText && !m_text.empty()) {
        std::optional<Dib> picture = back.CopyBase();
        // The text centre is kept in area coordinates and burned in picture coordinates: (259,
        // 135) less (37, 15) is (222, 120).
        const ComposePoint centre = Minus(m_textCentre, PicturePosition());
        if (picture && m_view.burnText(*picture, m_text, m_textStyle, centre)) {
            back.SetResult(*picture);
            pending = true;
        }
    } else if (m_mode == ModeStamp || m_mode == ModeFrame) {
        pending = (m_stampPending || m_framePending) && back.Result();
    }
    if (!pending) {
        m_view.showWaitCursor(false);
        return 0;
    }
    m_view.repaintPicture();
    m_layer.PushSnapshot();
    // Both lists show their entry for no part; the one of the mode tries it
    // on the new snapshot.
    m_lastTried = {-1, -1};
    m_chosen = {0, 0};
    if (m_mode == ModeStamp || m_mode == ModeFrame)
        tryPart(0);
    // Runs after the push, so it is the new back snapshot whose text mode is switched off.
    cancelPending();
    m_view.showWaitCursor(false);
    return 1;
}

// What is pending is dropped even when there is no snapshot to take back. The restored part is
// composed again only if the mode is that of its kind; otherwise just the list's choice follows.
void ComposeFlow::undo()
{
    cancelPending();
    if (!m_layer.PopSnapshot())
        return;
    // The snapshot comes back with the part it held, tried again.
    int kind = QL_PART_STAMP;
    const int index = m_layer.Back().GetPartIndex(kind);
    // Any kind other than a frame counts as a stamp, so the slot below is valid.
    kind = kind == QL_PART_FRAME ? QL_PART_FRAME : QL_PART_STAMP;
    if (index >= 0 && index < partCount(kind))
        choosePart(kind, index);
}

void ComposeFlow::backToStart()
{
    m_view.showWaitCursor(true);
    // The popping itself is the loop's work; it ends when PopSnapshot() refuses.
    while (m_layer.PopSnapshot()) {
    }
    if (!m_backupPath.empty())
        CopyFileReport(m_backupPath, m_targetPath, FileNameOf(m_targetPath), false, m_sink);
    fullReset();
    m_view.showWaitCursor(false);
}

// Both lists anew with their entries for no part, the frame's tried on the
// picture, nothing pending and no text.
void ComposeFlow::fullReset()
{
    if (m_partsListed) {
        selectMode(ModeFrame);
        // If frame mode was already on, selectMode() dropped nothing and entry 0 might still be
        // noted as tried, which would make tryPart(0) return without composing.
        m_lastTried[slot(QL_PART_FRAME)] = -1;
        m_view.showPartsAnew();
        m_chosen = {0, 0};
        tryPart(0);
        // Leaving frame mode only after the try matters, since tryPart() takes its list and folder
        // from the mode.
        selectMode(ModeNone);
    }
    m_text.clear();
    m_textEnabled = false;
    m_layer.Back().SetTextMode(false);
    m_layer.RebuildDisplay();
    m_textCentre = Centre(PictureBox());
    m_lastTried = {-1, -1};
    m_textPending = m_stampPending = m_framePending = false;
    m_dragging = false;
    m_stampDrag.reset();
}

bool ComposeFlow::finish()
{
    // The answer is not needed: with nothing pending the back snapshot is saved as it stands.
    // confirm() ends with the wait cursor off, so it is switched on again below.
    confirm();
    m_view.showState();
    m_view.showWaitCursor(true);
    // The status starts as a failure, so a missing copy or a refused SetDib() is reported like a
    // failed save.
    int status = -1;
    if (std::optional<Dib> result = m_layer.Back().CopyBase()) {
        // The lock covers setting, saving and releasing, so the engine's pictures are let go,
        // after a failure too, before it is given up.
        const auto lock = m_engine.Lock();
        if (m_engine.SetDib(&*result) == 0)
            status = m_engine.SaveImage(m_targetPath, QL_FORMAT_BY_EXTENSION, ImageForm::Source,
                                        kSaveQuality);
        m_engine.Release(QL_RELEASE_SOURCE | QL_RELEASE_CURRENT);
    }
    m_view.showWaitCursor(false);
    if (status != 0) {
        showError(" 画像合成 ", "合成した画像を保存できませんでした。　");
        return false;
    }
    return true;
}

// Inside P, or half the stamp's size up and left of it.
bool ComposeFlow::hitsPicture(ComposePoint point)
{
    const CompositeRect box = PictureBox();
    const CompositeRect& placed = m_layer.Back().GetPlacement();
    // A stamp of 100 x 60 gives (50, 30), so the point (530, 280) still hits: less the half it is
    // (480, 250), inside the box. This lets a stamp hang over the right and lower edges.
    const ComposePoint half{placed.width() / 2, placed.height() / 2};
    return Contains(box, point) || Contains(box, Minus(point, half));
}

void ComposeFlow::pointerPressed(ComposePoint point)
{
    if (!hitsPicture(point))
        return;
    // Only a pending stamp other than entry 0, or a text that is not empty, can be dragged.
    const bool stamp = m_mode == ModeStamp && m_stampPending && m_chosen[slot(QL_PART_STAMP)] > 0;
    const bool text = m_mode == ModeText && !m_text.empty();
    // The area keeps the pointer until the button is released.
    m_dragging = stamp || text;
}

ComposeFlow::Pointer ComposeFlow::pointerMoved(ComposePoint point)
{
    // Leaving the picture does not end the drag; the last position inside is kept until the
    // pointer comes back or is released.
    if (!hitsPicture(point))
        return Pointer::NoEntry;
    if (!m_dragging)
        return Pointer::Arrow;
    if (m_mode == ModeStamp)
        m_stampDrag = Minus(point, PicturePosition());
    else if (m_mode == ModeText)
        m_textCentre = point;
    return Pointer::Drag;
}

ComposeFlow::Pointer ComposeFlow::pointerReleased(ComposePoint point)
{
    // A stamp dropped outside keeps its old placement, a text its last position inside.
    if (m_dragging && hitsPicture(point)) {
        if (m_mode == ModeStamp) {
            const ComposePoint at = Minus(point, PicturePosition());
            CCompositeImage& back = m_layer.Back();
            // The new place has to be set before composing, and the display rebuilt after it, or
            // the old position would be shown.
            back.CentreStampAt(at.x, at.y);
            back.Compose(QL_PART_STAMP);
            m_layer.RebuildDisplay();
        } else if (m_mode == ModeText) {
            m_textCentre = point;
        }
    }
    m_dragging = false;
    m_stampDrag.reset();
    return hitsPicture(point) ? Pointer::Arrow : Pointer::NoEntry;
}
