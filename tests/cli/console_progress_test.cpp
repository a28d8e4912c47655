// SPDX-License-Identifier: GPL-3.0-or-later
// Progress on standard error: plain lines at every tenth when it is no terminal, a bar
// redrawn in place on a terminal, nothing but messages with --quiet.
#include "ConsoleProgress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using cli::TConsoleProgress;

namespace {

// Runs one operation of `total` commands through a progress of `mode`; what it wrote.
std::string Operation(TConsoleProgress::Mode mode, int total)
{
    std::FILE* f = std::tmpfile();
    {
        TConsoleProgress p(mode, f);
        p.Begin(QStringLiteral("Memory bank 00"));
        for (int i = 0; i <= total; ++i)
            p.Update(i, total, QStringLiteral("bank 00 of 40, channel 07"));
        p.Say(QStringLiteral("MemCh: 1 Bank Read: done."));
        p.End();
    }
    std::string out(std::size_t(std::ftell(f)), '\0');
    std::rewind(f);
    out.resize(std::fread(out.data(), 1, out.size(), f));
    std::fclose(f);
    return out;
}

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

}  // namespace

TEST(ConsoleProgress, PlainLinesAtEveryTenth)
{
    const std::string out = Operation(TConsoleProgress::Mode::Lines, 500);
    EXPECT_EQ(out.find('\r'), std::string::npos) << "no bar in a file or pipe";
    EXPECT_EQ(Count(out, "Memory bank 00..."), 1);
    // Nine tenths between the start line and the end line, however many commands.
    EXPECT_EQ(Count(out, "Memory bank 00: "), 10) << out;
    EXPECT_NE(out.find("Memory bank 00: 50 / 500 bank 00 of 40, channel 07\n"), std::string::npos) << out;
    EXPECT_NE(out.find("MemCh: 1 Bank Read: done.\n"), std::string::npos);
    EXPECT_NE(out.find("Memory bank 00: 500 commands in"), std::string::npos) << out;
}

TEST(ConsoleProgress, BarOnATerminalIsDrawnInPlaceAndTakenAwayForMessages)
{
    const std::string out = Operation(TConsoleProgress::Mode::Bar, 3);
    EXPECT_NE(out.find("\r\033[KMemory bank 00 [########################] 3 / 3"), std::string::npos) << out;
    // The message starts on a cleared line, not behind the bar.
    EXPECT_NE(out.find("\r\033[KMemCh: 1 Bank Read: done.\n"), std::string::npos) << out;
}

TEST(ConsoleProgress, QuietShowsOnlyMessages)
{
    EXPECT_EQ(Operation(TConsoleProgress::Mode::Quiet, 500), "MemCh: 1 Bank Read: done.\n");
}

// Ctrl+C after 43 of 1141 queued commands were answered: the count says what was answered.
TEST(ConsoleProgress, AStoppedOperationCountsWhatWasAnswered)
{
    std::FILE* f = std::tmpfile();
    {
        TConsoleProgress p(TConsoleProgress::Mode::Lines, f);
        p.Begin(QStringLiteral("All banks"));
        p.Update(50, 1141, QString());
        p.Update(0, 1141, QString());  // an Abort empties the queue
        p.EndStopped(43);
    }
    std::string out(std::size_t(std::ftell(f)), '\0');
    std::rewind(f);
    out.resize(std::fread(out.data(), 1, out.size(), f));
    std::fclose(f);
    EXPECT_NE(out.find("All banks: stopped; 43 of 1141 commands answered in"), std::string::npos) << out;
    EXPECT_EQ(out.find("1141 commands in"), std::string::npos) << out;
}
