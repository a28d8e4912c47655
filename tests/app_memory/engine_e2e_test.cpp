// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's queue through the real serial component to the receiver simulator; the
// simulator's log shows what reached the wire, in order.
#include "CommX.h"
#include "EventWait.h"
#include "FormMemory.h"
#include "FormTerminal.h"
#include "RecordingSim.h"
#include "Store.h"
#include "UiPrompts.h"
#include "WindowWait.h"

#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>
#include <QScopeGuard>
#include <QTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

class EngineE2eTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    std::unique_ptr<RecordingSim> sim;
    int com = 0;
    QStringList errors;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // The component finds the simulator's virtual port through the same directory.
        qputenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit());
        sim = std::make_unique<RecordingSim>(dir.path());
        QVERIFY2(sim->Start(), "simulator did not come up");
        com = sim->Com();

        WindowWait::scale = 0.1;
        CommandEngine::SetIntervalDivisor(2);
        TCustomCommX::SetOpenCloseWaitDivisor(20);
        UiPrompts::setMessageHook([this](QWidget*, const UiMessage& msg) { errors << msg.text + " " + msg.detail; });
        UiPrompts::setQuestionHook([](QWidget*, const QString&) { return true; });  // writes go on
    }

    void cleanupTestCase()
    {
        CommandEngine::SetIntervalDivisor(1);
        TCustomCommX::SetOpenCloseWaitDivisor(1);
        UiPrompts::setMessageHook({});
        UiPrompts::setQuestionHook({});
        sim.reset();
    }

    void queueReachesTheWireOneCommandAtATime()
    {
        TStore store;
        TCommX comm;
        comm.setPortNo(com);
        TFormTerminal terminal(comm);
        TFormMemory form(store, comm, terminal);
        // The main window's receive path: received bytes to the terminal's line assembly.
        comm.OnReceive = [&](TCustomCommX*, std::int32_t size) {
            QByteArray buf(size, 0);
            const std::int32_t got = comm.ReceiveBlock(buf.data(), size);
            for (std::int32_t i = 0; i < got && i < size; ++i)
                if (terminal.CloseButton->isEnabled())
                    terminal.TerminalRx_1byte(static_cast<std::uint8_t>(buf[i]));
        };
        QStringList answers;
        form.Engine().SetAnswerParser(OpFamily::MemoryRead, [&](std::string_view line) {
            answers << QString::fromLatin1(line.data(), qsizetype(line.size()));
            return true;
        });

        // Commands spread over more than the pause between bar updates, so that it shows them.
        CommandEngine::SetIntervalDivisor(1);
        const auto restoreDivisor = qScopeGuard([] { CommandEngine::SetIntervalDivisor(2); });
        const std::string longerThanAPause = "[1](" + std::to_string(2 * TFormMemory::kProgressUpdateMs + 100) + ")";
        const bool started = form.Engine().StartOperation(OpId::MemChDetailRead, 0, {}, [&](CommandEngine& e) {
            e.AppendCommands({{"AZ", "[1](200)"},
                              {"", "[-1](200)"},  // CR LF alone, refused
                              {"wait", longerThanAPause},
                              {"BK", "[1](200)"}});
        });
        QVERIFY2(started, qPrintable(errors.join(QLatin1Char('\n'))));
        QVERIFY(comm.isOpen());
        // The bar counts the commands while they run; the status line says how it ended.
        QSet<QString> barTexts;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] { barTexts << form.ProgressBar1->text(); });
        watch.start(5);
        QCOMPARE(form.StatusLine->currentMessage(), QStringLiteral("Running..."));
        QVERIFY(testwait::WaitFor([&] { return !form.Engine().TabRunning(OpTab::MemCh); }, 20000));
        watch.stop();
        QVERIFY2(std::any_of(barTexts.cbegin(), barTexts.cend(),
                             [](const QString& t) { return t.contains(QStringLiteral(" / 4")); }),
                 qPrintable(QStringList(barTexts.values()).join(QLatin1Char('|'))));
        // The operation's own account: the empty command's refusal is expected, the rest
        // were answered.
        QCOMPARE(form.StatusLine->currentMessage(), QStringLiteral("MemCh: 1Ch Read: done, 4 commands answered."));
        QVERIFY(form.ProgressBar1->text().isEmpty());
        QVERIFY(!comm.isOpen());  // memory-tab operations close the port at the end

        const QStringList log = sim->LogLines();
        QStringList commands;
        for (const QString& l : log)
            if (l.startsWith(QLatin1String("> ")))
                commands << l;
        QCOMPARE(commands, QStringList({"> AZ", "> ", "> BK", "> EX"}));
        // Each command was answered before the next one went out.
        QCOMPARE(log.size(), 2 * commands.size());
        for (int i = 0; i < log.size(); ++i)
            QVERIFY2(log.at(i).startsWith(i % 2 == 0 ? QLatin1String("> ") : QLatin1String("< ")),
                     qPrintable(log.join(QLatin1Char('\n'))));
        QCOMPARE(answers.size(), 4);
        QCOMPARE(answers.at(1), QStringLiteral("?"));
        QCOMPARE(form.Engine().SendedCommand(), std::string("EX"));
        comm.OnReceive = nullptr;
    }
};

QTEST_MAIN(EngineE2eTest)
#include "engine_e2e_test.moc"
