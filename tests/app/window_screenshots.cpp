// SPDX-License-Identifier: GPL-3.0-or-later
// Renders every window of the program, with an example store, into PNG files: once at the
// smallest size its layout allows and once large. Run under xvfb-run or offscreen:
//   app_window_screenshots <output folder> [--dark] [--docs]
// QT_SCALE_FACTOR=2 in the environment renders at twice the scale. --docs renders each
// window once, at a size for the README and the user guide, under the names they use
// (scripts/screenshots.sh writes them into docs/).
#include "ConflictDialog.h"
#include "AppWindows.h"
#include "GuideWindow.h"
#include "StoreSamples.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QStyleFactory>
#include <QTabWidget>

#include <cstdio>
#include <cstring>

namespace {

// Renders the program's windows to PNG files. main reads the output folder and flags, loads a
// sample store into the main window, then steps through each window, memory tab and dialog,
// passing it to Both. Both picks the sizes and calls Save, which grabs the widget and adds each
// failed write to failures; that count sets the exit code. The docs flag is set before any window
// is drawn and switches Both from two shots per window to a single shot at the size in its table.
// DarkPalette's colours are applied only under --dark, together with the Fusion style.
QPalette DarkPalette()
{
    QPalette p;
    const QColor window(45, 45, 48), base(30, 30, 32), text(230, 230, 230);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Link, QColor(42, 130, 218));
    // Disabled text is set to mid grey so disabled controls still look different from the light
    // enabled text on the dark background.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(127, 127, 127));
    return p;
}

// The number of PNG writes that failed; main returns 1 when it is not zero.
int failures = 0;
// Set by --docs in main before any window is shown; only Both reads it.
bool docs = false;

void Save(QWidget& w, const QString& folder, const QString& name)
{
    // Handles pending events first, so the layout and repaint from the last resize appear in the
    // grab.
    QApplication::processEvents();
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    const bool ok = w.grab().save(path);
    std::printf("%s %s (%dx%d)\n", ok ? "wrote" : "FAILED", qPrintable(path), w.width(), w.height());
    // A failed write is printed and counted but does not stop the run; the remaining windows are
    // still rendered.
    failures += ok ? 0 : 1;
}

// The window at its layout's minimum and at a large size.
void Both(QWidget& w, const QString& folder, const QString& name, QSize large)
{
    w.show();
    QApplication::processEvents();
    if (docs) {
        static const QHash<QString, QSize> sizes{{QStringLiteral("main"), {420, 130}},
                                                 {QStringLiteral("memory-tab"), {1000, 620}},
                                                 {QStringLiteral("searchbank-tab"), {1000, 620}},
                                                 {QStringLiteral("scan-group"), {1000, 620}},
                                                 {QStringLiteral("search-group"), {1000, 620}},
                                                 {QStringLiteral("terminal"), {800, 420}},
                                                 {QStringLiteral("memch-dialog"), {}},
                                                 {QStringLiteral("searchbank-dialog"), {}},
                                                 {QStringLiteral("offset-list"), {}}};
        // A name with no entry in the table writes no file in docs mode.
        if (!sizes.contains(name))
            return;
        const QSize size = sizes.value(name);
        // An empty entry ({}, which is 0x0) means the minimum size, the same size the non-docs
        // "-min" shot uses.
        w.resize(size.isEmpty() ? w.minimumSizeHint().expandedTo(w.minimumSize()) : size);
        Save(w, folder, name == QStringLiteral("main") ? QStringLiteral("main-window") : name);
        return;
    }
    // The layout's hint is raised to any explicit minimum. For example, a hint of 300x100 with a
    // minimum of 350x80 gives 350x100.
    w.resize(w.minimumSizeHint().expandedTo(w.minimumSize()));
    Save(w, folder, name + QStringLiteral("-min"));
    w.resize(large);
    Save(w, folder, name + QStringLiteral("-large"));
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Without an output folder the program exits with 2 before it creates any window.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder> [--dark]\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    // Flags may follow the folder in any order; unknown arguments are ignored.
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--docs") == 0)
            docs = true;
        if (std::strcmp(argv[i], "--dark") == 0) {
            // Style and palette are set for the whole application before the windows below are
            // built, so every window uses them.
            QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
            QApplication::setPalette(DarkPalette());
        }
    }

    AppWindows w;
    const auto sample = samples::Realistic();
    // The assignment goes through the TStore base, so only the store part of the main window
    // receives the sample's data.
    static_cast<TStore&>(w.formMain) = *sample;
    w.formMain.show();
    Both(w.formMain, folder, QStringLiteral("main"), {700, 260});

    w.formMemory.show();
    QTabWidget* tabs = w.formMemory.PageControl1;
    const struct {
        QWidget* page;
        const char* name;
    } pages[] = {{w.formMemory.MemChPage(), "memory-tab"},
                 {w.formMemory.SearchBankPage(), "searchbank-tab"},
                 {w.formMemory.ScanGroupPage(), "scan-group"},
                 {w.formMemory.SearchGroupPage(), "search-group"}};
    // Each tab is made current before its shot, so the memory window yields one pair of files per
    // page.
    for (const auto& p : pages) {
        tabs->setCurrentWidget(p.page);
        Both(w.formMemory, folder, QLatin1String(p.name), {1600, 1000});
    }

    w.formTerminal.TerminalLog_Add(QStringLiteral("1 / 3"), Qt::black);
    w.formTerminal.TerminalLog_AddSent(QStringLiteral("MA0000"));
    for (char c : std::string("MX0000 MP0 RF0145500000\r"))
        w.formTerminal.CloseButton->setEnabled(true), w.formTerminal.TerminalRx_1byte(std::uint8_t(c));
    w.formTerminal.CloseButton->setEnabled(false);
    w.formTerminal.setWindowTitle(w.formMain.TerminalTitle());
    Both(w.formTerminal, folder, QStringLiteral("terminal"), {1200, 800});

    w.formMemChEdit.show();
    w.formMemChEdit.EditStart_MemCh(0, 1, 0);
    Both(w.formMemChEdit, folder, QStringLiteral("memch-dialog"), {1100, 700});
    if (!docs) {
        // A refused entry as the user sees it: marked, its reason shown, OK held back.
        auto* freq = w.formMemChEdit.findChild<QLineEdit*>(QStringLiteral("RxFreqEdit"));
        freq->setFocus();
        freq->selectAll();
        freq->insert(QStringLiteral("3500"));  // as typed: runs the check like a keystroke
        // Only the layout hint is used here, not the larger of hint and minimum that Both uses.
        w.formMemChEdit.resize(w.formMemChEdit.minimumSizeHint());
        Save(w.formMemChEdit, folder, QStringLiteral("memch-dialog-refused"));
    }
    w.formSearchBankEdit.show();
    w.formSearchBankEdit.EditStart_SearchBank(1, 0);
    Both(w.formSearchBankEdit, folder, QStringLiteral("searchbank-dialog"), {1100, 700});
    Both(w.formOffsetFreq, folder, QStringLiteral("offset-list"), {1000, 500});

    {
        // Write Changes finds a record the receiver changed since it was read.
        TWriteConflict c;
        // The conflict is built from the sample's channel 0-1: the receiver's copy has a higher
        // frequency and its own title, and the user's copy has a different title.
        c.Id = ChannelId(0, 1);
        TMemChElement was = sample->MemChData[0][1];
        TMemChElement now = was, mine = was;
        now.RxFreq += 500000;
        SetTitleText(now.Title, u"AT RECEIVER");
        SetTitleText(mine.Title, u"MINE");
        c.Was = was;
        c.Receiver = now;
        c.Mine = mine;
        c.ReceiverChanged = exchange::FieldChanges(was, now);
        // The same conflict is passed twice, so the dialog shows two entries.
        TConflictDialog dialog({c, c}, &w.formMemory);
        dialog.show();
        QApplication::processEvents();
        // Saved once at the dialog's own size, without going through Both.
        Save(dialog, folder, QStringLiteral("conflict-dialog"));
    }
    if (!docs) {
        TGuideWindow guide;
        guide.Load(guide::GuidePath(guide::CandidatePaths()));
        Both(guide, folder, QStringLiteral("user-guide"), {1200, 1000});
    }
    // Exits with 1 if any PNG failed to save.
    return failures == 0 ? 0 : 1;
}
