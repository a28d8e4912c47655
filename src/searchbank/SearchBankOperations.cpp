// SPDX-License-Identifier: GPL-3.0-or-later
#include "SearchBankOperations.h"

#include "CommandEngine.h"
#include "SearchBankWrite.h"

namespace sbank {

TSearchBankOperations::TSearchBankOperations(CommandEngine& engine, TStore& store, protocol::TParamShared& shared)
    : engine_(engine),
      store_(store),
      shared_(shared),
      read_(store, shared, link_.Link()),
      lastButton_(OpButton::SearchBankAllReadButton)
{
    engine_.SetAnswerParser(OpFamily::SearchBankRead,
                            [this](std::string_view l) { return SearchBankReadRes_1Line(l); });
    engine_.AddSentListener([this](std::string_view cmd) { read_.CommandSent(cmd); });
    engine_.SetAnswerParser(OpFamily::SearchBankWrite,
                            [this](std::string_view l) { return SearchBankWriteRes_1Line(l); });
    engine_.SetEndHook(OpTab::SearchBank, [this] { return link_.RestoreAtEnd(); });
}

bool TSearchBankOperations::Start(OpButton button, const std::function<TCommandList()>& commands)
{
    lastButton_ = button;
    return engine_.StartOperation(
        button, 3,
        [&] {
            link_.OperationStarts();
            shared_.CmdOL_ReceivedFlag = 0;
        },
        [&](CommandEngine& e) { e.AppendCommands(commands()); });
}

bool TSearchBankOperations::ReadBank(int bank)
{
    return Start(OpButton::SearchBankReadButton, [bank] { return ReadCommands_1Bank(bank); });
}

bool TSearchBankOperations::ReadAllBanks()
{
    return Start(OpButton::SearchBankAllReadButton, [] { return ReadCommands_AllBanks(); });
}

bool TSearchBankOperations::WriteBank(int bank)
{
    return Start(OpButton::SearchBankWriteButton, [this, bank] {
        return WriteCommands_1Bank(store_, bank, link_.SearchBankState, shared_.OffsetFreqChanged);
    });
}

bool TSearchBankOperations::WriteAllBanks()
{
    return Start(OpButton::SearchBankAllWriteButton,
                 [this] { return WriteCommands_AllBanks(store_, link_.SearchBankState, shared_.OffsetFreqChanged); });
}

void TSearchBankOperations::RestoreAfterAbort()
{
    // Only a list that was saved and may have been replaced goes back; an Abort while the
    // restore itself is pending (state 6) really stops, so a silent receiver cannot hold
    // the tab forever.
    if (!RestoreDue(link_.SearchBankState) || engine_.TabRunning(OpTab::SearchBank))
        return;
    engine_.StartOperation(
        lastButton_, 3, [this] { link_.SearchBankState = kLinkRestoreQueued; },
        [this](CommandEngine& e) { e.AppendCommand("BK" + link_.Make_BK_Param(), "[1](200)"); });
}

bool TSearchBankOperations::SearchBankReadRes_1Line(std::string_view RxString)
{
    return engine_.ParseAndQueue([&](std::string_view sent, TCommandList& appended) {
        return read_.SearchBankReadRes_1Line(RxString, sent, appended);
    });
}

bool TSearchBankOperations::SearchBankWriteRes_1Line(std::string_view RxString)
{
    TLinkSave link = link_.Link();
    return sbank::SearchBankWriteRes_1Line(RxString, engine_.SendedCommand(), link);
}

}  // namespace sbank
