// What waits between the network thread and a net object's processes: statuses keep the newest, messages
// say when to stop reading, and only the answer asked for is kept.
#include "net/NetMailbox.h"

#include <gtest/gtest.h>

using namespace zembrio;

namespace {

TEST(NetMailbox, StatusTextsKeepTheNewest)
{
    tNetMailbox box;
    for (size_t i = 0; i < kMaxQueuedStatus + 44; ++i)
        box.pushStatus({std::to_string(i)});
    size_t count = 0;
    std::string first;
    while (auto s = box.popStatus()) {
        if (count++ == 0)
            first = s->front();
    }
    EXPECT_EQ(count, kMaxQueuedStatus);
    EXPECT_EQ(first, "44");
}

TEST(NetMailbox, MessagesSayWhenTheQueueIsFullByCountOrBytes)
{
    tNetMailbox byCount;
    for (size_t i = 1; i < kMaxQueuedMessages; ++i)
        ASSERT_TRUE(byCount.pushMessage({'w', {"a"}, "x"}));
    EXPECT_FALSE(byCount.pushMessage({'w', {"a"}, "x"}));
    EXPECT_TRUE(byCount.full());
    byCount.popMessage();
    EXPECT_FALSE(byCount.full());

    tNetMailbox byBytes;
    const std::string big(kMaxQueuedBytes / 4, 'x');
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(byBytes.pushMessage({'w', {"a"}, big}));
    EXPECT_FALSE(byBytes.pushMessage({'w', {"a"}, big}));
    EXPECT_EQ(byBytes.frontType(), 'w');
}

TEST(NetMailbox, OnlyTheAnswerAskedForIsKept)
{
    tNetMailbox box;
    box.expectAnswer('v');
    box.answer('g', {"stray"});
    EXPECT_FALSE(box.answered.isSignalled());
    box.answer('v', {"host", "bob"});
    EXPECT_TRUE(box.answered.isSignalled());
    EXPECT_EQ(box.takeAnswer(), (std::vector<std::string>{"host", "bob"}));
    // A late second answer to the same question is not taken for the next one.
    box.answer('v', {"late"});
    box.expectAnswer('v');
    EXPECT_FALSE(box.takeAnswer());
}

} // namespace
