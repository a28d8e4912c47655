// SPDX-License-Identifier: GPL-3.0-or-later
// The operations of one group page on a store, over the shared engine rig. The test plays
// the receiver and the clock.
#pragma once

#include "FakeEngine.h"
#include "GroupOperations.h"
#include "Store.h"

#include <memory>
#include <vector>

struct GroupRig : EngineRig {
    explicit GroupRig(groups::GroupKind kind)
    {
        ops = std::make_unique<groups::GroupOperations>(
            kind, *engine, kind == groups::GroupKind::Scan ? store->ScanGrpData : store->SearchGrpData,
            kind == groups::GroupKind::Scan ? store->Known.ScanGrp : store->Known.SearchGrp);
        ops->SelectedGroup = [this] { return selected; };
        ops->Display = [this](int gn) { displayed.push_back(gn); };
        engine->SetAnswerParser(ops->ReadFamily(), [this](std::string_view s) { return ops->ReadRes_1Line(s); });
        engine->SetAnswerParser(ops->WriteFamily(), [this](std::string_view s) { return ops->WriteRes_1Line(s); });
    }

    std::unique_ptr<TStore> store = std::make_unique<TStore>();
    std::unique_ptr<groups::GroupOperations> ops;
    int selected = 0;
    std::vector<int> displayed;
};
