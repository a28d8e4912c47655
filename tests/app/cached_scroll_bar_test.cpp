// SPDX-License-Identifier: GPL-3.0-or-later
// The traffic log's scroll bars keep their last drawing: they must still look as stock scroll
// bars at every position, range and state, and draw anew only when their look can change.
#include "CachedScrollBar.h"

#include "PixelCompare.h"

#include <QTest>

namespace {

using pixels::kRounding;
using pixels::MaxChannelDifference;

// A cached and a stock bar side by side, always set alike.
struct Pair {
    explicit Pair(Qt::Orientation o) : ours(o, &window), stock(o, &window)
    {
        const QSize size = o == Qt::Vertical ? QSize(16, 300) : QSize(300, 16);
        ours.resize(size);
        stock.resize(size);
        // Away from the pointer's corner: a hovered bar looks different.
        ours.move(20, 20);
        stock.move(o == Qt::Vertical ? QPoint(60, 20) : QPoint(20, 60));
        window.resize(400, 400);
        window.show();
    }
    template <class F>
    void both(F f)
    {
        f(static_cast<QScrollBar&>(ours));
        f(static_cast<QScrollBar&>(stock));
    }
    int difference() { return MaxChannelDifference(ours.grab().toImage(), stock.grab().toImage()); }

    QWidget window;
    CachedScrollBar ours;
    QScrollBar stock;
};

}  // namespace

class CachedScrollBarTest : public QObject {
    Q_OBJECT

private slots:
    void looksAsAStockBar_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::newRow("vertical") << int(Qt::Vertical);
        QTest::newRow("horizontal") << int(Qt::Horizontal);
    }
    // Every position of a short range, the ends of a long one, a range that grows as the
    // log does, an empty range and a disabled bar.
    void looksAsAStockBar()
    {
        QFETCH(int, orientation);
        Pair p{Qt::Orientation(orientation)};
        QVERIFY(QTest::qWaitForWindowExposed(&p.window));
        p.both([](QScrollBar& b) {
            b.setRange(0, 40);
            b.setPageStep(10);
        });
        for (int v = 0; v <= 40; ++v) {
            p.both([v](QScrollBar& b) { b.setValue(v); });
            QVERIFY2(p.difference() <= kRounding, qPrintable(QStringLiteral("value %1").arg(v)));
        }
        for (int max = 100; max <= 5000; max += 245) {
            p.both([max](QScrollBar& b) {
                b.setRange(0, max);
                b.setValue(max);
            });
            QVERIFY2(p.difference() <= kRounding, qPrintable(QStringLiteral("end of %1").arg(max)));
            p.both([](QScrollBar& b) { b.setValue(0); });
            QVERIFY2(p.difference() <= kRounding, qPrintable(QStringLiteral("start of %1").arg(max)));
        }
        p.both([](QScrollBar& b) { b.setRange(0, 0); });
        QVERIFY(p.difference() <= kRounding);
        p.both([](QScrollBar& b) {
            b.setRange(0, 50);
            b.setValue(25);
            b.setEnabled(false);
        });
        QVERIFY(p.difference() <= kRounding);
        p.both([](QScrollBar& b) { b.setEnabled(true); });
        QVERIFY(p.difference() <= kRounding);
    }

    // At the end of a long log the slider stays on the same pixels while lines come in:
    // those paints reuse the drawing.
    void unchangedLookIsNotDrawnAgain()
    {
        EndOfLongLog log;
        CachedScrollBar& bar = log.bar;
        QVERIFY(QTest::qWaitForWindowExposed(&log.window));
        bar.grab();
        const int renders = bar.renderCache().renders();
        for (int lines = 100001; lines < 100050; ++lines) {
            bar.setRange(0, lines);
            bar.setValue(lines);
            bar.grab();
        }
        QCOMPARE(bar.renderCache().renders(), renders);
        bar.setValue(0);
        bar.grab();
        QCOMPARE(bar.renderCache().renders(), renders + 1);
    }

    // Nor do they ask for a paint at all: the window's repaint skips the bar then. A change
    // of its look still gets one.
    void unchangedLookAsksForNoPaint()
    {
        EndOfLongLog log;
        CachedScrollBar& bar = log.bar;
        QVERIFY(QTest::qWaitForWindowExposed(&log.window));
        PaintCount paints(bar);
        QTRY_VERIFY(paints.count > 0 || bar.renderCache().renders() > 0);
        QTest::qWait(50);
        paints.count = 0;
        for (int lines = 100001; lines < 100050; ++lines) {
            bar.setRange(0, lines);
            bar.setValue(lines);
            QCoreApplication::processEvents();
        }
        QCOMPARE(paints.count, 0);
        bar.setValue(0);
        QTRY_VERIFY(paints.count > 0);
        paints.count = 0;
        bar.setRange(0, 60);  // a longer slider
        QTRY_VERIFY(paints.count > 0);
    }

private:
    // A vertical bar at the end of a long log, shown.
    struct EndOfLongLog {
        QWidget window;
        CachedScrollBar bar{Qt::Vertical, &window};
        EndOfLongLog()
        {
            bar.setGeometry(20, 20, 16, 300);
            bar.setPageStep(30);
            bar.setRange(0, 100000);
            bar.setValue(100000);
            window.show();
        }
    };
    struct PaintCount : QObject {
        explicit PaintCount(QWidget& w) { w.installEventFilter(this); }
        bool eventFilter(QObject*, QEvent* e) override
        {
            count += e->type() == QEvent::Paint;
            return false;
        }
        int count = 0;
    };
};

QTEST_MAIN(CachedScrollBarTest)
#include "cached_scroll_bar_test.moc"
