#include "select/thumbnailschedule.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The items next() hands out until it has none, each finished as made and
// its thumbnail received by the list.
std::vector<int> Order(ThumbnailSchedule& schedule)
{
    std::vector<int> order;
    for (int index = schedule.next(); index != -1; index = schedule.next()) {
        order.push_back(index);
        schedule.finished(index, true);
        schedule.takes(index);
    }
    return order;
}

}  // namespace

// The items in view first, in list order; then one below and one above
// in turn, out to the ends.
TEST(ThumbnailSchedule, TheItemsInViewComeFirstThenTheNearestAround)
{
    const struct {
        const char* view;
        int count;
        int first;
        int last;
        std::vector<int> order;
    } cases[] = {
        {"no view set", 5, -1, -1, {0, 1, 2, 3, 4}},
        {"the top", 6, 0, 2, {0, 1, 2, 3, 4, 5}},
        {"the middle", 9, 3, 5, {3, 4, 5, 6, 2, 7, 1, 8, 0}},
        {"the end", 6, 4, 5, {4, 5, 3, 2, 1, 0}},
        {"beyond the end", 3, 7, 9, {2, 1, 0}},
        {"an empty list", 0, 0, 3, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        ThumbnailSchedule schedule(c.count);
        if (c.first >= 0)
            schedule.setView(c.first, c.last, 100);
        EXPECT_EQ(Order(schedule), c.order);
        EXPECT_EQ(schedule.attempted(), c.count);
        EXPECT_TRUE(schedule.isClosed());
    }
}

// A jump while the work goes on: what is in view then comes next, the
// items in hand are not given out again.
TEST(ThumbnailSchedule, AScrollMovesTheWorkToWhatIsThenInView)
{
    ThumbnailSchedule schedule(100);
    schedule.setView(0, 9, 20);
    EXPECT_EQ(schedule.next(), 0);
    EXPECT_EQ(schedule.next(), 1);
    schedule.setView(90, 99, 20);
    std::vector<int> after;
    for (int i = 0; i < 12; ++i)
        after.push_back(schedule.next());
    EXPECT_EQ(after, (std::vector<int>{90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 89, 88}));
    schedule.finished(0, true);
    schedule.finished(1, false);
    EXPECT_TRUE(schedule.isUnreadable(1));
    EXPECT_EQ(schedule.attempted(), 2);
}

// Thumbnails outside the kept window are let go, and made again once they
// are back in it; unreadable items are never tried again; a closed
// schedule opens again when a view brings work back.
TEST(ThumbnailSchedule, ThumbnailsLeftBehindAreLetGoAndMadeAgainWhenTheyComeBack)
{
    ThumbnailSchedule schedule(10);
    schedule.setView(0, 1, 2);  // kept: 0-3
    EXPECT_EQ(schedule.next(), 0);
    schedule.finished(0, true);
    EXPECT_TRUE(schedule.takes(0));
    EXPECT_EQ(schedule.next(), 1);
    schedule.finished(1, false);
    EXPECT_EQ(schedule.next(), 2);
    schedule.finished(2, true);
    EXPECT_EQ(schedule.next(), 3);
    schedule.finished(3, true);
    EXPECT_TRUE(schedule.takes(3));
    EXPECT_TRUE(schedule.takes(2));
    EXPECT_EQ(schedule.next(), 4);
    schedule.finished(4, true);
    EXPECT_FALSE(schedule.takes(4)) << "outside the kept window";
    EXPECT_EQ(Order(schedule), (std::vector<int>{5, 6, 7, 8, 9}));
    EXPECT_EQ(schedule.attempted(), 10);
    EXPECT_TRUE(schedule.isClosed());

    ThumbnailSchedule::ViewChange change = schedule.setView(8, 9, 2);  // kept: 6-9
    EXPECT_EQ(change.released, (std::vector<int>{0, 2, 3}));
    EXPECT_TRUE(change.reopened);
    EXPECT_EQ(Order(schedule), (std::vector<int>{8, 9, 7, 6}));

    change = schedule.setView(0, 1, 2);
    EXPECT_EQ(change.released, (std::vector<int>{6, 7, 8, 9}));
    EXPECT_TRUE(change.reopened);
    EXPECT_EQ(Order(schedule), (std::vector<int>{0, 2, 3})) << "1 is unreadable";

    change = schedule.setView(0, 1, 2);
    EXPECT_TRUE(change.released.empty());
    EXPECT_FALSE(change.reopened);
    EXPECT_EQ(schedule.next(), -1);
    EXPECT_EQ(schedule.attempted(), 10);
}

// The schedule closes only once nothing is in hand: a thread finding no
// work while another still works does not close it.
TEST(ThumbnailSchedule, ItClosesOnlyWhenNothingIsInHand)
{
    ThumbnailSchedule schedule(1);
    EXPECT_EQ(schedule.next(), 0);
    EXPECT_EQ(schedule.next(), -1);
    EXPECT_FALSE(schedule.isClosed());
    schedule.finished(0, true);
    EXPECT_EQ(schedule.next(), -1);
    EXPECT_TRUE(schedule.isClosed());
}
