// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: backups, comparisons and CSV exchange without a window, through the
// same engine, serial component, operations and exchange code as the windows.
#pragma once

#include <QStringList>

namespace cli {

// How a subcommand ends.
enum ExitCode : int {
    kExitDone = 0,
    kExitProblems = 1,     // done with refusals, records not done or left out, differences
    kExitUsage = 2,        // usage or file error
    kExitPort = 3,         // the port did not open, was busy or was lost
    kExitInterrupted = 130 // Ctrl+C (SIGINT) or SIGTERM
};

// The subcommand names.
QStringList SubcommandNames();
// Each subcommand's synopsis and description, for the program's own --help.
QStringList Subcommands();

// Runs the subcommand in args[1] (args[0] is the program); needs a QCoreApplication.
int Run(const QStringList& args);

}  // namespace cli
