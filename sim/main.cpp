// SPDX-License-Identifier: GPL-3.0-or-later
// kestrel-receiver-sim: plays the receiver on a pseudo-terminal (see --help).
#include <QCoreApplication>

#include <cstdio>
#include <string>
#include <vector>

#include "KestrelVersion.h"
#include "SimJson.h"
#include "SimOptions.h"
#include "SimServer.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);  // only for QtCore's file and JSON classes
    std::vector<std::string> args(argv + 1, argv + argc);
    sim::SimOptions options;
    bool help = false;
    std::string error;
    // A parse failure prints the message to stderr and exits with code 2, as a failed load does
    // below.
    if (!sim::ParseOptions(args, options, help, error)) {
        std::fprintf(stderr, "kestrel-receiver-sim: %s\n(see --help)\n", error.c_str());
        return 2;
    }
    // Help wins over version when both are asked for.
    if (help) {
        std::fputs(sim::HelpText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("kestrel-receiver-sim %s\n", kestrel::kVersion);
        return 0;
    }
    sim::Memory memory;
    // Picks the starting memory image for the configured region.
    switch (options.image) {
    case sim::SimOptions::Image::Empty: memory = sim::EmptyMemory(options.region); break;
    case sim::SimOptions::Image::Full: memory = sim::FullMemory(options.region); break;
    case sim::SimOptions::Image::Demo: memory = sim::DemoMemory(options.region); break;
    }
    // A load replaces the chosen image: the memory is reset to the region's empty image and the
    // file is read into that.
    if (!options.load.empty()) {
        memory = sim::EmptyMemory(options.region);
        if (!sim::LoadMemory(options.load, memory, error)) {
            std::fprintf(stderr, "kestrel-receiver-sim: cannot load %s: %s\n", options.load.c_str(), error.c_str());
            return 2;
        }
    }
    // Options and memory move into the server, and the result of Run becomes the process exit
    // code.
    sim::Server server(std::move(options), std::move(memory));
    return server.Run();
}
