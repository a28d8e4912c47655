// SPDX-License-Identifier: GPL-3.0-or-later
// What "Write Changes" saves against "All Banks Write" when three channels of a full
// receiver changed.
//
// The commands of Write Changes are the ones the simulator (started with a full memory)
// really receives from the program: a bank is read, three of its channels are changed and
// Edit > "Write All Changes" runs, once with the check read-back and once without. The
// commands of All Banks Write are the program's own list for a store whose 40 banks all
// hold channels like the bank read (as the full receiver does), frame included.
//
// Protocol time is computed from a command list and the engine's pacing, not measured
// (All Banks Write of a full receiver runs for more than an hour): each command waits the
// 100 ms pause before it is sent (the closing "EX" none), takes its bytes and CR LF at
// 115200 bit/s (10 bits a character) and an answer time, assumed the same for every
// command (kAnswerMs). Opening and closing the port cost both operations the same and are
// left out.
//
//   kestrel-bench-changes
//
// One JSON object per line on stdout; progress on stderr.
#include "ChangeWriter.h"
#include "MemoryE2eRig.h"
#include "MemoryWrite.h"
#include "WriteFrame.h"

#include <QApplication>

#include <cstdio>
#include <string>

using namespace memory_e2e;

namespace {

constexpr double kPauseS = kSendPauseMs / 1000.0;
constexpr double kAnswerMs = 20.0;
constexpr double kCharS = 10.0 / 115200.0;

double ProtocolSeconds(const QStringList& commands)
{
    double s = 0;
    for (const QString& c : commands)
        s += (c == QLatin1String("EX") ? 0.0 : kPauseS) + (c.size() + 2) * kCharS + kAnswerMs / 1000.0;
    return s;
}

void Emit(const char* metric, double value, const char* unit)
{
    std::printf("{\"bench\": \"write_changes\", \"metric\": \"%s\", \"value\": %.6g, \"unit\": \"%s\"}\n", metric, value,
                unit);
    std::fflush(stdout);
}

void Compare(const char* metric, double value, const char* unit, const char* peer, double peerValue)
{
    std::printf("{\"bench\": \"write_changes\", \"metric\": \"%s\", \"value\": %.6g, \"unit\": \"%s\", \"peer\": "
                "\"%s\", \"peer_value\": %.6g, \"ratio\": %.5f}\n",
                metric, value, unit, peer, peerValue, peerValue > 0 ? value / peerValue : 0.0);
    std::fflush(stdout);
}

// Changes three channels of the bank, writes all changes, returns the commands the
// simulator received meanwhile (empty when anything failed).
QStringList WriteThree(MemoryRig& rig, int bank, int first, bool verify)
{
    TFormMemory& memory = rig.forms->memory;
    memory.SetVerifyAfterWrite(verify);
    for (int ch = first; ch < first + 3; ++ch) {
        // Twelve characters, padded as the dialog stores a title and the receiver keeps it.
        SetTitleText(rig.Ch(bank, ch).Title, QStringLiteral("BENCH %1").arg(ch).leftJustified(12).toStdU16String());
        memory.StoreEdited(QStringLiteral("Bench"));
    }
    if (memory.Changes().Total() != 3)
        return {};
    const int before = int(rig.sim->Commands().size());
    memory.WriteAllChangesMenuClick();
    testwait::WaitFor(
        [&] { return !memory.Writer().Running() && rig.Engine().BusyMark() == kBusyIdle; }, 600000);
    if (memory.Changes().Total() != 0) {
        std::fprintf(stderr, "%s\n", qPrintable(rig.outcomes.join("\n")));
        return {};
    }
    return rig.sim->Commands().mid(before);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MemoryRig rig;
    if (!rig.Init(20) || !rig.StartAll({"--full"})) {
        std::fprintf(stderr, "the simulator did not start\n");
        return 1;
    }
    const int bank = 0;
    std::fprintf(stderr, "reading bank %d...\n", bank);
    rig.Tab()->MemBankComboBox->setCurrentIndex(bank);
    if (!rig.Run(rig.Tab()->MemBankDetailReadButton, 600000)) {
        std::fprintf(stderr, "the read did not end\n");
        return 1;
    }
    std::fprintf(stderr, "writing changes...\n");
    const QStringList checked = WriteThree(rig, bank, 10, true);
    const QStringList unchecked = WriteThree(rig, bank, 20, false);
    if (checked.isEmpty() || unchecked.isEmpty()) {
        std::fprintf(stderr, "a write of changes did not end with every change written\n");
        return 1;
    }

    // All Banks Write of the full receiver: every bank as the bank read.
    TStore& store = rig.forms->main;
    for (int b = 0; b < kMemBankCount; ++b)
        for (int ch = 0; ch < kMemChPerBank; ++ch)
            store.MemChData[b][ch] = store.MemChData[bank][ch];
    bool offsetsChanged = false;
    QStringList all;
    for (const TQueuedCommand& c : WrapWriteCommands(ChannelWriteCommands_AllBanks(store), offsetsChanged, store))
        all << QString::fromStdString(c.Command);
    all << QStringLiteral("EX");

    const double allS = ProtocolSeconds(all);
    Emit("all_banks_write_commands", all.size(), "commands");
    Emit("all_banks_write_protocol_time", allS, "s");
    Compare("write_changes_3ch_commands", checked.size(), "commands", "All Banks Write", all.size());
    Compare("write_changes_3ch_protocol_time", ProtocolSeconds(checked), "s", "All Banks Write", allS);
    Compare("write_changes_3ch_no_verify_commands", unchecked.size(), "commands", "All Banks Write", all.size());
    Compare("write_changes_3ch_no_verify_protocol_time", ProtocolSeconds(unchecked), "s", "All Banks Write", allS);
    rig.Reset();
    return 0;
}
