// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppWindows.h"
#include "Cli.h"
#include "KestrelApplication.h"
#include "KestrelVersion.h"
#include "ProgramArgs.h"

#include <QCoreApplication>
#include <QSettings>

#include <cstdio>

int main(int argc, char* argv[])
{
    // Decided before any application object exists: a subcommand, the usage, the version and
    // a typo need no display, and none is opened for them.
    QStringList args;
    // Every argument, including the program name in argv[0], is converted with the local 8-bit
    // encoding before it is classified.
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const cli::TProgramStart start = cli::ClassifyArguments(args);
    switch (start.kind) {
    case cli::TProgramStart::Kind::Subcommand: {
        // A subcommand gets a QCoreApplication, so Qt's non-GUI services work without a display.
        QCoreApplication app(argc, argv);
        return cli::Run(start.subcommandArgs);
    }
    case cli::TProgramStart::Kind::Usage:
        std::printf("%s\n", qPrintable(cli::ProgramUsage()));
        return cli::kExitDone;
    case cli::TProgramStart::Kind::Version:
        std::printf("kestrel-datautility %s\n", kestrel::kVersion);
        return cli::kExitDone;
    // Refused arguments print their error on stderr and exit with the usage code rather than
    // kExitDone.
    case cli::TProgramStart::Kind::Refused:
        std::fprintf(stderr, "%s\n", qPrintable(start.error));
        return cli::kExitUsage;
    case cli::TProgramStart::Kind::Windows:
        break;
    }
    KestrelApplication app(argc, argv);
    AppWindows windows;
    // Settings are restored before the main window is shown and saved only after exec() returns.
    QSettings settings(QStringLiteral("kestrel-datautility"), QStringLiteral("kestrel-datautility"));
    windows.RestoreSettings(settings);
    windows.formMain.show();
    const int result = app.exec();
    windows.SaveSettings(settings);
    return result;
}
