#pragma once

// The image compose dialog: the window of ComposeFlow, which holds its
// rules. The dialog shows the flow's state and forwards what the user does:
// the parts chosen from its lists, the text typed and styled, the pointer
// over the picture area and the buttons "パーツの合成を確定する",
// "１段階戻す", "元画像に戻す", "合成完了" (ends with OK once the picture is
// written) and "キャンセル" (ends with Cancel, writing nothing). It draws
// the text with the font the settings name.

#include <QDialog>
#include <QFont>
#include <QPoint>
#include <memory>

#include "app/settingsfile.h"
#include "editors/composeflow.h"

class CColourPickerXP;
class ComposeArea;
class CImageButton;
class CQL_ListCtrl;
class MessageSink;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
struct TextLook;

class CQL_EditFrame : public QDialog, private ComposeFlowView {
    Q_OBJECT

public:
    // The messages are shown through sink (message boxes when null).
    CQL_EditFrame(CBQEffect& engine, SettingsFile settings, QWidget* parent = nullptr,
                  MessageSink* sink = nullptr);
    ~CQL_EditFrame() override;

    bool isUsable() const { return m_flow.isUsable(); }
    int exec() override;

    ComposeFlow& flow() { return m_flow; }
    // The picture area as it is painted now.
    QImage renderPictureArea();
    // The text's centre in the picture area's coordinates.
    QPoint textCentre() const;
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
    // ComposeFlowView
    int showParts(int kind, const std::vector<CImgFileInf>& records) override;
    void showState() override;
    void showPartsAnew() override;
    void repaintPicture() override;
    void showWaitCursor(bool wait) override;
    bool burnText(Dib& picture, const std::string& text, int style, ComposePoint centre) override;
    bool openManual(const std::string& path) override;

    void buildControls();
    void connectControls();
    CQL_ListCtrl* makePartList(const QString& name, QFrame* frame, int kind);
    void takeTextFont();
    void OnFontButton();
    void OnPartCommand(int kind, int id, int item);
    // Forwards a step to the flow and shows the state it leaves.
    template <typename Step>
    void forward(Step step);
    void UpdateControls();
    void showChosenPart(CQL_ListCtrl* list, int kind);
    TextLook textLook(int style) const;
    CQL_ListCtrl* listOfKind(int kind) const;

    std::unique_ptr<MessageSink> m_ownSink;
    ComposeFlow m_flow;
    QFont m_textFont;
    // While the dialog fills or moves its lists itself, their reports are
    // the flow's own steps coming back.
    bool m_showingParts = false;

    ComposeArea* m_pictureArea = nullptr;
    QLabel* m_countLabel = nullptr;
    CImageButton* m_confirm = nullptr;
    QPushButton* m_textButton = nullptr;
    QLineEdit* m_textEdit = nullptr;
    QLineEdit* m_fontName = nullptr;
    QPushButton* m_fontButton = nullptr;
    QComboBox* m_styleList = nullptr;
    CColourPickerXP* m_textColour = nullptr;
    CColourPickerXP* m_shadowColour = nullptr;
    CQL_ListCtrl* m_stampList = nullptr;
    CQL_ListCtrl* m_frameList = nullptr;
    QPushButton* m_helpButton = nullptr;
    QPushButton* m_resetButton = nullptr;
    QPushButton* m_undoButton = nullptr;
    QPushButton* m_finishButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
