// SPDX-License-Identifier: GPL-3.0-or-later
// Help > User Guide shows the user guide rendered in a window of the program, with its
// pictures, and hands nothing to an outside program; the copy built into the program shows
// when no guide file is found.
#include "AppWindows.h"
#include "GuideWindow.h"
#include "UiPrompts.h"
#include "WindowWait.h"

#include <QAction>
#include <QDesktopServices>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QtTest>

#include <memory>

// Counts what would have gone to an outside program.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

namespace {

QStringList Headings(const QTextDocument& doc)
{
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (b.blockFormat().headingLevel() > 0)
            out << b.text();
    return out;
}

// The pictures the guide names, and those of them that did not load.
QStringList Pictures(QTextDocument& doc, QStringList& missing)
{
    QStringList names;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat())
                continue;
            const QString name = f.toImageFormat().name();
            names << name;
            // The browser hands the file's bytes; a document may also hold a decoded image.
            const QVariant resource = doc.resource(QTextDocument::ImageResource, QUrl(name));
            QImage image;
            if (resource.typeId() == QMetaType::QByteArray)
                image.loadFromData(resource.toByteArray());
            else if (resource.typeId() == QMetaType::QImage)
                image = resource.value<QImage>();
            else if (resource.typeId() == QMetaType::QPixmap)
                image = resource.value<QPixmap>().toImage();
            if (image.isNull())
                missing << name;
        }
    }
    return names;
}

// What a user must find in the guide, whichever copy is shown.
void CheckGuide(TGuideWindow& window)
{
    QTextDocument& doc = *window.Browser->document();
    const QStringList headings = Headings(doc);
    for (const char* h : {"Kestrel DataUtility user guide", "Before the first read", "Write Changes",
                          "Backups from the command line", "Pacing", "What the outcome lines mean", "Troubleshooting"})
        QVERIFY2(headings.contains(QLatin1String(h)), qPrintable(h + QStringLiteral(" in ") + headings.join('|')));
    // Rendered, not shown as source: no Markdown marks, no maintainers' comment.
    const QString text = doc.toPlainText();
    QVERIFY(!text.contains(QStringLiteral("## ")));
    QVERIFY(!text.contains(QStringLiteral("screenshots.sh")));
    QVERIFY(!text.contains(QStringLiteral("<!--")));
    QStringList missing;
    const QStringList pictures = Pictures(doc, missing);
    QVERIFY2(pictures.size() >= 5, qPrintable(pictures.join(' ')));
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(' ')));
}

}  // namespace

class GuideTest : public QObject {
    Q_OBJECT
private slots:
    void helpUserGuideShowsTheGuideInAWindowOfTheProgram()
    {
        WindowWait::scale = 0.0;
        UiPrompts::setMessageHook([](QWidget*, const UiMessage&) {});
        TFormMain::PortLister = [] { return std::vector<PortEntry>{}; };
        UrlRecorder outside;
        for (const char* scheme : {"file", "http", "https"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &outside, "open");
        auto w = std::make_unique<AppWindows>();
        w->formMemory.show();

        auto* item = w->formMemory.findChild<QAction*>(QStringLiteral("GuideMenu"));
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("User &Guide"));
        QCOMPARE(item->shortcut(), QKeySequence(QKeySequence::HelpContents));
        QVERIFY(!w->formMemory.Guide);
        item->trigger();
        QVERIFY(w->formMemory.Guide);
        TGuideWindow& guide = *w->formMemory.Guide;
        QVERIFY(guide.isVisible());
        QVERIFY(guide.isWindow());
        QVERIFY(guide.windowTitle().contains(QStringLiteral("User Guide")));
        // Left open when the main window closes, it must not keep the program running.
        QVERIFY(!guide.testAttribute(Qt::WA_QuitOnClose));
        CheckGuide(guide);
        QVERIFY2(outside.opened.isEmpty(), qPrintable(outside.opened.value(0).toString()));

        // Esc closes it (it is only hidden); asked again, the same window comes back.
        QVERIFY(QTest::qWaitForWindowActive(&guide));
        QTest::keyClick(guide.Browser, Qt::Key_Escape);
        QVERIFY(guide.isHidden());
        item->trigger();
        QCOMPARE(w->formMemory.Guide.get(), &guide);
        QVERIFY(guide.isVisible());

        w.reset();
        for (const char* scheme : {"file", "http", "https"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        TFormMain::PortLister = nullptr;
        UiPrompts::setMessageHook({});
    }

    // Without any guide file the copy built into the program shows, pictures and all.
    void theBuiltInCopyShowsWhenNoFileIsFound()
    {
        const QString missing = QStringLiteral("/nonexistent/kestrel/user-guide.md");
        const QString path = guide::GuidePath({missing});
        QVERIFY2(path.startsWith(QStringLiteral(":/")), qPrintable(path));
        TGuideWindow built;
        QVERIFY(built.Load(path));
        QCOMPARE(built.Source(), path);
        CheckGuide(built);

        // A file that goes missing between the search and the reading.
        TGuideWindow fallback;
        QVERIFY(!fallback.Load(missing));
        QCOMPARE(fallback.Source(), path);
        CheckGuide(fallback);
    }

    // The first candidate that exists is the one shown.
    void anExistingGuideFileComesFirst()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("user-guide.md"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("# A local guide\n\nText.\n");
        f.close();
        QCOMPARE(guide::GuidePath({dir.filePath(QStringLiteral("none.md")), file}), file);
        TGuideWindow window;
        QVERIFY(window.Load(file));
        QCOMPARE(Headings(*window.Browser->document()), QStringList{QStringLiteral("A local guide")});
    }
};

QTEST_MAIN(GuideTest)
#include "guide_test.moc"
