// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortChoice.h"

namespace {

// This suffix marks a chosen port that has gone away. Choose compares against it, so picking the
// marked entry changes nothing.
const QString kGoneMark = QStringLiteral(" (gone)");

}  // namespace

QString TPortChoice::GoneEntry(const QString& entry)
{
    return entry + kGoneMark;
}

TPortListView TPortChoice::Searched(const QStringList& present, bool userSearch)
{
    QStringList added;
    // Added ports are only collected after the first search, so the first search announces nothing
    // as new.
    if (searched_)
        for (const QString& e : present)
            if (!present_.contains(e))
                added << e;
    // This reads the old list before `present_` is replaced, to tell whether the choice has just
    // disappeared.
    const bool wasListed = present_.contains(chosen_);
    const bool wasGone = gone_;
    present_ = present;
    if (chosen_.isEmpty()) {
        // Nothing chosen yet: a port the user asked for or that just appeared is the one.
        if ((!searched_ || userSearch) && !present.isEmpty())
            chosen_ = present.last();
        else if (!added.isEmpty())
            chosen_ = added.last();
    } else if (present.contains(chosen_)) {
        gone_ = false;
    } else if (wasListed) {
        gone_ = true;
    }
    searched_ = true;
    // `back` is true only when the choice was gone before this search and is present now.
    return View(added, wasGone && !gone_);
}

void TPortChoice::Choose(const QString& entry)
{
    if (entry == chosen_ || entry == GoneEntry(chosen_))
        return;
    chosen_ = entry;
    gone_ = false;
}

TPortListView TPortChoice::View(QStringList added, bool back) const
{
    TPortListView v;
    v.chosenBack = back;
    v.entries = present_;
    v.added = std::move(added);
    v.chosenGone = gone_;
    if (gone_)
        v.entries << GoneEntry(chosen_);
    // The gone entry is always last. Otherwise indexOf gives -1 for a typed port that is not
    // listed.
    v.current = gone_ ? static_cast<int>(v.entries.size()) - 1 : static_cast<int>(present_.indexOf(chosen_));
    return v;
}
