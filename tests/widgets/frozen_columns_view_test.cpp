// SPDX-License-Identifier: GPL-3.0-or-later
// The shared table view and its delegate over a small model: the leading columns stay in
// view and follow the table, and cells the model marks not read are drawn grey.
#include "CellRoles.h"
#include "FrozenColumnsView.h"
#include "NotReadDelegate.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QtTest>

namespace {

const QColor kSilver(192, 192, 192);

// Ten rows of eight wide columns on a view too narrow for all of them.
struct ViewRig {
    ViewRig()
    {
        for (int r = 0; r < model.rowCount(); ++r)
            for (int c = 0; c < model.columnCount(); ++c)
                model.setItem(r, c, new QStandardItem(QStringLiteral("%1/%2").arg(r).arg(c)));
        view.setObjectName(QStringLiteral("Grid"));
        view.setModel(&model);
        view.SetCellDelegate(new kwidgets::NotReadDelegate(&view));
        for (int c = 0; c < model.columnCount(); ++c)
            view.setColumnWidth(c, 90);
        view.resize(400, 160);
        view.show();
    }
    QTableView* Frozen() const { return view.findChild<QTableView*>(QStringLiteral("GridFixedColumns")); }
    // The colour at the inner top-right corner of a cell, where no text is drawn.
    QColor Background(QTableView* v, int row, int col)
    {
        v->scrollTo(model.index(row, col));
        const QRect r = v->visualRect(model.index(row, col));
        return v->viewport()->grab().toImage().pixelColor(r.right() - 3, r.top() + 3);
    }

    QStandardItemModel model{10, 8};
    kwidgets::FrozenColumnsView view{2, 20};
};

// The delegate alone on an image: a cell at (10, 10) of the given width, the rest white.
QImage PaintCell(const QString& text, int width, bool notRead)
{
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), text);
    model.setData(model.index(0, 0), notRead, kwidgets::kNotReadRole);
    kwidgets::NotReadDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(10, 10, width, 24);
    option.state = QStyle::State_Enabled;
    option.palette = QApplication::palette();
    option.font = QApplication::font();
    option.fontMetrics = QFontMetrics(option.font);
    QImage image(width + 40, 44, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    delegate.paint(&painter, option, model.index(0, 0));
    return image;
}

}  // namespace

class FrozenColumnsViewTest : public QObject {
    Q_OBJECT
private slots:
    void frozenColumnsStayInViewAndFollowTheTable()
    {
        ViewRig t;
        QTableView* frozen = t.Frozen();
        QVERIFY(frozen);
        QVERIFY(frozen->isVisible());
        for (int c = 0; c < 8; ++c)
            QCOMPARE(frozen->isColumnHidden(c), c >= 2);
        QCOMPARE(frozen->width(), 180);
        QCOMPARE(frozen->horizontalHeader()->height(), 20);
        QCOMPARE(t.view.horizontalHeader()->height(), 20);
        QCOMPARE(frozen->rowHeight(9), 20);
        QCOMPARE(t.view.rowHeight(9), 20);

        // A frozen column resized on the table resizes on the frozen view; others do not.
        t.view.setColumnWidth(1, 120);
        QCOMPARE(frozen->columnWidth(1), 120);
        QCOMPARE(frozen->width(), 210);
        t.view.setColumnWidth(5, 30);
        QCOMPARE(frozen->width(), 210);

        // Sideways the frozen view stays where it is; up and down it follows the table.
        const QPoint at = frozen->pos();
        t.view.horizontalScrollBar()->setValue(t.view.horizontalScrollBar()->maximum());
        QVERIFY(t.view.horizontalScrollBar()->value() > 0);
        QCOMPARE(frozen->pos(), at);
        t.view.verticalScrollBar()->setValue(t.view.verticalScrollBar()->maximum());
        QVERIFY(t.view.verticalScrollBar()->value() > 0);
        QCOMPARE(frozen->verticalScrollBar()->value(), t.view.verticalScrollBar()->value());
    }

    void bothViewsShareOneRowSelection()
    {
        ViewRig t;
        QCOMPARE(t.Frozen()->selectionModel(), t.view.selectionModel());
        QCOMPARE(t.view.selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(t.view.selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(t.view.editTriggers(), QAbstractItemView::NoEditTriggers);
        t.view.setCurrentIndex(t.model.index(3, 5));
        QCOMPARE(t.view.selectionModel()->selectedRows(), QModelIndexList{t.model.index(3, 0)});

        // Choosing a frozen cell brings its row into view but does not scroll sideways (that
        // would hide the cells under the frozen view); a cell further right does.
        QScrollBar* sideways = t.view.horizontalScrollBar();
        sideways->setValue(sideways->maximum());
        t.view.setCurrentIndex(t.model.index(9, 0));
        QCOMPARE(sideways->value(), sideways->maximum());
        QVERIFY(t.Frozen()->viewport()->rect().contains(t.Frozen()->visualRect(t.model.index(9, 0))));
        QCOMPARE(t.Frozen()->verticalScrollBar()->value(), t.view.verticalScrollBar()->value());
        t.view.setCurrentIndex(t.model.index(4, 0));
        QCOMPARE(sideways->value(), sideways->maximum());
        t.view.setCurrentIndex(t.model.index(4, 2));
        QVERIFY(sideways->value() < sideways->maximum());
    }

    void aResetOrWiderModelKeepsTheFrozenColumns()
    {
        ViewRig t;
        t.model.clear();
        t.model.setRowCount(4);
        t.model.setColumnCount(8);
        for (int c = 0; c < 8; ++c)
            QCOMPARE(t.Frozen()->isColumnHidden(c), c >= 2);
        QCOMPARE(t.Frozen()->columnWidth(0), t.view.columnWidth(0));
        t.model.insertColumns(0, 1);
        for (int c = 0; c < 9; ++c)
            QCOMPARE(t.Frozen()->isColumnHidden(c), c >= 2);
    }

    void notReadCellsAreSilverOnBothViews()
    {
        ViewRig t;
        for (int col : {1, 4})
            t.model.setData(t.model.index(2, col), true, kwidgets::kNotReadRole);
        t.model.setData(t.model.index(3, 1), false, kwidgets::kNotReadRole);
        QCOMPARE(t.Background(t.Frozen(), 2, 1), kSilver);
        QCOMPARE(t.Background(&t.view, 2, 4), kSilver);
        QVERIFY(t.Background(t.Frozen(), 3, 1) != kSilver);
        QVERIFY(t.Background(&t.view, 2, 3) != kSilver);
        QVERIFY(t.Background(&t.view, 2, 5) != kSilver);
    }

    // The greyed cells follow the palette: silver in the light default, and in a dark
    // palette a grey apart from both the read cells and its own text.
    void notReadColoursReadInLightAndDarkPalettes_data()
    {
        QTest::addColumn<QColor>("base");
        QTest::addColumn<QColor>("text");
        QTest::newRow("light") << QColor(Qt::white) << QColor(Qt::black);
        QTest::newRow("dark Fusion") << QColor(30, 30, 32) << QColor(230, 230, 230);
        QTest::newRow("dark, pure") << QColor(Qt::black) << QColor(Qt::white);
    }
    void notReadColoursReadInLightAndDarkPalettes()
    {
        QFETCH(QColor, base);
        QFETCH(QColor, text);
        QPalette palette;
        palette.setColor(QPalette::Base, base);
        palette.setColor(QPalette::Text, text);
        const QColor background = kwidgets::NotReadDelegate::NotReadBackground(palette);
        const QColor pen = kwidgets::NotReadDelegate::NotReadText(palette);
        if (base == QColor(Qt::white))
            QCOMPARE(background, kSilver);
        const auto gap = [](const QColor& a, const QColor& b) { return std::abs(a.lightness() - b.lightness()); };
        QVERIFY2(gap(background, base) >= 40, "greyed cells stand apart from read ones");
        QVERIFY2(gap(pen, background) >= 80, "their text reads on the grey");
    }

    // A text wider than its cell is cut at the edge, never shortened with an ellipsis, and
    // nothing is drawn outside the cell.
    void longTextIsClippedNotElided_data()
    {
        QTest::addColumn<bool>("notRead");
        QTest::newRow("read") << false;
        QTest::newRow("not read") << true;
    }

    void longTextIsClippedNotElided()
    {
        QFETCH(bool, notRead);
        const QImage image = PaintCell(QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"), 60, notRead);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (!QRect(10, 10, 60, 24).contains(x, y))
                    QVERIFY2(image.pixel(x, y) == qRgb(255, 255, 255),
                             qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        // The glyphs run up to the right edge at full height; an ellipsis would only ink
        // a dot or two on the base line there.
        const QRgb background = image.pixel(69, 11);
        int inkedRows = 0;
        for (int y = 10; y < 34; ++y) {
            bool inked = false;
            for (int x = 62; x < 70; ++x)
                inked = inked || image.pixel(x, y) != background;
            inkedRows += inked ? 1 : 0;
        }
        QVERIFY2(inkedRows >= 5, qPrintable(QString::number(inkedRows)));
        QCOMPARE(image.pixelColor(69, 11) == kSilver, notRead);
    }

    void textStartsTwoPixelsIn()
    {
        const QImage image = PaintCell(QStringLiteral("|"), 60, false);
        int first = -1;
        for (int x = 10; x < 70 && first < 0; ++x)
            for (int y = 10; y < 34; ++y)
                if (qGray(image.pixel(x, y)) < 160) {
                    first = x;
                    break;
                }
        // The ink begins at 2 px in plus the glyph's own bearing (a pixel of antialiasing).
        const int expected = 12 + QFontMetrics(QApplication::font()).leftBearing(QLatin1Char('|'));
        QVERIFY2(std::abs(first - expected) <= 1, qPrintable(QStringLiteral("%1 %2").arg(first).arg(expected)));
    }
};

QTEST_MAIN(FrozenColumnsViewTest)
#include "frozen_columns_view_test.moc"
