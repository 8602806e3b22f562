#pragma once

// The one list control behind every picture list: an icon view whose items
// it draws itself (a picture box with the thumbnail, a selection fill or a
// thin grey frame, the file name below, shortened so that its extension
// stays). It shows one of four kinds at a time, each with its own records
// and pictures: LK_FOLDER (96 x 96, the selection page; thumbnails arrive
// one by one from the worker it owns), LK_PREVIEW (144 x 80, the method
// page), LK_STAMP and LK_FRAME (92 x 48, the compose dialog).
//
// A folder's thumbnails are made by the worker's threads in the order of a
// ThumbnailSchedule: what is in view first, the work following a scroll; the
// list holds the thumbnails of what is in view and near it and lets the
// rest go (they are made again from the desktop's thumbnail cache when they
// come back), so its memory does not grow with the folder. A picture that
// cannot be read is marked so.
//
// It tells its parent what the user did with command(): ID_QL_ITEM_CHOSEN,
// ID_QL_ITEM_OPEN, ID_QL_CLICK_EMPTY, ID_QL_REDRAW_LIST, each with the item;
// and with listExpandState() (WM_QL_LIST_EXPAND_STATE, posted) whether a
// kind-0 run is on (1) or over (0).

#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "app/settingsfile.h"
#include "select/cimgfileinf.h"
#include "select/cql_imageexpandth.h"

class ThumbnailHandOver;

inline constexpr int LK_FOLDER = 0;
inline constexpr int LK_PREVIEW = 1;
inline constexpr int LK_STAMP = 2;
inline constexpr int LK_FRAME = 3;

inline constexpr int ID_QL_ITEM_CHOSEN = 2082;
inline constexpr int ID_QL_ITEM_OPEN = 2083;
inline constexpr int ID_QL_CLICK_EMPTY = 2084;
inline constexpr int ID_QL_REDRAW_LIST = 2085;

// The selection colour behind a selected item and its label (red 2B, green
// 6A, blue A5), and the frame of an unselected one.
inline constexpr QRgb QL_SELECTION_COLOR = 0x2B6AA5;
inline constexpr QRgb QL_FRAME_GREY = 0x808080;

class CQL_ListCtrl : public QListWidget {
    Q_OBJECT

public:
    explicit CQL_ListCtrl(SettingsFile settings, QWidget* parent = nullptr);
    ~CQL_ListCtrl() override;

    // Shows the pictures of a folder as kind 0: placeholders at once, the
    // thumbnails as the worker makes them. Always 1.
    int LoadFolder(const std::vector<CImgFileInf>& records);
    // Stops the worker; thumbnails still on their way are dropped. Always 1.
    int StopExpansion();
    // Holds the worker before its next picture (a conversion or a save has
    // the machine), or lets it go on.
    void SuspendExpansion(bool suspend);
    // The desktop's thumbnail cache (its thumbnails folder) the folders'
    // thumbnails are read from and written to; empty: none.
    void SetThumbnailCache(const std::string& root);
    void ClearAll();
    void ClearKind(int kind);

    // Kinds 1-3: the BMP files of records, loaded at once; 0 at the first
    // file that does not load, keeping those before it.
    int LoadPreviewImages(const std::vector<CImgFileInf>& records);
    int LoadStampImages(const std::vector<CImgFileInf>& records);
    int LoadFrameImages(const std::vector<CImgFileInf>& records);
    int ShowPreviews();
    int ShowFrames();
    int ShowStamps();

    bool SelectAll(bool select);
    // Clears the focus mark of every item; the item count.
    int ClearFocus();
    int GetSelectedCount() const;
    // The first selected item after index (-1 or less: from the start), -1
    // when there is none.
    int GetNextSelected(int index) const;
    // The path of item index of the kind shown; 0 and an empty path for a
    // bad index.
    int GetItemPath(int index, std::string& path) const;
    // The current item, and its path in path (empty for none).
    int GetCurrentPath(std::string& path);
    void SetKind(int kind);
    int GetKind() const { return m_kind; }
    // The static control whose rectangle, inset by 2 pixels, the list fills.
    void SetFrameWnd(QWidget* frame);
    // Redraws one item, or every item for -1.
    void DrawItems(int index);

    // The thumbnail box of a kind.
    static QSize ThumbnailSize(int kind);
    // The label of item index as it is drawn (lines separated by "\n");
    // wrapped tells whether it is drawn in two lines on the selection colour.
    QString DrawnLabel(int index, bool* wrapped = nullptr) const;
    // The picture item index shows: its thumbnail or the placeholder.
    QImage ItemPicture(int index) const;
    // The full name of item index: a folder's file name, else the item's
    // text.
    QString ItemName(int index) const;
    // A hidden record of a folder: its cell stays empty.
    bool IsHiddenItem(int index) const;
    int PendingCount() const { return m_pendingCount; }
    // A folder's load is on: some of its thumbnails have not been made yet.
    bool IsExpanding() const { return m_loading; }
    // Pictures of the folder whose thumbnail was made or that were found
    // unreadable.
    int LoadedCount() const;
    bool IsUnreadable(int index) const;
    // The items in view, first and last (last < first when none is).
    std::pair<int, int> VisibleItems() const;
    // Whether item index shows a thumbnail of its own now (not the
    // placeholder, nor the mark of an unreadable picture).
    bool HasThumbnail(int index) const;
    // About how many bytes of thumbnails the list holds around the view.
    void SetKeptMemory(std::int64_t bytes) { m_keptBytes = bytes; }
    // The worker of kind 0.
    CQL_ImageExpandTH& Worker() { return *m_worker; }

signals:
    void command(int id, int item);
    void listExpandState(int state);
    // A thumbnail took the place of its placeholder.
    void thumbnailShown(int index);
    // While a folder loads: done of total thumbnails made (or found
    // unreadable); done == total at the end.
    void loadProgress(int done, int total);

protected:
    void customEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void postExpandState(int state);
    void OnThumbReady(int run, int index, const QImage& thumbnail);
    void OnThumbUnreadable(int run, int index);
    // Whether a report of run run about item index is for the folder shown.
    bool IsCurrent(int run, int index) const;
    void StartWorker();
    // Tells the schedule what is in view, lets go of the thumbnails left
    // outside the kept window, and starts the worker again where that
    // brings work back.
    void UpdateView();
    void ReportProgress();
    void OnExpandDone(int run);
    void OnWatchTimer();
    void OnClick(bool doubleClick);
    void OnRightClick();
    void OnItemChanged();
    int LoadKindImages(int kind, const std::vector<CImgFileInf>& records);
    int ShowKind(int kind);
    int ShowParts(int kind);
    void DeselectCurrent();
    int FirstSelected(bool focused) const;
    std::vector<CImgFileInf>& records(int kind);
    const std::vector<CImgFileInf>& records(int kind) const;
    void placeInFrame();

    SettingsFile m_settings;
    // The pictures of kinds 1-3; kind 0 keeps one per item in m_thumbnails.
    std::array<QList<QImage>, 4> m_pictures;
    std::array<std::vector<CImgFileInf>, 4> m_records;
    std::unique_ptr<CQL_ImageExpandTH> m_worker;
    std::shared_ptr<ThumbnailHandOver> m_handOver;
    std::shared_ptr<ThumbnailSchedule> m_schedule;
    // The thumbnails of kind 0 held, null where the placeholder shows.
    std::vector<QImage> m_thumbnails;
    std::vector<bool> m_unreadable;
    QImage m_placeholder;
    QImage m_unreadablePicture;
    bool m_stopped = true;
    bool m_loading = false;
    bool m_firstThumbnail = false;
    QPointer<QWidget> m_frame;
    int m_current = -1;
    int m_pendingCount = -1;
    // Every start of the worker has a run number; those of the folder shown
    // are m_folderRun and above, m_run the latest.
    int m_run = 0;
    int m_folderRun = 0;
    QTimer m_watch;
    int m_kind = LK_FOLDER;
    std::int64_t m_keptBytes;
};
