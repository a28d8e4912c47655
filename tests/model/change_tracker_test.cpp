// SPDX-License-Identifier: GPL-3.0-or-later
// What the change marks say after edits, reads, writes and undo: a record is changed from
// the edit that made it differ until a read or a write settles it, and it names what it
// held before when that is known.
#include "ChangeTracker.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Rig {
    std::unique_ptr<TStore> store = std::make_unique<TStore>();
    TChangeTracker tracker{*store};

    TMemChElement& Ch(int b, int c) { return store->MemChData[b][c]; }
    // The receiver's answer to a read: a channel with data, read in full.
    void Read(int b, int c, std::int64_t freq)
    {
        Ch(b, c).RxFreq = freq;
        Ch(b, c).MemFlag_RegistedFlag = 1;
        Ch(b, c).ReadState = readstate::kFullyRead;
    }
};

TEST(ChangeTracker, AnEditMarksOnlyTheRecordsItTouched)
{
    Rig r;
    r.Read(1, 2, 145000000);
    r.Read(1, 3, 146000000);
    EXPECT_EQ(r.tracker.CommitRead(), (std::vector<TRecordId>{ChannelId(1, 2), ChannelId(1, 3)}));
    EXPECT_EQ(r.tracker.Total(), 0);

    r.Ch(1, 2).RxFreq = 147000000;
    r.store->ScanGrpData[4].Delay = 7;
    r.store->OffsetFreqTable[5] = 600000;
    const TStoreEdit edit = r.tracker.CommitEdit();

    ASSERT_EQ(edit.size(), 3u);
    EXPECT_EQ(r.tracker.Counts(), (TChangeCounts{1, 0, 1, 0, 1}));
    const TRecordState ch = r.tracker.State(ChannelId(1, 2));
    EXPECT_TRUE(ch.Changed);
    ASSERT_TRUE(ch.HasBase);
    EXPECT_EQ(std::get<TMemChElement>(ch.Base).RxFreq, 145000000);
    // Never read: changed, but what the receiver holds is not known.
    EXPECT_TRUE(r.tracker.IsChanged({RecordKind::ScanGroup, 4}));
    EXPECT_FALSE(r.tracker.State({RecordKind::ScanGroup, 4}).HasBase);
    EXPECT_FALSE(r.tracker.IsChanged(ChannelId(1, 3)));
}

TEST(ChangeTracker, AnEditBackToWhatWasReadIsNoChange)
{
    Rig r;
    r.Read(0, 0, 145000000);
    r.tracker.CommitRead();
    r.Ch(0, 0).RxFreq = 150000000;
    r.tracker.CommitEdit();
    ASSERT_TRUE(r.tracker.IsChanged(ChannelId(0, 0)));
    r.Ch(0, 0).RxFreq = 145000000;
    r.tracker.CommitEdit();
    EXPECT_FALSE(r.tracker.IsChanged(ChannelId(0, 0)));
}

// The edits move the read state (known empty -> the user's new record -> deleted by the
// user); back at the data it was read with, the record is no change whatever its state.
TEST(ChangeTracker, AChannelAddedAndDeletedWhereTheReceiverHoldsNoneIsNoChange)
{
    Rig r;
    r.Ch(2, 7).ReadState = readstate::kMainRead;  // read as empty
    r.tracker.CommitRead();
    r.Read(2, 7, 146000000);
    r.Ch(2, 7).ReadState = readstate::kUserNew;
    r.tracker.CommitEdit();
    ASSERT_TRUE(r.tracker.IsChanged(ChannelId(2, 7)));
    r.Ch(2, 7) = TMemChElement{};
    r.Ch(2, 7).ReadState = readstate::kUserDeleted;
    r.tracker.CommitEdit();
    EXPECT_FALSE(r.tracker.IsChanged(ChannelId(2, 7)));
    EXPECT_EQ(r.tracker.Total(), 0);
}

TEST(ChangeTracker, AReadSettlesWhatItReplacedAndNothingElse)
{
    Rig r;
    r.Ch(0, 1).RxFreq = 150000000;
    r.Ch(0, 2).RxFreq = 151000000;
    r.tracker.CommitEdit();
    ASSERT_EQ(r.tracker.Total(), 2);

    r.Read(0, 1, 145000000);
    EXPECT_EQ(r.tracker.CommitRead(), std::vector<TRecordId>{ChannelId(0, 1)});
    EXPECT_FALSE(r.tracker.IsChanged(ChannelId(0, 1)));
    EXPECT_TRUE(r.tracker.State(ChannelId(0, 1)).HasBase);
    EXPECT_TRUE(r.tracker.IsChanged(ChannelId(0, 2)));
}

TEST(ChangeTracker, UndoAndRedoPutValuesAndMarksBack)
{
    Rig r;
    r.Read(3, 3, 145000000);
    r.tracker.CommitRead();
    r.Ch(3, 3).RxFreq = 160000000;
    r.store->SearchBankData[9].LowFreq = 118000000;
    const TStoreEdit edit = r.tracker.CommitEdit();

    r.tracker.Apply(edit, true);
    EXPECT_EQ(r.Ch(3, 3).RxFreq, 145000000);
    EXPECT_EQ(r.store->SearchBankData[9].LowFreq, 0);
    EXPECT_EQ(r.tracker.Total(), 0);
    // The next edit compares with the undone state, not with the edit.
    EXPECT_TRUE(r.tracker.CommitEdit().empty());

    r.tracker.Apply(edit, false);
    EXPECT_EQ(r.Ch(3, 3).RxFreq, 160000000);
    EXPECT_EQ(r.tracker.Counts(), (TChangeCounts{1, 1, 0, 0, 0}));
}

TEST(ChangeTracker, SettleAndKeepChangedAfterAWrite)
{
    Rig r;
    r.Read(0, 0, 145000000);
    r.tracker.CommitRead();
    r.Ch(0, 0).RxFreq = 146000000;
    r.Ch(0, 1).RxFreq = 147000000;
    r.tracker.CommitEdit();

    r.tracker.Settle({ChannelId(0, 0)});
    EXPECT_FALSE(r.tracker.IsChanged(ChannelId(0, 0)));
    EXPECT_EQ(std::get<TMemChElement>(r.tracker.State(ChannelId(0, 0)).Base).RxFreq, 146000000);

    // The receiver gave back something else: still changed, now against what it holds.
    TMemChElement held = r.Ch(0, 1);
    held.RxFreq = 147500000;
    r.tracker.KeepChanged(ChannelId(0, 1), held);
    const TRecordState st = r.tracker.State(ChannelId(0, 1));
    EXPECT_TRUE(st.Changed);
    EXPECT_EQ(std::get<TMemChElement>(st.Base).RxFreq, 147500000);
    EXPECT_EQ(r.Ch(0, 1).RxFreq, 147000000);
}

TEST(ChangeTracker, UndoAfterAWriteIsAChangeAgainstWhatWasWritten)
{
    Rig r;
    r.Read(0, 0, 145000000);
    r.tracker.CommitRead();
    r.Ch(0, 0).RxFreq = 146000000;
    const TStoreEdit edit = r.tracker.CommitEdit();
    r.tracker.Settle({ChannelId(0, 0)});  // written and read back

    // The receiver now holds 146 MHz: the value put back is a change to write.
    r.tracker.Restore(edit, true);
    EXPECT_EQ(r.Ch(0, 0).RxFreq, 145000000);
    TRecordState st = r.tracker.State(ChannelId(0, 0));
    EXPECT_TRUE(st.Changed);
    EXPECT_EQ(std::get<TMemChElement>(st.Base).RxFreq, 146000000);
    // And redo brings back what the receiver holds: no change.
    r.tracker.Restore(edit, false);
    EXPECT_FALSE(r.tracker.IsChanged(ChannelId(0, 0)));
    EXPECT_EQ(std::get<TMemChElement>(r.tracker.State(ChannelId(0, 0)).Base).RxFreq, 146000000);
}

TEST(ChangeTracker, ChangedRecordsComeInTheReceiversOrder)
{
    Rig r;
    r.Ch(5, 1).RxFreq = 1;
    r.Ch(0, 49).RxFreq = 1;
    r.Ch(0, 3).RxFreq = 1;
    r.tracker.CommitEdit();
    EXPECT_EQ(r.tracker.ChangedOf(RecordKind::Channel),
              (std::vector<TRecordId>{ChannelId(0, 3), ChannelId(0, 49), ChannelId(5, 1)}));
    EXPECT_TRUE(r.tracker.ChangedOf(RecordKind::SearchBank).empty());
}

TEST(RecordNames, NameAndRecordAgree)
{
    const struct {
        TRecordId id;
        const char* name;
    } cases[] = {
        {ChannelId(0, 0), "channel 00-00"},          {ChannelId(39, 49), "channel 39-49"},
        {{RecordKind::SearchBank, 7}, "search bank 07"}, {{RecordKind::ScanGroup, 9}, "scan group 9"},
        {{RecordKind::SearchGroup, 0}, "search group 0"}, {{RecordKind::Offset, 19}, "offset entry 19"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RecordName(c.id), c.name);
        EXPECT_EQ(RecordOfName(c.name), c.id) << c.name;
    }
    EXPECT_FALSE(RecordOfName("channel 40-00").has_value());
    EXPECT_FALSE(RecordOfName("").has_value());
}

}  // namespace
