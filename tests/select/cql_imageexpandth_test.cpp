/*
 * Checks a run of thumbnail making from two sides: ImageExpandProc called directly with prepared
 * run data, and the CQL_ImageExpandTH worker started and stopped as its callers would. The fixture
 * writes small JPEGs into a temporary folder, turns them into records and hands over a
 * RecordingTarget that notes what arrives. After a direct call the notes can be read at once.
 * After Start they are filled from another thread, so a test first waits for the run's end. The
 * Stop tests replace the waiting, and one also replaces the maker, so that slow pictures need no
 * real delays.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <numeric>
#include <thread>

#include "imaging/cbqeffect.h"
#include "picturefixtures.h"
#include "select/cql_imageexpandth.h"
#include "tempdir.h"

namespace {

using namespace std::chrono_literals;

struct Thumbnail {
    int run;
    int index;
    int width;
    int height;
};

// Records what a run hands over, for a test thread to wait on.
class RecordingTarget : public ImageExpandTarget {
public:
    void ThumbReady(int run, int index, Dib thumbnail) override
    {
        // A run with several threads may deliver at the same moment, and unguarded push_back calls
        // would corrupt the vector.
        const std::lock_guard lock(m_mutex);
        thumbnails.push_back({run, index, thumbnail.width(), thumbnail.height()});
    }
    void ThumbUnreadable(int, int index) override
    {
        const std::lock_guard lock(m_mutex);
        unreadable.push_back(index);
    }
    void ExpandDone(int run) override
    {
        {
            // The end is noted under the mutex so that a waiter between its check and its sleep
            // can't miss it. The lock is gone before the notify, so the woken thread can take it
            // at once.
            const std::lock_guard lock(m_mutex);
            doneRuns.push_back(run);
        }
        m_changed.notify_all();
    }
    // An end noted before the call counts too, since the condition is checked before sleeping.
    // Nothing is consumed, so a second call returns true at once; false means the timeout passed
    // without any end.
    bool waitForDone(std::chrono::milliseconds timeout = 20s)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [this] { return !doneRuns.empty(); });
    }

    // Tests read these lists without the mutex, so they do it only after ImageExpandProc has
    // returned or waitForDone has succeeded.
    std::vector<Thumbnail> thumbnails;
    std::vector<int> unreadable;
    std::vector<int> doneRuns;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

class ImageExpandTest : public ::testing::Test {
protected:
    // Each call makes a new object over the same ini, so a value written through one reaches the
    // next through that file.
    SettingsFile settings() const { return SettingsFile(dir.file("Quillane.ini")); }

    // The records keep the order of names, so a thumbnail's index is the position of its name. A
    // file that a test has already written is left alone, which is how broken pictures get in, and
    // deleted.jpg gets a record but no file.
    std::vector<CImgFileInf> pictures(const std::vector<std::string>& names) const
    {
        std::vector<CImgFileInf> records;
        for (const std::string& name : names) {
            if (!std::filesystem::exists(dir.file(name)) && name != "deleted.jpg")
                WriteFile(dir.file(name), MakeJpeg(GradientDib(64, 48)));
            records.emplace_back();
            records.back().SetPath(dir.file(name));
        }
        return records;
    }

    // Takes the target that the fixture holds at this moment, so a test that wants a fresh one
    // must replace it before calling.
    std::shared_ptr<ImageExpandData> runData(const std::vector<std::string>& names, int run = 1)
    {
        auto data = std::make_shared<ImageExpandData>(settings());
        data->records = pictures(names);
        data->target = target;
        data->run = run;
        return data;
    }

    TempDir dir;
    std::shared_ptr<RecordingTarget> target = std::make_shared<RecordingTarget>();
};

}  // namespace

TEST_F(ImageExpandTest, AnEmptyRunReportsItsEndWithExitCode0)
{
    EXPECT_EQ(ImageExpandProc(runData({})), 0);
    EXPECT_TRUE(target->thumbnails.empty());
    EXPECT_EQ(target->doneRuns, std::vector<int>{1});
}

TEST_F(ImageExpandTest, AKillBeforeTheFirstRecordMakesNoThumbnailButStillReportsTheEnd)
{
    const auto data = runData({"a.jpg", "b.jpg"});
    data->kill.Set();
    EXPECT_EQ(ImageExpandProc(data), 1);
    EXPECT_TRUE(target->thumbnails.empty());
    EXPECT_EQ(target->doneRuns, std::vector<int>{1});
    // The flag was set before the call and is found clear after it: the run takes the request back
    // as it ends.
    EXPECT_FALSE(data->kill.IsSet());
}

TEST_F(ImageExpandTest, TheBoxFollowsThePageInTheSettingsAndTheScreensDensity)
{
    // The page number picks the box and pixelScale multiplies both sides: page 1 gives 144 by 80,
    // and at scale 2 it gives 288 by 160.
    const struct {
        int menuNo;
        int width;
        int height;
        int pixelScale;
    } cases[] = {
        {0, 96, 96, 1}, {1, 144, 80, 1}, {3, 96, 96, 1}, {0, 192, 192, 2}, {1, 288, 160, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menuNo);
        settings().writeInt(Setting::MenuNo, c.menuNo);
        // A new target for each case, so that the count of one thumbnail below covers this case
        // alone.
        target = std::make_shared<RecordingTarget>();
        const auto data = runData({"a.jpg"});
        data->pixelScale = c.pixelScale;
        EXPECT_EQ(ImageExpandProc(data), 0);
        ASSERT_EQ(target->thumbnails.size(), 1u);
        EXPECT_EQ(target->thumbnails[0].width, c.width);
        EXPECT_EQ(target->thumbnails[0].height, c.height);
    }
}

TEST_F(ImageExpandTest, AThumbnailWithoutThumbTypeFitsWithMarginColour)
{
    // Fitted whole into 96 by 96, a 200 by 50 picture shrinks to 96 by 24 and leaves 72 rows of
    // margin. The middle of the box is therefore picture and its top row is margin.
    WriteFile(dir.file("wide.jpg"), MakeJpeg(SolidDib(200, 50, kRed)));
    auto data = runData({"wide.jpg"});
    Dib received;
    // RecordingTarget keeps sizes only; this one keeps the pixels. The single picture means a
    // single write to received, which outlives the call.
    struct KeepTarget : ImageExpandTarget {
        Dib* out;
        explicit KeepTarget(Dib* o) : out(o) {}
        void ThumbReady(int, int, Dib thumbnail) override { *out = std::move(thumbnail); }
        void ThumbUnreadable(int, int) override {}
        void ExpandDone(int) override {}
    };
    data->target = std::make_shared<KeepTarget>(&received);
    ImageExpandProc(data);
    ASSERT_EQ(received.width(), 96);
    // JPEG is lossy, so the picture's colour gets a tolerance, while the margin must match
    // exactly.
    EXPECT_TRUE(NearColor(received.pixel(48, 48), kRed, 8));
    EXPECT_EQ(received.pixel(48, 0), ColorRefToQuad(QL_MARGIN_COLOR));
}

// A picture deleted after listing, a truncated JPEG and a text file with a
// picture's name give no thumbnail; they are reported unreadable, and the
// rest arrive.
TEST_F(ImageExpandTest, UnreadablePicturesAreReportedAndTheRestArrive)
{
    WriteFile(dir.file("fake.jpg"), "text");
    const std::string jpeg = MakeJpeg(GradientDib(64, 48));
    WriteFile(dir.file("broken.jpg"), jpeg.substr(0, jpeg.size() / 2));
    const auto data = runData({"a.jpg", "deleted.jpg", "broken.jpg", "fake.jpg", "e.jpg"});
    // With one thread the results arrive in record order, so the lists below can be compared
    // without sorting.
    data->threads = 1;
    EXPECT_EQ(ImageExpandProc(data), 0);
    std::vector<int> indexes;
    for (const Thumbnail& t : target->thumbnails)
        indexes.push_back(t.index);
    EXPECT_EQ(indexes, (std::vector<int>{0, 4}));
    EXPECT_EQ(target->unreadable, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(target->doneRuns, std::vector<int>{1});
    // Failures count as attempts as well: two thumbnails and three unreadable pictures make five.
    EXPECT_EQ(data->schedule->attempted(), 5);
}

// Several threads share the work: every picture is made exactly once.
TEST_F(ImageExpandTest, ThreadsMakeEveryThumbnailOnce)
{
    std::vector<std::string> names;
    for (int i = 0; i < 24; ++i)
        names.push_back("p" + std::to_string(i) + ".jpg");
    const auto data = runData(names);
    data->threads = 3;
    EXPECT_EQ(ImageExpandProc(data), 0);
    std::vector<int> indexes;
    for (const Thumbnail& t : target->thumbnails)
        indexes.push_back(t.index);
    // Three threads deliver in no fixed order. Once sorted, a missing or repeated index would
    // break the sequence from 0 to 23.
    std::sort(indexes.begin(), indexes.end());
    std::vector<int> expected(names.size());
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(indexes, expected);
    // The end is reported once for the run, not once for each thread.
    EXPECT_EQ(target->doneRuns, std::vector<int>{1});
}

TEST_F(ImageExpandTest, AStartedWorkerDeliversEveryThumbnailAndEnds)
{
    CQL_ImageExpandTH worker(settings());
    // Run number 7 differs from the usual 1, so finding it on every thumbnail shows that it was
    // passed through.
    worker.Start(target, pictures({"a.jpg", "b.jpg", "c.jpg"}), 7);
    ASSERT_TRUE(target->waitForDone());
    EXPECT_EQ(worker.IsRunning(0), 0);
    EXPECT_EQ(worker.ExitCode(), 0);
    ASSERT_EQ(target->thumbnails.size(), 3u);
    for (const Thumbnail& t : target->thumbnails)
        EXPECT_EQ(t.run, 7);
    worker.ReleaseWorker();
    EXPECT_EQ(worker.IsRunning(0), 0);
}

namespace {

// A maker that holds every picture until the gate opens.
class GatedMaker : public ThumbnailMaker {
public:
    GatedMaker(std::shared_future<void> gate, std::shared_ptr<std::atomic<int>> entered)
        : ThumbnailMaker(ThumbnailCache()), m_gate(std::move(gate)), m_entered(std::move(entered))
    {
    }
    std::optional<Dib> Make(const ThumbnailRequest& request) override
    {
        // Counted before the wait, so that a test can tell that a picture is in hand while it is
        // still held.
        ++*m_entered;
        m_gate.wait();
        return ThumbnailMaker::Make(request);
    }

private:
    // Gate and counter are shared, so a maker in a worker left behind can still use them whatever
    // the test has let go.
    std::shared_future<void> m_gate;
    std::shared_ptr<std::atomic<int>> m_entered;
};

}  // namespace

// Stop waits one second for the worker to end, and one more when it has
// not; the waits are answered here in place of the clock.
TEST_F(ImageExpandTest, StopWaitsOneSecondAndOneMoreAtMost)
{
    const struct {
        const char* name;
        // Asking for more answers than listed would make at() throw. The third answer of the last
        // case is there so that a third wait would show up in the compared list instead.
        std::vector<bool> ends;  // the answer to each wait
        std::vector<std::chrono::milliseconds> waits;
    } cases[] = {
        {"ends at once", {true}, {1s}},
        {"ends in the second wait", {false, true}, {1s, 1s}},
        {"never ends", {false, false, false}, {1s, 1s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::chrono::milliseconds> waits;
        CQL_ImageExpandTH worker(settings());
        worker.SetStopWait([&](std::chrono::milliseconds timeout) {
            waits.push_back(timeout);
            return c.ends.at(waits.size() - 1);
        });
        target = std::make_shared<RecordingTarget>();
        worker.Start(target, pictures({"a.jpg"}), 1);
        // Stop answers 1 in all three cases, and the worker no longer counts as running even when
        // each wait failed.
        EXPECT_EQ(worker.Stop(), 1);
        EXPECT_EQ(waits, c.waits);
        EXPECT_EQ(worker.IsRunning(0), 0);
        // The answers were made up, so the real thread may still be at work; its end is awaited
        // before the next case begins.
        ASSERT_TRUE(target->waitForDone());
    }
}

// A picture that takes longer than Stop waits: Stop gives up, and the
// worker left behind (one thread) finishes the picture in hand, then stops,
// never touching the next run.
TEST_F(ImageExpandTest, AWorkerLeftBehindWhileAPictureConvertsLeavesTheNextRunClean)
{
    const std::vector<CImgFileInf> first = pictures({"a.jpg", "b.jpg", "c.jpg"});
    std::promise<void> open;
    const std::shared_future<void> gate = open.get_future().share();
    const auto entered = std::make_shared<std::atomic<int>>(0);
    int waits = 0;
    CQL_ImageExpandTH worker(settings());
    worker.SetMakerFactory([gate, entered] { return std::make_unique<GatedMaker>(gate, entered); });
    worker.SetThreads(1);
    worker.Start(target, first, 1);
    // Only once the picture is inside the maker is it certain that Stop meets a worker that can't
    // end.
    while (*entered == 0)
        std::this_thread::yield();
    // The first two waits are refused and a third would be granted, so the count of 2 shows that
    // Stop gave up by itself.
    worker.SetStopWait([&waits](std::chrono::milliseconds) { return ++waits > 2; });
    EXPECT_EQ(worker.Stop(), 1);
    EXPECT_EQ(waits, 2);
    EXPECT_EQ(worker.IsRunning(0), 0);

    // The second run gets makers without a gate. With the gated ones, d.jpg would be held as well
    // and second would never report its end.
    worker.SetMakerFactory({});
    worker.SetThreads(0);
    auto second = std::make_shared<RecordingTarget>();
    worker.Start(second, pictures({"d.jpg"}), 2);
    // The second run goes from start to end while the first is still held, so the two really
    // overlap.
    ASSERT_TRUE(second->waitForDone());
    open.set_value();
    ASSERT_TRUE(target->waitForDone());
    // The first worker finished the picture it was on and then stopped.
    EXPECT_EQ(entered->load(), 1);
    ASSERT_EQ(target->thumbnails.size(), 1u);
    EXPECT_EQ(target->thumbnails[0].run, 1);
    // Both runs deliver an index 0, so only the target and the run number tell them apart.
    EXPECT_EQ(target->thumbnails[0].index, 0);
    ASSERT_EQ(second->thumbnails.size(), 1u);
    EXPECT_EQ(second->thumbnails[0].run, 2);
    EXPECT_EQ(second->thumbnails[0].index, 0);
}
