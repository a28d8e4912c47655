// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccessibleWidgets.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTabBar>

#include <vector>

namespace kwidgets {

namespace {

// For example, "Save && E&xit" becomes "Save \x01 E&xit", then "Save \x01 Exit", then "Save &
// Exit".
QString StripMnemonic(QString text)
{
    // "&&" is a literal ampersand; a single '&' marks the mnemonic.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// A top-level window that Qt would report as a plain client area ("filler").
class WindowAccessible : public QAccessibleWidget {
public:
    // Only the role differs from Qt's widget interface; the name and the rest come from the base
    // class.
    explicit WindowAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Window) {}
};

// A list: named by its own accessible name or its label; the item it shows is its value.
class ComboAccessible : public QAccessibleWidget {
public:
    explicit ComboAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    // widget() is always the QComboBox given to the constructor, which is why the static_cast is
    // used.
    QComboBox* Box() const { return static_cast<QComboBox*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: {
            const QString own = Box()->accessibleName();
            return own.isEmpty() ? BuddyLabelText(Box()) : own;
        }
        case QAccessible::Value:
            // An editable box with a line edit reports what has been typed, which may not match
            // any item.
            return Box()->isEditable() && Box()->lineEdit() ? Box()->lineEdit()->text() : Box()->currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    // The popup view is always child 0. The line edit is child 1, and it is present only while the
    // box is editable.
    int childCount() const override { return Box()->isEditable() && Box()->lineEdit() ? 2 : 1; }

    QAccessibleInterface* child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(Box()->view());
        if (index == 1 && childCount() == 2)
            return QAccessible::queryAccessibleInterface(Box()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child || !child->object())
            return -1;
        if (child->object() == Box()->view())
            return 0;
        if (childCount() == 2 && child->object() == Box()->lineEdit())
            return 1;
        return -1;
    }

    // Both advertised actions do the same thing: they toggle the popup.
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    void doAction(const QString& action) override
    {
        if (action != showMenuAction() && action != pressAction())
            return;
        // Whether the popup view is visible decides which way the toggle goes.
        if (Box()->view()->isVisible())
            Box()->hidePopup();
        else
            Box()->showPopup();
    }
};

// One tab of a tab bar. A hidden tab is invisible and cannot take the focus.
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // A tab is held by its position, not by an object, so object() is null. If tabs are removed,
    // the same index may describe another tab or become invalid.
    TabAccessible(QTabBar* bar, int index) : bar_(bar), index_(index) {}

    // QPointer clears bar_ when the bar is destroyed, so the interface turns invalid instead of
    // reaching a deleted bar.
    bool isValid() const override { return bar_ && index_ < bar_->count(); }
    QObject* object() const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(bar_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}
    int Index() const { return index_; }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The action interface is the only extra interface exposed. Every other type is answered
        // with null.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    // A tab counts as shown only when the bar itself is visible as well as the tab.
    bool Shown() const { return bar_->isVisible() && bar_->isTabVisible(index_); }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const bool current = bar_->currentIndex() == index_;
        s.invisible = !Shown();
        s.disabled = !bar_->isTabEnabled(index_);
        // Focusable needs the tab to be both shown and enabled. Focused also needs the tab to be
        // current and the bar to hold the keyboard focus.
        s.focusable = Shown() && !s.disabled;
        s.focused = s.focusable && current && bar_->hasFocus();
        s.selectable = s.focusable;
        // The current shown tab is reported selected even when it is disabled.
        s.selected = Shown() && current;
        return s;
    }

    QRect rect() const override
    {
        if (!isValid() || !Shown())
            return {};
        // tabRect is in the bar's own coordinates; adding the bar's global origin turns it into
        // screen coordinates.
        return bar_->tabRect(index_).translated(bar_->mapToGlobal(QPoint(0, 0)));
    }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name: {
            const QString own = bar_->accessibleTabName(index_);
            // An explicit accessible tab name wins. Otherwise the tab's text is used without its
            // mnemonic.
            return own.isEmpty() ? StripMnemonic(bar_->tabText(index_)) : own;
        }
        case QAccessible::Description: return bar_->tabToolTip(index_);
        default: return {};
        }
    }

    QStringList actionNames() const override
    {
        // Press is advertised only while the tab could take the focus, matching what doAction
        // accepts.
        return state().focusable ? QStringList{pressAction()} : QStringList{};
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    void doAction(const QString& action) override
    {
        // A hidden or disabled tab cannot be chosen with the mouse either.
        if (isValid() && action == pressAction() && state().focusable)
            bar_->setCurrentIndex(index_);
    }

private:
    QPointer<QTabBar> bar_;
    int index_;
};

// The tabs first (the bar's own events count children so), then the bar's child widgets
// (its scroll buttons).
class TabBarAccessible : public QAccessibleWidget {
public:
    explicit TabBarAccessible(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
    ~TabBarAccessible() override
    {
        // An id of 0 is a slot that child() grew but never filled, so there is nothing to delete
        // for it.
        for (QAccessible::Id id : tabs_)
            if (id)
                QAccessible::deleteAccessibleInterface(id);
    }

    QTabBar* Bar() const { return static_cast<QTabBar*>(widget()); }

    // The tabs come first, then the widget children of the base class, such as the scroll buttons.
    int childCount() const override { return Bar()->count() + QAccessibleWidget::childCount(); }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0)
            return nullptr;
        // Indexes past the tabs are shifted down to the base class's child numbering.
        if (index >= Bar()->count())
            return QAccessibleWidget::child(index - Bar()->count());
        // The cache grows on demand, and 0 marks a tab whose interface does not exist yet.
        if (std::size_t(index) >= tabs_.size())
            tabs_.resize(std::size_t(index) + 1, 0);
        // A registered interface is reused, so the same index returns the same object on every
        // call.
        if (QAccessible::Id id = tabs_[std::size_t(index)])
            return QAccessible::accessibleInterface(id);
        auto* tab = new TabAccessible(Bar(), index);
        // Qt gets the new interface through registration and hands back an id. The destructor
        // deletes it by that id.
        tabs_[std::size_t(index)] = QAccessible::registerAccessibleInterface(tab);
        return tab;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        // Tabs are recognised by their role and parent; the cast relies on every PageTab child of
        // this bar being a TabAccessible.
        if (child->role() == QAccessible::PageTab && child->parent() == this)
            return static_cast<const TabAccessible*>(child)->Index();
        const int own = QAccessibleWidget::indexOfChild(child);
        // The base class numbers its children from 0, so the tab count is added to fit this bar's
        // order.
        return own < 0 ? -1 : own + Bar()->count();
    }

    QString text(QAccessible::Text t) const override
    {
        // A bar with no accessible name of its own is named after its current tab.
        if (t == QAccessible::Name && Bar()->accessibleName().isEmpty() && Bar()->currentIndex() >= 0)
            return StripMnemonic(Bar()->tabText(Bar()->currentIndex()));
        return QAccessibleWidget::text(t);
    }

private:
    // This is mutable because the const child() fills the cache.
    mutable std::vector<QAccessible::Id> tabs_;
};

QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    // Only widgets get these interfaces. Any other object goes to Qt's defaults.
    auto* w = qobject_cast<QWidget*>(object);
    if (!w)
        return nullptr;
    if (className == QLatin1String("QTabBar"))
        return new TabBarAccessible(static_cast<QTabBar*>(w));
    if (className == QLatin1String("QComboBox"))
        return new ComboAccessible(static_cast<QComboBox*>(w));
    // Only at the widget's own class, so that Qt's dialogs and main windows keep their roles.
    if (className == QLatin1String(object->metaObject()->className()) && w->isWindow() &&
        w->windowType() == Qt::Window && !qobject_cast<QDialog*>(w) && !qobject_cast<QMainWindow*>(w))
        return new WindowAccessible(w);
    return nullptr;
}

}  // namespace

void InstallAccessibility()
{
    static bool installed = false;
    // Repeated calls return early, so the factory is installed only once.
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(Factory);
}

QString BuddyLabelText(const QWidget* widget)
{
    if (!widget)
        return {};
    // Every label in the widget's window is searched, and the first one whose buddy is the widget
    // decides the text.
    for (const QLabel* label : widget->window()->findChildren<QLabel*>())
        if (label->buddy() == widget) {
            QString text = StripMnemonic(label->text()).trimmed();
            // For example, "&Port :" becomes "Port :", then "Port " after the colon is chopped,
            // then "Port".
            if (text.endsWith(QLatin1Char(':')))
                text.chop(1);
            return text.trimmed();
        }
    return {};
}

}  // namespace kwidgets
