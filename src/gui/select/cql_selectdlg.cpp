/*
 * Keeps the folder tree and the thumbnail list in step with the folder model held by m_browse. The
 * constructor builds the widgets and starts a timer; OnTimer then has the model build its folders
 * and mirrors them as tree items. Each item carries a pointer to its folder, and m_treeItems leads
 * back from folder to item. A change of the current item runs OnSelChanged, which asks the model
 * for the folder's pictures, fills the list and posts messages to the wizard. Tree signals are
 * blocked where an update made here must not run these handlers again.
 */
#include "select/cql_selectdlg.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMimeData>
#include <QStyle>
#include <QTreeWidget>

#include "app/wizardmessage.h"
#include "controls/colorrefcolour.h"
#include "controls/ctransparentimage.h"
#include "controls/skins.h"
#include "platform/applocations.h"
#include "select/cql_listctrl.h"

namespace {

constexpr int kTreeTimer = 500;
constexpr int kEdgeStripPicture = 180;
constexpr int kEdgeStripHeight = 9;

// Places in pixels (a dialog unit is 7/4 pixel across, 3/2 down).
const QRect kTreeRect(5, 4, 196, 405);
const QRect kFrameRect(203, 9, 513, 394);
// The frame spans rows 9 to 402, so a top strip of nine rows from 1 reaches the frame's first row
// and the bottom strip starts on its last. kStripX lies two pixels inside the frame's left edge.
constexpr int kTopStripY = 1;
constexpr int kBottomStripY = 402;
constexpr int kStripX = 205;
// The load's progress stands this far inside the list's lower right corner
// (and left of its scroll bar).
constexpr int kProgressInset = 8;
constexpr int kScrollBarRoom = 16;

const QColor kPageColour(0xEE, 0xF1, 0xF4);
const QColor kLabelColour(0x48, 0x48, 0x48);

FolderItem* FolderOf(QTreeWidgetItem* item)
{
    // The folder's address is kept in the item as an integer. A null item, or one without that
    // data, gives null, and both tree handlers then return at once.
    return item ? reinterpret_cast<FolderItem*>(item->data(0, Qt::UserRole).value<quintptr>())
                : nullptr;
}

QIcon IconOf(const FolderItem& folder, const QStyle& style)
{
    const std::uint32_t flags = folder.data.flags;
    if (flags & FIF_DESKTOP)
        return style.standardIcon(QStyle::SP_DesktopIcon);
    // This pair has to be tested before FIF_MYCOMPUTER alone, or a network item would get the
    // computer icon.
    if ((flags & FIF_NETWORK) && (flags & FIF_MYCOMPUTER))
        return style.standardIcon(QStyle::SP_DriveNetIcon);
    if (flags & FIF_MYCOMPUTER)
        return style.standardIcon(QStyle::SP_ComputerIcon);
    if (flags & FIF_DRIVE) {
        return style.standardIcon(folder.data.attributes & ITEM_ATTR_REMOVABLE
                                      ? QStyle::SP_DriveFDIcon
                                      : QStyle::SP_DriveHDIcon);
    }
    return style.standardIcon(QStyle::SP_DirIcon);
}

}  // namespace

FolderLocations SelectionLocations(const AppLocations& locations)
{
    // The values are given by position, so their order has to follow FolderLocations.
    return {locations.desktopFolder,  locations.documentsFolder,
            locations.picturesFolder, locations.homeFolder,
            MountedVolumes,           locations.thumbnailsFolder};
}

// m_browse is declared before m_settings and is therefore built first, while settings still holds
// its value; only afterwards is settings moved into m_settings. With the declarations swapped, the
// model would be given a moved-from object.
CQL_SelectDlg::CQL_SelectDlg(CBQEffect& engine, FolderLocations locations, SettingsFile settings,
                             QWidget* parent)
    : CQLSelectionPage(
          {{Qt::Key_H, QL_KEY_HELP}, {Qt::Key_A, QL_KEY_SELECT_ALL}, {Qt::Key_N, QL_KEY_NEXT}},
          parent),
      m_browse(std::make_unique<CQL_BrowseFolder>(locations, settings, engine)),
      m_settings(std::move(settings))
{
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, kPageColour);
    setPalette(background);
    setFont(Skins::font());

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("Tree1"));
    m_tree->setGeometry(kTreeRect);
    m_tree->setHeaderHidden(true);
    m_frame = new QFrame(this);
    m_frame->setFrameShape(QFrame::Box);
    m_frame->setFrameShadow(QFrame::Sunken);
    m_frame->setGeometry(kFrameRect);
    m_list = new CQL_ListCtrl(m_settings, this);
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->SetThumbnailCache(locations.thumbnailsFolder);
    m_progress = new QLabel(this);
    m_progress->setObjectName(QStringLiteral("LoadProgress"));
    m_progress->setStyleSheet(QStringLiteral(
        "background: rgba(244, 246, 248, 220); color: #484848; border: 1px solid #8E97A3;"
        " padding: 2px 6px;"));
    m_progress->hide();
    m_top = new CTransparentImage(this);
    m_bottom = new CTransparentImage(this);

    connect(m_tree, &QTreeWidget::currentItemChanged, this, &CQL_SelectDlg::OnSelChanged);
    connect(m_tree, &QTreeWidget::itemExpanded, this, &CQL_SelectDlg::OnItemExpanding);
    connect(m_list, &CQL_ListCtrl::command, this, &CQL_SelectDlg::OnListCommand);
    // State 0 also takes the progress label away; the wizard is told of every state, 0 included.
    connect(m_list, &CQL_ListCtrl::listExpandState, this, [this](int state) {
        if (state == 0)
            m_progress->hide();
        WizardMessage::post(WM_QL_EXPAND_STATE, state);
    });
    connect(m_list, &CQL_ListCtrl::loadProgress, this, &CQL_SelectDlg::ShowLoadProgress);
    connect(&m_timer, &QTimer::timeout, this, &CQL_SelectDlg::OnTimer);
    setAcceptDrops(true);
    OnInitDialog();
}

CQL_SelectDlg::~CQL_SelectDlg()
{
    // Both calls need objects that go soon after: m_browse is destroyed with the members, and the
    // child widgets later still, by the QWidget destructor.
    m_list->StopExpansion();
    m_browse->SaveHistory();
}

void CQL_SelectDlg::OnInitDialog()
{
    m_thumbType = 1;
    m_thumbColor = 24;
    // Making a page writes these two values over whatever the settings held for them.
    m_settings.writeInt(Setting::ThumbnailType, m_thumbType);
    m_settings.writeInt(Setting::ThumbnailColor, m_thumbColor);

    QPalette treeColours = m_tree->palette();
    treeColours.setColor(QPalette::Text, Qt::black);
    treeColours.setColor(QPalette::Base, Qt::white);
    m_tree->setPalette(treeColours);
    m_tree->setRootIsDecorated(true);

    // The slow walk of the locations waits until the page has shown.
    m_timer.start(kTreeTimer);

    QPalette listColours = m_list->palette();
    listColours.setColor(QPalette::Base, MarginColour());
    listColours.setColor(QPalette::Text, kLabelColour);
    m_list->setPalette(listColours);
    m_list->setFont(Skins::font());
    m_list->ClearKind(LK_FOLDER);
    m_list->clear();
    m_list->SetFrameWnd(m_frame);
    m_list->setGridSize(QSize(122, 134));
    // OnTimer does nothing and drags are refused until this is set.
    m_initialized = 1;

    // The strip is asked for two pixels narrower than the frame on either side: 513 - 4 = 509.
    const QImage strip =
        Skins::picture(kEdgeStripPicture, QSize(m_frame->width() - 4, kEdgeStripHeight));
    for (auto [image, y] : {std::pair{m_top, kTopStripY}, {m_bottom, kBottomStripY}}) {
        image->setGeometry(kStripX, y, strip.width(), strip.height());
        image->setPicture(strip);
    }
    ShowEdgeStrips(true);
}

void CQL_SelectDlg::ShowEdgeStrips(bool show)
{
    m_top->setVisible(show);
    m_bottom->setVisible(show);
    if (show) {
        // The strips overlap the edges of the frame, so they have to be lifted above their sibling
        // widgets each time they are shown.
        m_top->raise();
        m_bottom->raise();
    }
}

void CQL_SelectDlg::ShowLoadProgress(int done, int total)
{
    // The second test drops a progress signal that arrives when the list is no longer expanding,
    // so that it can't bring the label back.
    if (done >= total || !m_list->IsExpanding()) {
        m_progress->hide();
        return;
    }
    m_progress->setText(QString::fromUtf8("サムネイルを作成しています　%1 ／ %2")
                            .arg(QLocale(QLocale::Japanese).toString(done),
                                 QLocale(QLocale::Japanese).toString(total)));
    // The label is placed by its right and lower edges, so its size has to fit the new text first.
    // For a label of 200 by 24 the position is 715 - 200 - 8 - 16 = 491 across and 402 - 24 - 8 =
    // 370 down.
    m_progress->adjustSize();
    const QRect frame = m_frame->geometry();
    m_progress->move(frame.right() - m_progress->width() - kProgressInset - kScrollBarRoom,
                     frame.bottom() - m_progress->height() - kProgressInset);
    m_progress->show();
    m_progress->raise();
}

void CQL_SelectDlg::OnTimer()
{
    if (!m_initialized)
        return;
    // The timer repeats, so it is stopped here to build the tree once. dragEnterEvent also takes a
    // running timer to mean that the tree isn't there yet.
    m_timer.stop();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FolderItem* selected = m_browse->BuildTree(m_withNetwork);
    {
        // Clearing the tree and expanding new items would otherwise run OnSelChanged and
        // OnItemExpanding while the tree is half built.
        const QSignalBlocker quiet(m_tree);
        m_tree->clear();
        m_treeItems.clear();
        AddTreeItem(nullptr, m_browse->root());
    }
    QApplication::restoreOverrideCursor();
    // The blocker's scope has ended, so setting the current item runs OnSelChanged, which loads
    // the first folder's pictures.
    if (QTreeWidgetItem* item = TreeItemOf(selected)) {
        m_tree->setCurrentItem(item);
        m_tree->scrollToItem(item);
    }
}

// Adds the item and, where the model has inserted them, its children;
// items the model expanded are shown expanded.
QTreeWidgetItem* CQL_SelectDlg::AddTreeItem(QTreeWidgetItem* parent, FolderItem* folder)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    item->setText(0, QString::fromStdString(folder->displayName));
    item->setIcon(0, IconOf(*folder, *style()));
    item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(folder)));
    m_treeItems.insert(folder, item);
    AddTreeChildren(item, folder);
    item->setExpanded(folder->expanded);
    return item;
}

void CQL_SelectDlg::AddTreeChildren(QTreeWidgetItem* item, FolderItem* folder)
{
    // A folder whose children haven't been inserted yet still gets its expand button, and pressing
    // it makes OnItemExpanding fetch them.
    item->setChildIndicatorPolicy(folder->hasExpandButton()
                                      ? QTreeWidgetItem::ShowIndicator
                                      : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    // An item's children are made in one go. Adding them again would double the rows and point
    // m_treeItems at the second set.
    if (item->childCount() > 0)
        return;
    for (const auto& child : folder->children)
        AddTreeItem(item, child.get());
}

QTreeWidgetItem* CQL_SelectDlg::TreeItemOf(FolderItem* folder) const
{
    return folder ? m_treeItems.value(folder, nullptr) : nullptr;
}

// The tree item of a folder the model has inserted, with the items of its
// ancestors' children made as they are needed.
QTreeWidgetItem* CQL_SelectDlg::EnsureTreeItem(FolderItem* folder)
{
    if (QTreeWidgetItem* item = TreeItemOf(folder))
        return item;
    // The climb ends here for a null folder, or for a topmost folder that has no item because the
    // tree isn't built.
    if (!folder || !folder->parent)
        return nullptr;
    // The recursion climbs to the nearest ancestor that has an item, then adds and expands on the
    // way back. If only A of A/B/C has one, A's children are made first, and B and C with them as
    // far as the model holds them.
    QTreeWidgetItem* parent = EnsureTreeItem(folder->parent);
    if (!parent)
        return nullptr;
    // The model already holds these folders, so expanding the parent must not run OnItemExpanding.
    const QSignalBlocker quiet(m_tree);
    AddTreeChildren(parent, folder->parent);
    parent->setExpanded(true);
    return TreeItemOf(folder);
}

void CQL_SelectDlg::dragEnterEvent(QDragEnterEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first address is tested here; dropEvent picks out the local files among them all.
    if (m_initialized && !m_timer.isActive() && !urls.isEmpty() && urls.first().isLocalFile())
        event->acceptProposedAction();
}

void CQL_SelectDlg::dropEvent(QDropEvent* event)
{
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    OpenDropped(paths);
}

// A dropped folder opens; dropped files open their folder (that of the
// first one) and are selected there.
void CQL_SelectDlg::OpenDropped(const QStringList& paths)
{
    // paths must not be empty; dropEvent returns before this call if it is.
    const QFileInfo first(paths.first());
    const QString folder = first.isDir() ? first.absoluteFilePath() : first.absolutePath();
    QTreeWidgetItem* item = EnsureTreeItem(m_browse->RevealFolder(folder.toStdString()));
    if (!item)
        return;
    // This runs OnSelChanged before it returns, so the loop below goes over the new folder's list.
    // If the folder was current already, no signal comes and the list stays as it was.
    m_tree->setCurrentItem(item);
    m_tree->scrollToItem(item);
    for (int i = 0; i < m_list->count(); ++i) {
        std::string path;
        m_list->GetItemPath(i, path);
        // Paths are compared as whole strings, with case, so a file spelled differently isn't
        // selected.
        if (paths.contains(QString::fromStdString(path)))
            m_list->item(i)->setSelected(true);
    }
}

void CQL_SelectDlg::OnItemExpanding(QTreeWidgetItem* item)
{
    FolderItem* folder = FolderOf(item);
    if (!folder)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The model has to insert the children first, since AddTreeChildren copies what the model
    // holds.
    m_browse->OnItemExpanding(folder);
    // AddTreeItem may expand items below this one, which would otherwise call this handler again.
    const QSignalBlocker quiet(m_tree);
    AddTreeChildren(item, folder);
    QApplication::restoreOverrideCursor();
}

void CQL_SelectDlg::OnSelChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    FolderItem* folder = FolderOf(current);
    if (!folder)
        return;
    // The thumbnail run for the old folder is ended before its items are cleared from the list.
    m_list->StopExpansion();
    // The model may refuse the change. The list is cleared and the wizard told in either case.
    const bool allowed = m_browse->OnSelChanging(folder);
    m_list->ClearAll();
    WizardMessage::post(WM_QL_FOLDER_CHANGING);
    if (!allowed) {
        // Going back to the previous item must not count as another change of folder.
        const QSignalBlocker quiet(m_tree);
        m_tree->setCurrentItem(previous);
        return;
    }
    m_browse->OnSelChanged(folder);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int found = m_browse->LoadFolderImages(folder);
    QApplication::restoreOverrideCursor();
    // For any result but 1 the list stays empty.
    if (found != 1)
        return;
    const std::vector<CImgFileInf> pictures = m_browse->GetFolderImages();
    // The strips are hidden while the list fills, and showing them again also raises them.
    ShowEdgeStrips(false);
    m_list->LoadFolder(pictures);
    if (m_initialized)
        ShowEdgeStrips(true);
}

void CQL_SelectDlg::OnListCommand(int id, int)
{
    switch (id) {
        case ID_QL_ITEM_OPEN:
            WizardMessage::post(WM_QL_ITEM_OPEN);
            break;
        case ID_QL_REDRAW_LIST:
            // The items are painted on the viewport, and repaint draws at once instead of waiting
            // for the event loop.
            m_list->viewport()->repaint();
            break;
        default:
            break;
    }
}

int CQL_SelectDlg::pictureCount() const
{
    // This count comes from the model, whereas the selection and the paths below are asked of the
    // list.
    return m_browse->GetImageCount();
}

int CQL_SelectDlg::selectedCount() const
{
    return m_list->GetSelectedCount();
}

int CQL_SelectDlg::nextSelected(int index) const
{
    return m_list->GetNextSelected(index);
}

bool CQL_SelectDlg::picturePath(int index, std::string& path) const
{
    return m_list->GetItemPath(index, path) == 1;
}

void CQL_SelectDlg::selectAll(bool select)
{
    m_list->SelectAll(select);
}

void CQL_SelectDlg::clearFocusMarks()
{
    m_list->ClearFocus();
}

void CQL_SelectDlg::holdThumbnails(bool hold)
{
    m_list->SuspendExpansion(hold);
}

void CQL_SelectDlg::StopExpansion()
{
    m_list->StopExpansion();
}

void CQL_SelectDlg::ClearList()
{
    if (m_list)
        m_list->ClearAll();
}
