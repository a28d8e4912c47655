// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandQueue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds count commands named by their numbers, from `from` up, each with one answer and a 200 ms
// interval; the record cycles by i % 7, so "record 2" falls on 2, 9, 16 and every seventh number
// after.
TCommandList Numbered(int from, int count)
{
    TCommandList l;
    for (int i = from; i < from + count; ++i)
        l.push_back({std::to_string(i), "[1](200)", "record " + std::to_string(i % 7)});
    return l;
}

// Sends the whole queue, front by front, and returns the commands in the order they came.
std::string Drain(TCommandQueue& q)
{
    // Pops as it reads, so the queue is always empty on return; each command ends with a comma so
    // that it compares with Joined.
    std::string seen;
    while (!q.empty()) {
        seen += q.front().Command + ",";
        q.pop_front();
    }
    return seen;
}

// Same comma form as Drain, so a drained queue and an expected list compare as one string.
std::string Joined(const TCommandList& l)
{
    std::string s;
    for (const auto& c : l)
        s += c.Command + ",";
    return s;
}

TEST(CommandQueue, KeepsTheOrderAcrossAppendsAndTheDroppingOfSpentCommands)
{
    // Far more than the spent front that is dropped at once, with appends in between.
    TCommandQueue q;
    q.append(Numbered(0, 5000));
    for (int i = 0; i < 3000; ++i)
        q.pop_front();
    q.append(Numbered(5000, 10));
    q.push_back({"last", "[1](200)"});
    // 5000 appended less 3000 popped leaves 2000 (3000..4999), then 10 more (5000..5009) and
    // "last": 2000 + 10 + 1 = 2011.
    EXPECT_EQ(q.size(), 2011u);
    TCommandList rest = Numbered(3000, 2010);
    rest.push_back({"last", "[1](200)"});
    EXPECT_TRUE(q == rest);
    EXPECT_EQ(Drain(q), Joined(rest));
    EXPECT_TRUE(q.empty());
}

TEST(CommandQueue, DropAfterFrontKeepsTheFrontAndTheOrderOfWhatStays)
{
    TCommandQueue q;
    q.append(Numbered(0, 3000));
    for (int i = 0; i < 1500; ++i)
        q.pop_front();  // the front is now command 1500, of record 2
    std::string dropped;
    const std::size_t gone = q.dropAfterFront([](const TQueuedCommand& c) { return c.Record == "record 2"; },
                                              [&](const TQueuedCommand& c) { dropped += c.Command + ","; });
    EXPECT_EQ(q.front().Command, "1500");
    TCommandList kept;
    std::string expectDropped;
    for (int i = 1500; i < 3000; ++i) {
        // 1500 % 7 == 2, so the front matches the predicate, yet it must stay; every later match
        // is expected among the dropped.
        if (i != 1500 && i % 7 == 2)
            expectDropped += std::to_string(i) + ",";
        else
            kept.push_back({std::to_string(i), "[1](200)"});
    }
    // The return value is the number dropped: everything from 1500 on that was not kept.
    EXPECT_EQ(gone, 1500 - kept.size());
    EXPECT_EQ(dropped, expectDropped);
    EXPECT_EQ(Drain(q), Joined(kept));
}

TEST(CommandQueue, ClearEmptiesAndAQueueOfOneDropsNothing)
{
    TCommandQueue q;
    q.push_back({"only", "[1](200)"});
    // A queue holding only its front has nothing behind it, so even a predicate that matches
    // everything drops none and returns 0.
    EXPECT_EQ(q.dropAfterFront([](const TQueuedCommand&) { return true; }, [](const TQueuedCommand&) {}), 0u);
    EXPECT_EQ(q.front().Command, "only");
    q.append(Numbered(0, 3));
    q.clear();
    EXPECT_TRUE(q.empty());
    q.append(Numbered(7, 1));
    EXPECT_EQ(Drain(q), "7,");
}

}  // namespace
