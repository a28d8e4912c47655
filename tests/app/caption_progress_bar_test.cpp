// SPDX-License-Identifier: GPL-3.0-or-later
// The data window's progress bar: its caption looks as a stock bar's text of the same words,
// at every fill, and reads back as the bar's text; its kept drawing never shows a stale fill.
#include "CaptionProgressBar.h"

#include "PixelCompare.h"

#include <QTest>

using pixels::kRounding;
using pixels::MaxChannelDifference;

class CaptionProgressBarTest : public QObject {
    Q_OBJECT

private slots:
    void looksAsAStockBarWithTheSameText_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("value");
        QTest::newRow("empty, start") << QString() << 0;
        QTest::newRow("text, start") << QStringLiteral("0 / 313  channel 00-00") << 0;
        QTest::newRow("text, middle") << QStringLiteral("157 / 313  channel 03-07  0:16 left") << 157;
        QTest::newRow("text, full") << QStringLiteral("313 / 313") << 313;
    }
    void looksAsAStockBarWithTheSameText()
    {
        QFETCH(QString, caption);
        QFETCH(int, value);
        QWidget window;
        CaptionProgressBar ours(&window);
        QProgressBar stock(&window);
        stock.setTextVisible(true);
        for (QProgressBar* bar : {static_cast<QProgressBar*>(&ours), &stock}) {
            bar->setRange(0, 313);
            bar->setValue(value);
            bar->resize(500, 24);
        }
        ours.setCaption(caption);
        stock.setFormat(caption);
        stock.move(0, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(ours.text(), stock.text());
        const QImage a = ours.grab().toImage();
        const QImage b = stock.grab().toImage();
        QCOMPARE(a.size(), b.size());
        QVERIFY(MaxChannelDifference(a, b) <= kRounding);
        QCOMPARE(ours.sizeHint(), stock.sizeHint());
    }

    // Every step of a long operation on a short bar shows the stock bar's fill, though most
    // steps reuse the kept drawing; a resize draws anew.
    void keptDrawingFollowsEveryFill()
    {
        QWidget window;
        CaptionProgressBar ours(&window);
        QProgressBar stock(&window);
        stock.setTextVisible(false);
        for (QProgressBar* bar : {static_cast<QProgressBar*>(&ours), &stock}) {
            bar->setRange(0, 997);
            bar->resize(120, 24);
        }
        stock.move(0, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (int value = 0; value <= 997; ++value) {
            ours.setValue(value);
            stock.setValue(value);
            QVERIFY2(MaxChannelDifference(ours.grab().toImage(), stock.grab().toImage()) <= kRounding,
                     qPrintable(QString::number(value)));
        }
        const int renders = ours.renderCache().renders();
        QVERIFY2(renders < 997 / 2, qPrintable(QString::number(renders)));
        ours.resize(300, 24);
        stock.resize(300, 24);
        QVERIFY(MaxChannelDifference(ours.grab().toImage(), stock.grab().toImage()) <= kRounding);
        QCOMPARE(ours.renderCache().renders(), renders + 1);
    }

    // A new caption shows at the next paint though the value stays.
    void newCaptionRepaintsWithoutAValueChange()
    {
        CaptionProgressBar bar;
        bar.setRange(0, 10);
        bar.setValue(5);
        bar.resize(400, 24);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        const QImage before = bar.grab().toImage();
        bar.setCaption(QStringLiteral("5 / 10"));
        QCOMPARE(bar.text(), QStringLiteral("5 / 10"));
        QVERIFY(bar.grab().toImage() != before);
    }
};

QTEST_MAIN(CaptionProgressBarTest)
#include "caption_progress_bar_test.moc"
