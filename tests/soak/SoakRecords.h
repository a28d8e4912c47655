// SPDX-License-Identifier: GPL-3.0-or-later
// Records as flat field maps, so that the program's store and the simulator's memory dump
// compare field by field under the dump's field names. An absent record (an empty channel
// or search bank) is an empty map.
#pragma once

#include "ChangeTracker.h"
#include "Store.h"

#include <QJsonObject>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace soak {

// Field name -> value as text ("MD" stands for the mode: "A<amode>" or "D<dmode>").
using TView = std::map<std::string, std::string>;

TView ChannelView(const TMemChElement& c);
TView SearchBankView(const TSearchBankElement& b);
TView GroupView(const TSearchGrpElement& g, bool search);
TView ChannelViewOf(const QJsonObject& o);
TView SearchBankViewOf(const QJsonObject& o);
TView GroupViewOf(const QJsonObject& o, bool search);

// The fields of `kind` a comparison takes, for a record whose view is `v`: the main answer's
// alone or the parameters too; without `read`, only what a write carries (a channel write
// leaves the step and adjust, the IF bandwidth under F-AU and the AGC in FM as they were).
std::vector<std::string> Fields(RecordKind kind, bool params, bool read, const TView& v);
// "Title 'A' -> 'B', RxFreq 1 -> 2" for the fields that differ; empty when they agree.
std::string Differences(const TView& a, const TView& b, const std::vector<std::string>& fields);
std::string Text(const TView& v);

// The simulator's memory dump, record by record.
struct TDump {
    std::map<TRecordId, TView> records;  // holding data (channels, search banks) or every group
    std::map<int, std::string> bankTitles;
    std::int32_t offsets[kOffsetCount]{};
    std::set<int> searchLink;

    // The record's view; empty for a channel or search bank the receiver does not hold.
    TView Of(TRecordId id) const;
};
TDump ParseDump(const QJsonObject& root);

// A view of the record as the store holds it.
TView StoreView(const TStore& store, TRecordId id);

}  // namespace soak
