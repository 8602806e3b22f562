#pragma once

// Page 0 of the wizard: the folder tree on the left, the thumbnails of the
// chosen folder on the right. The user picks one or more pictures; the
// wizard reads the picks when Next is pressed.

#include <QHash>
#include <QTimer>
#include <memory>

#include "app/cqlselectionpage.h"
#include "select/cql_browsefolder.h"

class CBQEffect;
class CQL_ListCtrl;
struct AppLocations;
class CTransparentImage;
class QFrame;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// The places the folder tree starts from, for the user of locations.
FolderLocations SelectionLocations(const AppLocations& locations);

class CQL_SelectDlg : public CQLSelectionPage {
    Q_OBJECT

public:
    CQL_SelectDlg(CBQEffect& engine, FolderLocations locations, SettingsFile settings,
                  QWidget* parent = nullptr);
    ~CQL_SelectDlg() override;

    int pictureCount() const override;
    int selectedCount() const override;
    int nextSelected(int index) const override;
    bool picturePath(int index, std::string& path) const override;
    void selectAll(bool select) override;
    void clearFocusMarks() override;
    void holdThumbnails(bool hold) override;
    void StopExpansion();
    void ClearList();
    // Walks the locations into the tree now rather than at the page's timer
    // shortly after it is made.
    void ShowFolderTree() { OnTimer(); }

    QTreeWidget* tree() const { return m_tree; }
    CQL_ListCtrl* list() const { return m_list; }
    QLabel* loadProgress() const { return m_progress; }

protected:
    // Photos or a folder dragged from the file manager: the folder opens in
    // the tree and the dropped pictures are selected.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void OnInitDialog();
    void OpenDropped(const QStringList& paths);
    QTreeWidgetItem* EnsureTreeItem(FolderItem* folder);
    void OnTimer();
    void OnSelChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void OnItemExpanding(QTreeWidgetItem* item);
    void OnListCommand(int id, int item);
    void ShowEdgeStrips(bool show);
    // While a folder's thumbnails are made: how many of how many are done.
    void ShowLoadProgress(int done, int total);

    // The tree widget's items mirror the model's.
    QTreeWidgetItem* AddTreeItem(QTreeWidgetItem* parent, FolderItem* folder);
    void AddTreeChildren(QTreeWidgetItem* item, FolderItem* folder);
    QTreeWidgetItem* TreeItemOf(FolderItem* folder) const;

    QTreeWidget* m_tree = nullptr;
    CQL_ListCtrl* m_list = nullptr;
    CTransparentImage* m_top = nullptr;
    CTransparentImage* m_bottom = nullptr;
    QFrame* m_frame = nullptr;
    QLabel* m_progress = nullptr;
    std::unique_ptr<CQL_BrowseFolder> m_browse;
    int m_withNetwork = 1;
    int m_initialized = 0;
    int m_thumbType = 1;
    int m_thumbColor = 24;
    SettingsFile m_settings;
    QTimer m_timer;
    QHash<FolderItem*, QTreeWidgetItem*> m_treeItems;
};
