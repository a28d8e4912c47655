// SPDX-License-Identifier: GPL-3.0-or-later
#include "TabFrame.h"

#include <QPushButton>

namespace kwidgets {

void TTabFrame::Register(QObject* context, std::initializer_list<TOpButton> buttons, OpTab tab, QPushButton* abort,
                         std::function<void()> redraw) const
{
    // With context as receiver, each click connection is dropped when context is destroyed.
    for (const TOpButton& b : buttons)
        QObject::connect(b.button, &QPushButton::clicked, context, b.onClick);
    // Any hook may be empty and is then skipped; buttons reach registerButton in their listed
    // order.
    if (registerButton) {
        for (const TOpButton& b : buttons)
            registerButton(b.id, b.button);
    }
    if (registerAbort)
        registerAbort(tab, abort);
    if (setTableRedraw)
        setTableRedraw(std::move(redraw));
}

}  // namespace kwidgets
