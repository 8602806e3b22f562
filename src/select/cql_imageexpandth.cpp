/*
 * Decodes the records of a run on a worker thread, one picture at a time, and passes each
 * thumbnail to the target. Start builds fresh ImageExpandData and runs ImageExpandProc on it;
 * events in that data carry the control, while busy and exitCode report back. The data is shared,
 * so either side may let go first, but the engine is only referenced and has to outlive the
 * workers, detached ones included.
 */
#include "select/cql_imageexpandth.h"

#include <algorithm>
#include <filesystem>
#include <random>

#include "imaging/cbqeffect.h"

namespace {

constexpr int kFolderBox = 96;
constexpr int kPreviewBoxWidth = 144;
constexpr int kPreviewBoxHeight = 80;
constexpr int kMethodPage = 1;
constexpr auto kStopWait = std::chrono::milliseconds(1000);

// An event name made distinct between runs by a random number.
std::string EventName(const char* stem)
{
    static thread_local std::mt19937 random{std::random_device{}()};
    return stem + std::to_string(std::uniform_int_distribution<int>(0, 0x7FFF)(random));
}

bool IsRegularFile(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// One picture: load, scale into the box, hand over. Missing, unreadable and
// unconvertible pictures give nothing.
void ExpandOne(ImageExpandData& data, int index, int width, int height, int mode)
{
    const std::string& path = data.records[static_cast<std::size_t>(index)].GetPath();
    // Checked before the lock is taken, so a missing file does not wait for the engine.
    if (!IsRegularFile(path))
        return;
    CBQEffect& engine = data.engine;
    std::optional<Dib> thumbnail;
    {
        const auto lock = engine.Lock();
        if (engine.LoadFile(path) == 0) {
            data.busy = 1;
            engine.SetTransparentColor(QL_KEY_COLOR);
            if (engine.ConvertToSize(width, height, ImageForm::Source, mode) == 0)
                thumbnail = engine.CreateBitmapHandle(ImageForm::Current);
            data.busy = 0;
        }
        // Runs after a failed load too, and still under the lock, before another sequence can use
        // the engine.
        engine.Release(QL_RELEASE_SOURCE | QL_RELEASE_CURRENT);
    }
    // Handed over with the lock already gone, so a slow target does not hold up the engine.
    if (thumbnail)
        data.target->ThumbReady(data.run, index, std::move(*thumbnail));
}

// Leaves a pause when the restart event comes; false when the kill event
// came instead.
bool WaitWhileSuspended(ImageExpandData& data)
{
    if (!data.suspend.IsSet())
        return true;
    // The events stay set until reset. Clearing suspend here takes the request; clearing restart
    // below keeps it from ending the next pause at once.
    data.suspend.Reset();
    if (ManualResetEvent::WaitAny({&data.kill, &data.restart}) == 0)
        return false;
    data.restart.Reset();
    return true;
}

}  // namespace

// The event group must stay declared before the events built on it: members are initialised in
// declaration order, whatever the order here.
ImageExpandData::ImageExpandData(CBQEffect& theEngine, SettingsFile theSettings)
    : suspend(events, EventName("IESUSPENDEVENT")),
      restart(events, EventName("IERESTARTEVENT")),
      kill(events, EventName("IEKILLEVENT")),
      engine(theEngine),
      settings(std::move(theSettings)),
      finished(events, "IEFINISHED")
{
}

int ImageExpandProc(const std::shared_ptr<ImageExpandData>& data)
{
    const int menuNo = data->settings.readInt(Setting::MenuNo);
    const int thumbType = data->settings.readInt(Setting::ThumbType);
    // Limits the thumbnail size: on the method page a scale of 2 gives 288 by 160, and 9 counts as
    // 4.
    const int scale = std::clamp(data->pixelScale, 1, 4);
    const int width = (menuNo == kMethodPage ? kPreviewBoxWidth : kFolderBox) * scale;
    const int height = (menuNo == kMethodPage ? kPreviewBoxHeight : kFolderBox) * scale;

    int exitCode = 0;
    for (std::size_t i = 0; i < data->records.size(); ++i) {
        // Kill is looked at between pictures, so one already being decoded is still finished and
        // delivered.
        if (data->kill.IsSet() || !WaitWhileSuspended(*data)) {
            exitCode = 1;
            break;
        }
        ExpandOne(*data, static_cast<int>(i), width, height, thumbType);
    }
    data->kill.Reset();
    data->suspend.Reset();
    data->restart.Reset();
    // The order matters. The exit code is stored before finished is set, so a waiter reads the
    // final code; finished is set before ExpandDone, which blocks until the receiver has handled
    // it, as a receiver waiting in Stop would otherwise hold up the worker until the wait ran out.
    data->exitCode = exitCode;
    data->finished.Set();
    data->target->ExpandDone(data->run);
    return exitCode;
}

CQL_ImageExpandTH::CQL_ImageExpandTH(CBQEffect& engine, SettingsFile settings)
    : m_engine(engine), m_settings(std::move(settings))
{
}

CQL_ImageExpandTH::~CQL_ImageExpandTH()
{
    ReleaseWorker();
}

void CQL_ImageExpandTH::Start(std::shared_ptr<ImageExpandTarget> target,
                              const std::vector<CImgFileInf>& records, int run, int pixelScale)
{
    ReleaseWorker();
    auto data = std::make_shared<ImageExpandData>(m_engine, m_settings);
    data->records = records;
    data->target = std::move(target);
    data->run = run;
    data->pixelScale = pixelScale;
    data->busy = 0;
    m_data = data;
    m_thread = std::thread([data] { ImageExpandProc(data); });
}

int CQL_ImageExpandTH::Stop()
{
    if (!m_data)
        return 1;
    m_data->kill.Set();
    if (!waitForEnd(kStopWait))
        waitForEnd(kStopWait);
    ReleaseWorker();
    return 1;
}

int CQL_ImageExpandTH::IsRunning(int waitMs)
{
    if (!m_data)
        return 0;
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
        // Cancels a pause the worker has not reached yet; nobody would be left to end it.
        m_data->suspend.Reset();
        m_data->restart.Reset();
        // A kill asked for stays asked for: a worker left running must still
        // stop at its next picture.
        m_data.reset();
    }
    // Destroying or assigning over a joinable std::thread terminates the program; detaching avoids
    // that without waiting for the worker.
    if (m_thread.joinable())
        m_thread.detach();
}

int CQL_ImageExpandTH::IsBusy() const
{
    return m_data ? m_data->busy.load() : 0;
}

int CQL_ImageExpandTH::ExitCode() const
{
    return m_data ? m_data->exitCode.load() : -1;
}
