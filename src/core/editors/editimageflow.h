#pragma once

// The rules of the image edit dialog, which edits the picture file named by
// SelectFileName in place. The picture is shown one screen pixel per
// picture pixel, so the size controls change the picture's own size.
//
// Every operation reads the engine's source picture (the last committed
// picture) and leaves its result as the engine's current image; a commit
// writes the current image into the file and reloads it as the new source.
// Repeated steps of one kind (size, 1° turns, tone, monochrome and sepia)
// are therefore computed afresh from the committed picture, and changing
// to another kind of operation commits the pending one first. "編集完了"
// commits; "キャンセル" and closing put back the file kept as ".bak" at the
// start.
//
// The flow decides; its EditCanvas shows the picture and draws the shapes,
// its EditImageView shows the controls. Each command ends with the
// controls shown as controls() says.

#include <optional>
#include <string>

#include "editors/editcanvas.h"
#include "editors/editgeometry.h"
#include "editors/editimageview.h"
#include "editors/editpicture.h"
#include "editors/edittone.h"
#include "editors/picturebackup.h"

class CBQEffect;
class MessageSink;
class SettingsFile;

class EditImageFlow {
public:
    // The edit modes: what the pending operation is.
    enum Mode {
        NoMode = 0,
        SizeMode = 1,
        RangeMode = 2,
        TurnMode = 3,
        ColourMode = 4,
        DrawMode = 5
    };
    // How the size was last set in the size mode.
    enum SizeKind { NoSize = 0, FitSize = 1, FullSize = 2, SliderSize = 3, KeyboardSize = 4 };

    // What Ctrl with the keypad's plus or minus adds to the size slider.
    static constexpr int SizeStep = 20;
    static constexpr int ToolCount = 6;
    static constexpr int PenWidthCount = 3;

    // Reads the file's name, the manual and the pen from settings.
    EditImageFlow(CBQEffect& engine, const SettingsFile& settings, EditCanvas& canvas,
                  EditImageView& view, MessageSink& sink);
    // The backup goes, unless the file it keeps is gone.
    ~EditImageFlow();
    EditImageFlow(const EditImageFlow&) = delete;
    EditImageFlow& operator=(const EditImageFlow&) = delete;

    // The dialog opens: the file is kept as ".bak" and loaded at its own size.
    void open();
    // The dialog shows: the first time, the picture is fitted to the frame.
    void onShown();

    int editMode() const { return m_editMode; }
    int drawTool() const { return m_drawTool; }
    const std::string& backupPath() const;
    // The file's name without its extension, for the title.
    std::string pictureTitle() const;
    int penWidthIndex() const { return m_penWidthIndex; }
    ColorRef penColour() const { return m_penColour; }
    EditImageControls controls() const;

    // "画面にフィット", "原寸サイズ", the size slider and Ctrl with the
    // keypad's plus or minus.
    void fitToFrame();
    void showFullSize();
    void moveSizeSlider(int percent);
    void stepSize(int step);
    void onResizeTimer();
    // The brightness and contrast sliders; "モノクロ" and "セピア調".
    void moveToneSliders(EditTone tone);
    void toggleColourEffect(bool sepia);
    // "左回転" (90), "右回転" (-90), the flips (1: top-bottom) and the 1°
    // turns.
    void turnQuarter(int degrees);
    void flip(int vertical);
    void turnFine(int degrees);
    // "範囲指定", "切り出し", and Shift in range mode.
    void toggleRange();
    void crop();
    void freeProportion();
    // The draw tools 1..6, "１段階戻す", the shapes drawn on the canvas.
    void pressDrawTool(int tool);
    void undoShape();
    void onShapesChanged(int count);
    // The pen: the width's index 0..2 and the colour chosen, both kept in
    // settings; takePenColour is the colour the picker starts with.
    void choosePenWidth(int index);
    void choosePenColour(ColorRef colour);
    void takePenColour(ColorRef colour) { m_penColour = colour; }
    // "元画像に戻す", "編集完了", "キャンセル" (and closing), "ヘルプ".
    void restoreOriginal();
    void finish();
    void cancel();
    void openManual();

private:
    void readSettings();
    void restoreBackup();
    void commitPicture();
    void reloadPicture(bool takeFullSize);
    void resetAdjusters();
    void keepAdjusters();
    void resetTone();
    void forgetWaitingResize();
    void finishPendingEdit();
    void resetEditMode(bool reload);
    void refreshControls();
    void fit();
    void resizeTo(int percent);
    void resizeNow(EditSize size, int percent);
    void showColourEdit();
    void commitTurn();
    void setDrawTool(int tool);
    int penWidth() const;
    void writePenSettings() const;
    void showMessage(const char* caption, const char* text);

    EditPicture m_picture;
    const SettingsFile& m_settings;
    EditCanvas& m_canvas;
    EditImageView& m_view;
    MessageSink& m_sink;

    std::string m_picturePath;
    std::optional<PictureBackup> m_backup;
    std::string m_manualPath;
    int m_manualEnabled = 0;
    int m_penWidthIndex = 0;
    ColorRef m_penColour = 0;

    int m_editMode = NoMode;
    bool m_cropApplied = false;
    bool m_quarterTurnPending = false;
    bool m_fineTurnPending = false;
    bool m_monochromeOn = false;
    bool m_sepiaOn = false;
    bool m_tonePending = false;
    int m_sizeKind = NoSize;
    int m_angle = 0;
    // Where the sliders stand.
    int m_sizeSlider = 100;
    EditTone m_toneSliders;
    // The tone the sliders last asked for, and the one the committed
    // picture has.
    EditTone m_lastTone;
    EditTone m_committedTone;
    int m_drawTool = 0;
    int m_shapeCount = 0;
    EditSize m_fullSize;
    EditSize m_referenceSize;
    // The percentage of the reference size the picture shown has.
    int m_sizePercent = 100;
    // A size waiting for the size slider to rest.
    bool m_resizeWaiting = false;
    int m_waitingPercent = -1;
    EditSize m_waitingSize;
    bool m_fitted = false;
};
