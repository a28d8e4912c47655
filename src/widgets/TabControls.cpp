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
    if (QAbstractButton* b = buttons->button(region))
        b->setChecked(true);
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
    r.buttons->button(1)->setChecked(true);
    r.box->setEnabled(false);  // shows the receiver's region only
    return r;
}

void ShowModel(FrozenColumnsView* grid, QAbstractItemModel* model, const QStringList& widthSamples, QObject* context,
               std::function<void(int col, int row)> frozenCellClick, std::function<void()> doubleClick)
{
    grid->setModel(model);
    grid->SetCellDelegate(new NotReadDelegate(grid));
    if (!widthSamples.isEmpty())
        grid->FitColumnsToSamples(widthSamples);
    grid->setCurrentIndex(model->index(0, 0));

    QObject::connect(grid->Frozen(), &QTableView::clicked, context,
                     [frozenCellClick](const QModelIndex& index) { frozenCellClick(index.column(), index.row() + 1); });
    QObject::connect(grid->Frozen(), &QTableView::doubleClicked, context, [doubleClick] { doubleClick(); });
    QObject::connect(grid, &QTableView::doubleClicked, context, [doubleClick] { doubleClick(); });
}

QStringList WidthSamples(int count, QString (*sample)(int col))
{
    QStringList samples;
    for (int c = 0; c < count; ++c)
        samples << sample(c);
    return samples;
}

}  // namespace kwidgets
