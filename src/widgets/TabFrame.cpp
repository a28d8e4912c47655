#include "TabFrame.h"

namespace kwidgets {

void TTabFrame::Register(std::initializer_list<std::pair<OpButton, QPushButton*>> buttons, OpTab tab,
                         QPushButton* abort, std::function<void()> redraw) const
{
    if (registerButton) {
        for (const auto& [id, button] : buttons)
            registerButton(id, button);
    }
    if (registerAbort)
        registerAbort(tab, abort);
    if (setTableRedraw)
        setTableRedraw(std::move(redraw));
}

}  // namespace kwidgets
