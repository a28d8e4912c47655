// SPDX-License-Identifier: GPL-3.0-or-later
#include "GroupPage.h"

#include "NotReadDelegate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace groups {

QStringList DelayItems()
{
    // The item index equals the stored delay value: 0 is OFF, 1 to 99 show tenths (7 gives "0.7",
    // 25 gives "2.5"), 100 is HOLD.
    QStringList items{QStringLiteral("OFF")};
    for (int tenths = 1; tenths <= 99; ++tenths)
        items << QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
    items << QStringLiteral("HOLD");
    return items;
}

QStringList FreeItems()
{
    QStringList items{QStringLiteral("OFF")};
    // Item n shows n padded to two digits ("05"), so the index equals the stored free value.
    for (int n = 1; n <= 60; ++n)
        items << QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    return items;
}

namespace {

QLabel* BuddyLabel(const QString& text, const QString& name, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setBuddy(buddy);
    return label;
}

QComboBox* ListBox(const QString& name, const QStringList& items, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    // Index 0 is set before any signal is connected, so filling the list reaches no edit handler.
    box->setCurrentIndex(0);
    box->setMaxVisibleItems(20);
    return box;
}

QPushButton* Button(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Each button gets a dynamic "Tag" property starting at 0.
    b->setProperty("Tag", 0);
    return b;
}

}  // namespace

GroupPage::GroupPage(GroupKind kind, QWidget* page, CommandEngine& engine, TSearchGrpElement (&data)[kGroupCount],
                     bool (&known)[kGroupCount], std::int32_t& linkChangeIgnore, const TabHooks& hooks,
                     QObject* parent)
    : QObject(parent), ops_(kind, engine, data, known), linkChangeIgnore_(linkChangeIgnore)
{
    // Controls are built and connected before the ops_ hooks are set; until then ops_ falls back
    // to group 0 and has no redraw.
    BuildControls(page);
    ConnectControls();
    RegisterButtons(hooks);
    // The page starts grey unless its first group is already known.
    ShowReadState(ops_.Known(SelectedGroup()));

    // ops_ asks the page for the selected group and redraws through TableDisplay when an answer is
    // stored.
    ops_.SelectedGroup = [this] { return SelectedGroup(); };
    ops_.Display = [this](int gn) { TableDisplay(gn); };
}

QString GroupPage::Prefix() const
{
    // The prefix starts every object name, keeping the two pages' controls apart.
    return ops_.Kind() == GroupKind::Scan ? QStringLiteral("ScanGrp") : QStringLiteral("SearchGrp");
}

void GroupPage::BuildControls(QWidget* page)
{
    const QString p = Prefix();
    const bool search = ops_.Kind() == GroupKind::Search;

    QStringList groupItems;
    for (int g = 0; g < kGroupCount; ++g)
        groupItems << QString::number(g);
    NoComboBox = ListBox(p + "NoComboBox", groupItems, page);
    DelayComboBox = ListBox(p + "DelayComboBox", DelayItems(), page);
    FreeComboBox = ListBox(p + "FreeComboBox", FreeItems(), page);

    auto* linkGrid = new QGridLayout;
    linkGrid->setHorizontalSpacing(10);
    for (int b = 0; b < kLinkBankCount; ++b) {
        const QString num = QStringLiteral("%1").arg(b, 2, 10, QLatin1Char('0'));
        auto* box = new QCheckBox(num, page);
        box->setObjectName(p + "Link" + num + "CheckBox");
        box->setAccessibleName(QStringLiteral("Link bank ") + num);
        LinkCheckBoxes[b] = box;
        // Bank b goes to row b / 10, column b % 10; bank 23 lands in row 2, column 3.
        linkGrid->addWidget(box, b / 10, b % 10);  // four rows of ten
    }

    ReadButton = Button(QStringLiteral("1 Grp Read"), p + "ReadButton", page);
    AllReadButton = Button(QStringLiteral("All Grp Read"), p + "AllReadButton", page);
    WriteButton = Button(QStringLiteral("1 Grp Write"), p + "WriteButton", page);
    AllWriteButton = Button(QStringLiteral("All Grp Write"), p + "AllWriteButton", page);
    AbortButton = Button(QStringLiteral("Abort"), p + "AbortButton", page);
    // Abort starts disabled; it is handed to the tab's hook in RegisterButtons.
    AbortButton->setEnabled(false);
    LinkClearButton = Button(QStringLiteral("Link All OFF"), p + "LinkClearButton", page);

    ReadStateLabel = new QLabel(page);
    ReadStateLabel->setObjectName(p + "ReadStateLabel");

    auto* top = new QHBoxLayout;
    top->addWidget(BuddyLabel(search ? QStringLiteral("Search Group :") : QStringLiteral("Scan Group :"), p + "NoLabel",
                              NoComboBox, page));
    top->addWidget(NoComboBox);
    top->addSpacing(16);
    top->addWidget(ReadStateLabel);
    top->addStretch();

    auto* linkRow = new QHBoxLayout;
    // The label's buddy is the first link box, bank 00.
    auto* linkLabel = BuddyLabel(QStringLiteral("Bank Link :"), p + "LinkLabel", LinkCheckBoxes[0], page);
    linkRow->addWidget(linkLabel, 0, Qt::AlignTop);
    linkRow->addLayout(linkGrid);
    linkRow->addStretch();

    auto* settings = new QHBoxLayout;
    settings->addWidget(BuddyLabel(QStringLiteral("Delay :"), p + "DelayLabel", DelayComboBox, page));
    settings->addWidget(DelayComboBox);
    settings->addSpacing(24);
    settings->addWidget(BuddyLabel(QStringLiteral("Free :"), p + "FreeLabel", FreeComboBox, page));
    settings->addWidget(FreeComboBox);
    // Only search groups have the Store box; scan pages leave StoreCheckBox null, and each use
    // here checks it first.
    if (search) {
        StoreCheckBox = new QCheckBox(QStringLiteral("Store"), page);
        StoreCheckBox->setObjectName(p + "StoreCheckBox");
        settings->addSpacing(24);
        settings->addWidget(StoreCheckBox);
    }
    settings->addSpacing(24);
    settings->addWidget(LinkClearButton);
    settings->addStretch();

    // The operation buttons on top and Abort at the top right, as on the bank tabs.
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ReadButton);
    buttons->addWidget(AllReadButton);
    buttons->addSpacing(16);
    buttons->addWidget(WriteButton);
    buttons->addWidget(AllWriteButton);
    buttons->addStretch(1);
    buttons->addWidget(AbortButton, 0, Qt::AlignTop | Qt::AlignRight);

    // The column is set on page, so page owns the layouts and all controls built above.
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(8, 6, 8, 8);
    column->setSpacing(12);
    column->addLayout(buttons);
    column->addLayout(top);
    column->addLayout(linkRow);
    column->addLayout(settings);
    column->addStretch();
}

void GroupPage::ConnectControls()
{
    // Filling the page raises these signals too; the handlers skip them by LinkChangeIgnore.
    connect(NoComboBox, &QComboBox::currentIndexChanged, this, [this] { NoComboBoxChange(); });
    // All link boxes share one handler, which reads every box afresh rather than only the one
    // toggled.
    for (QCheckBox* box : LinkCheckBoxes)
        connect(box, &QCheckBox::toggled, this, [this] { Link00CheckBoxClick(); });
    connect(DelayComboBox, &QComboBox::currentIndexChanged, this, [this] { DelayComboBoxChange(); });
    connect(FreeComboBox, &QComboBox::currentIndexChanged, this, [this] { FreeComboBoxChange(); });
    if (StoreCheckBox)
        connect(StoreCheckBox, &QCheckBox::toggled, this, [this] { StoreCheckBoxClick(); });
    connect(LinkClearButton, &QPushButton::clicked, this, [this] { LinkClearButtonClick(); });
    connect(ReadButton, &QPushButton::clicked, this, [this] { ReadButtonClick(); });
    connect(AllReadButton, &QPushButton::clicked, this, [this] { AllReadButtonClick(); });
    connect(WriteButton, &QPushButton::clicked, this, [this] { WriteButtonClick(); });
    connect(AllWriteButton, &QPushButton::clicked, this, [this] { AllWriteButtonClick(); });
}

void GroupPage::RegisterButtons(const TabHooks& hooks)
{
    // Either hook may be missing; each is called only when set.
    if (hooks.registerButton) {
        hooks.registerButton(ops_.ButtonOf(GroupOp::ReadOne), ReadButton);
        hooks.registerButton(ops_.ButtonOf(GroupOp::ReadAll), AllReadButton);
        hooks.registerButton(ops_.ButtonOf(GroupOp::WriteOne), WriteButton);
        hooks.registerButton(ops_.ButtonOf(GroupOp::WriteAll), AllWriteButton);
    }
    if (hooks.registerAbort)
        hooks.registerAbort(ops_.Tab(), AbortButton);
}

int GroupPage::SelectedGroup() const
{
    // The selected group is the list index, since item g reads g.
    return NoComboBox->currentIndex();
}

void GroupPage::TableDisplay(int gn)
{
    // Out-of-range numbers, such as -1 from an empty list, draw nothing.
    if (gn < 0 || gn >= kGroupCount)
        return;
    const TSearchGrpElement g = ops_.Group(gn);
    // While the shared ignore value is 1, setting the controls raises their signals but the edit
    // handlers store nothing; it returns to 0 before ShowReadState.
    linkChangeIgnore_ = 1;
    for (int b = 0; b < kLinkBankCount; ++b)
        LinkCheckBoxes[b]->setChecked(LinkBit(g, b));
    // Delay and Free are used as item indexes directly, matching DelayItems and FreeItems.
    DelayComboBox->setCurrentIndex(g.Delay);
    FreeComboBox->setCurrentIndex(g.Free);
    if (StoreCheckBox)
        StoreCheckBox->setChecked(g.GrpFlag_AutoStore == 1);
    linkChangeIgnore_ = 0;
    ShowReadState(ops_.Known(gn));
}

void GroupPage::ShowReadState(bool known)
{
    static const QString kNotRead = QStringLiteral("not read from the receiver");
    ReadStateLabel->setText(known ? QString() : kNotRead);
    // The fields that get greyed: every link box, both lists and the Store box when present; the
    // group list and buttons keep their colours.
    std::vector<QWidget*> fields(LinkCheckBoxes.begin(), LinkCheckBoxes.end());
    fields.push_back(DelayComboBox);
    fields.push_back(FreeComboBox);
    if (StoreCheckBox)
        fields.push_back(StoreCheckBox);
    // The tables' not-read colours, taken from the page's own palette.
    const QPalette base = ReadStateLabel->parentWidget()->palette();
    // Known fields get an empty palette and no description; unknown ones get the not-read text
    // colour for three text roles and its background for Base and Button.
    QPalette grey;
    const QColor text = kwidgets::NotReadDelegate::NotReadText(base);
    const QColor back = kwidgets::NotReadDelegate::NotReadBackground(base);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        grey.setColor(role, text);
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button})
        grey.setColor(role, back);
    for (QWidget* w : fields) {
        // An empty palette inherits the page's again.
        w->setPalette(known ? QPalette() : grey);
        w->setAccessibleDescription(known ? QString() : kNotRead);
    }
}

void GroupPage::NoComboBoxChange()
{
    TableDisplay(SelectedGroup());
}

void GroupPage::Link00CheckBoxClick()
{
    if (linkChangeIgnore_ == 1)
        return;
    // The whole link set is stored at once, so a single toggle writes all banks from the boxes'
    // current states.
    std::array<bool, kLinkBankCount> linked{};
    for (int b = 0; b < kLinkBankCount; ++b)
        linked[b] = LinkCheckBoxes[b]->isChecked();
    // StoreLinks marks the group known, which NoteEdit then shows by clearing the grey.
    ops_.StoreLinks(SelectedGroup(), linked);
    NoteEdit(QStringLiteral("Group Links"));
}

void GroupPage::DelayComboBoxChange()
{
    if (linkChangeIgnore_ != 1) {
        // The combo index is the delay value itself; StoreDelay keeps only 0 to 100.
        ops_.StoreDelay(SelectedGroup(), DelayComboBox->currentIndex());
        NoteEdit(QStringLiteral("Group Delay"));
    }
}

void GroupPage::FreeComboBoxChange()
{
    if (linkChangeIgnore_ != 1) {
        // The combo index is the free value itself; StoreFree keeps only 0 to 60.
        ops_.StoreFree(SelectedGroup(), FreeComboBox->currentIndex());
        NoteEdit(QStringLiteral("Group Free"));
    }
}

void GroupPage::StoreCheckBoxClick()
{
    if (StoreCheckBox && linkChangeIgnore_ != 1) {
        ops_.StoreAutoStore(SelectedGroup(), StoreCheckBox->isChecked());
        NoteEdit(QStringLiteral("Group Store"));
    }
}

void GroupPage::LinkClearButtonClick()
{
    // The button skips the ignore check; TableDisplay then unticks the boxes under the ignore
    // value, so their toggles store nothing again.
    ops_.ClearAllLinks(SelectedGroup());
    TableDisplay(SelectedGroup());
    NoteEdit(QStringLiteral("Group Link Clear"));
}

void GroupPage::NoteEdit(const QString& what)
{
    // After an edit the group is known, so this clears the grey from the page.
    ShowReadState(ops_.Known(SelectedGroup()));
    // Edited gets, e.g., "Scan Group Delay" and the id of the edited record, of kind ScanGroup or
    // SearchGroup.
    if (Edited)
        Edited((ops_.Kind() == GroupKind::Scan ? QStringLiteral("Scan ") : QStringLiteral("Search ")) + what,
               {TRecordId{ops_.Kind() == GroupKind::Scan ? RecordKind::ScanGroup : RecordKind::SearchGroup,
                          SelectedGroup()}});
}

}  // namespace groups
