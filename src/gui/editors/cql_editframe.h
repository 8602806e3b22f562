#pragma once

// The image compose dialog: the user lays a frame around one work picture,
// places stamps on it with the mouse and writes lines of text on it, each
// tried on the picture and made permanent with "パーツの合成を確定する".
// "１段階戻す" takes back the last composition, "元画像に戻す" all of them.
// "合成完了" writes the 444 x 240 result to the file the setting
// SelectFileName names and ends with OK; "キャンセル" ends with Cancel and
// writes nothing.
//
// The parts are the pictures under the data folder's Frame/ and Stamp/
// (Middle: the thumbnails of the lists; Big: the pictures composed with).
// While the dialog is open a copy of the target file is kept beside it as
// ".bak"; the copy, and every ".bak" file of the edit folder, is deleted
// when the dialog goes.

#include <QDialog>
#include <QPointer>
#include <memory>
#include <optional>
#include <string>

#include "app/settingsfile.h"
#include "editors/compositetext.h"
#include "imaging/ccompositelayer.h"

class CBQEffect;
class CColourPickerXP;
class CImageButton;
class CQL_ListCtrl;
class MessageSink;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class CQL_EditFrame : public QDialog {
    Q_OBJECT

public:
    // Modes: what the user is working on.
    enum Mode { ModeNone = 0, ModeText = 1, ModeStamp = 2, ModeFrame = 3 };
    // The most snapshots the layer holds.
    static constexpr int MaxSnapshots = 99;

    // The messages are shown through sink (message boxes when null).
    CQL_EditFrame(CBQEffect& engine, SettingsFile settings, QWidget* parent = nullptr,
                  MessageSink* sink = nullptr);
    ~CQL_EditFrame() override;

    // Opens the target and the parts; false when the dialog cannot work on
    // the target (it then ends with Cancel as soon as it runs).
    bool isUsable() const { return m_usable; }
    int exec() override;

    int mode() const { return m_mode; }
    bool textPending() const { return m_textPending; }
    bool stampPending() const { return m_stampPending; }
    bool framePending() const { return m_framePending; }
    CCompositeLayer& layer() { return m_layer; }
    // The picture area as it is painted now.
    QImage renderPictureArea();
    // The text's centre in the picture area's coordinates.
    QPoint textCentre() const { return m_textCentre; }
    // The picture's top-left corner in the picture area.
    QPoint picturePosition() const;

    // The steps behind the buttons, for the keys and the tests.
    int ConfirmPending();
    void Undo();
    void BackToStart();
    void Finish();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    CQL_ListCtrl* makePartList(const QString& name, QFrame* frame);
    void readSettings();
    void writeTextSettings();
    void makeBackup();
    bool loadPartLists();
    bool loadBase();
    void startWork();

    void SelectMode(int mode);
    void CancelPending();
    void FullReset();
    void OnPartChosen(CQL_ListCtrl* list);
    void OnTextStart();
    void OnTextChanged();
    void takeTextFont();
    void OnFontButton();
    void OnColourMessage(int message, quint32 colour, int controlId);
    void OnHelp();
    void UpdateControls();

    bool hitsPicture(QPoint point);
    QRect pictureBox() const;
    void pointerPressed(QPoint point);
    void pointerMoved(QPoint point);
    void pointerReleased(QPoint point);
    TextLook textLook() const;
    QString text() const;
    CQL_ListCtrl* listOfKind(int kind) const;
    void showError(const char* caption, const char* text);

    CBQEffect& m_engine;
    SettingsFile m_settings;
    MessageSink* m_sink;
    std::unique_ptr<MessageSink> m_ownSink;
    CCompositeLayer m_layer;

    std::string m_targetPath;
    std::string m_basePath;
    std::string m_backupPath;
    std::string m_partsRoot;
    std::string m_editFolder;
    std::string m_resizeFolder;
    std::string m_fullSizeFolder;
    std::string m_manualPath;
    int m_sizeType = 0;
    bool m_manualEnabled = false;

    int m_mode = ModeNone;
    bool m_textPending = false;
    bool m_stampPending = false;
    bool m_framePending = false;
    int m_lastStamp = -1;
    int m_lastFrame = -1;
    bool m_dragging = false;
    std::optional<QPoint> m_stampDrag;
    QPoint m_textCentre;
    QFont m_textFont;
    int m_textStyle = QL_TEXT_PLAIN;
    bool m_firstStart = true;
    bool m_usable = false;
    bool m_partsListed = false;

    QFrame* m_pictureArea = nullptr;
    QLabel* m_strip = nullptr;
    QLabel* m_countLabel = nullptr;
    CImageButton* m_confirm = nullptr;
    QPushButton* m_textButton = nullptr;
    QLineEdit* m_textEdit = nullptr;
    QLineEdit* m_fontName = nullptr;
    QPushButton* m_fontButton = nullptr;
    QComboBox* m_styleList = nullptr;
    CColourPickerXP* m_textColour = nullptr;
    CColourPickerXP* m_shadowColour = nullptr;
    QFrame* m_stampFrame = nullptr;
    QFrame* m_frameFrame = nullptr;
    CQL_ListCtrl* m_stampList = nullptr;
    CQL_ListCtrl* m_frameList = nullptr;
    QPushButton* m_helpButton = nullptr;
    QPushButton* m_resetButton = nullptr;
    QPushButton* m_undoButton = nullptr;
    QPushButton* m_finishButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
