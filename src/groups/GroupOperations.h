// SPDX-License-Identifier: GPL-3.0-or-later
// The read and write operations of one group page, its answer handlers and its edits of the
// store. Toolkit-free: the page supplies the selected group and the redraw through hooks.
#pragma once

#include "CommandEngine.h"
#include "GroupLines.h"
#include "QueuedCommand.h"
#include "Records.h"
#include "Store.h"
#include "WritePlan.h"

#include <string>
#include <string_view>

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace groups {

enum class GroupOp { ReadOne, ReadAll, WriteOne, WriteAll };

// The commands an operation queues, in order: the empty command first (all but the
// write of every group), the other groups ascending, the selected group last. A write
// leaves out the groups that are not known (never read, loaded or edited) and counts them
// in `tally`, by name.
TCommandList GroupCommands(GroupKind kind, GroupOp op, int selected, const TSearchGrpElement (&data)[kGroupCount],
                           const bool (&known)[kGroupCount], protocol::TWriteTally* tally = nullptr);

// The record name of group gn in the outcome of an operation: "scan group 3".
std::string GroupRecordName(GroupKind kind, int gn);

class GroupOperations {
public:
    GroupOperations(GroupKind kind, CommandEngine& engine, TSearchGrpElement (&data)[kGroupCount],
                    bool (&known)[kGroupCount]);

    GroupKind Kind() const { return kind_; }
    OpId ButtonOf(GroupOp op) const;
    OpFamily ReadFamily() const;
    OpFamily WriteFamily() const;
    OpTab Tab() const;
    std::int32_t BusyValue() const;

    // The item index of the page's group number list.
    std::function<int()> SelectedGroup;
    // Shows group gn on the page.
    std::function<void(int gn)> Display;

    // Starts op through the engine; false when refused as busy or the port did not open.
    bool Start(GroupOp op);
    // What a write makes of the receiver's region answer (`cut` begins with "AZ"): the reason
    // to stop before any group is sent, or nothing when the region is the data's.
    using RegionCheck = std::function<std::optional<std::string>(std::string_view cut)>;
    // Writes just these groups (known ones; the others are counted as left out), ascending,
    // after the region query, which `check` judges.
    bool WriteGroups(const std::vector<int>& groups, RegionCheck check);
    // Reads these groups back, named `name` in the outcome.
    bool ReadGroups(const std::vector<int>& groups, const std::string& name);

    // Answer handlers offered every line while a read or a write of this page runs.
    bool ReadRes_1Line(std::string_view RxString);
    bool WriteRes_1Line(std::string_view RxString);
    // Stores a group answer that starts with the key; a rejected answer changes nothing.
    void Res_Group(std::string_view line);

    // The link list text of group gn.
    std::string Make_BK_Param(int gn) const;

    // Edits of group gn; nothing is sent until a write runs.
    void StoreLinks(int gn, const std::array<bool, kLinkBankCount>& linked);
    void StoreDelay(int gn, int index);
    void StoreFree(int gn, int index);
    void StoreAutoStore(int gn, bool on);
    void ClearAllLinks(int gn);

    const TSearchGrpElement& Group(int gn) const;
    // Whether group gn was read, loaded or edited; false for a number out of range.
    bool Known(int gn) const;

private:
    TSearchGrpElement* GroupAt(int gn);
    int Selected() const;

    GroupKind kind_;
    CommandEngine& engine_;
    TSearchGrpElement (&data_)[kGroupCount];
    bool (&known_)[kGroupCount];
    RegionCheck regionCheck_;  // the running write's; empty for the page's own writes
};

}  // namespace groups
