// SPDX-License-Identifier: GPL-3.0-or-later
#include "GroupOperations.h"

#include "AnswerLine.h"
#include "WriteFrame.h"
#include "WritePlan.h"

namespace groups {

namespace {

// kReadOpt goes with group reads, kEmptyOpt with the leading empty command, kWriteOpt with group
// lines.
const char* const kReadOpt = "[1](200)";
const char* const kEmptyOpt = "[-1](200)";
const char* const kWriteOpt = "[1](1000)";

bool IsGroup(int gn)
{
    return gn >= 0 && gn < kGroupCount;
}

// The groups in the order an all-groups operation visits them: the others, then gn.
std::vector<int> GroupOrder(int selected)
{
    // With six groups, selected 3 gives 0,1,2,4,5,3; an out-of-range selection leaves every group
    // ascending with nothing appended.
    std::vector<int> order;
    for (int g = 0; g < kGroupCount; ++g)
        if (g != selected)
            order.push_back(g);
    if (IsGroup(selected))
        order.push_back(selected);
    return order;
}

}  // namespace

std::string GroupRecordName(GroupKind kind, int gn)
{
    return (kind == GroupKind::Scan ? "scan group " : "search group ") + std::to_string(gn);
}

TCommandList GroupCommands(GroupKind kind, GroupOp op, int selected, const TSearchGrpElement (&data)[kGroupCount],
                           const bool (&known)[kGroupCount], protocol::TWriteTally* tally)
{
    TCommandList out;
    // The write of every group is the only operation that does not lead with the empty command.
    if (op != GroupOp::WriteAll)
        out.push_back({"", kEmptyOpt});
    const bool one = op == GroupOp::ReadOne || op == GroupOp::WriteOne;
    // One-group operations visit only the selected group, and none at all when it is out of range.
    std::vector<int> order = one ? std::vector<int>{} : GroupOrder(selected);
    if (one && IsGroup(selected))
        order.push_back(selected);
    for (int g : order) {
        // Reads never consult known, so a group never read is still asked for; writes send only
        // known groups, and with a tally each unknown one is counted as skipped.
        if (op == GroupOp::ReadOne || op == GroupOp::ReadAll)
            out.push_back({CommandKey(kind) + std::to_string(g), kReadOpt, GroupRecordName(kind, g)});
        else if (known[g])
            out.push_back({GroupLine(kind, g, data[g]), kWriteOpt, GroupRecordName(kind, g), true});
        else if (tally)
            tally->Count(protocol::WriteAction::Skip, GroupRecordName(kind, g));
    }
    return out;
}

GroupOperations::GroupOperations(GroupKind kind, CommandEngine& engine, TSearchGrpElement (&data)[kGroupCount],
                                 bool (&known)[kGroupCount])
    : kind_(kind), engine_(engine), data_(data), known_(known)
{
    // The families answer through these parsers whichever front end shows the groups.
    engine_.SetAnswerParser(ReadFamily(), [this](std::string_view s) { return ReadRes_1Line(s); });
    engine_.SetAnswerParser(WriteFamily(), [this](std::string_view s) { return WriteRes_1Line(s); });
}

OpId GroupOperations::ButtonOf(GroupOp op) const
{
    const bool scan = kind_ == GroupKind::Scan;
    switch (op) {
    case GroupOp::ReadOne: return scan ? OpId::ScanGrpRead : OpId::SearchGrpRead;
    case GroupOp::ReadAll: return scan ? OpId::ScanGrpAllRead : OpId::SearchGrpAllRead;
    case GroupOp::WriteOne: return scan ? OpId::ScanGrpWrite : OpId::SearchGrpWrite;
    case GroupOp::WriteAll: break;
    }
    // WriteAll breaks out of the switch and is answered by the return after it.
    return scan ? OpId::ScanGrpAllWrite : OpId::SearchGrpAllWrite;
}

OpFamily GroupOperations::ReadFamily() const
{
    return kind_ == GroupKind::Scan ? OpFamily::ScanGrpRead : OpFamily::SearchGrpRead;
}

OpFamily GroupOperations::WriteFamily() const
{
    return kind_ == GroupKind::Scan ? OpFamily::ScanGrpWrite : OpFamily::SearchGrpWrite;
}

OpTab GroupOperations::Tab() const
{
    return kind_ == GroupKind::Scan ? OpTab::ScanGroup : OpTab::SearchGroup;
}

std::int32_t GroupOperations::BusyValue() const
{
    return kind_ == GroupKind::Scan ? 1 : 3;
}

int GroupOperations::Selected() const
{
    // Without the page's hook the first group is taken as selected.
    return SelectedGroup ? SelectedGroup() : 0;
}

bool GroupOperations::Start(GroupOp op)
{
    const int selected = Selected();
    // An out-of-range selection refuses every operation before the user is asked anything.
    if (!IsGroup(selected))
        return false;
    protocol::TWriteTally tally;
    // This pass builds commands only to fill the tally; they are discarded, and the skip notice
    // lets the user cancel before anything starts.
    GroupCommands(kind_, op, selected, data_, known_, &tally);
    const bool scan = kind_ == GroupKind::Scan;
    if (!engine_.ConfirmLeftOut(
            protocol::SkipNotice(tally, scan ? "scan group" : "search group", scan ? "scan groups" : "search groups")))
        return false;
    if (op == GroupOp::ReadOne || op == GroupOp::ReadAll) {
        // Reads name their target records in advance: every group for ReadAll, only the selected
        // one for ReadOne.
        std::vector<std::string> names;
        for (int g = 0; g < kGroupCount; ++g)
            if (op == GroupOp::ReadAll || g == selected)
                names.push_back(GroupRecordName(kind_, g));
        engine_.TargetNextOperation(std::move(names));
    }
    const bool started = engine_.StartOperation(ButtonOf(op), BusyValue(), {}, [&](CommandEngine& e) {
        // The queue is taken when the port is open, so a write carries the store of
        // that moment.
        e.AppendCommands(GroupCommands(kind_, op, selected, data_, known_));
    });
    // The scan group page logs the progress line of its one-group operations at once.
    if (started && kind_ == GroupKind::Scan && (op == GroupOp::ReadOne || op == GroupOp::WriteOne))
        engine_.LogProgressText();
    return started;
}

bool GroupOperations::WriteGroups(const std::vector<int>& groups, RegionCheck check)
{
    // This pass only counts the unknown groups for the skip notice; the lines actually sent are
    // built again below.
    TCommandList lines;
    protocol::TWriteTally tally;
    for (int g : groups) {
        if (!IsGroup(g))
            continue;
        if (known_[g])
            lines.push_back({GroupLine(kind_, g, data_[g]), kWriteOpt, GroupRecordName(kind_, g), true});
        else
            tally.Count(protocol::WriteAction::Skip, GroupRecordName(kind_, g));
    }
    const bool scan = kind_ == GroupKind::Scan;
    if (!engine_.ConfirmLeftOut(
            protocol::SkipNotice(tally, scan ? "scan group" : "search group", scan ? "scan groups" : "search groups")))
        return false;
    const OpId button = scan ? OpId::ScanGrpWriteChanges : OpId::SearchGrpWriteChanges;
    // The lines are made again when the port is open, so the write carries the store of that moment.
    // Groups written alone are checked for the region as every other write is.
    return engine_.StartOperation(button, BusyValue(), [&] { regionCheck_ = std::move(check); },
                                  [&](CommandEngine& e) {
        // The region query leads the queue, so its answer reaches WriteRes_1Line before any group
        // line; a group listed twice is written twice.
        TCommandList now{RegionQuery()};
        for (int g : groups)
            if (IsGroup(g) && known_[g])
                now.push_back({GroupLine(kind_, g, data_[g]), kWriteOpt, GroupRecordName(kind_, g), true});
        e.AppendCommands(now);
    });
}

bool GroupOperations::ReadGroups(const std::vector<int>& groups, const std::string& name)
{
    engine_.NameNextOperation(name);
    // The read runs under the ReadAll button but queues only the listed groups, after the empty
    // command, under the name set by NameNextOperation.
    return engine_.StartOperation(ButtonOf(GroupOp::ReadAll), BusyValue(), {}, [&](CommandEngine& e) {
        TCommandList out{{"", kEmptyOpt}};
        for (int g : groups)
            if (IsGroup(g))
                out.push_back({CommandKey(kind_) + std::to_string(g), kReadOpt, GroupRecordName(kind_, g)});
        e.AppendCommands(out);
    });
}

bool GroupOperations::ReadRes_1Line(std::string_view RxString)
{
    // When FindKeyAt finds the kind's key, the line from that position on goes to Res_Group as a
    // group answer.
    if (const auto p = protocol::FindKeyAt(RxString, CommandKey(kind_))) {
        Res_Group(RxString.substr(*p));
        return true;
    }
    const std::string& sent = engine_.SendedCommand();
    // Answers "?" and "60?" are claimed only while the empty command is the sent one.
    if (sent.empty() && (RxString == "?" || RxString == "60?"))
        return true;
    // Otherwise a line is claimed only as an acknowledgement while "EX" is the sent command.
    return sent == "EX" && protocol::IsAcknowledgement(RxString);
}

bool GroupOperations::WriteRes_1Line(std::string_view RxString)
{
    // A region answer counts only while the sent command is "AZ". With no check set the write is
    // stopped; with one, any reason it returns stops the write, and none lets it go on.
    if (const auto at = protocol::FindKeyAt(RxString, "AZ"); at && engine_.SendedCommand() == "AZ") {
        if (!regionCheck_)
            engine_.StopOperation("The receiver's region could not be checked: nothing was written.");
        else if (auto stop = regionCheck_(RxString.substr(*at)))
            engine_.StopOperation(*stop);
        return true;
    }
    // A refusal is claimed like an acknowledgement; the receiver's line stays in the log.
    return protocol::IsSetAnswer(RxString);
}

void GroupOperations::Res_Group(std::string_view line)
{
    const auto answer = ParseGroupAnswer(kind_, line);
    if (!answer)
        return;  // a rejected answer keeps the group's previous record
    // The answer replaces the whole record, link bits included, and marks the group known.
    data_[answer->group] = answer->record;
    known_[answer->group] = true;
    // The redraw shows the selected group, which need not be the one just answered.
    if (Display)
        Display(Selected());
}

std::string GroupOperations::Make_BK_Param(int gn) const
{
    // An out-of-range gn gives the link text of the zero record Group returns.
    return protocol::LinkListText(Group(gn).Link);
}

const TSearchGrpElement& GroupOperations::Group(int gn) const
{
    // Out-of-range numbers get a shared zero record instead of an element past the array.
    static const TSearchGrpElement kNone{};
    return IsGroup(gn) ? data_[gn] : kNone;
}

bool GroupOperations::Known(int gn) const
{
    return IsGroup(gn) && known_[gn];
}

TSearchGrpElement* GroupOperations::GroupAt(int gn)
{
    // Only the user's edits come here: what the user set is known from now on.
    if (!IsGroup(gn))
        return nullptr;
    // The group is marked known before the caller checks its value, so StoreDelay with index 120
    // still marks it known while Delay stays as it was.
    known_[gn] = true;
    return &data_[gn];
}

void GroupOperations::StoreLinks(int gn, const std::array<bool, kLinkBankCount>& linked)
{
    if (auto* g = GroupAt(gn))
        for (int b = 0; b < kLinkBankCount; ++b)
            SetLinkBit(*g, b, linked[b]);
}

void GroupOperations::StoreDelay(int gn, int index)
{
    // Indexes 0 to 100 match the delay list (OFF, 0.1 to 9.9, HOLD); any other index leaves Delay
    // as it was.
    if (auto* g = GroupAt(gn); g && index >= 0 && index <= 100)
        g->Delay = static_cast<std::uint8_t>(index);
}

void GroupOperations::StoreFree(int gn, int index)
{
    // Indexes 0 to 60 match the free list: OFF, then 01 to 60.
    if (auto* g = GroupAt(gn); g && index >= 0 && index <= 60)
        g->Free = static_cast<std::uint8_t>(index);
}

void GroupOperations::StoreAutoStore(int gn, bool on)
{
    if (auto* g = GroupAt(gn))
        g->GrpFlag_AutoStore = on ? 1 : 0;
}

void GroupOperations::ClearAllLinks(int gn)
{
    if (auto* g = GroupAt(gn))
        ClearLinks(*g);
}

}  // namespace groups
