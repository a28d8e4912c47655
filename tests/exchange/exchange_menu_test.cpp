// SPDX-License-Identifier: GPL-3.0-or-later
// The data window's File menu on the real forms, without a receiver: what reaches the
// store, the tables and the message box.
#include "ChannelCsv.h"
#include "GenericCsv.h"
#include "ImageFile.h"
#include "JsonEdit.h"
#include "MemoryE2eRig.h"
#include "StoreSamples.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QStatusBar>

using namespace memory_e2e;

// Each test gets fresh forms from init(), and every message box is caught into messages_ instead
// of shown, so a test checks both the store and what the user would have been told.
class ExchangeMenuTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    std::unique_ptr<Forms> forms_;
    QList<UiMessage> messages_;
    // Counts the file dialogs opened, which shows whether a menu item got as far as asking for a
    // file.
    int dialogs_ = 0;

    // The memory tab is found by object name; tests read its grid, combo box and shared flags.
    memtab::TMemoryTab* Tab() { return forms_->memory.findChild<memtab::TMemoryTab*>("MemoryTab"); }

    // Runs a menu item; the file dialog answers `file` (after picking `filter` when given).
    void Menu(const char* action, const QString& file, const QString& filter = {})
    {
        // The hook captures file and filter by value and `this` for the counter; it is cleared
        // right after the trigger, so no later dialog gets this answer.
        UiPrompts::setFileDialogHook([this, file, filter](QFileDialog& d) {
            ++dialogs_;
            if (!filter.isEmpty())
                d.selectNameFilter(filter);
            return file;
        });
        auto* a = forms_->memory.findChild<QAction*>(QLatin1String(action));
        // On a missing action QVERIFY2 fails the test and returns from Menu before anything is
        // triggered.
        QVERIFY2(a, action);
        a->trigger();
        UiPrompts::setFileDialogHook({});
    }

    // Gives an empty path if the file cannot be opened or is written short, so the menu then gets
    // no usable file.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir_.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return {};
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        qputenv("XDG_RUNTIME_DIR", dir_.path().toLocal8Bit());
        // Message boxes are collected rather than shown, and every question is answered yes so
        // that writes go on without a click.
        UiPrompts::setMessageHook([this](QWidget*, const UiMessage& m) { messages_ << m; });
        UiPrompts::setQuestionHook([](QWidget*, const QString&) { return true; });  // writes go on
    }

    // Runs before each test function; with cleanup() the forms never carry a store, a message or a
    // dialog count from one test into the next.
    void init()
    {
        forms_ = std::make_unique<Forms>();
        messages_.clear();
        dialogs_ = 0;
    }

    void cleanup() { forms_.reset(); }

    void menuOffersTheSixItems()
    {
        QStringList captions;
        for (QAction* a : forms_->memory.findChild<QMenu*>("FileMenu")->actions())
            captions << a->text();
        // The empty strings are the two separators, before Close Port and before Quit.
        QCOMPARE(captions, (QStringList{"&Open Image...", "&Save Image...", "&Export Channels (CSV)...",
                                        "&Import Channels (CSV)...", "Export Channels (generic CSV)...",
                                        "Import Channels (generic CSV)...", QString(), "Close &Port", QString(),
                                        "&Quit"}));
    }

    void openingShowsTheImageEverywhere()
    {
        int rebuilt = 0;
        // The rebuild callback is replaced by a counter: opening an image must ask for the offset
        // lists exactly once.
        forms_->memory.OffsetListsRebuild = [&rebuilt] { ++rebuilt; };
        const QString path = Write("good.json", exchange::WriteImage(*samples::Realistic()));
        Menu("OpenImageMenu", path);
        QVERIFY2(messages_.isEmpty(), qPrintable(messages_.value(0).text));
        QCOMPARE(exchange::WriteImage(forms_->main), exchange::WriteImage(*samples::Realistic()));
        // Row 0, column 1 of the grid shows the sample's first frequency in the table's MHz text,
        // proof that the grid was refreshed from the store.
        QCOMPARE(Tab()->MemChStringGrid->model()->index(0, 1).data().toString(), QStringLiteral(" 145.50000"));
        QCOMPARE(Tab()->RegionItemIndex(), 2);
        QCOMPARE(rebuilt, 1);
        QVERIFY(Tab()->Shared().OffsetFreqChanged);
    }

    void aBrokenImageIsRefusedWithItsPlace()
    {
        const QByteArray before = exchange::WriteImage(forms_->main);
        // 5000000000 Hz is out of range for RxFreq; the message must end with the dotted path to
        // bank 3, channel 12, and the store must stay as it was before.
        const QByteArray broken = EditJson(exchange::WriteImage(*samples::Realistic()),
                                           {"memory", "3", "channels", "12", "RxFreq"}, 5000000000.0);
        Menu("OpenImageMenu", Write("broken.json", broken));
        QCOMPARE(messages_.size(), 1);
        QCOMPARE(messages_[0].kind, UiMessage::Kind::Error);
        QVERIFY2(messages_[0].text.endsWith("memory.bank 3.channel 12.RxFreq: 5000000000 out of range"),
                 qPrintable(messages_[0].text));
        QCOMPARE(exchange::WriteImage(forms_->main), before);
    }

    void savingWritesTheStore()
    {
        // One channel is changed first, so the saved bytes are not simply those of an empty store.
        forms_->main.MemChData[1][2] = samples::Realistic()->MemChData[0][0];
        const QString path = dir_.filePath("saved.json");
        Menu("SaveImageMenu", path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), exchange::WriteImage(forms_->main));
        QVERIFY(messages_.isEmpty());
    }

    void exportTakesTheSelectedBankWhenAsked()
    {
        const auto store = samples::Realistic();
        std::memcpy(forms_->main.MemChData, store->MemChData, sizeof store->MemChData);
        Tab()->MemBankComboBox->setCurrentIndex(3);
        const QString one = dir_.filePath("bank3.csv");
        // Picking the single-bank filter exports only the bank chosen in the combo (3); the second
        // export, with the dialog's default filter, holds every bank.
        Menu("ExportChannelsMenu", one, QStringLiteral("MemBank 03 only (*.csv)"));
        const QString all = dir_.filePath("all.csv");
        Menu("ExportChannelsMenu", all);
        QFile f1(one), f2(all);
        QVERIFY(f1.open(QIODevice::ReadOnly) && f2.open(QIODevice::ReadOnly));
        QCOMPARE(f1.readAll(), exchange::ExportChannelsCsv(forms_->main, 3));
        QCOMPARE(f2.readAll(), exchange::ExportChannelsCsv(forms_->main));
    }

    void importListsErrorsOrAppliesAll()
    {
        const auto store = samples::Realistic();
        QByteArray csv = exchange::ExportChannelsCsv(*store, 0);
        const QString good = Write("good.csv", csv);
        const QString bad = Write("bad.csv", csv.replace(",CW,", ",XX,"));
        // Bank 00 read as empty: every setting of a row is the user's and a write sends it.
        for (TMemChElement& ch : forms_->main.MemChData[0])
            ch.ReadState = readstate::kMainRead;

        Menu("ImportChannelsMenu", bad);
        QCOMPARE(messages_.size(), 1);
        QVERIFY2(messages_[0].text.contains("line 4, column 6 (MODE): unknown mode \"XX\""),
                 qPrintable(messages_[0].text));
        // A refused file changes nothing: channel 00-00 is still unregistered.
        QCOMPARE(forms_->main.MemChData[0][0].MemFlag_RegistedFlag, 0);

        // Success stops no one with a box: the status line says it.
        Menu("ImportChannelsMenu", good);
        // Still the one message from the bad file: success adds no box.
        QCOMPARE(messages_.size(), 1);
        QCOMPARE(forms_->memory.StatusLine->currentMessage(),
                 QStringLiteral("Channels imported from %1: 50 rows read, 3 channel(s) changed: channel 00-00, "
                                "channel 00-01, channel 00-02.")
                     .arg(QDir::toNativeSeparators(good)));
        // Row 2, column 4 of the grid now shows the imported mode.
        QCOMPARE(Tab()->MemChStringGrid->model()->index(2, 4).data().toString(), QStringLiteral("CW"));
    }

    // The generic layout works on the bank shown on the tab: out of bank 03, into bank 05,
    // and a file with a row the receiver cannot hold changes nothing and names the row.
    void genericLayoutGoesThroughTheShownBank()
    {
        const auto store = samples::Realistic();
        // The offset entries and the table are copied along with the channels, so the export sees
        // the same offsets as the sample.
        std::memcpy(forms_->main.MemChData, store->MemChData, sizeof store->MemChData);
        std::copy(std::begin(store->Known.Offset), std::end(store->Known.Offset), forms_->main.Known.Offset);
        std::copy(std::begin(store->OffsetFreqTable), std::end(store->OffsetFreqTable), forms_->main.OffsetFreqTable);
        Tab()->MemBankComboBox->setCurrentIndex(3);
        const QString out = dir_.filePath("bank3-generic.csv");
        Menu("ExportGenericMenu", out);
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray csv = f.readAll();
        QCOMPARE(csv, exchange::ExportGenericCsv(forms_->main, 3));

        for (TMemChElement& ch : forms_->main.MemChData[5])
            ch.ReadState = readstate::kMainRead;  // read as empty: a write sends every field
        Tab()->MemBankComboBox->setCurrentIndex(5);
        const QByteArray before = exchange::WriteImage(forms_->main);
        // csv is const and is used again for the good import, so the bad file is made from a copy.
        QByteArray bad = csv;
        Menu("ImportGenericMenu", Write("bad-generic.csv", bad.replace(",P25,", ",RTTY,")));
        QCOMPARE(messages_.size(), 1);
        QCOMPARE(messages_[0].kind, UiMessage::Kind::Error);
        QVERIFY2(messages_[0].text.contains("line 2, column 11 (Mode): unknown mode \"RTTY\""),
                 qPrintable(messages_[0].text));
        // The failed import leaves the whole store byte for byte as it was.
        QCOMPARE(exchange::WriteImage(forms_->main), before);

        Menu("ImportGenericMenu", Write("good-generic.csv", csv));
        QCOMPARE(messages_.size(), 1);  // success is told in the status line
        QVERIFY2(forms_->memory.StatusLine->currentMessage().contains(
                     QStringLiteral("3 rows read, 3 channel(s) changed: channel 05-")),
                 qPrintable(forms_->memory.StatusLine->currentMessage()));
        // Rows keep their channel index across banks: bank 5, channel 12 takes the frequency of
        // bank 3, channel 12.
        QCOMPARE(forms_->main.MemChData[5][12].RxFreq, store->MemChData[3][12].RxFreq);
        // P25 in the file is shown as "P-25" in the grid.
        QCOMPARE(Tab()->MemChStringGrid->model()->index(12, 4).data().toString(), QStringLiteral("P-25"));
    }

    void nothingIsLoadedWhileAnOperationRuns()
    {
        // Any mark other than kBusyIdle makes both menu items stop before their dialog, each with
        // its own "Now Busy!" message.
        forms_->memory.Engine().SetBusyMark(3);
        Menu("OpenImageMenu", Write("any.json", exchange::WriteImage(*samples::Realistic())));
        Menu("ImportChannelsMenu", Write("any.csv", exchange::ExportChannelsCsv(*samples::Realistic())));
        // The mark is set back to idle before the checks, so the engine is left idle whatever they
        // find.
        forms_->memory.Engine().SetBusyMark(kBusyIdle);
        QCOMPARE(dialogs_, 0);
        QCOMPARE(messages_.size(), 2);
        QCOMPARE(messages_[0].text, QStringLiteral("Now Busy!"));
        QCOMPARE(forms_->main.MemChData[0][0].MemFlag_RegistedFlag, 0);
    }
};

// Builds the application object and runs the private slots in order, with init() and cleanup()
// around each test function.
QTEST_MAIN(ExchangeMenuTest)
#include "exchange_menu_test.moc"
