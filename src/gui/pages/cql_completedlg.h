#pragma once

// The last page: the picture telling the user that the pictures were saved
// and how they reach the navigation unit, with what the save wrote and
// where. After a save onto a card it offers to take the card out safely;
// after any save, to open the folder in the desktop's file manager. H opens
// the manual, B goes back.

#include <functional>

#include "app/cqlpage.h"
#include "app/savesummary.h"

class CardService;
class CTransparentImage;
class QLabel;
class QPushButton;

class CQL_CompleteDlg : public CQLPage {
    Q_OBJECT

public:
    // lastSave: what the last save wrote (without it the page shows its
    // general message alone); cards: the mount service that takes a card
    // out (none: the page says it cannot).
    explicit CQL_CompleteDlg(std::function<SaveSummary()> lastSave = {},
                             CardService* cards = nullptr, QWidget* parent = nullptr);

    // The wizard shows the page after a save: its summary is shown.
    void enterPage() override;

    const CTransparentImage* picture() const { return m_picture; }
    const QLabel* summary() const { return m_summary; }
    QPushButton* openFolderButton() const { return m_openFolder; }
    QPushButton* ejectButton() const { return m_eject; }
    const QLabel* ejectState() const { return m_ejectState; }

private:
    void ShowSummary();
    void ShowEjectState(const QString& text);
    void OnOpenFolder();
    void OnEject();

    std::function<SaveSummary()> m_lastSave;
    CardService* m_cards;
    SaveSummary m_shown;
    CTransparentImage* m_picture;
    QLabel* m_summary;
    QLabel* m_ejectState;
    QPushButton* m_openFolder;
    QPushButton* m_eject;
};
