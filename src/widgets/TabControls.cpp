// SPDX-License-Identifier: GPL-3.0-or-later
#include "TabControls.h"

#include "FrozenColumnsView.h"
#include "NotReadDelegate.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace kwidgets {

QWidget* MakePanel(QWidget* page, const char* name, int height)
{
    auto* panel = new QWidget(page);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFixedHeight(height);
    return panel;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, int x, int y, int w, int h)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, w, h);
    return b;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int minWidth)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->move(x, y);
    if (minWidth > 0)
        l->setMinimumWidth(minWidth);
    return l;
}

int TRegionRadios::Checked() const
{
    return buttons->checkedId();
}

void TRegionRadios::Select(int region) const
{
    QAbstractButton* b = buttons->button(region);
    if (b) {
        b->setChecked(true);
    } else {
        // Not known yet: no item may pass for the receiver's region.
        buttons->setExclusive(false);
        for (QAbstractButton* each : buttons->buttons())
            each->setChecked(false);
        buttons->setExclusive(true);
    }
    unknown->setVisible(b == nullptr);
}

TRegionRadios MakeRegionRadios(QWidget* parent, const QString& boxName, const QString& radioPrefix, QObject* owner)
{
    TRegionRadios r;
    r.box = new QGroupBox(QStringLiteral("Region"), parent);
    r.box->setObjectName(boxName);
    r.box->setGeometry(420, 4, 260, 60);
    auto* row = new QHBoxLayout(r.box);
    r.buttons = new QButtonGroup(owner);
    const char* const items[] = {"USA", "JAPAN", "EURO."};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(items[i]), r.box);
        radio->setObjectName(radioPrefix + QString::number(i));
        r.buttons->addButton(radio, i);
        row->addWidget(radio);
    }
    r.unknown = new QLabel(QStringLiteral("unknown"), r.box);
    r.unknown->setObjectName(radioPrefix + QStringLiteral("Unknown"));
    row->addWidget(r.unknown);
    r.Select(-1);
    r.box->setEnabled(false);  // shows the receiver's region only
    return r;
}

TRegionRadios MakeCopyPanel(QWidget* page, const char* panelName, const QString& prefix, const char* copyCaption,
                            const char* pasteCaption, const TCopyPanelSlots& out, QObject* owner,
                            std::function<void()> onCopy, std::function<void()> onPaste)
{
    const auto name = [&prefix](const char* part) { return (prefix + QLatin1String(part)).toLatin1(); };
    out.panel = MakePanel(page, panelName, 73);
    out.copy = MakeButton(out.panel, name("CopyButton").constData(), copyCaption, 13, 8, 80, 22);
    out.source = MakeLabel(out.panel, name("CopyLabel").constData(), QStringLiteral("Copy Src : "), 100, 12, 120);
    out.freq = MakeLabel(out.panel, name("CopyFreqLabel").constData(), QString(), 100, 30, 260);
    out.paste = MakeButton(out.panel, name("PasteButton").constData(), pasteCaption, 13, 40, 80, 22);
    out.paste->setEnabled(false);
    ConnectClicks(owner, {{out.copy, std::move(onCopy)}, {out.paste, std::move(onPaste)}});
    const TRegionRadios region = MakeRegionRadios(out.panel, prefix + QStringLiteral("RegionRadioGroup"),
                                                  prefix + QStringLiteral("RegionRadio"), owner);
    out.region = region.box;
    return region;
}

FrozenColumnsView* MakeGrid(QWidget* page, const TGridSpec& shape, QAbstractItemModel* model, QObject* context,
                            std::function<void(int col, int row)> frozenCellClick, std::function<void()> doubleClick)
{
    auto* grid = new FrozenColumnsView(shape.frozenColumns, shape.rowHeight, page);
    grid->setObjectName(QString::fromLatin1(shape.name));
    model->setParent(grid);
    grid->setModel(model);
    grid->SetCellDelegate(new NotReadDelegate(grid));
    if (!shape.widthSamples.isEmpty())
        grid->FitColumnsToSamples(shape.widthSamples);
    grid->setCurrentIndex(model->index(0, 0));

    QObject::connect(grid->Frozen(), &QTableView::clicked, context,
                     [frozenCellClick](const QModelIndex& index) { frozenCellClick(index.column(), index.row() + 1); });
    QObject::connect(grid->Frozen(), &QTableView::doubleClicked, context, [doubleClick] { doubleClick(); });
    QObject::connect(grid, &QTableView::doubleClicked, context, [doubleClick] { doubleClick(); });
    return grid;
}

void ConnectClicks(QObject* context, std::initializer_list<std::pair<QPushButton*, std::function<void()>>> clicks)
{
    for (const auto& [button, handler] : clicks)
        QObject::connect(button, &QPushButton::clicked, context, handler);
}

QStringList WidthSamples(int count, QString (*sample)(int col))
{
    QStringList samples;
    for (int c = 0; c < count; ++c)
        samples << sample(c);
    return samples;
}

}  // namespace kwidgets
