#pragma once

// The screen preview page: the converted pictures one at a time inside a
// mock-up of the unit's screen, with "< 前画像" and "次画像 >" to step
// through them and, for user wallpapers, "表示切替" to change between the
// audio screens A and B. What it shows is SceneryPreview's to decide; the
// page shows it each time the wizard shows the page.

#include <functional>

#include "app/cqlpage.h"
#include "pages/scenerypreview.h"

class CBQEffect;
class CHoverButton;
class CTransparentImage;
class QLabel;
class QPushButton;
class SettingsFile;

class CQL_SceneryDlg : public CQLPage {
    Q_OBJECT

public:
    // convertedCount: the number of pictures the last conversion run
    // converted, asked at every refresh.
    CQL_SceneryDlg(CBQEffect& engine, const SettingsFile& settings,
                   std::function<int()> convertedCount, QWidget* parent = nullptr);

    void enterPage() override { Refresh(); }

    int screenMode() const { return m_preview.screenMode(); }
    QPushButton* switchButton() const { return m_button1302; }
    QPushButton* previousButton() const { return m_button1227; }
    QPushButton* nextButton() const { return m_button1228; }
    QLabel* positionLabel() const { return m_text1225; }
    QLabel* mockUp() const { return m_picture1226; }
    CTransparentImage* titleStrip() const { return m_title1233; }

private:
    void Refresh();
    void ShowMockUp(const std::string& previewFile);
    void OnPrevious();
    void OnNext();
    void OnSwitch();
    void OnScreenC();

    CBQEffect& m_engine;
    std::function<int()> m_convertedCount;
    SceneryPreview m_preview;
    CTransparentImage* m_background1220;
    CTransparentImage* m_title1233;
    CTransparentImage* m_strip1234;
    QLabel* m_picture1226;
    QLabel* m_text1224;
    QLabel* m_text1225;
    QPushButton* m_button1302;
    QPushButton* m_button1227;
    QPushButton* m_button1228;
    QPushButton* m_button1229;
    CHoverButton* m_button1230;
    CHoverButton* m_button1231;
    int m_titlePicture = 0;
};
