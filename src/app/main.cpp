// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppWindows.h"
#include "Cli.h"
#include "KestrelApplication.h"
#include "KestrelVersion.h"

#include <QCoreApplication>
#include <QSettings>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    // A subcommand runs without a window: no display is needed, none is opened.
    if (argc > 1 && cli::IsSubcommand(argv[1])) {
        QCoreApplication app(argc, argv);
        return cli::Run(app.arguments());
    }
    // Answered before the application object exists, so they need no display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("kestrel-datautility %s\n", kestrel::kVersion);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            // The subcommand names are joined one per line into the %s of the text.
            std::printf(
                "Usage: kestrel-datautility [--version | --help]\n"
                "       kestrel-datautility SUBCOMMAND [OPTIONS]\n"
                "Reads, edits and writes back the memory of a communications receiver over a\n"
                "serial line. Without options it opens its windows.\n"
                "  --version  Print the version and stop.\n"
                "  --help     Show this text.\n"
                "\n"
                "Subcommands (no window; \"SUBCOMMAND --help\" tells more):\n"
                "%s\n"
                "Exit codes: 0 done, 1 done with refusals, records not done or differences,\n"
                "2 usage or file error, 3 port error, 130 interrupted.\n",
                qPrintable(cli::Subcommands().join(QLatin1Char('\n'))));
            return 0;
        }
    }
    KestrelApplication app(argc, argv);
    AppWindows windows;
    // Settings are restored before the main window is shown and saved after the event loop
    // returns, so the state at exit is kept.
    QSettings settings(QStringLiteral("kestrel-datautility"), QStringLiteral("kestrel-datautility"));
    windows.RestoreSettings(settings);
    windows.formMain.show();
    const int result = app.exec();
    windows.SaveSettings(settings);
    return result;
}
