// SPDX-License-Identifier: GPL-3.0-or-later
// The table that sorts OS errors into kinds, and the open failure texts the user reads.
#include "CommFailure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace kestrel::comm;

namespace {

// One row per errno: the kind it must sort into and the full text openDetail must give for kDev.
struct ErrorCase {
    const char* name;
    int err;
    OsErrorKind kind;
    // Whole detail of a failed open of /dev/ttyUSB0.
    std::string openDetail;
};

const std::string kDev = "/dev/ttyUSB0";
// The permission text adds the group hint, and EACCES and EPERM share it word for word.
const std::string kPermission = kDev +
                                ": permission denied (add your user to the dialout group: "
                                "sudo usermod -aG dialout $USER, then log in again)";

class OsErrors : public ::testing::TestWithParam<ErrorCase> {};

// The free function and the OsFailure built from the same err must agree on the kind.
TEST_P(OsErrors, KindAndOpenDetail)
{
    const auto& c = GetParam();
    EXPECT_EQ(ClassifyOsError(c.err), c.kind);
    const OsFailure failure{"open", c.err};
    EXPECT_EQ(failure.kind(), c.kind);
    EXPECT_EQ(failure.openDetail(kDev), c.openDetail);
}

// EWOULDBLOCK sorts with EBUSY as Busy. EIO and EBADF are Gone but keep the system's wording,
// unlike ENOENT, ENODEV and ENXIO. kHangUp is not an errno yet maps to Gone with its own text.
// Other kinds fall back to the system message after the device. The lambda names each test after
// the row's name field.
INSTANTIATE_TEST_SUITE_P(
    Table, OsErrors,
    ::testing::Values(ErrorCase{"ebusy", EBUSY, OsErrorKind::Busy, kDev + ": device busy (in use by another program)"},
                      ErrorCase{"ewouldblock", EWOULDBLOCK, OsErrorKind::Busy,
                                kDev + ": device busy (in use by another program)"},
                      ErrorCase{"eacces", EACCES, OsErrorKind::Permission, kPermission},
                      ErrorCase{"eperm", EPERM, OsErrorKind::Permission, kPermission},
                      ErrorCase{"enoent", ENOENT, OsErrorKind::Gone, kDev + ": no such device"},
                      ErrorCase{"enodev", ENODEV, OsErrorKind::Gone, kDev + ": no such device"},
                      ErrorCase{"enxio", ENXIO, OsErrorKind::Gone, kDev + ": no such device"},
                      ErrorCase{"eio", EIO, OsErrorKind::Gone, kDev + ": Input/output error"},
                      ErrorCase{"ebadf", EBADF, OsErrorKind::Gone, kDev + ": Bad file descriptor"},
                      ErrorCase{"hang_up", kHangUp, OsErrorKind::Gone, kDev + ": hang-up"},
                      ErrorCase{"einval", EINVAL, OsErrorKind::Other, kDev + ": Invalid argument"},
                      ErrorCase{"enotty", ENOTTY, OsErrorKind::Other, kDev + ": Inappropriate ioctl for device"},
                      ErrorCase{"eintr", EINTR, OsErrorKind::Other, kDev + ": Interrupted system call"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OsFailurePath, RaisesTheFixedMessageWithTheCallAndErrnoKept)
{
    // LastOsFailure captures errno when called, so errno is set immediately before.
    errno = EACCES;
    const auto failure = LastOsFailure("tcsetattr");
    EXPECT_STREQ(failure.call, "tcsetattr");
    EXPECT_EQ(failure.err, EACCES);

    // Without a device the detail is the system's wording; with one, the open text.
    try {
        // With no device given, what() is the fixed message and detail() is the system's text for
        // EACCES. The failure keeps both the call name and the kind.
        RaiseOsFailure("Error at BitRate setting", failure);
    } catch (const ECommOsError& e) {
        EXPECT_STREQ(e.what(), "Error at BitRate setting");
        EXPECT_EQ(e.detail(), "Permission denied");
        EXPECT_STREQ(e.failure().call, "tcsetattr");
        EXPECT_EQ(e.failure().kind(), OsErrorKind::Permission);
    }
    try {
        // With a device given, detail() is the open text, and the exception can be caught through
        // ECommError.
        RaiseOsFailure("Can not open the COM port", OsFailure{"open", ENXIO}, kDev);
    } catch (const ECommError& e) {
        EXPECT_STREQ(e.what(), "Can not open the COM port");
        EXPECT_EQ(e.detail(), kDev + ": no such device");
    }
}

}  // namespace
