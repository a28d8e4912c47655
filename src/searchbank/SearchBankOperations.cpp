// SPDX-License-Identifier: GPL-3.0-or-later
#include "SearchBankOperations.h"

#include "CommandEngine.h"
#include "AnswerLine.h"
#include "ChangeTracker.h"
#include "SearchBankWrite.h"
#include "WriteAnswers.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace sbank {

// read_ is built from link_.Link(), which holds references into link_, so link_ must stay declared
// before read_. The listeners set SaveSent when "BK" goes out while the search bank tab runs. They
// also keep the write's latest "SS" for WriteFrameAnswer.
TSearchBankOperations::TSearchBankOperations(CommandEngine& engine, TStore& store, protocol::TParamShared& shared)
    : engine_(engine),
      store_(store),
      shared_(shared),
      read_(store, shared, link_.Link()),
      lastButton_(OpId::SearchBankAllRead)
{
    engine_.SetAnswerParser(OpFamily::SearchBankRead,
                            [this](std::string_view l) { return SearchBankReadRes_1Line(l); });
    engine_.AddSentListener([this](std::string_view cmd) {
        read_.CommandSent(cmd);
        if (cmd == "BK" && engine_.TabRunning(OpTab::SearchBank))
            link_.SaveSent = true;
    });
    engine_.AddStopListener([this] { read_.EndRead(); });
    engine_.SetAnswerParser(OpFamily::SearchBankWrite,
                            [this](std::string_view l) { return SearchBankWriteRes_1Line(l); });
    engine_.SetEndHook(OpTab::SearchBank, [this] { return EndHook(); });
    engine_.SetStopNote(OpTab::SearchBank, [this](bool lineLost) { return StopNote(lineLost); });
    engine_.AddSentListener([this](std::string_view cmd) {
        if (engine_.FamilyRunning(OpFamily::SearchBankWrite) && cmd.starts_with("SS"))
            lastRecall_ = cmd;
    });
}

// `state` is read before RestoreAtEnd changes it, so the give-up note and the store copy happen
// once, on the call that moves the stage to 7. The unsaved-list note needs SaveSent: a stage of 2
// or 3 without it means "BK" never went out, so no answer was missed.
std::optional<TQueuedCommand> TSearchBankOperations::EndHook()
{
    const std::int32_t state = link_.SearchBankState;
    if ((state == kLinkSaveQueued || state == kLinkSelected) && link_.SaveSent)
        engine_.AddOutcomeNote("The receiver's search link list was not saved (its answer did not come), so it "
                               "was left as it was.");
    std::optional<TQueuedCommand> restore = link_.RestoreAtEnd();
    if (link_.SearchBankState == kLinkRestoreGivenUp && state != kLinkRestoreGivenUp) {
        KeepLinkInStore();
        engine_.AddOutcomeNote("The receiver did not take back its search link list " + link_.ListText() + " (" +
                               std::to_string(kRestoreTries) +
                               " tries); it may still hold \"99\". The list is kept and sent back at the end of "
                               "the next search bank read or write.");
    }
    // The store forgets its kept copy only after a finished restore with no older list held back.
    if (link_.SearchBankState == kLinkDone && !link_.KeepBackup)
        store_.SearchLinkKept = false;
    return restore;
}

// Stage 6 always leaves a restore pending. Stage 4 or 5 does so only when the line was lost, since
// an Abort sends its own restore. Any other stage gives no note.
std::optional<std::string> TSearchBankOperations::StopNote(bool lineLost)
{
    const std::int32_t state = link_.SearchBankState;
    // After an Abort the tab sends a replaced list back itself; a failed line cannot, and a
    // restore already under way is not sent again.
    const bool restoreLeft = state == kLinkRestoreQueued || (lineLost && RestoreDue(state));
    if (!restoreLeft)
        return std::nullopt;
    KeepLinkInStore();
    return "The receiver may still hold the search link list \"99\" in place of its own (" + link_.ListText() +
           "); the list is kept and sent back at the end of the next search bank read or write.";
}

void TSearchBankOperations::KeepLinkInStore()
{
    store_.SearchLinkKept = true;
    // The whole saved array is copied, so the store's copy matches it entry for entry.
    std::copy(std::begin(link_.SearchLinkBackup.Link), std::end(link_.SearchLinkBackup.Link),
              std::begin(store_.SearchLinkKeptList));
}

// Building the list moves both the stage and the offset flag (AppendLinkSave sets the stage to 2).
// So the first call of `commands` runs on a stage of 1 and a copy of the flag, both swapped into
// the members. The swaps back restore the real values before the real start builds the list again
// without a tally. A refused notice returns false with nothing started.
bool TSearchBankOperations::StartWrite(OpId button,
                                       const std::function<TCommandList(protocol::TWriteTally*)>& commands)
{
    // Counted on copies of the marks the real queue moves, so counting changes nothing.
    protocol::TWriteTally tally;
    std::int32_t state = kLinkNoBankYet;
    bool changed = shared_.OffsetFreqChanged;
    std::swap(state, link_.SearchBankState);
    std::swap(changed, shared_.OffsetFreqChanged);
    commands(&tally);
    std::swap(state, link_.SearchBankState);
    std::swap(changed, shared_.OffsetFreqChanged);
    if (!engine_.ConfirmLeftOut(protocol::SkipNotice(tally, "search bank", "search banks")))
        return false;
    return Start(button, [&] { return commands(nullptr); });
}

// lastButton_ is kept for RestoreAfterAbort, which starts its restore under the same button.
bool TSearchBankOperations::Start(OpId button, const std::function<TCommandList()>& commands)
{
    lastButton_ = button;
    return engine_.StartOperation(
        button, 3,
        [&] {
            // The keeper's reset runs first, so a list kept in the store is copied in only when
            // that reset did not already keep one. The offset list's received mark is then cleared
            // so that the reads ask for the list again.
            link_.OperationStarts();
            // A list an earlier session could not put back (a loaded image) is the one to keep.
            if (store_.SearchLinkKept && !link_.KeepBackup) {
                std::copy(std::begin(store_.SearchLinkKeptList), std::end(store_.SearchLinkKeptList),
                          std::begin(link_.SearchLinkBackup.Link));
                link_.KeepBackup = true;
            }
            shared_.CmdOL_ReceivedFlag = 0;
            read_.BeginRead();
        },
        [&](CommandEngine& e) { e.AppendCommands(commands()); });
}

// Both bounds are included: ReadAllBanks names banks 0 to kSearchBankCount - 1.
void TSearchBankOperations::TargetRead(int first, int last)
{
    std::vector<std::string> names;
    for (int b = first; b <= last; ++b)
        names.push_back(RecordName({RecordKind::SearchBank, b}));
    // Every search bank read asks the offset list again.
    for (std::string& n : OffsetEntryNames())
        names.push_back(std::move(n));
    engine_.TargetNextOperation(std::move(names));
}

bool TSearchBankOperations::ReadBank(int bank)
{
    TargetRead(bank, bank);
    return Start(OpId::SearchBankRead, [bank] { return ReadCommands_1Bank(bank); });
}

bool TSearchBankOperations::ReadAllBanks()
{
    TargetRead(0, kSearchBankCount - 1);
    return Start(OpId::SearchBankAllRead, [] { return ReadCommands_AllBanks(); });
}

bool TSearchBankOperations::WriteBank(int bank)
{
    return StartWrite(OpId::SearchBankWrite, [this, bank](protocol::TWriteTally* t) {
        return WriteCommands_1Bank(store_, bank, link_.SearchBankState, shared_.OffsetFreqChanged, t);
    });
}

bool TSearchBankOperations::WriteAllBanks()
{
    return StartWrite(OpId::SearchBankAllWrite, [this](protocol::TWriteTally* t) {
        return WriteCommands_AllBanks(store_, link_.SearchBankState, shared_.OffsetFreqChanged, t);
    });
}

bool TSearchBankOperations::WriteBanks(const std::vector<protocol::TPickedRecord>& banks)
{
    return StartWrite(OpId::SearchBankWriteChanges, [this, banks](protocol::TWriteTally* t) {
        return WriteCommands_Banks(store_, banks, link_.SearchBankState, shared_.OffsetFreqChanged, t);
    });
}

// Each bank's commands are appended whole, so every bank keeps its own "AZ" query ahead of its
// bank query.
bool TSearchBankOperations::ReadBanks(const std::vector<int>& banks, const std::string& name)
{
    engine_.NameNextOperation(name);
    return Start(OpId::SearchBankRead, [&banks] {
        TCommandList out;
        for (int bank : banks) {
            TCommandList one = ReadCommands_1Bank(bank);
            out.insert(out.end(), one.begin(), one.end());
        }
        return out;
    });
}

void TSearchBankOperations::RestoreAfterAbort()
{
    // Only a list that was saved and may have been replaced goes back; an Abort while the
    // restore itself is pending (state 6) really stops, so a silent receiver cannot hold
    // the tab forever.
    if (!RestoreDue(link_.SearchBankState) || engine_.TabRunning(OpTab::SearchBank))
        return;
    // Putting the list back is part of the operation that was stopped, not a new one to ask about.
    auto guard = std::exchange(engine_.StartGuard, nullptr);
    // StartGuard is held aside only around this start and put back after it, whatever the start
    // returned. The init lambda counts the restore as a try through RestoreQueued.
    engine_.StartOperation(
        lastButton_, 3, [this] { link_.RestoreQueued(); },
        [this](CommandEngine& e) { e.AppendCommand("BK" + link_.Make_BK_Param(), "[1](200)"); });
    engine_.StartGuard = std::move(guard);
}

bool TSearchBankOperations::SearchBankReadRes_1Line(std::string_view RxString)
{
    return engine_.ParseAndQueue([&](std::string_view sent, TCommandList& appended) {
        return read_.SearchBankReadRes_1Line(RxString, sent, appended);
    });
}

// Answers that WriteFrameAnswer claims go no further. Any other line goes to the search bank write
// answers, which compare it with the command the engine last sent.
bool TSearchBankOperations::SearchBankWriteRes_1Line(std::string_view RxString)
{
    if (WriteFrameAnswer(RxString, engine_, store_, lastRecall_, read_.RegionChanged))
        return true;
    TLinkSave link = link_.Link();
    return sbank::SearchBankWriteRes_1Line(RxString, engine_.SendedCommand(), link);
}

}  // namespace sbank
