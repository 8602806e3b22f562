#pragma once

// The image compose dialog's rules, without its window. The user works in
// one mode at a time: a frame or a stamp chosen from its list is tried on
// the picture at once; a line of text is typed and placed with the mouse.
// Confirming makes what is tried permanent on a new snapshot (at most 99),
// undo takes the last snapshot back with the part it held, back-to-start
// returns to the first one and to the file as it was. Finishing confirms
// what is pending and writes the picture to the file SelectFileName names;
// nothing else writes it.
//
// The parts are the pictures under the data folder's Frame/ and Stamp/
// (Middle: the thumbnails of the lists; Big: the pictures composed with).
// While the flow lives a copy of the target file is kept beside it as
// ".bak"; the copy, and every ".bak" file of the edit folder, is deleted
// when the flow goes and the target is there.
//
// Points are in the picture area's coordinates: the picture box P lies 463
// pixels from the area's right edge and 11 from its top, the picture 4
// pixels inside P. The flow decides; its ComposeFlowView shows the state
// and draws the text with the dialog's font.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/settingsfile.h"
#include "imaging/ccompositelayer.h"
#include "select/cimgfileinf.h"

class MessageSink;

// Text styles: plain, a shadow one pixel right and below, an outline one
// pixel around.
inline constexpr int QL_TEXT_PLAIN = 0;
inline constexpr int QL_TEXT_SHADOW = 1;
inline constexpr int QL_TEXT_OUTLINE = 2;

struct ComposePoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const ComposePoint&, const ComposePoint&) = default;
};

// A font the user chose: its size in tenths of a point, weight (100-900),
// italic, face and style names.
struct ComposeFont {
    int height = 0;
    int weight = 400;
    bool italic = false;
    std::string face;
    std::string style;
};

// What the flow asks of the dialog that shows it.
class ComposeFlowView {
public:
    virtual ~ComposeFlowView() = default;

    // Fills the list of a kind (QL_PART_STAMP, QL_PART_FRAME) with the
    // thumbnails of the records, the first one chosen; how many it shows
    // (it stops at the first thumbnail it cannot read).
    virtual int showParts(int kind, const std::vector<CImgFileInf>& records) = 0;
    // Shows the flow's state: every control and the picture area.
    virtual void showState() = 0;
    // Shows both lists anew, each with its first entry chosen.
    virtual void showPartsAnew() = 0;
    // Draws the picture area now, before a longer step.
    virtual void repaintPicture() = 0;
    virtual void showWaitCursor(bool wait) = 0;
    // Burns the text into the picture, centred on centre (picture
    // coordinates), in the style and the dialog's font and colours; false
    // leaving the picture as it was.
    virtual bool burnText(Dib& picture, const std::string& text, int style,
                          ComposePoint centre) = 0;
    // Asks the desktop to open the manual; false when no viewer takes it.
    virtual bool openManual(const std::string& path) = 0;
};

class ComposeFlow {
public:
    // Modes: what the user is working on.
    enum Mode { ModeNone = 0, ModeText = 1, ModeStamp = 2, ModeFrame = 3 };
    // The pointer over the picture area.
    enum class Pointer { Arrow, NoEntry, Drag };
    // The most snapshots the layer holds.
    static constexpr int MaxSnapshots = 99;
    // The picture area's width in the dialog.
    static constexpr int AreaWidth = 496;

    // Reads the settings; nothing is opened before start().
    ComposeFlow(CBQEffect& engine, SettingsFile settings, MessageSink& sink, ComposeFlowView& view);
    ~ComposeFlow();
    ComposeFlow(const ComposeFlow&) = delete;
    ComposeFlow& operator=(const ComposeFlow&) = delete;

    // Keeps the copy of the target, lists the parts and loads the picture:
    // the base of the fitted work picture (SizeType 1), the stretched one
    // (2) or the target itself. Without parts only Cancel is of use.
    void start();
    // False when the dialog cannot work on the target (it then ends with
    // Cancel as soon as it runs).
    bool isUsable() const { return m_usable; }
    // The parts are listed and the picture is loaded: the text is drawn.
    bool isComposing() const { return m_composing; }
    // The window's title: " Quillane　＜画像合成＞ name " (the target's name
    // without its extension).
    std::string title() const;
    const SettingsFile& settings() const { return m_settings; }

    // ---- what the controls show ----
    int mode() const { return m_mode; }
    bool textPending() const { return m_textPending; }
    bool stampPending() const { return m_stampPending; }
    bool framePending() const { return m_framePending; }
    bool confirmEnabled() const { return m_textPending || m_stampPending || m_framePending; }
    bool undoEnabled() const { return snapshotCount() >= 2; }
    bool helpEnabled() const { return m_manualEnabled; }
    int snapshotCount() const { return m_layer.GetCount(); }
    // The parts listed of a kind, and the entry its list shows chosen.
    int partCount(int kind) const { return static_cast<int>(parts(kind).size()); }
    int chosenPart(int kind) const { return m_chosen[slot(kind)]; }
    const std::string& text() const { return m_text; }
    bool textEnabled() const { return m_textEnabled && !m_choosingFont; }
    bool fontNameEnabled() const { return !m_choosingFont; }
    // The face the text is drawn with.
    const std::string& fontFace() const { return m_fontFace; }
    int textStyle() const { return m_textStyle; }
    // The text's colours as they were kept.
    ColorRef textColour() const { return m_textColour; }
    ColorRef shadowColour() const { return m_shadowColour; }
    ComposePoint textCentre() const { return m_textCentre; }
    // Where a stamp being dragged is centred, in picture coordinates.
    const std::optional<ComposePoint>& stampDrag() const { return m_stampDrag; }
    CCompositeLayer& layer() { return m_layer; }

    // ---- what the user does ----
    // Leaving a mode drops what it had pending.
    void selectMode(int mode);
    // The list of a kind shows entry index chosen; in that kind's mode the
    // part is tried on the picture (the entry for no part, 0, leaves it).
    void choosePart(int kind, int index);
    // Text mode with an empty text box centred on the picture.
    void startText();
    void setText(const std::string& text);
    // Every choice of style, colour and font is kept for the next time.
    void setTextStyle(int style);
    void chooseColours(ColorRef text, ColorRef shadow);
    void chooseFont(const ComposeFont& font);
    // The face and style the desktop draws the stored font with: they
    // replace a stored font it does not have (a Windows font).
    void useFont(const std::string& face, const std::string& style);
    // While the font chooser is open the text and font boxes rest.
    void beginFontChoice();
    void endFontChoice();
    void openManual();
    // Makes what is tried permanent; 1, or 0 when nothing is pending or the
    // limit is reached (said).
    int confirm();
    void undo();
    void backToStart();
    // Confirms what is pending and writes the picture; false, said, when it
    // cannot be written (the work stays to be saved again or given up).
    bool finish();
    void pointerPressed(ComposePoint point);
    Pointer pointerMoved(ComposePoint point);
    Pointer pointerReleased(ComposePoint point);

    // The picture box P and the picture's top-left corner in an area of
    // that width.
    static CompositeRect PictureBox(int areaWidth = AreaWidth);
    static ComposePoint PicturePosition(int areaWidth = AreaWidth);

private:
    static std::size_t slot(int kind) { return kind == QL_PART_FRAME ? 1 : 0; }
    const std::vector<std::string>& parts(int kind) const { return m_parts[slot(kind)]; }
    void readSettings();
    void makeBackup();
    bool listParts();
    bool loadBase();
    void readTextLook();
    void writeTextSettings() const;
    void cancelPending();
    void fullReset();
    void tryPart(int index);
    bool hitsPicture(ComposePoint point);
    void showError(const char* caption, const char* text) const;

    CBQEffect& m_engine;
    SettingsFile m_settings;
    MessageSink& m_sink;
    ComposeFlowView& m_view;
    CCompositeLayer m_layer;

    std::string m_targetPath;
    std::string m_backupPath;
    std::string m_partsRoot;
    std::string m_editFolder;
    std::string m_resizeFolder;
    std::string m_fullSizeFolder;
    std::string m_manualPath;
    int m_sizeType = 0;
    bool m_manualEnabled = false;
    bool m_usable = false;
    bool m_partsListed = false;
    bool m_composing = false;
    // The Middle files of the stamps and the frames, in list order.
    std::array<std::vector<std::string>, 2> m_parts;
    std::array<int, 2> m_chosen = {0, 0};

    int m_mode = ModeNone;
    bool m_textPending = false;
    bool m_stampPending = false;
    bool m_framePending = false;
    // The entry last tried of each kind (-1: none since the last change).
    std::array<int, 2> m_lastTried = {-1, -1};
    bool m_dragging = false;
    std::optional<ComposePoint> m_stampDrag;
    ComposePoint m_textCentre;
    std::string m_text;
    bool m_textEnabled = false;
    bool m_choosingFont = false;
    std::string m_fontFace;
    int m_textStyle = QL_TEXT_PLAIN;
    ColorRef m_textColour = 0;
    ColorRef m_shadowColour = 0;
};
