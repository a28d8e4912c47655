// Controls the memory and search bank tabs place on their panels: buttons and labels at
// fixed positions, the read-only region display and the table grid over its model.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QAbstractItemModel;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QObject;
class QPushButton;
class QWidget;

namespace kwidgets {

class FrozenColumnsView;

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, int x, int y, int w, int h);
// A minWidth of 0 leaves the label's minimum width alone.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int minWidth = 0);

// The receiver's region: "USA", "JAPAN", "EURO." (ids 0 to 2), shown but not chosen here.
struct TRegionRadios {
    QGroupBox* box = nullptr;
    QButtonGroup* buttons = nullptr;

    int Checked() const;
    // An id out of range changes nothing.
    void Select(int region) const;
};
// The box is named boxName, its radios radioPrefix0 to 2; owner owns the button group.
TRegionRadios MakeRegionRadios(QWidget* parent, const QString& boxName, const QString& radioPrefix, QObject* owner);

// Puts model in grid with greyed not-read cells, column widths from widthSamples (none:
// left as they are) and the first cell current. A click on a frozen cell reports its
// column and its row counting the heading row as 0; a double-click on either view reports.
void ShowModel(FrozenColumnsView* grid, QAbstractItemModel* model, const QStringList& widthSamples, QObject* context,
               std::function<void(int col, int row)> frozenCellClick, std::function<void()> doubleClick);
// The width samples of columns 0 to count - 1.
QStringList WidthSamples(int count, QString (*sample)(int col));

}  // namespace kwidgets
