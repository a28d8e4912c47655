// What the data window offers a tab it builds on one of its pages.
#pragma once

#include <functional>
#include <initializer_list>
#include <utility>

class QPushButton;
enum class OpButton;
enum class OpTab;

namespace kwidgets {

struct TTabFrame {
    std::function<void(OpButton, QPushButton*)> registerButton;
    std::function<void(OpTab, QPushButton*)> registerAbort;
    // The frame calls the given function to redraw the table (at show, at the end of every operation).
    std::function<void(std::function<void()>)> setTableRedraw;

    // Hands over a tab's operation buttons, its Abort button and its table redraw, in that
    // order; a hook left empty is skipped.
    void Register(std::initializer_list<std::pair<OpButton, QPushButton*>> buttons, OpTab tab, QPushButton* abort,
                  std::function<void()> redraw) const;
};

}  // namespace kwidgets
