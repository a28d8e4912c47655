// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzChecks.h"

#include "ChannelCsv.h"
#include "GenericCsv.h"
#include "ImageFile.h"
#include "StoreSamples.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Prints the reason on stderr and aborts the process, so the fuzzer records the current input as a
// crash; being noreturn, callers need no return after it.
[[noreturn]] void Broken(const char* what)
{
    std::fprintf(stderr, "exchange fuzz: %s\n", what);
    std::abort();
}

const TStore& Base()
{
    // Built once on first use and only ever read afterwards; each run works on its own copy, so no
    // run can see what an earlier input did to a store.
    static const std::unique_ptr<TStore> base = samples::Realistic();
    return *base;
}

std::unique_ptr<TStore> CopyOf(const TStore& s)
{
    // The zeroed store only provides the allocation: the memcpy below overwrites all
    // sizeof(TStore) bytes, so the copy equals the source byte for byte.
    auto copy = samples::Zeroed();
    std::memcpy(static_cast<void*>(copy.get()), &s, sizeof(TStore));
    return copy;
}

}  // namespace

void FuzzImageOnce(const std::uint8_t* data, std::size_t size)
{
    auto store = CopyOf(Base());
    QString error;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // A refused image must carry a message and must leave the copy equal to the base store.
    if (!exchange::ReadImage(bytes, *store, error)) {
        if (error.isEmpty())
            Broken("image refused without a message");
        if (!samples::SameBytes(*store, Base()))
            Broken("a refused image changed the store");
        return;
    }
    // An accepted store is saved with WriteImage and read into a fresh copy of the base; both must
    // then be equal, so reading and writing agree on everything the reader accepts.
    auto again = CopyOf(Base());
    if (!exchange::ReadImage(exchange::WriteImage(*store), *again, error))
        Broken("an accepted image does not read back after saving");
    if (!samples::SameBytes(*store, *again))
        Broken("an accepted image changes over save and open");
}

namespace {

// The promises of a channel import, whatever its layout: refused changes nothing, accepted
// survives its own export and import.
template <class Import, class Export>
void CheckChannelImport(const QByteArray& bytes, Import import, Export exportOf, const char* layout)
{
    auto store = CopyOf(Base());
    // Refusal is judged by result.Ok(); a refused import must also report zero changed channels
    // and leave the store untouched.
    const auto result = import(bytes, *store);
    if (!result.Ok()) {
        if (result.changedChannels != 0 || !samples::SameBytes(*store, Base()))
            Broken(layout);
        return;
    }
    // The second import starts from the imported store itself, so importing its own export must
    // succeed and count no changed channel.
    auto again = CopyOf(*store);
    const auto second = import(exportOf(*store), *again);
    if (!second.Ok() || second.changedChannels != 0 || !samples::SameBytes(*store, *again))
        Broken("an imported store does not survive its own export and import");
}

}  // namespace

void FuzzCsvOnce(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The same bytes are first checked as the channel CSV layout.
    CheckChannelImport(
        bytes, [](const QByteArray& b, TStore& s) { return exchange::ImportChannelsCsv(b, s); },
        [](const TStore& s) { return exchange::ExportChannelsCsv(s); }, "a refused CSV changed the store");
    // The same input as the generic layout of bank 00, which holds channels of every kind.
    CheckChannelImport(
        bytes, [](const QByteArray& b, TStore& s) { return exchange::ImportGenericCsv(b, 0, s); },
        [](const TStore& s) { return exchange::ExportGenericCsv(s, 0); }, "a refused generic CSV changed the store");
}

std::vector<QByteArray> GeneratedImageSeeds()
{
    // One image is written from each sample store, realistic and edge values.
    return {exchange::WriteImage(*samples::Realistic()), exchange::WriteImage(*samples::Edges())};
}

std::vector<QByteArray> GeneratedCsvSeeds()
{
    // Each layout is exported from both sample stores with the second argument 0 for the realistic
    // store and 1 for the edge store.
    return {exchange::ExportChannelsCsv(*samples::Realistic(), 0), exchange::ExportChannelsCsv(*samples::Edges(), 1),
            exchange::ExportGenericCsv(*samples::Realistic(), 0), exchange::ExportGenericCsv(*samples::Edges(), 1)};
}
