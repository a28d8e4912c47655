// SPDX-License-Identifier: GPL-3.0-or-later
// A QTimer with an integer "Tag" property (the engine's timer mode). Declared, not dynamic:
// the mode changes with every command, and a dynamic property is looked up by name and
// announced with an event at each change.
#pragma once

#include <QTimer>

#include <cstdint>

class TaggedTimer : public QTimer {
    Q_OBJECT
    Q_PROPERTY(int Tag READ tag WRITE setTag)

public:
    using QTimer::QTimer;
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

private:
    int tag_ = 0;
};
