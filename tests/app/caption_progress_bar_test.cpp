// SPDX-License-Identifier: GPL-3.0-or-later
// The data window's progress bar: its caption looks as a stock bar's text of the same words,
// at every fill, and reads back as the bar's text; its kept drawing never shows a stale fill.
#include "CaptionProgressBar.h"

#include "PixelCompare.h"

#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionProgressBar>
#include <QTest>

#include <memory>

using pixels::kRounding;
using pixels::MaxChannelDifference;

class CaptionProgressBarTest : public QObject {
    Q_OBJECT

private slots:
    // The desktop style centres the text in the whole bar; the older one puts it beside the
    // fill, as wide as the text: there each new caption has its own place.
    void looksAsAStockBarWithTheSameText_data()
    {
        QTest::addColumn<QString>("styleName");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("value");
        for (const QString& styleName : {QStringLiteral("Fusion"), QStringLiteral("Windows")}) {
            const QByteArray s = styleName.toLatin1();
            QTest::addRow("%s, empty, start", s.constData()) << styleName << QString() << 0;
            QTest::addRow("%s, text, start", s.constData())
                << styleName << QStringLiteral("0 / 313  channel 00-00") << 0;
            QTest::addRow("%s, text, middle", s.constData())
                << styleName << QStringLiteral("157 / 313  channel 03-07  0:16 left") << 157;
            QTest::addRow("%s, text, full", s.constData()) << styleName << QStringLiteral("313 / 313") << 313;
        }
    }
    void looksAsAStockBarWithTheSameText()
    {
        QFETCH(QString, styleName);
        QFETCH(QString, caption);
        QFETCH(int, value);
        const std::unique_ptr<QStyle> style(QStyleFactory::create(styleName));
        QVERIFY(style);
        QWidget window;
        CaptionProgressBar ours(&window);
        QProgressBar stock(&window);
        stock.setTextVisible(true);
        for (QProgressBar* bar : {static_cast<QProgressBar*>(&ours), &stock}) {
            bar->setStyle(style.get());
            bar->setRange(0, 313);
            bar->setValue(value);
            bar->resize(500, 24);
        }
        stock.move(0, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A caption of another width first: the second must not land where the first did.
        for (const QString& text : {QStringLiteral("1 / 3"), caption}) {
            ours.setCaption(text);
            stock.setFormat(text);
            QCOMPARE(ours.text(), stock.text());
            const QImage a = ours.grab().toImage();
            const QImage b = stock.grab().toImage();
            QCOMPARE(a.size(), b.size());
            QVERIFY2(MaxChannelDifference(a, b) <= kRounding, qPrintable(text));
        }
        QCOMPARE(ours.sizeHint(), stock.sizeHint());
    }

    // Every step of a long operation on a short bar shows the stock bar's fill, though most
    // steps reuse the kept drawing or redraw only the end of the fill; a resize draws anew.
    void keptDrawingFollowsEveryFill_data()
    {
        QTest::addColumn<Qt::Orientation>("orientation");
        QTest::addColumn<bool>("inverted");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("horizontal") << Qt::Horizontal << false << Qt::LeftToRight;
        QTest::newRow("right to left") << Qt::Horizontal << false << Qt::RightToLeft;
        QTest::newRow("inverted") << Qt::Horizontal << true << Qt::LeftToRight;
        QTest::newRow("vertical") << Qt::Vertical << false << Qt::LeftToRight;
    }
    void keptDrawingFollowsEveryFill()
    {
        QFETCH(Qt::Orientation, orientation);
        QFETCH(bool, inverted);
        QFETCH(Qt::LayoutDirection, direction);
        QWidget window;
        window.setLayoutDirection(direction);
        CaptionProgressBar ours(&window);
        QProgressBar stock(&window);
        stock.setTextVisible(false);
        const QSize size = orientation == Qt::Horizontal ? QSize(120, 24) : QSize(24, 120);
        for (QProgressBar* bar : {static_cast<QProgressBar*>(&ours), &stock}) {
            bar->setOrientation(orientation);
            bar->setInvertedAppearance(inverted);
            bar->setRange(0, 997);
            bar->resize(size);
        }
        stock.move(30, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (int value = 0; value <= 997; ++value) {
            ours.setValue(value);
            stock.setValue(value);
            QVERIFY2(MaxChannelDifference(ours.grab().toImage(), stock.grab().toImage()) <= kRounding,
                     qPrintable(QString::number(value)));
        }
        const StyleRenderCache& cache = ours.renderCache();
        QVERIFY(cache.partsTrusted());
        QVERIFY2(cache.partialRenders() > 100, qPrintable(QString::number(cache.partialRenders())));
        // The bar empty and full, and the checks of partial redraws.
        const int checks =
            2 * StyleRenderCache::kPartChecks + cache.partialRenders() / StyleRenderCache::kPartCheckEvery + 1;
        QVERIFY2(cache.renders() <= 2 + checks, qPrintable(QString::number(cache.renders())));
        const int renders = cache.renders();
        ours.resize(size * 2);
        stock.resize(size * 2);
        QVERIFY(MaxChannelDifference(ours.grab().toImage(), stock.grab().toImage()) <= kRounding);
        QCOMPARE(cache.renders(), renders + 1);
    }

    // A style whose drawing of a new fill reaches beyond the fill's end (here a mark in the
    // middle that follows the value) is caught by the first check and drawn whole from then on.
    void partialRedrawsOfAStyleThatReachesFarAreTurnedOff()
    {
        class FarMarkStyle : public QProxyStyle {
        public:
            void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const override
            {
                QProxyStyle::drawControl(element, option, painter, widget);
                const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
                if (element == CE_ProgressBar && bar)
                    painter->fillRect(QRect(option->rect.center().x(), 0, 4, 4),
                                      QColor::fromHsv(bar->progress % 360, 255, 255));
            }
        };
        FarMarkStyle farStyle;
        QWidget window;
        CaptionProgressBar ours(&window);
        QProgressBar stock(&window);
        stock.setTextVisible(false);
        for (QProgressBar* bar : {static_cast<QProgressBar*>(&ours), &stock}) {
            bar->setStyle(&farStyle);
            bar->setRange(0, 500);
            bar->resize(400, 24);
        }
        stock.move(0, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (int value = 0; value <= 300; value += 7) {
            ours.setValue(value);
            stock.setValue(value);
            QVERIFY2(MaxChannelDifference(ours.grab().toImage(), stock.grab().toImage()) <= kRounding,
                     qPrintable(QString::number(value)));
        }
        QVERIFY(!ours.renderCache().partsTrusted());
        QCOMPARE(ours.renderCache().partialRenders(), 1);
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
