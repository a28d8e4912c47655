// SPDX-License-Identifier: GPL-3.0-or-later
// What a notice says of a changed field: the table's heading (or the plain word of a field
// no table shows) and the values as the table's cells show them, also for stored values
// that lie outside their lists.
#include "FieldRules.h"
#include "FieldWords.h"
#include "MemTableText.h"
#include "RecordDiff.h"
#include "SearchBankTableText.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TMemChElement Channel()
{
    TMemChElement c{};
    c.RxFreq = 145500000;
    c.MemFlag_RegistedFlag = 1;
    c.ReadState = readstate::kFullyRead;
    return c;
}

TSearchBankElement Bank()
{
    TSearchBankElement b{};
    b.LowFreq = 118000000;
    b.HighFreq = 137000000;
    b.StepFreq = 12500;
    b.Flags_RegistedFlag = 1;
    return b;
}

TSearchGrpElement Group()
{
    TSearchGrpElement g{};
    g.Delay = 20;
    g.Free = 10;
    g.GrpFlag_RegistedFlag = 1;
    return g;
}

template <class R>
std::pair<TRecordValue, TRecordValue> Edited(R r, const std::function<void(R&)>& edit)
{
    R after = r;
    edit(after);
    return {r, after};
}

struct WordsCase {
    const char* name;
    std::pair<TRecordValue, TRecordValue> values;
    const char* text;
};

TEST(FieldWords, ChangesAreToldInTheTablesWords)
{
    using Ch = TMemChElement;
    using Sb = TSearchBankElement;
    using Gr = TSearchGrpElement;
    const WordsCase cases[] = {
        // A channel: leading columns, parameter columns and a field no column shows.
        {"hertz below the table's precision", Edited<Ch>(Channel(), [](Ch& c) { c.RxFreq = 146000005; }),
         "Freq (MHz): 145.50000 -> 146.000005"},
        {"TETRA slot", Edited<Ch>(Channel(), [](Ch& c) { c.RF_TETRA_Slot = 2; }), "T-TC Slot: AUT -> 2"},
        {"squelch type", Edited<Ch>(Channel(), [](Ch& c) { c.Dem_SQL_Type = 1; }), "SQL: OFF -> CTC"},
        {"tone by name", Edited<Ch>(Channel(), [](Ch& c) { c.CTCSS_CODE = 11; }), "CTCSS: OFF -> 088.5Hz"},
        {"DCS code without its blank", Edited<Ch>(Channel(), [](Ch& c) { c.DCS_CODE = 2; }), "DCS: OFF -> 17"},
        {"offset direction and entry", Edited<Ch>(Channel(), [](Ch& c) { c.OffsetFreq = -3; }), "Offset: +00 -> -03"},
        {"scrambler in hertz", Edited<Ch>(Channel(), [](Ch& c) { c.VoiceSCR = 300; }), "V.SCR: 0 -> 3000"},
        {"registered flag", Edited<Ch>(Channel(), [](Ch& c) { c.MemFlag_RegistedFlag = 0; }), "in use: yes -> no"},
        {"mode and bandwidth", Edited<Ch>(Channel(), [](Ch& c) { c.AMode = 1, c.IFBW = 1; }),
         "MODE: FM -> AM, IFBW: 200k -> 8k"},
        {"step to the hertz", Edited<Ch>(Channel(), [](Ch& c) { c.StepFreq = 8333; }), "Step Freq (kHz): 0.0 -> 8.333"},
        // A digital mode kept under an analog one shows the same mode: the numbers tell them apart.
        {"hidden digital mode", Edited<Ch>(Channel(), [](Ch& c) { c.DMode = 2; }), "MODE: FM (0) -> FM (2)"},
        // Stored values outside their lists are never looked up in them.
        {"mode without a list entry", Edited<Ch>(Channel(), [](Ch& c) { c.AMode = 9; }), "MODE: FM -> unknown (9)"},
        {"bandwidth without a list entry", Edited<Ch>(Channel(), [](Ch& c) { c.IFBW = 9; }),
         "IFBW: 200k -> unknown (9)"},
        {"tone without a list entry", Edited<Ch>(Channel(), [](Ch& c) { c.CTCSS_CODE = 200; }),
         "CTCSS: OFF -> unknown (200)"},
        {"slot without a list entry", Edited<Ch>(Channel(), [](Ch& c) { c.RF_TETRA_Slot = 4; }),
         "T-TC Slot: AUT -> unknown (4)"},
        // A search bank.
        {"bank edges", Edited<Sb>(Bank(), [](Sb& b) { b.HighFreq = 136991660; }),
         "U Freq (MHz): 137.00000 -> 136.99166"},
        {"bank step", Edited<Sb>(Bank(), [](Sb& b) { b.StepFreq = 25000, b.AdjFreq = 12500; }),
         "Step Freq (kHz): 12.5 -> 25.0, Step Adj (kHz): 0.0 -> 12.5"},
        {"steps the table shows alike", Edited<Sb>(Bank(), [](Sb& b) { b.StepFreq = 8333, b.AdjFreq = 8330; }),
         "Step Freq (kHz): 12.5 -> 8.333, Step Adj (kHz): 0.0 -> 8.33"},
        {"bank protect and NAC", Edited<Sb>(Bank(), [](Sb& b) { b.Flags_ProtectFlag = 1, b.P25_NACCode = 0x293; }),
         "NAC Code: 000 -> 293, Protect: OFF -> ON"},
        // A group.
        {"group delay and free time", Edited<Gr>(Group(), [](Gr& g) { g.Delay = 100, g.Free = 0; }),
         "Delay: 2.0 -> HOLD, Free: 10 -> OFF"},
        {"group store flag and links", Edited<Gr>(Group(), [](Gr& g) { g.GrpFlag_AutoStore = 1, g.Link[1] = 0x03; }),
         "Store: OFF -> ON, Bank Link: none -> 08,09"},
        {"group delay without a list entry", Edited<Gr>(Group(), [](Gr& g) { g.Delay = 150; }),
         "Delay: 2.0 -> unknown (150)"},
        // An offset entry, in MHz as the table writes the entry.
        {"offset entry", {std::int32_t{600000}, std::int32_t{5000000}}, "Offset Freq (MHz): 0.60000 -> 5.00000"},
    };
    for (const WordsCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(exchange::ChangesText(exchange::FieldChanges(c.values.first, c.values.second)), c.text);
    }
}

// Every field a notice can name has a word of the user's, not the record's own name.
TEST(FieldWords, EveryComparedFieldHasAWord)
{
    std::vector<std::string> names;
    const auto collect = [&names](const char* name, const auto&, const exchange::IntRule& rule) {
        const bool reserved = rule.lo == 0 && rule.hi == 0 && !rule.zeroAllowed;
        if (!reserved && std::string_view(name) != "ReadState")
            names.push_back(name);
    };
    TMemChElement ch{};
    TSearchBankElement bank{};
    TSearchGrpElement group{};
    exchange::VisitChannelFields(ch, collect);
    exchange::VisitSearchBankFields(bank, collect);
    exchange::VisitGroupFields(group, true, collect);
    names.insert(names.end(), {"Title", "Link", "Offset", "record"});
    for (const std::string& n : names) {
        const std::string word = exchange::FieldWord(n);
        EXPECT_FALSE(word.empty()) << n;
        EXPECT_TRUE(word != n || n == "Title" || n == "Delay" || n == "Free" || n == "IFBW" || n == "record") << n;
    }
}

// The words are the tables' own headings, so a renamed column renames its notices.
TEST(FieldWords, WordsAreTheTableHeadings)
{
    struct Column {
        int col;
        const char* field;
    };
    for (const Column c : {Column{1, "RxFreq"},
                           {2, "Title"},
                           {3, "Dem_AutoBand"},
                           {4, "AMode"},
                           {5, "IFBW"},
                           {6, "MemFlag_ProtectFlag"},
                           {7, "MemFlag_Pass"},
                           {9, "RF_ATT"},
                           {10, "OffsetFreq"},
                           {14, "Dem_SQL_Type"},
                           {29, "RF_TETRA_Slot"}})
        EXPECT_EQ(exchange::FieldWord(c.field), MemTableHeading(c.col).toStdString()) << c.field;
    for (const Column c : {Column{1, "LowFreq"},
                           {2, "HighFreq"},
                           {6, "DMode"},
                           {8, "Flags_ProtectFlag"},
                           {11, "RF_ATT"},
                           {30, "P25_NACCode"},
                           {31, "RF_TETRA_Slot"}})
        EXPECT_EQ(exchange::FieldWord(c.field), sbank::SearchTableHeading(c.col).toStdString()) << c.field;
    // The steps carry their unit, which only the search bank table's tooltip names.
    EXPECT_EQ(exchange::FieldWord("StepFreq"), sbank::SearchTableHeading(5).toStdString() + " (kHz)");
    EXPECT_EQ(exchange::FieldWord("AdjFreq"), sbank::SearchTableHeading(10).toStdString() + " (kHz)");
}

}  // namespace
