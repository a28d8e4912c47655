// SPDX-License-Identifier: GPL-3.0-or-later
#include "GroupTabs.h"

namespace groups {

// Each page is bound to its own half of the store: the scan page to ScanGrpData and Known.ScanGrp,
// the search page to SearchGrpData and Known.SearchGrp.
GroupTabs::GroupTabs(QWidget* scanPage, QWidget* searchPage, CommandEngine& engine, TStore& store,
                     const TabHooks& hooks, QObject* parent)
    : QObject(parent),
      scan_(GroupKind::Scan, scanPage, engine, store.ScanGrpData, store.Known.ScanGrp, LinkChangeIgnore, hooks),
      search_(GroupKind::Search, searchPage, engine, store.SearchGrpData, store.Known.SearchGrp, LinkChangeIgnore, hooks)
{
    setObjectName(QStringLiteral("GroupTabs"));
}

}  // namespace groups
