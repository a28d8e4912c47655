// SPDX-License-Identifier: GPL-3.0-or-later
// Which port stays chosen while the machine's ports come and go. The user's choice is never
// replaced by another device: a port that appears is only listed and announced, and is
// chosen by itself only when no port was chosen at all; a chosen port that goes away stays
// chosen but marked gone, so that nothing is sent until the user chooses again (or the same
// port comes back).
#pragma once

#include <QString>
#include <QStringList>

// What the port list shows after a search.
struct TPortListView {
    QStringList entries;  // the present ports in the system's order, then the gone choice
    int current = -1;     // the chosen entry's index; -1 when the choice is not listed (typed)
    QStringList added;    // the ports that appeared since the last search
    bool chosenGone = false;
    bool chosenBack = false;  // the chosen port was gone and is there again
};

class TPortChoice {
public:
    // The entry shown for a chosen port that went away.
    static QString GoneEntry(const QString& entry);

    // A search found these entries. The first search (start-up, or the user's own
    // "COM Search") chooses the last entry when nothing is chosen yet.
    TPortListView Searched(const QStringList& present, bool userSearch);
    // The user chose an entry or typed a port; a gone entry chosen again stays gone.
    void Choose(const QString& entry);

    const QString& Chosen() const { return chosen_; }
    bool ChosenGone() const { return gone_; }

private:
    TPortListView View(QStringList added, bool back) const;

    QStringList present_;
    QString chosen_;
    bool gone_ = false;
    bool searched_ = false;
};
