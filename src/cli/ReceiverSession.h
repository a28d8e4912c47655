// SPDX-License-Identifier: GPL-3.0-or-later
// The receiver without a window: the serial component, the command engine and the same
// operation families the data window uses, on a host that logs to memory, reports on
// standard error and asks its questions on the terminal. Operations run one after another;
// each returns once the engine has given its tab back.
#pragma once

#include "ChangeTracker.h"
#include "ChangeWriter.h"
#include "CommX.h"
#include "CommandEngine.h"
#include "GroupOperations.h"
#include "MemoryOperations.h"
#include "RxLineBuffer.h"
#include "SearchBankOperations.h"
#include "Store.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace cli {

class TConsoleProgress;

class TReceiverSession : public QObject, private CommandEngineHost {
    Q_OBJECT
public:
    struct TOptions {
        int port = 0;           // COM<n>
        bool assumeYes = false; // answer the engine's questions with yes
        // Scales the waits around opening and closing the port (1 in the program).
        double waitScale = 1.0;
        Pacing pacing = Pacing::Standard;
    };

    TReceiverSession(TStore& store, const TOptions& options, TConsoleProgress& progress);
    ~TReceiverSession() override;

    TMemoryOperations& Memory() { return *memory_; }
    sbank::TSearchBankOperations& SearchBanks() { return *searchBanks_; }
    groups::GroupOperations& ScanGroups() { return *scanGroups_; }
    groups::GroupOperations& SearchGroups() { return *searchGroups_; }
    CommandEngine& Engine() { return *engine_; }
    // The store's change marks (as the image brought them) and the writer of the changed
    // records, which also reads back what a full write sent.
    TChangeTracker& Changes() { return *changes_; }
    TChangeWriter& Writer() { return *writer_; }
    // The records every write so far answered in full, in the order written.
    const std::vector<TRecordId>& Written() const { return written_; }

    // Starts an operation with `start` (one of the operation classes' calls) and waits for
    // its end (for the change writer, the end of its whole chain). False when it did not start: interrupted before, the answer to a question
    // was no, or the port did not open.
    bool Run(const QString& title, const std::function<bool()>& start);

    // Ctrl+C: Abort of every running operation, as the tab's Abort button does (a second
    // and third call press it again); the search link list goes back as after Abort.
    void Interrupt();
    bool Interrupted() const { return interrupted_; }
    // The port did not open or the line failed; PortError says why.
    bool PortFailed() const { return !portError_.isEmpty(); }
    const QString& PortError() const { return portError_; }
    // An operation reported refusals, missing answers, records not done or left out.
    bool WentWrong() const { return wentWrong_; }
    // The user answered no to a question.
    bool Declined() const { return declined_; }

    // Closes the port when an operation left it open.
    void Close();
    // The traffic log in the terminal's "Text Log Save" format.
    const QByteArray& Log() const { return log_; }
    // Told every operation's outcome as the user is told it (the writer's additions in),
    // and whether it was one of the change writer's steps.
    std::function<void(const TOperationOutcome&, bool writers)> OnOutcome;

private:
    // CommandEngineHost
    void WriteCommand(const std::string& bytes) override;
    void WriteLineEnd() override;
    void LogProgress(const QString& text) override;
    void LogSentCommand(std::string_view cmd) override;
    bool OpenPortForOperation() override;
    void ClosePortAfterOperation() override;
    void RedrawTables() override {}
    void ShowBusyMessage() override;
    void Sleep(std::int32_t ms) override;
    void OperationsChanged(OpTab) override {}
    void ProgressChanged(std::int32_t position, std::int32_t maximum) override;
    void ReportOutcome(const TOperationOutcome& outcome) override;
    bool Confirm(const std::string& question) override;
    std::string PortLabel() const override { return PortName().toStdString(); }

    void Received(std::int32_t size);
    void LogEntry(const QString& text, bool endMark);
    void Wait(int ms) const;
    bool Idle() const;
    QString PortName() const;

    TStore& store_;
    TOptions options_;
    TConsoleProgress& progress_;
    TCommX comm_;
    std::unique_ptr<CommandEngine> engine_;
    std::unique_ptr<TMemoryOperations> memory_;
    std::unique_ptr<sbank::TSearchBankOperations> searchBanks_;
    std::unique_ptr<groups::GroupOperations> scanGroups_;
    std::unique_ptr<groups::GroupOperations> searchGroups_;
    std::unique_ptr<TChangeTracker> changes_;
    std::unique_ptr<TChangeWriter> writer_;
    std::vector<TRecordId> written_;
    RxLineBuffer rx_;
    std::string pendingLine_;
    QByteArray log_;
    QString currentRecord_;
    QString portError_;
    bool interrupted_ = false;
    bool wentWrong_ = false;
    // What the operations of the run in hand had answered, and whether one was stopped.
    int answered_ = 0;
    bool stopped_ = false;
    bool declined_ = false;
};

}  // namespace cli
