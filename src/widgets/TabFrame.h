// SPDX-License-Identifier: GPL-3.0-or-later
// What the data window offers a tab it builds on one of its pages.
#pragma once

#include <functional>
#include <initializer_list>

class QObject;
class QPushButton;
enum class OpId;
enum class OpTab;

namespace kwidgets {

// An operation button of a tab and what its click does in the tab.
struct TOpButton {
    OpId id;
    QPushButton* button;
    std::function<void()> onClick;
};

struct TTabFrame {
    std::function<void(OpId, QPushButton*)> registerButton;
    std::function<void(OpTab, QPushButton*)> registerAbort;
    // The frame calls the given function to redraw the table (at show, at the end of every operation).
    std::function<void(std::function<void()>)> setTableRedraw;

    // Connects each operation button's click while context lives, then hands over the
    // operation buttons, the Abort button and the table redraw, in that order; a hook left
    // empty is skipped.
    void Register(QObject* context, std::initializer_list<TOpButton> buttons, OpTab tab, QPushButton* abort,
                  std::function<void()> redraw) const;
};

}  // namespace kwidgets
