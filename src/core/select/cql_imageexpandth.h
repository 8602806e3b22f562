#pragma once

// The thumbnail worker: threads that make the thumbnails of a folder's
// pictures (one per core, each with its own decoders and engine), in the
// order of the folder's ThumbnailSchedule (what is in view first), and hand
// each to their target, which shows it in place of the placeholder.
// CQL_ImageExpandTH owns one worker at a time.
//
// Every run has its own ImageExpandData (events, records, target), shared
// by the worker's threads and kept alive by them until they end, so a
// worker left behind by Stop can never touch the data of a later run.
//
// The kill event stops every thread before its next picture; the suspend
// event holds them before their next picture until the restart event or
// the kill event comes (the wizard holds them while a conversion or a save
// has the machine).

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/settingsfile.h"
#include "imaging/dib.h"
#include "select/cimgfileinf.h"
#include "select/manualresetevent.h"
#include "select/thumbnailcache.h"
#include "select/thumbnailmaker.h"
#include "select/thumbnailschedule.h"

// Where a run's results go: the thumbnail list.
class ImageExpandTarget {
public:
    virtual ~ImageExpandTarget() = default;
    // WM_QL_THUMB_READY, posted: the thumbnail of record index of run run;
    // the receiver owns it from then on.
    virtual void ThumbReady(int run, int index, Dib thumbnail) = 0;
    // Record index of run run cannot be read: no thumbnail will come.
    virtual void ThumbUnreadable(int run, int index) = 0;
    // WM_QL_EXPAND_DONE, sent: returns once the receiver has handled it.
    virtual void ExpandDone(int run) = 0;
};

// Makes the thumbnail maker of one worker thread, on that thread.
using ThumbnailMakerFactory = std::function<std::unique_ptr<ThumbnailMaker>()>;

struct ImageExpandData {
    explicit ImageExpandData(SettingsFile theSettings, ThumbnailCache theCache = ThumbnailCache());

    std::shared_ptr<ImageExpandTarget> target;
    std::shared_ptr<EventGroup> events = std::make_shared<EventGroup>();
    ManualResetEvent suspend;
    ManualResetEvent restart;
    ManualResetEvent kill;
    std::vector<CImgFileInf> records;
    // The order of the work; one in list order is made for the records when
    // none is given.
    std::shared_ptr<ThumbnailSchedule> schedule;
    int run = 0;
    // Device pixels a box pixel (2 on a high-density screen): thumbnails
    // are made that many times the box's size.
    int pixelScale = 1;
    // Worker threads; 0: one per core.
    int threads = 0;

    const SettingsFile settings;
    const ThumbnailCache cache;
    // Each thread's maker; by default one on the run's cache.
    ThumbnailMakerFactory makeMaker;
    // The number of threads converting a picture.
    std::atomic<int> busy{0};
    // Set once the worker has left its pictures.
    ManualResetEvent finished;
    // 0 after the last record, 1 when killed; -1 until the worker ends.
    std::atomic<int> exitCode{-1};
};

// The worker body: makes the thumbnails of data's records on its threads
// (this one among them) until none is left, and reports to its target;
// returns the exit code (0 after the last record, 1 when killed).
int ImageExpandProc(const std::shared_ptr<ImageExpandData>& data);

class CQL_ImageExpandTH {
public:
    // thumbnails: the desktop's thumbnail cache the workers read and write.
    explicit CQL_ImageExpandTH(SettingsFile settings, ThumbnailCache thumbnails = ThumbnailCache());
    // Leaves a running worker to end by itself; it holds its own data.
    virtual ~CQL_ImageExpandTH();
    CQL_ImageExpandTH(const CQL_ImageExpandTH&) = delete;
    CQL_ImageExpandTH& operator=(const CQL_ImageExpandTH&) = delete;

    // Starts a worker on a copy of records for the run numbered run, making
    // thumbnails pixelScale times the box's size in the order of schedule
    // (list order when none is given). A worker still held is released
    // first (its own data stays its own).
    void Start(std::shared_ptr<ImageExpandTarget> target, const std::vector<CImgFileInf>& records,
               int run, int pixelScale = 1, std::shared_ptr<ThumbnailSchedule> schedule = nullptr);
    // Kills the worker and waits for it, one second and one more at most;
    // then releases it, ended or not. Always 1.
    int Stop();
    // Holds the worker's threads before their next picture, and lets them go on.
    void Suspend();
    void Restart();
    // 0 when no worker is held or it ends within waitMs milliseconds, else
    // 1. The list asks with 0: the interface thread never waits on it.
    int IsRunning(int waitMs);
    // Drops the worker: its events are reset and let go, its thread detached
    // or joined.
    void ReleaseWorker();
    // 1 while the worker converts a picture.
    int IsBusy() const;
    // The exit code of the worker held, -1 while it runs or when none is held.
    int ExitCode() const;
    // The makers of the workers started from now on (tests give slow ones).
    void SetMakerFactory(ThumbnailMakerFactory factory) { m_makeMaker = std::move(factory); }
    // The threads of the workers started from now on; 0: one per core.
    void SetThreads(int threads) { m_threads = threads; }
    // The desktop's thumbnail cache of the workers started from now on.
    void SetThumbnailCache(ThumbnailCache thumbnails) { m_thumbnails = std::move(thumbnails); }
    // How Stop waits for the worker: true once it ended within the time
    // given. Tests answer in place of the clock; none: the worker's end.
    using EndWait = std::function<bool(std::chrono::milliseconds timeout)>;
    void SetStopWait(EndWait wait) { m_stopWait = std::move(wait); }

private:
    bool waitForEnd(std::chrono::milliseconds timeout) const;

    SettingsFile m_settings;
    ThumbnailCache m_thumbnails;
    ThumbnailMakerFactory m_makeMaker;
    EndWait m_stopWait;
    int m_threads = 0;
    std::shared_ptr<ImageExpandData> m_data;
    std::thread m_thread;
};
