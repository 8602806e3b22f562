#pragma once

// The image edit dialog: edits the picture file named by SelectFileName in
// place. The picture is shown one screen pixel per picture pixel on the
// canvas laid over the picture frame, so the size controls change the
// picture's own size.
//
// Every operation reads the engine's source picture (the last committed
// picture) and leaves its result as the engine's current image; a commit
// writes the current image into the file and reloads it as the new source.
// Repeated steps of one kind (size, 1° turns, tone, monochrome and sepia)
// are therefore computed afresh from the committed picture, and changing
// to another kind of operation commits the pending one first. "編集完了"
// commits and ends with OK; "キャンセル" and closing put back the file kept
// as ".bak" at the start and end with Cancel.

#include <QTimer>
#include <string>

#include "controls/cresizedialog.h"
#include "editors/editgeometry.h"
#include "editors/edittone.h"

class CBQEffect;
class CColourPickerXP;
class CImageButton;
class CImageEdit;
class CTransSlider;
class MessageSink;
class QComboBox;
class QFrame;
class QPushButton;
class SettingsFile;

class CQL_EditImage : public CResizeDialog {
    Q_OBJECT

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

    // sink shows the dialog's messages; none: message boxes over the dialog.
    CQL_EditImage(CBQEffect& engine, const SettingsFile& settings, MessageSink* sink = nullptr,
                  QWidget* parent = nullptr);
    ~CQL_EditImage() override;

    int editMode() const { return m_editMode; }
    int drawTool() const { return m_drawTool; }
    CImageEdit* canvas() const { return m_canvas; }
    const std::string& backupPath() const { return m_backupPath; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildSizeBar();
    void buildPanel();
    void buildBottomBar();
    void connectControls();
    void readSettings();
    void makeBackup();
    void restoreBackup();
    void layCanvas();

    void CommitPicture();
    void ReloadPicture(bool takeFullSize);
    void ResetAdjusters();
    void KeepAdjusters();
    void ResetTone();
    EditTone sliderTone() const;
    void forgetWaitingResize();
    void FinishPendingEdit();
    void ResetEditMode(bool reload);
    void RefreshControls();

    void FitToFrame();
    void OnFullSize();
    void OnSizeSlider(int percent);
    void SizeStep(int step);
    void ResizeTo(int percent);
    void OnResizeTimer();
    void OnTone();
    void OnColourEffect(bool sepia);
    void ShowColourEdit();
    void OnQuarterTurn(int degrees);
    void OnFlip(int vertical);
    void OnFineTurn(int degrees);
    void OnRange();
    void OnCrop();
    void OnDrawTool(int tool);
    void SetDrawTool(int tool);
    void OnUndoShape();
    void OnRestoreOriginal();
    void OnPenWidth(int index);
    void OnColourMessage(int message, quint32 colour, int controlId);
    void OnFinish();
    void OnHelp();
    void OnCanvasNotify(int controlId, int code);

    EditSize sourceSize() const;
    EditSize shownSize() const;
    int penWidth() const;
    void writePenSettings() const;
    void showMessage(const char* caption, const char* text);

    CBQEffect& m_engine;
    const SettingsFile& m_settings;
    MessageSink* m_sink;

    std::string m_picturePath;
    std::string m_backupPath;
    bool m_hasBackup = false;
    std::string m_manualPath;
    int m_manualEnabled = 0;
    int m_penWidthIndex = 0;
    quint32 m_penColour = 0;

    int m_editMode = NoMode;
    bool m_cropApplied = false;
    bool m_quarterTurnPending = false;
    bool m_fineTurnPending = false;
    bool m_monochromeOn = false;
    bool m_sepiaOn = false;
    bool m_tonePending = false;
    int m_sizeKind = NoSize;
    int m_angle = 0;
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
    int m_waitingPercent = -1;
    EditSize m_waitingSize;
    QTimer m_resizeTimer;
    bool m_fitted = false;

    CImageEdit* m_canvas;
    QFrame* m_frame1111;
    CTransSlider* m_slider1146;
    CTransSlider* m_slider1128;
    CTransSlider* m_slider1129;
    CImageButton* m_button1112;
    QPushButton* m_button1113;
    QPushButton* m_button1126;
    QPushButton* m_button1127;
    CImageButton* m_toolButtons[6] = {};
    QComboBox* m_combo1140;
    CColourPickerXP* m_picker1141;
    QPushButton* m_button1106;
    QPushButton* m_button1108;
};
