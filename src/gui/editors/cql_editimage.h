#pragma once

// The image edit dialog: edits the picture file named by SelectFileName in
// place. The picture is shown one screen pixel per picture pixel on the
// canvas laid over the picture frame, so the size controls change the
// picture's own size. Its rules are EditImageFlow's: the dialog shows the
// flow's controls and forwards what the user does. "編集完了" ends with OK,
// "キャンセル" and closing with Cancel.

#include <QTimer>
#include <memory>
#include <string>

#include "controls/cresizedialog.h"
#include "editors/editimageflow.h"
#include "editors/editimageview.h"
#include "platform/qtmessagesink.h"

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

class CQL_EditImage : public CResizeDialog, private EditImageView {
    Q_OBJECT

public:
    // sink shows the dialog's messages; none: message boxes over the dialog.
    CQL_EditImage(CBQEffect& engine, const SettingsFile& settings, MessageSink* sink = nullptr,
                  QWidget* parent = nullptr);
    ~CQL_EditImage() override;

    const EditImageFlow& flow() const { return *m_flow; }
    CImageEdit* canvas() const { return m_canvas; }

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
    void layCanvas();
    EditTone sliderTone() const;
    void OnColourMessage(int message, quint32 colour, int controlId);
    void OnCanvasNotify(int controlId, int code);

    void showControls(const EditImageControls& controls) override;
    EditSize pictureFrame() const override;
    void startResizeTimer(int ms) override;
    void stopResizeTimer() override;
    void showWaitCursor(bool wait) override;
    void holdUpdates(bool hold) override;
    bool openManual(const std::string& path) override;

    QtMessageSink m_boxes;
    QTimer m_resizeTimer;
    std::unique_ptr<EditImageFlow> m_flow;

    CImageEdit* m_canvas;
    QFrame* m_frame1111;
    CTransSlider* m_slider1146;
    CTransSlider* m_slider1128;
    CTransSlider* m_slider1129;
    CImageButton* m_button1112;
    QPushButton* m_button1113;
    QPushButton* m_button1126;
    QPushButton* m_button1127;
    CImageButton* m_toolButtons[EditImageFlow::ToolCount] = {};
    QComboBox* m_combo1140;
    CColourPickerXP* m_picker1141;
    QPushButton* m_button1106;
    QPushButton* m_button1108;
};
