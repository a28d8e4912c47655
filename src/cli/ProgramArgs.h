// SPDX-License-Identifier: GPL-3.0-or-later
// What the program's arguments ask for, decided before any application object exists: a
// subcommand, the windows (with the toolkit's own window options), the usage, the version,
// or a refusal. A typo is refused here, so it never needs a display.
#pragma once

#include <QString>
#include <QStringList>

namespace cli {

struct TProgramStart {
    enum class Kind {
        Windows,     // no arguments, or window options only
        Subcommand,  // run `subcommandArgs` through cli::Run
        Usage,       // print ProgramUsage() to standard output, exit 0
        Version,     // print the version, exit 0
        Refused      // print `error` to standard error, exit kExitUsage
    };
    Kind kind = Kind::Windows;
    QStringList subcommandArgs;  // Subcommand: program, subcommand, its arguments
    QString error;               // Refused: the line, starting with the program's name
};

// `args[0]` is the program.
TProgramStart ClassifyArguments(const QStringList& args);

// The program's own usage text (--help, -h, help).
QString ProgramUsage();

// Edits (insert, delete, replace, swap of neighbours) that turn `a` into `b`.
int EditDistance(const QString& a, const QString& b);
// The candidate a typo of `word` most likely meant, or empty when none is close enough.
QString NearestName(const QString& word, const QStringList& candidates);

}  // namespace cli
