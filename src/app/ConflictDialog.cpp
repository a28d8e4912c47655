// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConflictDialog.h"

#include "RecordDiff.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

namespace {

// Ask and SetTestHook share this one hook. It starts out empty, so Ask shows the dialog until a
// hook is set.
TConflictDialog::Hook& TestHook()
{
    static TConflictDialog::Hook hook;
    return hook;
}

// One field's values as they were read, as the receiver holds them now, and as the user has them.
// An empty string means no change has been recorded yet for that side.
struct TThree {
    QString was, receiver, mine;
};

// Every field where the three values part ways, in record order of first mention.
std::vector<std::pair<QString, TThree>> Fields(const TWriteConflict& c)
{
    std::vector<std::pair<QString, TThree>> out;
    // By the user's word: the fields of the mode make one row.
    const auto at = [&out](const std::string& name) -> TThree& {
        // Fields are matched by their user-facing word, and a linear search keeps rows in
        // first-mention order. The returned reference must be used before the next call, since
        // adding a row can move the vector's elements.
        const QString n = QString::fromStdString(exchange::FieldWord(name));
        for (auto& [field, three] : out)
            if (field == n)
                return three;
        out.emplace_back(n, TThree{});
        return out.back().second;
    };
    const auto text = [](const std::string& s) { return QString::fromStdString(s); };
    // If the re-read got no answer, there is a single "record" row with only the receiver column
    // filled. The fill-in loop below is skipped, so the was and yours columns stay blank.
    if (!c.Answered) {
        at("record") = {QString(), QObject::tr("no answer"), QString()};
        return out;
    }
    // Both diffs are taken against c.Was, so d.Old is the same in both loops and writing t.was
    // twice is harmless.
    for (const exchange::TFieldChange& d : exchange::FieldChanges(c.Was, c.Receiver)) {
        TThree& t = at(d.Field);
        t.was = text(d.Old);
        t.receiver = text(d.New);
    }
    for (const exchange::TFieldChange& d : exchange::FieldChanges(c.Was, c.Mine)) {
        TThree& t = at(d.Field);
        t.was = text(d.Old);
        t.mine = text(d.New);
    }
    // Fields the re-read did not answer show "no answer" in the receiver column, replacing any
    // value the diff gave. This can add a row of its own.
    for (const std::string& f : c.NotAnswered)
        at(f).receiver = QObject::tr("no answer");
    // A value nobody changed is the one it was.
    for (auto& [field, t] : out) {
        // Example: a field only the user changed has no receiver value, so the receiver column
        // shows the was value.
        if (t.receiver.isEmpty())
            t.receiver = t.was;
        if (t.mine.isEmpty())
            t.mine = t.was;
    }
    return out;
}

}  // namespace

TConflictDialog::TConflictDialog(const std::vector<TWriteConflict>& conflicts, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ConflictDialog"));
    setWindowTitle(tr("The receiver changed"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        tr("The receiver no longer holds these records as they were read, or they could not be read again. "
           "Nothing of them is written unless you choose so."),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("ConflictList"));
    list_->setAccessibleName(tr("Records the receiver changed"));
    // Columns 0 to 3 hold text. Column 4 holds the choice box set by setItemWidget.
    list_->setColumnCount(5);
    list_->setHeaderLabels({tr("Record / field"), tr("Was"), tr("Receiver now"), tr("Yours"), tr("Write")});
    list_->setRootIsDecorated(true);
    list_->setUniformRowHeights(true);
    // The order must match the ConflictChoice enumerators: Choices casts currentIndex to
    // ConflictChoice, and disable uses the enumerator as a row number.
    const QStringList choices = {tr("Nothing (stays marked)"), tr("Keep the receiver's"), tr("Mine over all"),
                                 tr("Mine, only the fields I changed")};
    for (std::size_t i = 0; i < conflicts.size(); ++i) {
        const TWriteConflict& c = conflicts[i];
        auto* record = new QTreeWidgetItem(list_, {QString::fromStdString(RecordName(c.Id))});
        for (const auto& [field, t] : Fields(c))
            new QTreeWidgetItem(record, {field, t.was, t.receiver, t.mine});
        record->setExpanded(true);
        // One box per conflict, pushed in order, so boxes_[i] belongs to conflicts[i] and is named
        // with that index.
        auto* box = new QComboBox(list_);
        box->setObjectName(QStringLiteral("ConflictChoice_%1").arg(i));
        box->setAccessibleName(tr("What to write of %1").arg(record->text(0)));
        box->addItems(choices);
        // A choice the read does not allow cannot be taken.
        const auto disable = [box](ConflictChoice ch) {
            // Disabling works only when the combo box's model is a QStandardItemModel. Otherwise
            // every choice stays enabled.
            if (auto* model = qobject_cast<QStandardItemModel*>(box->model()))
                model->item(static_cast<int>(ch))->setEnabled(false);
        };
        if (!c.CanKeepReceiver())
            disable(ConflictChoice::KeepReceiver);
        if (!c.CanMergeMine())
            disable(ConflictChoice::MineOnly);
        list_->setItemWidget(record, 4, box);
        boxes_.push_back(box);
    }
    // Column 4 is left out because it holds widgets, not text.
    for (int col = 0; col < 4; ++col)
        list_->resizeColumnToContents(col);
    layout->addWidget(list_, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Go on"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The list scrolls; the dialog stays on the screen with its buttons.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() * 0.8 : QSize(1000, 700);
    // Example: room is 1536x864 on a 1920x1080 screen. A sizeHint of 1200x300 gives 1200x460,
    // since the 820x460 minimum (itself capped to room) still applies.
    resize(sizeHint().boundedTo(room).expandedTo(QSize(820, 460).boundedTo(room)));
}

QComboBox* TConflictDialog::ChoiceBox(int record) const
{
    // Returns null for any index outside the boxes.
    return record >= 0 && record < static_cast<int>(boxes_.size()) ? boxes_[record] : nullptr;
}

std::vector<ConflictChoice> TConflictDialog::Choices() const
{
    // Every entry starts as Leave, so a rejected dialog returns all Leave.
    std::vector<ConflictChoice> out(boxes_.size(), ConflictChoice::Leave);
    if (result() != QDialog::Accepted)
        return out;
    for (std::size_t i = 0; i < boxes_.size(); ++i)
        out[i] = static_cast<ConflictChoice>(boxes_[i]->currentIndex());
    return out;
}

std::vector<ConflictChoice> TConflictDialog::Ask(QWidget* parent, const std::vector<TWriteConflict>& conflicts)
{
    TConflictDialog dialog(conflicts, parent);
    // With a hook set, the dialog is built but never shown. The hook can inspect or change it and
    // returns the choices itself.
    if (TestHook())
        return TestHook()(dialog);
    dialog.exec();
    return dialog.Choices();
}

void TConflictDialog::SetTestHook(Hook hook)
{
    TestHook() = std::move(hook);
}
