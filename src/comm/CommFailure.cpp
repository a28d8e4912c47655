// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommFailure.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace kestrel::comm {

namespace {

// Maps one errno to its kind and, where one is set, the text shown when an open fails that way.
struct OsErrorRow {
    int err;
    OsErrorKind kind;
    const char* openText;  // nullptr: the system's wording
};

constexpr const char* kBusyText = "device busy (in use by another program)";
constexpr const char* kMissingText = "no such device";
constexpr const char* kPermissionText =
    "permission denied (add your user to the dialout group: "
    "sudo usermod -aG dialout $USER, then log in again)";

// EAGAIN is EWOULDBLOCK here: a refused flock. EBADF counts as gone, as a descriptor the
// device took away.
constexpr OsErrorRow kOsErrors[] = {
    {EBUSY, OsErrorKind::Busy, kBusyText},
    {EWOULDBLOCK, OsErrorKind::Busy, kBusyText},
    {EACCES, OsErrorKind::Permission, kPermissionText},
    {EPERM, OsErrorKind::Permission, kPermissionText},
    {ENOENT, OsErrorKind::Gone, kMissingText},
    {ENODEV, OsErrorKind::Gone, kMissingText},
    {ENXIO, OsErrorKind::Gone, kMissingText},
    {EIO, OsErrorKind::Gone, nullptr},
    {EBADF, OsErrorKind::Gone, nullptr},
    {kHangUp, OsErrorKind::Gone, nullptr},
};

const OsErrorRow* FindRow(int err)
{
    // Linear search that returns the first match; an errno not in the table gives nullptr, which
    // ClassifyOsError reports as Other.
    for (const auto& row : kOsErrors)
        if (row.err == err)
            return &row;
    return nullptr;
}

}  // namespace

OsErrorKind ClassifyOsError(int err)
{
    const auto* row = FindRow(err);
    return row ? row->kind : OsErrorKind::Other;
}

std::string OsFailure::reason() const
{
    // kHangUp is no errno, so the system has no wording for it.
    if (err == kHangUp)
        return "hang-up";
    return std::generic_category().message(err);
}

std::string OsFailure::openDetail(const std::string& device) const
{
    const auto* row = FindRow(err);
    // Example: EACCES on device D gives "D: permission denied (add your user …)"; EIO gives "D: "
    // followed by the system's wording.
    return device + ": " + (row && row->openText ? std::string(row->openText) : reason());
}

OsFailure LastOsFailure(const char* call)
{
    return OsFailure{call, errno};
}

bool OpenInThisProcess(const std::string& device)
{
    std::error_code ec;
    // Resolving symlinks lets a linked name match the target that the /proc links point at; a
    // device that cannot be resolved counts as not held.
    const std::filesystem::path target = std::filesystem::canonical(device, ec);
    if (ec)
        return false;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        std::error_code linkError;
        // A descriptor whose link cannot be read is skipped, not counted.
        const std::filesystem::path held = std::filesystem::read_symlink(entry.path(), linkError);
        if (!linkError && held == target)
            return true;
    }
    return false;
}

void RaiseOsFailure(const char* message, const OsFailure& failure, const std::string& device)
{
    // A busy device that this process holds itself gets its own message. Either way the function
    // ends in a throw.
    if (!device.empty() && failure.kind() == OsErrorKind::Busy && OpenInThisProcess(device))
        throw ECommOsError(message,
                           device + ": device busy: already open in this program "
                                    "(an earlier connection to it was not closed)",
                           failure);
    throw ECommOsError(message, device.empty() ? failure.reason() : failure.openDetail(device), failure);
}

}  // namespace kestrel::comm
