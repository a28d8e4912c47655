// SPDX-License-Identifier: GPL-3.0-or-later
// The main window and the terminal against the receiver simulator: a raw command goes out
// in blue and its answer comes back in red. With KESTREL_SHOT_DIR set, the two windows are
// saved as main-window.png and terminal.png there.
#include "FormMain.h"
#include "FormTerminal.h"
#include "KestrelApplication.h"
#include "LogReading.h"
#include "SimProcess.h"
#include "UiPrompts.h"
#include "WindowWait.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class ConversationE2eTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void commandAndAnswerInTheirColours();

private:
    void send(const QString& command);

    // Declared first so it is destroyed last, after the simulator that runs in this directory.
    QTemporaryDir dir_;
    std::unique_ptr<SimProcess> sim_;
    int com_ = 0;
    QList<UiMessage> messages_;
    QStringList lines_;
    std::unique_ptr<TFormMain> main_;
    std::unique_ptr<TFormTerminal> term_;
};

void ConversationE2eTest::initTestCase()
{
    QVERIFY(dir_.isValid());
    // Set before the simulator starts, so a process started from here inherits the temporary
    // directory rather than the user's own.
    qputenv("XDG_RUNTIME_DIR", dir_.path().toLocal8Bit());
    sim_ = std::make_unique<SimProcess>(dir_.path().toStdString(), std::vector<std::string>{});
    // comNumber() is read only after the simulator has announced its port here.
    QVERIFY2(sim_->ReadPortLine(), "simulator did not come up");
    com_ = sim_->comNumber();

    WindowWait::scale = 0.1;
    UiPrompts::setMessageHook([this](QWidget*, const UiMessage& msg) { messages_.append(msg); });
    UiPrompts::setQuestionHook([](QWidget*, const QString&) { return true; });  // writes go on
    main_ = std::make_unique<TFormMain>();
    // The terminal works on the main window's own port object, so cleanupTestCase destroys the
    // terminal before the main window.
    term_ = std::make_unique<TFormTerminal>(main_->CommX1);
    main_->setTerminal(term_.get());
    // The view is not assumed to end in a null, so its size is passed with the data.
    term_->OnRxLine = [this](std::string_view line) {
        lines_.append(QString::fromLatin1(line.data(), qsizetype(line.size())));
    };
}

void ConversationE2eTest::cleanupTestCase()
{
    // An enabled Close button means the port is still open; it is closed before the forms and the
    // simulator go.
    if (term_ && term_->CloseButton->isEnabled())
        term_->CloseButtonClick();
    term_.reset();
    main_.reset();
    sim_.reset();
}

void ConversationE2eTest::send(const QString& command)
{
    // Cleared first so the typed command does not join the previous one.
    term_->CommandComboBox->lineEdit()->clear();
    QTest::keyClicks(term_->CommandComboBox->lineEdit(), command);
    QTest::mouseClick(term_->SendButton, Qt::LeftButton);
}

void ConversationE2eTest::commandAndAnswerInTheirColours()
{
    // Discovery found the simulator's port; the user picks it and opens the terminal.
    const int entry = main_->ComPortComboBox->findText(QStringLiteral("COM%1(").arg(com_), Qt::MatchStartsWith);
    QVERIFY2(entry >= 0, "the simulator's port is not listed");
    main_->ComPortComboBox->setCurrentIndex(entry);
    QCOMPARE(main_->CommX1.PortNo(), com_);
    main_->show();
    QVERIFY(QTest::qWaitForWindowExposed(main_.get()));
    QTest::mouseClick(main_->Label1, Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(term_.get()));

    QTest::mouseClick(term_->OpenButton, Qt::LeftButton);
    // The ternary keeps the message from indexing an empty list.
    QVERIFY2(messages_.isEmpty(), messages_.isEmpty() ? "" : qPrintable(messages_[0].text));
    QVERIFY(term_->SendButton->isEnabled());

    send(QStringLiteral("AZ"));
    QTRY_COMPARE(lines_.size(), 1);
    // The simulator answers AZ with exactly one digit after it.
    QVERIFY2(QRegularExpression(QStringLiteral("^AZ\\d$")).match(lines_[0]).hasMatch(), qPrintable(lines_[0]));

    // Flushed so the view holds both lines before its runs are read.
    term_->FlushLogView();
    const QList<LogRun> runs = viewRuns(*term_->RichEdit1);
    // Command, its end mark, answer, its end mark: the first mark is checked by font, the second
    // by colour.
    QCOMPARE(runs.size(), 4);
    QCOMPARE(runs[0].text, QStringLiteral("AZ"));
    QCOMPARE(runs[0].colour, QColor(Qt::blue));
    QCOMPARE(runs[1].text, QStringLiteral("~"));
    QCOMPARE(runs[1].family, TrafficLog::kEndMarkFont);
    QCOMPARE(runs[2].text, lines_[0]);
    QCOMPARE(runs[2].colour, QColor(Qt::red));
    QCOMPARE(runs[3].text, QStringLiteral("~"));
    QCOMPARE(runs[3].colour, QColor(Qt::red));

    const QByteArray shots = qgetenv("KESTREL_SHOT_DIR");
    // Without a picture directory the test ends after the checks.
    if (shots.isEmpty())
        return;
    // A little more conversation for the picture.
    for (const char* c : {"MA0000", "BK", "XX"}) {
        const qsizetype before = lines_.size();
        send(QString::fromLatin1(c));
        QTRY_VERIFY(lines_.size() > before);
        // A short pause lets the log view show the answer before the next command or the
        // screenshot.
        QTest::qWait(50);
    }
    const QString d = QString::fromLocal8Bit(shots);
    QVERIFY(main_->grab().save(d + QStringLiteral("/main-window.png")));
    QVERIFY(term_->grab().save(d + QStringLiteral("/terminal.png")));
}

int main(int argc, char** argv)
{
    KestrelApplication app(argc, argv);
    ConversationE2eTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "conversation_e2e_test.moc"
