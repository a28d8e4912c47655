// SPDX-License-Identifier: GPL-3.0-or-later
// "Text Log Save" and "Rtf Log Save" write every entry of the session, byte for byte as
// the files in data/ (written by the program before the log kept its history compactly),
// however many lines the window still shows.
#include "CommX.h"
#include "FormTerminal.h"
#include "UiPrompts.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

void receive(TFormTerminal& t, const QByteArray& bytes)
{
    for (char c : bytes)
        t.TerminalRx_1byte(std::uint8_t(c));
}

void typeAndSend(TFormTerminal& t, const QString& text)
{
    t.CommandComboBox->setEditText(text);
    t.SendButtonClick();
}

// Every kind of entry, the texts that need escaping or that the log splits into lines,
// a colour of its own, empty entries, an overlong line and a Clear with a line half
// received.
void edgeConversation(TFormTerminal& t)
{
    t.TerminalLog_Add(QStringLiteral("before the clear"), Qt::black);
    receive(t, "gone\rMR");
    t.ClearButton->click();
    receive(t, "1\r\n");
    t.TerminalLog_Add(QStringLiteral("1 / 3"), Qt::black);
    t.TerminalLog_AddSent(QStringLiteral("MA0000"));
    receive(t, "MX 00 00 145.00000\r\n");
    t.TerminalLog_AddSent(QString());
    receive(t, "?\r\r");
    // The thirteenth byte, the literal's NUL, starts the next line.
    receive(t, QByteArray("T\xe9\xa0\xff\x01\x85\t{}\\;\r", 13));
    receive(t, QByteArray(310, 'x') + "\r");
    t.TerminalLog_Add(QStringLiteral("green"), QColor(0, 128, 0));
    t.TerminalLog_Add(QString(), Qt::black);
    t.TerminalLog_Add(QStringLiteral("a\r\nb\u2029c\u00a0d\u2028e\nf\rg"), Qt::black);
    typeAndSend(t, QStringLiteral("AZ"));
    typeAndSend(t, QString());
    typeAndSend(t, QStringLiteral("N\u20ac\u00e9\U0001F600"));
    receive(t, QByteArray("NUL\0in\r", 7));
    t.TerminalLog_AddSent(QStringLiteral("EX"));
    receive(t, "EX\r\n");
}

// A read of many channels: progress, command and answer, over and over.
void longConversation(TFormTerminal& t, int commands)
{
    quint32 seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int i = 1; i <= commands; ++i) {
        t.TerminalLog_Add(QStringLiteral("%1 / %2").arg(i).arg(commands), Qt::black);
        const QString cmd = QStringLiteral("MA%1%2").arg(i / 50 % 40, 2, 10, QLatin1Char('0')).arg(i % 50, 2, 10, QLatin1Char('0'));
        t.TerminalLog_AddSent(cmd);
        QByteArray answer = "MX " + QByteArray::number(next() % 100000000) + ' ';
        for (int k = int(next() % 20); k > 0; --k)
            answer += char(0x20 + next() % 0xdf);
        receive(t, answer + "\r\n");
    }
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class LogSaveTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // Saves through both buttons; the text file and the rich-text file.
    QPair<QByteArray, QByteArray> save(TFormTerminal& t)
    {
        const QString text = dir_.filePath(QStringLiteral("log.log"));
        const QString rtf = dir_.filePath(QStringLiteral("log.rtf"));
        UiPrompts::setFileDialogHook([&text](QFileDialog&) { return text; });
        t.TextLogSaveButton->click();
        UiPrompts::setFileDialogHook([&rtf](QFileDialog&) { return rtf; });
        t.RtfLogSaveButton->click();
        UiPrompts::setFileDialogHook({});
        return {readFile(text), readFile(rtf)};
    }

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void edgeCasesSavedAsBefore()
    {
        TCommX comm;
        TFormTerminal t(comm);
        edgeConversation(t);
        const auto [text, rtf] = save(t);
        QCOMPARE(text, readFile(QStringLiteral(KESTREL_LOG_DATA "/conversation.log")));
        QCOMPARE(rtf, readFile(QStringLiteral(KESTREL_LOG_DATA "/conversation.rtf")));
    }

    // Far more lines than the window keeps.
    void longReadSavedWhole()
    {
        TCommX comm;
        TFormTerminal t(comm);
        longConversation(t, 8000);
        const auto [text, rtf] = save(t);
        QCOMPARE(text.count('\n'), 3 * 8000);
        QCOMPARE(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex(), QByteArray("c9d231e49a16984dac894f54b970648a4cd3f290213606d8662de7a47e1bc45a"));
        QCOMPARE(QCryptographicHash::hash(rtf, QCryptographicHash::Sha256).toHex(), QByteArray("5cf5991617f9ea6c91a88cb6181a36b4775994b020695b8618cba5160aa9af58"));
    }
};

QTEST_MAIN(LogSaveTest)
#include "log_save_test.moc"
