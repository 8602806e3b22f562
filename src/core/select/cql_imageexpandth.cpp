/*
 * Runs one background job of thumbnail making at a time for its owner and lets that owner pause,
 * kill or abandon it. Start packs everything a run needs into a shared ImageExpandData and
 * launches ImageExpandProc, whose threads draw indexes from one schedule and report each result to
 * the target under the run number. Control flows the other way through the events in that data:
 * threads look at them between pictures, so a picture already begun is completed. The owner's
 * methods are written without a lock of their own around the held worker.
 */
#include "select/cql_imageexpandth.h"

#include <algorithm>
#include <random>

namespace {

constexpr int kFolderBox = 96;
constexpr int kPreviewBoxWidth = 144;
constexpr int kPreviewBoxHeight = 80;
constexpr int kMethodPage = 1;
constexpr auto kStopWait = std::chrono::milliseconds(1000);

// An event name made distinct between runs by a random number.
std::string EventName(const char* stem)
{
    // Each thread has its own generator, so concurrent callers need no lock.
    static thread_local std::mt19937 random{std::random_device{}()};
    return stem + std::to_string(std::uniform_int_distribution<int>(0, 0x7FFF)(random));
}

// Waits out a pause; false when the kill event came instead of the restart.
bool WaitWhileSuspended(ImageExpandData& data)
{
    if (!data.suspend.IsSet())
        return true;
    // Restart is entry 1 of the list. Kill is asked again because both can be set: Stop sets kill,
    // and ReleaseWorker then sets restart to wake a paused thread.
    return ManualResetEvent::WaitAny({&data.kill, &data.restart}) == 1 && !data.kill.IsSet();
}

// One thread of the worker: thumbnails in the schedule's order until there
// are none left (0) or the kill event comes (1).
int ExpandThread(ImageExpandData& data, const ThumbnailRequest& box)
{
    // The factory runs on each worker thread, possibly on several at once, so it must stand
    // concurrent calls.
    const std::unique_ptr<ThumbnailMaker> maker =
        data.makeMaker ? data.makeMaker() : std::make_unique<ThumbnailMaker>(data.cache);
    for (;;) {
        if (data.kill.IsSet() || !WaitWhileSuspended(data))
            return 1;
        // Kill and pause are checked before an index is drawn, so a drawn index goes on to be made
        // and reported.
        const int index = data.schedule->next();
        if (index < 0)
            return 0;
        ThumbnailRequest request = box;
        request.path = data.records[static_cast<std::size_t>(index)].GetPath();
        ++data.busy;
        std::optional<Dib> thumbnail = maker->Make(request);
        --data.busy;
        data.schedule->finished(index, thumbnail.has_value());
        if (thumbnail)
            data.target->ThumbReady(data.run, index, std::move(*thumbnail));
        else
            data.target->ThumbUnreadable(data.run, index);
    }
}

int ThreadCount(int asked)
{
    if (asked > 0)
        return asked;
    // hardware_concurrency may return 0 when the count is unknown; one thread is then used.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

}  // namespace

// The four events are built on the group events, which must therefore stay declared before them.
ImageExpandData::ImageExpandData(SettingsFile theSettings, ThumbnailCache theCache)
    : suspend(events, EventName("IESUSPENDEVENT")),
      restart(events, EventName("IERESTARTEVENT")),
      kill(events, EventName("IEKILLEVENT")),
      settings(std::move(theSettings)),
      cache(std::move(theCache)),
      finished(events, "IEFINISHED")
{
}

int ImageExpandProc(const std::shared_ptr<ImageExpandData>& data)
{
    const int menuNo = data->settings.readInt(Setting::MenuNo);
    // A scale of 0 becomes 1 and 7 becomes 4. With scale 2 the box is 288 by 160 when menuNo is 1,
    // otherwise 192 by 192.
    const int scale = std::clamp(data->pixelScale, 1, 4);
    ThumbnailRequest box;
    box.width = (menuNo == kMethodPage ? kPreviewBoxWidth : kFolderBox) * scale;
    box.height = (menuNo == kMethodPage ? kPreviewBoxHeight : kFolderBox) * scale;
    box.mode = data->settings.readInt(Setting::ThumbType);
    if (!data->schedule)
        data->schedule =
            std::make_shared<ThumbnailSchedule>(static_cast<int>(data->records.size()));

    std::vector<std::thread> helpers;
    // Threads only ever raise this to 1, so one killed thread marks the whole run as killed.
    std::atomic<int> exitCode{0};
    const auto work = [&data, &box, &exitCode] {
        if (ExpandThread(*data, box) != 0)
            exitCode = 1;
    };
    // No more threads than records: 8 asked for 3 records gives 3, two helpers and the calling
    // thread. An empty list still gives one, which finds no work and lets the run report its end.
    const int threads =
        std::min(ThreadCount(data->threads), std::max(1, static_cast<int>(data->records.size())));
    for (int i = 1; i < threads; ++i)
        helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers)
        helper.join();

    data->kill.Reset();
    data->suspend.Reset();
    data->restart.Reset();
    // The exit code is stored before finished is set, so whoever waited for finished reads the
    // final value. ExpandDone comes last because it blocks until the receiver has handled it; a
    // receiver waiting in Stop would otherwise hold up the very end it waits for.
    data->exitCode = exitCode.load();
    data->finished.Set();
    data->target->ExpandDone(data->run);
    return exitCode;
}

CQL_ImageExpandTH::CQL_ImageExpandTH(SettingsFile settings, ThumbnailCache thumbnails)
    : m_settings(std::move(settings)), m_thumbnails(std::move(thumbnails))
{
}

CQL_ImageExpandTH::~CQL_ImageExpandTH()
{
    ReleaseWorker();
}

void CQL_ImageExpandTH::Start(std::shared_ptr<ImageExpandTarget> target,
                              const std::vector<CImgFileInf>& records, int run, int pixelScale,
                              std::shared_ptr<ThumbnailSchedule> schedule)
{
    // The earlier worker is released, not killed: it may go on reporting under its old run number.
    ReleaseWorker();
    auto data = std::make_shared<ImageExpandData>(m_settings, m_thumbnails);
    data->records = records;
    data->target = std::move(target);
    data->run = run;
    data->pixelScale = pixelScale;
    data->schedule = std::move(schedule);
    data->makeMaker = m_makeMaker;
    data->threads = m_threads;
    m_data = data;
    // The lambda holds its own shared_ptr, so the data outlives this object if need be.
    m_thread = std::thread([data] { ImageExpandProc(data); });
}

int CQL_ImageExpandTH::Stop()
{
    if (!m_data)
        return 1;
    m_data->kill.Set();
    const auto ended = [this](std::chrono::milliseconds timeout) {
        return m_stopWait ? m_stopWait(timeout) : waitForEnd(timeout);
    };
    if (!ended(kStopWait))
        ended(kStopWait);
    // From here no worker is held, so IsRunning gives 0 and ExitCode gives -1, even if the thread
    // is still finishing a picture.
    ReleaseWorker();
    return 1;
}

void CQL_ImageExpandTH::Suspend()
{
    if (!m_data)
        return;
    // Restart stays set after an earlier resume, so it is cleared first; otherwise a thread seeing
    // suspend could pass straight through on the old signal.
    m_data->restart.Reset();
    m_data->suspend.Set();
}

void CQL_ImageExpandTH::Restart()
{
    if (!m_data)
        return;
    m_data->suspend.Reset();
    m_data->restart.Set();
}

int CQL_ImageExpandTH::IsRunning(int waitMs)
{
    if (!m_data)
        return 0;
    // A negative wait counts as 0, which only polls.
    return waitForEnd(std::chrono::milliseconds(std::max(waitMs, 0))) ? 0 : 1;
}

// The worker has ended once it has left its pictures; what remains is its
// final report, which touches nothing of this object.
bool CQL_ImageExpandTH::waitForEnd(std::chrono::milliseconds timeout) const
{
    return ManualResetEvent::WaitAny({&m_data->finished}, timeout) == 0;
}

void CQL_ImageExpandTH::ReleaseWorker()
{
    if (m_data) {
        // A thread held by a pause goes on (to its end, when killed).
        m_data->suspend.Reset();
        m_data->restart.Set();
        // A kill asked for stays asked for: a worker left running must still
        // stop at its next picture.
        m_data.reset();
    }
    // Destroying or assigning over a joinable std::thread ends the program, so it is detached
    // before Start or the destructor gets there.
    if (m_thread.joinable())
        m_thread.detach();
}

int CQL_ImageExpandTH::IsBusy() const
{
    return m_data && m_data->busy.load() > 0 ? 1 : 0;
}

int CQL_ImageExpandTH::ExitCode() const
{
    return m_data ? m_data->exitCode.load() : -1;
}
