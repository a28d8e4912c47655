// SPDX-License-Identifier: GPL-3.0-or-later
// The data window's progress bar: its caption looks exactly as a stock bar's text of the same
// words, at every fill, and reads back as the bar's text.
#include "CaptionProgressBar.h"

#include <QImage>
#include <QTest>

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
        QVERIFY(a == b);
        QCOMPARE(ours.sizeHint(), stock.sizeHint());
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
