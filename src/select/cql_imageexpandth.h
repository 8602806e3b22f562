#pragma once

// The thumbnail worker: a thread that decodes the pictures of a folder one
// by one through the effect engine, scales each into the list's thumbnail
// box and hands the result to its target, which shows it in place of the
// placeholder. CQL_ImageExpandTH owns one worker at a time.
//
// Every run has its own ImageExpandData (events, records, target), shared
// by the worker thread and kept alive by it until it ends, so a worker left
// behind by Stop can never touch the data of a later run. Each picture is
// one engine sequence under the engine's lock: a new run's worker starts
// decoding only after the old one has left the engine.

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/settingsfile.h"
#include "imaging/dib.h"
#include "select/cimgfileinf.h"
#include "select/manualresetevent.h"

class CBQEffect;

// Where a run's results go: the thumbnail list.
class ImageExpandTarget {
public:
    virtual ~ImageExpandTarget() = default;
    // WM_QL_THUMB_READY, posted: the thumbnail of record index of run run;
    // the receiver owns it from then on.
    virtual void ThumbReady(int run, int index, Dib thumbnail) = 0;
    // WM_QL_EXPAND_DONE, sent: returns once the receiver has handled it.
    virtual void ExpandDone(int run) = 0;
};

struct ImageExpandData {
    ImageExpandData(CBQEffect& theEngine, SettingsFile theSettings);

    std::shared_ptr<ImageExpandTarget> target;
    std::shared_ptr<EventGroup> events = std::make_shared<EventGroup>();
    ManualResetEvent suspend;
    ManualResetEvent restart;
    ManualResetEvent kill;
    std::vector<CImgFileInf> records;
    int run = 0;
    // Device pixels a box pixel (2 on a high-density screen): thumbnails
    // are made that many times the box's size.
    int pixelScale = 1;

    CBQEffect& engine;
    const SettingsFile settings;
    // 1 while the worker converts one picture.
    std::atomic<int> busy{0};
    // Set once the worker has left its pictures and the engine.
    ManualResetEvent finished;
    // 0 after the last record, 1 when killed; -1 until the worker ends.
    std::atomic<int> exitCode{-1};
};

// The worker body: decodes the records of data and reports to its target;
// returns the exit code (0 after the last record, 1 when killed).
int ImageExpandProc(const std::shared_ptr<ImageExpandData>& data);

class CQL_ImageExpandTH {
public:
    CQL_ImageExpandTH(CBQEffect& engine, SettingsFile settings);
    // Leaves a running worker to end by itself; it holds its own data.
    virtual ~CQL_ImageExpandTH();
    CQL_ImageExpandTH(const CQL_ImageExpandTH&) = delete;
    CQL_ImageExpandTH& operator=(const CQL_ImageExpandTH&) = delete;

    // Starts a worker on a copy of records for the run numbered run, making
    // thumbnails pixelScale times the box's size. A worker still held is
    // released first (its own data stays its own).
    void Start(std::shared_ptr<ImageExpandTarget> target, const std::vector<CImgFileInf>& records,
               int run, int pixelScale = 1);
    // Kills the worker and waits for it, one second and one more at most;
    // then releases it, ended or not. Always 1.
    int Stop();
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

private:
    bool waitForEnd(std::chrono::milliseconds timeout) const;

    CBQEffect& m_engine;
    SettingsFile m_settings;
    std::shared_ptr<ImageExpandData> m_data;
    std::thread m_thread;
};
