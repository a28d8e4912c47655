// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoryOperations.h"

#include "CommandEngine.h"
#include "AnswerLine.h"
#include "ChangeTracker.h"
#include "MemoryWrite.h"
#include "WriteAnswers.h"

TMemoryOperations::TMemoryOperations(CommandEngine& engine, TStore& store)
    : engine_(engine), store_(store), read_(store, shared_)
{
    // Every command sent reaches read_, so the read family knows which command each answer replies
    // to. A stop from the engine ends the read's bookkeeping.
    engine_.SetAnswerParser(OpFamily::MemoryRead, [this](std::string_view l) { return MemoryReadRes_1Line(l); });
    engine_.AddSentListener([this](std::string_view cmd) { read_.CommandSent(cmd); });
    engine_.AddStopListener([this] { read_.EndRead(); });
    engine_.SetAnswerParser(OpFamily::MemoryWrite, [this](std::string_view l) { return MemoryWriteRes_1Line(l); });
    // While a write runs, the latest "MR" command sent is kept. It is passed to WriteFrameAnswer
    // with each write answer.
    engine_.AddSentListener([this](std::string_view cmd) {
        if (engine_.FamilyRunning(OpFamily::MemoryWrite) && cmd.starts_with("MR"))
            lastRecall_ = cmd;
    });
}

bool TMemoryOperations::StartRead(OpId button, int busy, bool clearOffsetFlag, const TCommandList& commands)
{
    return engine_.StartOperation(
        button, busy,
        [&] {
            // Clearing the flag makes the next channel that holds data queue the offset list
            // again. Bank and all-bank reads clear it; a single-channel read keeps it.
            if (clearOffsetFlag)
                shared_.CmdOL_ReceivedFlag = 0;
            read_.BeginRead();
        },
        [&](CommandEngine& e) { e.AppendCommands(commands); });
}

bool TMemoryOperations::StartWrite(OpId button, int busy,
                                   const std::function<TCommandList(protocol::TWriteTally*)>& channels)
{
    // The list is built once with a tally only to count what the write leaves out. If the user
    // declines the notice, nothing starts and false is returned.
    protocol::TWriteTally tally;
    channels(&tally);
    if (!engine_.ConfirmLeftOut(protocol::SkipNotice(tally, "channel", "channels")))
        return false;
    // The channels are taken when the port is open, so a write carries the store of that
    // moment.
    return engine_.StartOperation(button, busy, nullptr, [&](CommandEngine& e) {
        e.AppendCommands(WrapWriteCommands(channels(nullptr), shared_.OffsetFreqChanged, store_));
    });
}

void TMemoryOperations::TargetRead(int firstBank, int lastBank, int onlyCh, bool offsetsAgain)
{
    std::vector<std::string> names;
    for (int b = firstBank; b <= lastBank; ++b)
        for (int c = 0; c < kMemChPerBank; ++c)
            if (onlyCh < 0 || c == onlyCh)
                names.push_back(RecordName(ChannelId(b, c)));
    // The offset list comes with the first channel that holds data, once per run of reads.
    if (offsetsAgain || shared_.CmdOL_ReceivedFlag == 0)
        for (std::string& n : OffsetEntryNames())
            names.push_back(std::move(n));
    engine_.TargetNextOperation(std::move(names));
}

bool TMemoryOperations::ReadChannel(int bank, int ch)
{
    // A single-channel read targets the offset entries only when the offset list is still
    // outstanding.
    TargetRead(bank, bank, ch, false);
    return StartRead(OpId::MemChDetailRead, 0, false, ReadCommands_1Ch(bank, ch));
}

bool TMemoryOperations::ReadBank(int bank)
{
    TargetRead(bank, bank, -1, true);
    return StartRead(OpId::MemBankDetailRead, 1, true, ReadCommands_1Bank(bank));
}

bool TMemoryOperations::ReadAllBanks()
{
    TargetRead(0, kMemBankCount - 1, -1, true);
    return StartRead(OpId::AllBankDetailRead, 0, true, ReadCommands_AllBanks());
}

bool TMemoryOperations::WriteChannel(int bank, int ch)
{
    return StartWrite(OpId::MemChWrite, 1,
                      [&](protocol::TWriteTally* t) { return ChannelWriteCommands_1Ch(store_, bank, ch, t); });
}

bool TMemoryOperations::WriteBank(int bank)
{
    return StartWrite(OpId::MemBankWrite, 0,
                      [&](protocol::TWriteTally* t) { return ChannelWriteCommands_1Bank(store_, bank, t); });
}

bool TMemoryOperations::WriteAllBanks()
{
    return StartWrite(OpId::AllBankWrite, 0,
                      [&](protocol::TWriteTally* t) { return ChannelWriteCommands_AllBanks(store_, t); });
}

bool TMemoryOperations::WriteChannels(const std::vector<protocol::TPickedRecord>& channels)
{
    return StartWrite(OpId::MemChWriteChanges, 0, [&](protocol::TWriteTally* t) {
        TCommandList out;
        for (const protocol::TPickedRecord& r : channels) {
            TCommandList one =
                ChannelWriteCommands_Picked(store_, r.Index / kMemChPerBank, r.Index % kMemChPerBank, r.Pick, t);
            // Each channel's commands are moved onto the end, so the frame keeps the order the
            // caller gave.
            out.insert(out.end(), std::make_move_iterator(one.begin()), std::make_move_iterator(one.end()));
        }
        return out;
    });
}

bool TMemoryOperations::ReadChannels(const std::vector<std::pair<int, int>>& channels, const std::string& name)
{
    TCommandList commands;
    for (const auto& [bank, ch] : channels) {
        TCommandList one = ReadCommands_1Ch(bank, ch);
        commands.insert(commands.end(), one.begin(), one.end());
    }
    // The read is named rather than targeted with record names.
    engine_.NameNextOperation(name);
    return StartRead(OpId::MemChDetailRead, 0, false, commands);
}

bool TMemoryOperations::MemoryReadRes_1Line(std::string_view RxString)
{
    // The read family receives the command last sent and a list to fill with follow-up commands,
    // both supplied through ParseAndQueue.
    return engine_.ParseAndQueue([&](std::string_view sent, TCommandList& appended) {
        return read_.MemoryReadRes_1Line(RxString, sent, appended);
    });
}

bool TMemoryOperations::MemoryWriteRes_1Line(std::string_view RxString)
{
    // A line that WriteFrameAnswer claims ends here. Any other line goes to the free
    // MemoryWriteRes_1Line parser.
    if (WriteFrameAnswer(RxString, engine_, store_, lastRecall_, read_.RegionChanged))
        return true;
    return ::MemoryWriteRes_1Line(RxString);
}
