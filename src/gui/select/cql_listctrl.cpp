/*
 * Fills an icon list from the records of one kind at a time and turns mouse and selection changes
 * into command() signals. LoadFolder stops the old run, resets the per-item arrays, then starts
 * the worker; its results come back as posted events through customEvent, are checked by run
 * number in IsCurrent, and land in m_thumbnails for the delegate to draw. Scrolling and resizing
 * go through UpdateView, which moves the schedule's window, drops pictures and may start another
 * run. The other kinds load whole with a Load call and appear with the matching Show call. m_kind
 * decides which records an index refers to, and m_current holds the chosen item.
 */
#include "select/cql_listctrl.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <cmath>

#include "controls/skins.h"
#include "imaging/cbqeffect.h"
#include "select/cql_listitemdelegate.h"
#include "select/thumbnailhandover.h"
#include "util/fileutil.h"
#include "util/pathutil.h"

namespace {

// Milliseconds between two looks of OnWatchTimer at the worker.
constexpr int kWatchInterval = 500;
// The picture of a thumbnail whose photo cannot be read.
constexpr int kUnreadablePicture = 181;
// The thumbnails held around the view: about this many bytes of them, and
// at least two screens' worth on either side.
constexpr std::int64_t kKeptThumbnailBytes = 48 * 1024 * 1024;
QString FromUtf8(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string FileNameOf(const std::string& path)
{
    return path.substr(PathFileName(path));
}

// Kinds 1-3 are labelled without their extension; a folder's items keep theirs.
std::string BaseNameOf(const std::string& path)
{
    std::string name = FileNameOf(path);
    PathRemoveExtension(name);
    return name;
}

}  // namespace

// The worker is built from m_settings, since the parameter has been moved from by then; this
// relies on m_settings being declared before m_worker.
CQL_ListCtrl::CQL_ListCtrl(SettingsFile settings, QWidget* parent)
    : QListWidget(parent),
      m_settings(std::move(settings)),
      m_worker(std::make_unique<CQL_ImageExpandTH>(m_settings)),
      m_handOver(std::make_shared<ThumbnailHandOver>(this)),
      m_keptBytes(kKeptThumbnailBytes)
{
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // VisibleItems turns scroll offsets into rows with this size, and the delegate lays its box
    // and label out in it, so the three have to agree.
    setGridSize(QSize(122, 134));
    setItemDelegate(new CQL_ListItemDelegate(this));
    setFrameShape(QFrame::NoFrame);
    connect(this, &QListWidget::itemSelectionChanged, this, &CQL_ListCtrl::OnItemChanged);
    connect(&m_watch, &QTimer::timeout, this, &CQL_ListCtrl::OnWatchTimer);
    // A scroll moves the window of thumbnails that are made and held.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CQL_ListCtrl::UpdateView);
}

void CQL_ListCtrl::SetThumbnailCache(const std::string& root)
{
    m_worker->SetThumbnailCache(ThumbnailCache(root));
}

// The hand-over points at this list and is shared with the worker, so it is detached before
// anything else is taken down.
CQL_ListCtrl::~CQL_ListCtrl()
{
    m_handOver->Detach();
    m_worker->Stop();
    ClearAll();
    m_watch.stop();
}

QSize CQL_ListCtrl::ThumbnailSize(int kind)
{
    switch (kind) {
        case LK_FOLDER:
            return {96, 96};
        case LK_PREVIEW:
            return {144, 80};
        default:
            return {92, 48};
    }
}

// A kind outside 0 to 3 throws std::out_of_range, a negative one too, as the cast makes it huge.
std::vector<CImgFileInf>& CQL_ListCtrl::records(int kind)
{
    return m_records.at(static_cast<std::size_t>(kind));
}

const std::vector<CImgFileInf>& CQL_ListCtrl::records(int kind) const
{
    return m_records.at(static_cast<std::size_t>(kind));
}

// The signal is emitted from the event loop, after the caller has finished changing its state.
// With the list as context object, a call still queued when the list is destroyed is dropped.
void CQL_ListCtrl::postExpandState(int state)
{
    QMetaObject::invokeMethod(
        this, [this, state] { emit listExpandState(state); }, Qt::QueuedConnection);
}

int CQL_ListCtrl::LoadFolder(const std::vector<CImgFileInf>& folderRecords)
{
    // Ends the old load first: its state 0 is queued ahead of the 1 below. It also sets m_stopped,
    // which keeps UpdateView from acting if clearing or filling the items moves the scroll bar
    // while the arrays and the schedule do not match them yet.
    StopExpansion();
    postExpandState(1);

    m_kind = LK_FOLDER;
    // ShowKind may have left the list in single selection.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    ClearKind(LK_FOLDER);
    clear();
    m_current = -1;
    m_placeholder = ThumbnailHandOver::SeeThroughMargin(Skins::picture(Skins::placeholderId()));
    m_unreadablePicture = ThumbnailHandOver::SeeThroughMargin(Skins::picture(kUnreadablePicture));

    m_firstThumbnail = true;
    QStringList names;
    names.reserve(static_cast<qsizetype>(folderRecords.size()));
    for (const CImgFileInf& record : folderRecords)
        names.append(FromUtf8(FileNameOf(record.GetPath())));
    addItems(names);
    records(LK_FOLDER) = folderRecords;
    // Thumbnails and unreadable marks have one slot per record, in item order, so an item's row
    // indexes all three.
    m_thumbnails.assign(folderRecords.size(), QImage());
    m_unreadable.assign(folderRecords.size(), false);
    m_schedule = std::make_shared<ThumbnailSchedule>(static_cast<int>(folderRecords.size()));
    // One less than the pictures still to do: 10 records start at 9, and after 4 are done it is 10
    // - 4 - 1 = 5. It reaches -1, the value for nothing pending, when all are done, and starts
    // there for an empty folder.
    m_pendingCount = static_cast<int>(folderRecords.size()) - 1;
    m_stopped = false;
    m_loading = true;
    // StartWorker raises m_run before using it, so this is the number the next start gets. Reports
    // with a lower number belong to an earlier folder.
    m_folderRun = m_run + 1;
    // The schedule learns what is in view before the worker starts below, so the first pictures
    // made can be those at the top.
    scrollToTop();
    UpdateView();
    StartWorker();
    ReportProgress();
    if (!m_watch.isActive())
        m_watch.start(kWatchInterval);
    return 1;
}

// Each start takes a new run number but keeps the folder's schedule, which carries over what has
// been done. The pixel ratio is rounded up, so a 1.25 screen gets thumbnails made for 2.
void CQL_ListCtrl::StartWorker()
{
    m_worker->Start(m_handOver, records(LK_FOLDER), ++m_run,
                    static_cast<int>(std::ceil(devicePixelRatioF())), m_schedule);
}

// The worker is stopped before its posted thumbnails are removed, so that results it had already
// queued go too. A queued end-of-run event stays; OnExpandDone sorts it out by its run number.
// State 0 is posted only if a load was on, so calling this twice reports one end.
int CQL_ListCtrl::StopExpansion()
{
    m_worker->Stop();
    for (const QEvent::Type type :
         {ThumbReadyEvent::eventType(), ThumbUnreadableEvent::eventType()})
        QCoreApplication::removePostedEvents(this, type);
    m_pendingCount = -1;
    m_stopped = true;
    if (m_loading) {
        m_loading = false;
        postExpandState(0);
    }
    return 1;
}

void CQL_ListCtrl::SuspendExpansion(bool suspend)
{
    if (suspend)
        m_worker->Suspend();
    else
        m_worker->Restart();
}

// Computed from the grid, not by asking the view for each item, so the cost does not depend on the
// size of the folder. It counts on rows being filled from left to right with as many whole cells
// as fit.
std::pair<int, int> CQL_ListCtrl::VisibleItems() const
{
    const QSize grid = gridSize();
    if (m_kind != LK_FOLDER || count() == 0 || grid.width() <= 0 || grid.height() <= 0)
        return {0, -1};
    const int columns = std::max(1, viewport()->width() / grid.width());
    const int offset = std::max(0, verticalOffset());
    const int top = offset / grid.height();
    // The last pixel row in view decides: at offset 0 and height 268 it is 267 / 134 = 1, so a row
    // that would begin exactly at the lower edge is not counted.
    const int bottom = (offset + std::max(viewport()->height(), 1) - 1) / grid.height();
    // A viewport 500 wide and 400 high at offset 300 has 4 columns and rows 2 to 5, so items 8 to
    // 23; with only 10 items the range is cut to 8 to 9.
    return {std::min(top * columns, count()), std::min((bottom + 1) * columns, count()) - 1};
}

void CQL_ListCtrl::UpdateView()
{
    if (m_kind != LK_FOLDER || !m_schedule || m_stopped)
        return;
    const auto [first, last] = VisibleItems();
    const int box =
        ThumbnailSize(LK_FOLDER).width() * static_cast<int>(std::ceil(devicePixelRatioF()));
    // Items to hold on either side of the view, at 4 bytes a pixel. With 48 MiB and a ratio of 1,
    // a thumbnail takes 96 * 96 * 4 = 36864 bytes, 1365 fit, and half is 682; at a ratio of 2 it
    // is 170. The next call raises this to twice the number of items in view if that is more.
    const auto kept = static_cast<int>(m_keptBytes / (std::int64_t{box} * box * 4) / 2);
    const ThumbnailSchedule::ViewChange change =
        m_schedule->setView(first, last, std::max(kept, 2 * (last - first + 1)));
    for (const int index : change.released)
        m_thumbnails[static_cast<std::size_t>(index)] = QImage();
    // This run belongs to the same folder: m_folderRun stays, so thumbnails still arriving from
    // the run before are accepted as well.
    if (change.reopened)
        StartWorker();
}

int CQL_ListCtrl::LoadedCount() const
{
    return m_schedule ? m_schedule->attempted() : 0;
}

bool CQL_ListCtrl::HasThumbnail(int index) const
{
    return m_kind == LK_FOLDER && index >= 0 &&
           static_cast<std::size_t>(index) < m_thumbnails.size() &&
           !m_thumbnails[static_cast<std::size_t>(index)].isNull();
}

bool CQL_ListCtrl::IsUnreadable(int index) const
{
    return m_kind == LK_FOLDER && index >= 0 &&
           static_cast<std::size_t>(index) < m_unreadable.size() &&
           m_unreadable[static_cast<std::size_t>(index)];
}

void CQL_ListCtrl::ReportProgress()
{
    if (m_loading)
        emit loadProgress(LoadedCount(), count());
}

void CQL_ListCtrl::ClearAll()
{
    clear();
    for (int kind : {LK_STAMP, LK_FRAME, LK_PREVIEW, LK_FOLDER})
        ClearKind(kind);
}

// Drops pictures and records but leaves the items in the list; a kind out of range is ignored.
void CQL_ListCtrl::ClearKind(int kind)
{
    if (kind < LK_FOLDER || kind > LK_FRAME)
        return;
    m_pictures.at(static_cast<std::size_t>(kind)).clear();
    records(kind).clear();
    if (kind == LK_FOLDER) {
        m_thumbnails.clear();
        m_unreadable.clear();
    }
}

void CQL_ListCtrl::customEvent(QEvent* event)
{
    if (event->type() == ThumbReadyEvent::eventType()) {
        const auto* ready = static_cast<ThumbReadyEvent*>(event);
        OnThumbReady(ready->run, ready->index, ready->thumbnail);
    } else if (event->type() == ThumbUnreadableEvent::eventType()) {
        const auto* unreadable = static_cast<ThumbUnreadableEvent*>(event);
        OnThumbUnreadable(unreadable->run, unreadable->index);
    } else if (event->type() == ExpandDoneEvent::eventType()) {
        OnExpandDone(static_cast<ExpandDoneEvent*>(event)->run);
    } else {
        QListWidget::customEvent(event);
    }
}

// Accepts the whole span of runs started for this folder. If it began with run 5 and scrolling led
// to runs 6 and 7, a late thumbnail of run 5 is still right, while one of run 4 would put another
// folder's picture at this index. The kind is checked because ShowKind does not stop the worker.
bool CQL_ListCtrl::IsCurrent(int run, int index) const
{
    return !m_stopped && run >= m_folderRun && run <= m_run && m_kind == LK_FOLDER && index >= 0 &&
           index < count() && static_cast<std::size_t>(index) < m_thumbnails.size();
}

void CQL_ListCtrl::OnThumbReady(int run, int index, const QImage& thumbnail)
{
    if (!IsCurrent(run, index))
        return;
    m_firstThumbnail = false;
    if (m_loading)
        m_pendingCount = count() - LoadedCount() - 1;
    // Progress is reported before the schedule is asked, so a picture that has left the window
    // meanwhile still counts as done.
    ReportProgress();
    if (!m_schedule->takes(index))
        return;
    // Made at the screen's density: drawn at the box's size in device pixels.
    QImage picture = thumbnail;
    // The ratio comes from the picture itself: 192 pixels across for a box of 96 gives 2, so it is
    // drawn 96 wide whatever the screen's exact scale is.
    picture.setDevicePixelRatio(static_cast<qreal>(picture.width()) /
                                ThumbnailSize(LK_FOLDER).width());
    m_thumbnails[static_cast<std::size_t>(index)] = picture;
    DrawItems(index);
    emit thumbnailShown(index);
}

void CQL_ListCtrl::OnThumbUnreadable(int run, int index)
{
    if (!IsCurrent(run, index))
        return;
    if (m_loading)
        m_pendingCount = count() - LoadedCount() - 1;
    ReportProgress();
    // UpdateView does not reset this mark when it releases thumbnails; it lasts until the folder's
    // records are cleared or replaced.
    m_unreadable[static_cast<std::size_t>(index)] = true;
    item(index)->setToolTip(QString::fromUtf8("この画像は読み込めません。"));
    DrawItems(index);
}

// The end of an earlier run changes nothing: the run now on reports its
// own end. The folder's load is over at the end of its first run; later
// runs only make again what came back into view.
void CQL_ListCtrl::OnExpandDone(int run)
{
    if (run != m_run)
        return;
    m_worker->ReleaseWorker();
    if (!m_loading)
        return;
    // Has to come before m_loading is cleared, as ReportProgress is silent once the load is over.
    ReportProgress();
    m_loading = false;
    m_pendingCount = -1;
    postExpandState(0);
}

// Polls until the worker has ended, then releases it and stops itself. LoadFolder starts the timer
// again; runs started from UpdateView do not, and are released in OnExpandDone.
void CQL_ListCtrl::OnWatchTimer()
{
    if (m_worker->IsRunning(0))
        return;
    m_watch.stop();
    m_worker->ReleaseWorker();
}

// Picture and record are added together, after the null check, so both lists stay the same length
// and index i means the same file in each.
int CQL_ListCtrl::LoadKindImages(int kind, const std::vector<CImgFileInf>& kindRecords)
{
    ClearKind(kind);
    for (const CImgFileInf& record : kindRecords) {
        const QImage picture(FromUtf8(record.GetPath()), "BMP");
        if (picture.isNull())
            return 0;
        m_pictures.at(static_cast<std::size_t>(kind))
            .append(ThumbnailHandOver::SeeThroughMargin(picture));
        records(kind).push_back(record);
    }
    return 1;
}

int CQL_ListCtrl::LoadPreviewImages(const std::vector<CImgFileInf>& kindRecords)
{
    return LoadKindImages(LK_PREVIEW, kindRecords);
}

int CQL_ListCtrl::LoadStampImages(const std::vector<CImgFileInf>& kindRecords)
{
    return LoadKindImages(LK_STAMP, kindRecords);
}

int CQL_ListCtrl::LoadFrameImages(const std::vector<CImgFileInf>& kindRecords)
{
    return LoadKindImages(LK_FRAME, kindRecords);
}

// m_current is left as it was; the callers set it afterwards.
int CQL_ListCtrl::ShowKind(int kind)
{
    clear();
    m_kind = kind;
    setSelectionMode(QAbstractItemView::SingleSelection);
    const std::vector<CImgFileInf>& kindRecords = records(kind);
    for (std::size_t i = 0; i < kindRecords.size(); ++i) {
        auto* item = new QListWidgetItem(FromUtf8(BaseNameOf(kindRecords[i].GetPath())));
        // The index into m_pictures, which ItemPicture reads back.
        item->setData(Qt::UserRole, static_cast<int>(i));
        addItem(item);
    }
    return 1;
}

// Goes back to the stored choice if FormerNo is not 0, else to the first picture, which is then
// stored. The stored value can be -1, written by OnClick for a click on empty space, and then no
// item is chosen.
int CQL_ListCtrl::ShowPreviews()
{
    ShowKind(LK_PREVIEW);
    if (m_settings.readInt(Setting::FormerNo) != 0) {
        m_current = m_settings.readInt(Setting::SelectedImage);
    } else {
        m_current = 0;
        m_settings.writeInt(Setting::SelectedImage, 0);
    }
    if (m_current >= 0 && m_current < count())
        setCurrentRow(m_current);
    return 1;
}

int CQL_ListCtrl::ShowFrames()
{
    return ShowParts(LK_FRAME);
}

int CQL_ListCtrl::ShowStamps()
{
    return ShowParts(LK_STAMP);
}

// The compose dialog's parts open with the first one chosen.
int CQL_ListCtrl::ShowParts(int kind)
{
    ShowKind(kind);
    m_current = 0;
    if (count() > 0)
        setCurrentRow(0);
    return 1;
}

bool CQL_ListCtrl::SelectAll(bool select)
{
    // With no current item, FirstSelected(true) finds nothing, so OnItemChanged leaves m_current
    // alone while the selection changes.
    ClearFocus();
    if (select)
        selectAll();
    else
        clearSelection();
    return true;
}

int CQL_ListCtrl::ClearFocus()
{
    // NoUpdate moves the current index without touching the selection.
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    return count();
}

int CQL_ListCtrl::GetSelectedCount() const
{
    int selected = 0;
    for (int i = GetNextSelected(-1); i != -1; i = GetNextSelected(i))
        ++selected;
    return selected;
}

int CQL_ListCtrl::GetNextSelected(int index) const
{
    for (int i = std::max(index + 1, 0); i < count(); ++i) {
        if (item(i)->isSelected())
            return i;
    }
    return -1;
}

int CQL_ListCtrl::GetItemPath(int index, std::string& path) const
{
    path.clear();
    if (index < 0 || m_kind < LK_FOLDER || m_kind > LK_FRAME)
        return 0;
    const std::vector<CImgFileInf>& kindRecords = records(m_kind);
    if (static_cast<std::size_t>(index) >= kindRecords.size())
        return 0;
    path = kindRecords[static_cast<std::size_t>(index)].GetPath();
    return 1;
}

// For previews the stored setting wins over m_current and is copied into it. If it holds -1, the
// path stays empty and -1 is returned.
int CQL_ListCtrl::GetCurrentPath(std::string& path)
{
    path.clear();
    if (m_current < 0)
        return m_current;
    if (m_kind == LK_PREVIEW)
        m_current = m_settings.readInt(Setting::SelectedImage);
    GetItemPath(m_current, path);
    return m_current;
}

// Switches only which records and pictures the indexes refer to; the items are not refilled.
// Folder and preview are ignored here.
void CQL_ListCtrl::SetKind(int kind)
{
    if (kind == LK_STAMP || kind == LK_FRAME)
        m_kind = kind;
}

void CQL_ListCtrl::SetFrameWnd(QWidget* frame)
{
    if (m_frame)
        m_frame->removeEventFilter(this);
    m_frame = frame;
    if (m_frame)
        m_frame->installEventFilter(this);
    placeInFrame();
}

// The frame's geometry is in its parent's coordinates and is used unchanged, so the list needs the
// same parent as the frame. A frame of 300 x 200 at (10, 10) gives a list of 296 x 196 at (12,
// 12).
void CQL_ListCtrl::placeInFrame()
{
    if (m_frame)
        setGeometry(m_frame->geometry().adjusted(2, 2, -2, -2));
    else if (parentWidget())
        setGeometry(parentWidget()->rect());
    show();
}

bool CQL_ListCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_frame && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeInFrame();
    // The frame's events are only watched; the base class decides whether they go on.
    return QListWidget::eventFilter(watched, event);
}

void CQL_ListCtrl::resizeEvent(QResizeEvent* event)
{
    // The base class goes first, so that UpdateView works with the new layout.
    QListWidget::resizeEvent(event);
    horizontalScrollBar()->hide();
    UpdateView();
}

// More than a repaint: for previews, redrawing the selected current item also stores it as the
// chosen image. Callers passing an m_current of -1 repaint everything.
void CQL_ListCtrl::DrawItems(int index)
{
    if (index < 0) {
        viewport()->update();
        return;
    }
    if (index >= count())
        return;
    viewport()->update(visualItemRect(item(index)));
    if (m_kind == LK_PREVIEW && item(index)->isSelected() && currentRow() == index)
        m_settings.writeInt(Setting::SelectedImage, index);
}

// With focused set, only the current row qualifies, and only if it is selected; otherwise the
// lowest selected row is returned.
int CQL_ListCtrl::FirstSelected(bool focused) const
{
    for (int i = GetNextSelected(-1); i != -1; i = GetNextSelected(i)) {
        if (!focused || i == currentRow())
            return i;
    }
    return -1;
}

void CQL_ListCtrl::DeselectCurrent()
{
    if (m_current < 0 || m_current >= count())
        return;
    item(m_current)->setSelected(false);
    DrawItems(m_current);
}

// Selects the hit item before the base class sees the press. Ctrl and Shift in a folder are left
// to the base class, which extends the selection.
void CQL_ListCtrl::mousePressEvent(QMouseEvent* event)
{
    const bool keepsOthers =
        m_kind == LK_FOLDER && (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
    const QModelIndex hit = indexAt(event->position().toPoint());
    if (hit.isValid() && !keepsOthers && event->button() != Qt::MiddleButton) {
        DeselectCurrent();
        item(hit.row())->setSelected(true);
        setCurrentRow(hit.row(), QItemSelectionModel::NoUpdate);
        // The lowest selected row, which need not be the one hit while others are still selected;
        // OnClick settles on the focused item at the release.
        m_current = FirstSelected(false);
        DrawItems(m_current);
    }
    QListWidget::mousePressEvent(event);
}

void CQL_ListCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class may still change the selection on release, so it runs before OnClick counts
    // it.
    QListWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        OnClick(false);
    else if (event->button() == Qt::RightButton)
        OnRightClick();
}

// Qt sends press, release, double click, release, so ID_QL_ITEM_OPEN normally arrives between two
// ID_QL_ITEM_CHOSEN.
void CQL_ListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        OnClick(true);
}

void CQL_ListCtrl::OnClick(bool doubleClick)
{
    if (GetSelectedCount() > 0) {
        const int focused = FirstSelected(true);
        if (focused >= 0) {
            m_current = focused;
            emit command(doubleClick ? ID_QL_ITEM_OPEN : ID_QL_ITEM_CHOSEN, m_current);
        }
        DrawItems(m_current);
        return;
    }
    if (m_kind != LK_FOLDER && m_kind != LK_PREVIEW)
        return;
    // Nothing is selected, so the click hit empty space. m_current is cleared before the signals,
    // so a receiver asking for the current path gets none. If item 0 was current,
    // ID_QL_REDRAW_LIST with 0 goes out before ID_QL_CLICK_EMPTY with -1; if it was item 3, only
    // the latter does.
    const int former = m_current;
    DeselectCurrent();
    m_current = -1;
    if (former == 0)
        emit command(ID_QL_REDRAW_LIST, former);
    emit command(ID_QL_CLICK_EMPTY, m_current);
    if (m_kind == LK_PREVIEW)
        m_settings.writeInt(Setting::SelectedImage, m_current);
}

void CQL_ListCtrl::OnRightClick()
{
    if (GetSelectedCount() == 0) {
        OnClick(false);
        return;
    }
    if (m_kind == LK_FOLDER) {
        std::string path;
        // The order matters: GetItemPath has checked m_current against the records before it
        // indexes them. Hidden records and files that are gone send no command.
        if (m_current >= 0 && GetItemPath(m_current, path) &&
            !records(LK_FOLDER)[static_cast<std::size_t>(m_current)].IsHidden() &&
            PathFileExists(path))
            emit command(ID_QL_ITEM_CHOSEN, m_current);
    } else if (m_kind == LK_PREVIEW) {
        m_current = FirstSelected(true);
        emit command(ID_QL_ITEM_CHOSEN, m_current);
    }
    DrawItems(m_current);
}

// Stamps and frames report a choice as soon as the selection changes, by keyboard too; folders and
// previews only follow the focus here and report on a click.
void CQL_ListCtrl::OnItemChanged()
{
    if (GetSelectedCount() == 0)
        return;
    if (m_kind == LK_STAMP || m_kind == LK_FRAME) {
        m_current = FirstSelected(false);
        emit command(ID_QL_ITEM_CHOSEN, m_current);
    } else if (const int focused = FirstSelected(true); focused >= 0) {
        m_current = focused;
    }
    DrawItems(m_current);
}

// index has to be an existing row; DrawnLabel checks this before it calls.
QString CQL_ListCtrl::ItemName(int index) const
{
    if (m_kind == LK_FOLDER && index < static_cast<int>(records(LK_FOLDER).size()))
        return FromUtf8(FileNameOf(records(LK_FOLDER)[static_cast<std::size_t>(index)].GetPath()));
    return item(index)->text();
}

QString CQL_ListCtrl::DrawnLabel(int index, bool* wrapped) const
{
    return CQL_ListItemDelegate::DrawnLabel(*this, index, wrapped);
}

bool CQL_ListCtrl::IsHiddenItem(int index) const
{
    return m_kind == LK_FOLDER && records(LK_FOLDER)[static_cast<std::size_t>(index)].IsHidden();
}

QImage CQL_ListCtrl::ItemPicture(int index) const
{
    if (index < 0 || index >= count())
        return {};
    if (m_kind == LK_FOLDER) {
        // The unreadable mark comes first; a thumbnail not made yet, or released, falls back to
        // the placeholder.
        if (IsUnreadable(index))
            return m_unreadablePicture;
        const auto slot = static_cast<std::size_t>(index);
        return slot < m_thumbnails.size() && !m_thumbnails[slot].isNull() ? m_thumbnails[slot]
                                                                          : m_placeholder;
    }
    const QList<QImage>& pictures = m_pictures.at(static_cast<std::size_t>(m_kind));
    const int picture = item(index)->data(Qt::UserRole).toInt();
    return picture >= 0 && picture < pictures.size() ? pictures.at(picture) : QImage();
}
