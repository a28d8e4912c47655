// SPDX-License-Identifier: GPL-3.0-or-later
// The serial component on pseudo-terminal pairs: transmit order and chunking, receive
// delivery, open/close errors and the fixed messages.
#include "CommFailure.h"
#include "CommWorkers.h"
#include "SerialFixture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>

#include <poll.h>
#include <termios.h>

#include <QTimer>

#include <unistd.h>
#include <csignal>

#include <algorithm>
#include <memory>
#include <thread>

using namespace commtest;

namespace {

constexpr int kPort = 42;

// Fixture for every test here: each test gets a fresh port directory, pseudo-terminal pair and
// recording component, and TearDown checks that nothing keeps running afterwards.
class CommTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Called even when the test closed the port already or never opened it; a close of a
        // closed component does nothing, as a test below checks.
        comm.PortClose();
        EXPECT_FALSE(comm.isOpen());
        // Every worker of this test ends by itself after the close.
        EXPECT_TRUE(PumpUntil([] { return kestrel::comm::LiveWorkerCount() == 0; }))
            << kestrel::comm::LiveWorkerCount() << " workers still running";
    }

    void open()
    {
        // The link must exist before PortOpen, since the component finds COM<kPort> through the
        // port directory. Tests that need a failing open skip this helper and set the port number
        // themselves.
        dir.link(kPort, pty.slave());
        comm.setPortNo(kPort);
        comm.PortOpen();
    }

    // Members are destroyed in reverse order, so comm is destroyed before the pseudo-terminal and
    // the port directory it was opened through.
    PortDir dir;
    Pty pty;
    RecordingCommX comm;
};

// ---- transmit ---------------------------------------------------------------------------

struct ChunkCase {
    const char* name;
    // Transmit chunk limit set on the component while it is closed; each recorded chunk must stay
    // at or below it.
    std::int32_t bufLenTrans;
    std::size_t size;
    std::vector<std::int32_t> chunks;  // empty: only the sum and the bound are checked
};

// The chunks of a block of `size` bytes cut at `chunk`.
std::vector<std::int32_t> EvenChunks(std::int32_t chunk, std::size_t size)
{
    // Full chunks come first: for size 1000000 and chunk 3000 this gives 333 entries of 3000.
    std::vector<std::int32_t> v(size / static_cast<std::size_t>(chunk), chunk);
    // A remainder becomes one last, shorter chunk (1000000 - 999000 = 1000 here); an exact
    // multiple adds nothing.
    if (size % static_cast<std::size_t>(chunk) != 0)
        v.push_back(static_cast<std::int32_t>(size % static_cast<std::size_t>(chunk)));
    return v;
}

class TransmitChunks : public CommTest, public ::testing::WithParamInterface<ChunkCase> {};

TEST_P(TransmitChunks, BytesLeaveInQueuedOrderInChunksOfAtMostBufLenTrans)
{
    const auto& c = GetParam();
    comm.setBufLenTrans(c.bufLenTrans);
    open();
    // The far end of the test: the bytes collected here from the master side are compared with
    // what was queued.
    FarEndReader reader(pty.master());
    const std::string data = Pattern(c.size);
    ASSERT_TRUE(comm.TransBlock(data.data(), static_cast<std::int32_t>(data.size())));
    ASSERT_TRUE(PumpUntil([&] { return reader.size() >= data.size(); }));
    // Waiting for the reader alone is not enough: the chunk record is read only after the transmit
    // queue reports empty, so no chunk is still being counted.
    EXPECT_TRUE(PumpUntil([&] { return comm.GetTransLength() == 0; }));
    const std::string got = reader.take();
    EXPECT_EQ(got.size(), data.size());
    EXPECT_TRUE(got == data) << "bytes arrived out of order or changed";
    if (!c.chunks.empty()) {
        EXPECT_EQ(comm.chunks, c.chunks);
    }
    // For default_5000 the sum is 2048 + 2048 + 904 = 5000, with each part at most 2048.
    std::size_t sum = 0;
    for (auto s : comm.chunks) {
        EXPECT_LE(s, c.bufLenTrans);
        sum += static_cast<std::size_t>(s);
    }
    EXPECT_EQ(sum, data.size());
}

// Each case gives a name, a chunk limit, a block size and the expected chunk sizes; the lambda
// turns the name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Sizes, TransmitChunks,
    ::testing::Values(ChunkCase{"one_byte", 2048, 1, {1}}, ChunkCase{"exactly_one_chunk", 2048, 2048, {2048}},
                      ChunkCase{"default_5000", 2048, 5000, {2048, 2048, 904}},
                      ChunkCase{"one_over", 2048, 2049, {2048, 1}},
                      // 900 chunks: more than may be queued at once.
                      ChunkCase{"many_small_chunks", 100, 90000, {}},
                      // Chunks that do not divide the caller's direct writes of a long block.
                      ChunkCase{"long_block_odd_chunks", 3000, 1000000, EvenChunks(3000, 1000000)}),
    [](const auto& info) { return std::string(info.param.name); });

// open says whether the fixture opens the port, useString picks TransString over TransBlock, and
// expected is the return value the call must give.
struct TransResultCase {
    const char* name;
    bool open;
    std::string text;
    bool useString;
    bool expected;
};

class TransResults : public CommTest, public ::testing::WithParamInterface<TransResultCase> {};

TEST_P(TransResults, ReturnValueAndNothingSentForEmpty)
{
    const auto& c = GetParam();
    if (c.open)
        open();
    // Per the cases, empty input returns true whether or not the port is open, while non-empty
    // input on a closed port returns false.
    const bool ok = c.useString ? comm.TransString(c.text)
                                : comm.TransBlock(c.text.data(), static_cast<std::int32_t>(c.text.size()));
    EXPECT_EQ(ok, c.expected);
    if (c.text.empty()) {
        EXPECT_TRUE(comm.chunks.empty());
    }
    if (c.open) {
        // pty.read asks for exactly the case's bytes plus one, so an empty case that had sent
        // anything would yield a read that is not just the marker.
        comm.TransString("#");  // a marker: everything before it was sent by the case
        EXPECT_EQ(pty.read(c.text.size() + 1), c.text + "#");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TransResults,
                         ::testing::Values(TransResultCase{"empty_string_open", true, "", true, true},
                                           TransResultCase{"empty_block_open", true, "", false, true},
                                           TransResultCase{"empty_string_closed", false, "", true, true},
                                           TransResultCase{"empty_block_closed", false, "", false, true},
                                           TransResultCase{"block_closed", false, "AZ\r\n", false, false},
                                           TransResultCase{"string_closed", false, "AZ\r\n", true, false},
                                           TransResultCase{"string_open", true, "AZ\r\n", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommTest, ClearTransBufDuringLongSendDropsTheRestAndKeepsThePortUsable)
{
    comm.setBufLenTrans(16384);
    open();
    // The far end reads nothing, so most of this stays queued.
    const std::string data = Pattern(300 * 1024);
    // 300 KiB against a 16384-byte limit; the check below requires that part of it is still queued
    // when the clear comes.
    ASSERT_TRUE(comm.TransBlock(data.data(), static_cast<std::int32_t>(data.size())));
    EXPECT_GT(comm.GetTransLength(), 0);
    comm.ClearTransBuf();
    EXPECT_EQ(comm.GetTransLength(), 0);

    // The port must still transmit after the clear, and END marks where the new bytes start on the
    // far end.
    ASSERT_TRUE(comm.TransString("END"));
    std::string got;
    ASSERT_TRUE(PumpUntil([&] {
        got += pty.readQuiet(5);
        return got.size() >= 3 && got.compare(got.size() - 3, 3, "END") == 0;
    }));
    const std::string before = got.substr(0, got.size() - 3);
    // Fewer bytes than the block before END shows the cleared part never went out, and the prefix
    // check shows what did go out kept its order.
    EXPECT_LT(before.size(), data.size());
    EXPECT_TRUE(data.compare(0, before.size(), before) == 0) << "sent bytes out of order";
    EXPECT_TRUE(PumpUntil([&] { return comm.GetTransLength() == 0; }));
}

// How many bytes a pseudo-terminal takes while its far end reads nothing (kernels differ).
std::size_t UnreadPtyCapacity()
{
    // A separate pair, so probing leaves no bytes in the test's own pseudo-terminal.
    Pty spare;
    // Non-blocking, so the write loop ends with a failed write once the buffer is full instead of
    // waiting for a reader.
    const int fd = ::open(spare.slave().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // Returns 0 when the slave cannot be opened; the caller then adds only its fixed margin.
    if (fd < 0)
        return 0;
    // Raw mode turns off output processing, so each written byte is counted once.
    termios t{};
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(fd, TCSANOW, &t);
    const std::string fill(4096, 'x');
    std::size_t taken = 0;
    // The loop stops at the first write that takes nothing or fails; a partial last write is still
    // counted through n.
    for (ssize_t n = 0; (n = ::write(fd, fill.data(), fill.size())) > 0;)
        taken += static_cast<std::size_t>(n);
    ::close(fd);
    return taken;
}

TEST_F(CommTest, LongBlockToAFarEndThatStopsReadingReportsTheTimeOutAndReturns)
{
    // The caller writes a long block itself only while the driver takes it; once the
    // driver stops, the worker's write time-out must still drop chunks and free the caller.
    std::vector<std::int32_t> errors;
    // Error flags reported through OnError are collected; the first one must be the transmit
    // time-out.
    comm.OnError = [&](TCustomCommX*, std::int32_t flags) { errors.push_back(flags); };
    comm.setBufLenTrans(1024);
    comm.setTimeOutTrans(5);
    open();
    std::atomic<bool> returned{false};
    std::atomic<bool> guardFired{false};
    // A hang guard: drains the far end if TransBlock has not returned by then, so that the
    // fault shows as a failed check rather than a stuck test.
    std::thread guard([&] {
        // The guard waits at most 15 seconds for TransBlock before it starts draining.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!returned && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (returned)
            return;
        // Set before draining, so the test still fails even though draining lets TransBlock
        // finish.
        guardFired = true;
        char buf[65536];
        while (!returned) {
            // A 10 ms poll lets the loop notice returned soon after TransBlock ends; a read error
            // ends the drain.
            pollfd p{pty.master(), POLLIN, 0};
            if (::poll(&p, 1, 10) > 0 && ::read(pty.master(), buf, sizeof buf) < 0)
                break;
        }
    });
    // Beyond what the driver holds and the worker may queue (128 chunks), and a little more.
    const std::string data = Pattern(UnreadPtyCapacity() + 128 * 1024 + 48 * 1024);
    // With a 1024-byte limit, 128 queued chunks hold 128 * 1024 = 131072 bytes, so the extra 48
    // KiB fits nowhere once the driver is full, and only the time-out can let TransBlock return.
    const bool ok = comm.TransBlock(data.data(), static_cast<std::int32_t>(data.size()));
    // Set right after the call, so the guard stops waiting or draining.
    returned = true;
    guard.join();
    EXPECT_TRUE(ok);
    EXPECT_FALSE(guardFired) << "TransBlock waited for a far end that reads nothing";
    // The error arrives as an event, so events are processed until one is recorded.
    ASSERT_TRUE(PumpUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors.front(), kCommErrTransTimeout);
}

TEST_F(CommTest, AHandlerSendingDuringALongBlockComesBetweenItsChunks)
{
    comm.setBufLenTrans(1000);
    open();
    FarEndReader reader(pty.master());
    // 8 << 20 is 8388608 bytes.
    std::string data = Pattern(8 << 20, 5);
    // The marker byte must not occur in the block, so each '#' on the far end is one handled timer
    // call.
    std::replace(data.begin(), data.end(), '#', '_');
    std::size_t marks = 0;
    QTimer timer;
    timer.setInterval(1);
    // Every millisecond the timer sends one '#'; marks counts only sends that returned true.
    QObject::connect(&timer, &QTimer::timeout, [&] { marks += comm.TransString("#") ? 1 : 0; });
    timer.start();
    // The timer can fire only if TransBlock processes events while it writes; marksInside below
    // checks that it did.
    ASSERT_TRUE(comm.TransBlock(data.data(), static_cast<std::int32_t>(data.size())));
    timer.stop();
    // The expected total is the block plus one byte per successful marker.
    ASSERT_TRUE(PumpUntil([&] { return reader.size() >= data.size() + marks; }));
    const std::string got = reader.take();

    std::string block;
    std::size_t marksInside = 0;
    std::size_t marksOffBoundary = 0;
    for (const char c : got) {
        if (c != '#') {
            block += c;
            continue;
        }
        // A marker counts as inside when it arrived before the block's last byte.
        marksInside += block.size() < data.size() ? 1 : 0;
        // With a 1000-byte limit, a marker between chunks follows a multiple of 1000 block bytes,
        // such as 3000; one after 3500 would have split a chunk.
        marksOffBoundary += block.size() % 1000 != 0 ? 1 : 0;
    }
    EXPECT_TRUE(block == data) << "the block's bytes arrived out of order or changed";
    EXPECT_GT(marksInside, 0u) << "no events were handled while the block went out";
    EXPECT_EQ(marksOffBoundary, 0u);
}

// ---- receive ----------------------------------------------------------------------------

TEST_F(CommTest, ReceivedBytesReachOnReceiveOnTheWindowThreadInOrderAndComplete)
{
    std::string got;
    bool offThread = false;
    bool shortRead = false;
    // The test thread pumps the events, so it is the window thread the handler must run on.
    const auto windowThread = std::this_thread::get_id();
    comm.OnReceive = [&](TCustomCommX* sender, std::int32_t size) {
        offThread |= std::this_thread::get_id() != windowThread;
        EXPECT_EQ(sender, &comm);
        // size is the announced byte count, and the handler asks for all of it, so any shorter
        // return is recorded.
        std::string buf(static_cast<std::size_t>(size), '\0');
        const std::int32_t n = sender->ReceiveBlock(buf.data(), size);
        shortRead |= n != size;
        if (n > 0)
            got.append(buf.data(), static_cast<std::size_t>(n));
    };
    open();
    const std::string data = Pattern(200000, 3);
    std::thread writer([&] {
        // 200000 bytes in 777-byte pieces: 257 full pieces and a last one of 311.
        for (std::size_t at = 0; at < data.size(); at += 777)
            pty.write(data.substr(at, 777));
    });
    const bool all = PumpUntil([&] { return got.size() >= data.size(); });
    // Joined after the wait even when it failed, so the thread never outlives data and pty.
    writer.join();
    ASSERT_TRUE(all) << got.size() << " of " << data.size();
    EXPECT_TRUE(got == data);
    EXPECT_FALSE(offThread);
    EXPECT_FALSE(shortRead);
}

TEST_F(CommTest, BytesAHandlerLeavesUnreadAreNotAnnouncedAgainButNewBytesAre)
{
    int notices = 0;
    std::int32_t lastSize = 0;
    bool readNow = false;
    std::string got;
    comm.OnReceive = [&](TCustomCommX* s, std::int32_t size) {
        ++notices;
        lastSize = size;
        if (!readNow)
            return;  // leaves the bytes in the driver
        std::string buf(static_cast<std::size_t>(size), '\0');
        const auto n = s->ReceiveBlock(buf.data(), size);
        if (n > 0)
            got.append(buf.data(), static_cast<std::size_t>(n));
    };
    open();
    pty.write("a");
    // The first notice covers the single unread byte "a".
    ASSERT_TRUE(PumpUntil([&] { return notices == 1; }));
    PumpFor(200);  // a worker that kept announcing the unread byte would notify again here
    EXPECT_EQ(notices, 1);
    readNow = true;
    // After "b" both bytes are waiting, so the second notice announces 2 and the read returns
    // "ab".
    pty.write("b");
    ASSERT_TRUE(PumpUntil([&] { return got == "ab"; })) << got;
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(lastSize, 2);
}

TEST_F(CommTest, ClearReceiveBufDropsBytesAlreadyTakenFromTheDriver)
{
    int notices = 0;
    std::string got;
    comm.OnReceive = [&](TCustomCommX* s, std::int32_t size) {
        if (++notices == 1)
            return;  // the first batch stays unread until it is cleared
        std::string buf(static_cast<std::size_t>(size), '\0');
        const auto n = s->ReceiveBlock(buf.data(), size);
        if (n > 0)
            got.append(buf.data(), static_cast<std::size_t>(n));
    };
    open();
    pty.write("stale");
    ASSERT_TRUE(PumpUntil([&] { return notices == 1; }));
    // The component already holds the 5 bytes of "stale" taken from the driver; these are what
    // ClearReceiveBuf must drop.
    EXPECT_EQ(comm.GetReceiveLength(), 5);
    comm.ClearReceiveBuf();
    EXPECT_EQ(comm.GetReceiveLength(), 0);
    pty.write("new");
    ASSERT_TRUE(PumpUntil([&] { return got.size() >= 3; })) << got;
    // Only "new" arrives, so none of "stale" survived the clear.
    EXPECT_EQ(got, "new");
}

TEST_F(CommTest, AHandlerReadingPartOfTheBytesIsCalledAgainForTheRest)
{
    std::string got;
    // Reads one byte per call and ignores the size, so "abc" is complete only if the handler is
    // called again while bytes remain.
    comm.OnReceive = [&](TCustomCommX* s, std::int32_t) {
        const auto c = s->ReceiveChar();
        if (c >= 0)
            got.push_back(static_cast<char>(c));
    };
    open();
    pty.write("abc");
    EXPECT_TRUE(PumpUntil([&] { return got == "abc"; })) << got;
}

TEST_F(CommTest, ReceiveOnClosedPortAndReceiveCharReadOneByte)
{
    char buf[4];
    // On a closed port both reads return -1.
    EXPECT_EQ(comm.ReceiveBlock(buf, 4), -1);
    EXPECT_EQ(comm.ReceiveChar(), -1);
    open();
    // A null buffer is refused with -1 even on an open port.
    EXPECT_EQ(comm.ReceiveBlock(nullptr, 4), -1);
    // 0xF0 has its top bit set; ReceiveChar must return it as 240, not as a negative char, so -1
    // stays distinct from every byte.
    pty.write(std::string("\xF0", 1));
    ASSERT_TRUE(PumpUntil([&] { return comm.GetReceiveLength() == 1; }));
    EXPECT_EQ(comm.ReceiveChar(), 0xF0);
    EXPECT_EQ(comm.GetReceiveLength(), 0);
}

// ---- open and close ---------------------------------------------------------------------

TEST_F(CommTest, OpenTwiceRaisesAndLeavesThePortOpen)
{
    open();
    // The handle is kept to show that the refused second open did not replace the descriptor.
    const int handle = comm.Handle();
    try {
        comm.PortOpen();
        FAIL() << "second PortOpen did not raise";
    } catch (const ECommError& e) {
        EXPECT_STREQ(e.what(), "Already opened the COM poer");
    }
    EXPECT_TRUE(comm.isOpen());
    EXPECT_EQ(comm.Handle(), handle);
    // The port must still transmit after the refused open.
    ASSERT_TRUE(comm.TransString("ok"));
    EXPECT_EQ(pty.read(2), "ok");
}

struct OpenFailureCase {
    const char* name;
    std::function<void(PortDir&, Pty&)> prepare;  // makes COM<kPort> unusable
    const char* detailPart;
};

class OpenFailures : public CommTest, public ::testing::WithParamInterface<OpenFailureCase> {};

TEST_P(OpenFailures, RaiseCanNotOpenWithReasonAndStayClosed)
{
    const auto& c = GetParam();
    // Runs before the port number is set; open() is not used because it would link the working
    // pseudo-terminal.
    c.prepare(dir, pty);
    comm.setPortNo(kPort);
    try {
        comm.PortOpen();
        FAIL() << "PortOpen did not raise";
    } catch (const ECommError& e) {
        EXPECT_STREQ(e.what(), "Can not open the COM port");
        EXPECT_NE(e.detail().find(c.detailPart), std::string::npos) << e.detail();
    }
    // After a failed open the component reports closed, a handle of -1, and refuses to transmit.
    EXPECT_FALSE(comm.isOpen());
    EXPECT_EQ(comm.Handle(), -1);
    EXPECT_FALSE(comm.TransString("x"));
}

// no_such_port leaves COM42 unlinked, not_a_serial_device links it to /dev/null, and busy links
// the pseudo-terminal and locks it through a separate descriptor.
INSTANTIATE_TEST_SUITE_P(Cases, OpenFailures,
                         ::testing::Values(OpenFailureCase{"no_such_port", [](PortDir&, Pty&) {}, "no such port"},
                                           OpenFailureCase{"not_a_serial_device",
                                                           [](PortDir& d, Pty&) { d.link(kPort, "/dev/null"); },
                                                           "not a serial device"},
                                           OpenFailureCase{"busy",
                                                           [](PortDir& d, Pty& p) {
                                                               d.link(kPort, p.slave());
                                                               // Another program holds the device.
                                                               static int holder = -1;
                                                               // Static so the descriptor outlives prepare; if
                                                               // prepare runs again, the previous descriptor is
                                                               // closed before a new one takes the lock.
                                                               if (holder >= 0)
                                                                   ::close(holder);
                                                               // A descriptor of its own, locked exclusively
                                                               // without blocking, acts as the other program's
                                                               // hold.
                                                               holder = ::open(p.slave().c_str(), O_RDWR | O_NOCTTY);
                                                               ::flock(holder, LOCK_EX | LOCK_NB);
                                                           },
                                                           "busy"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommTest, SecondComponentOnTheSameDeviceIsRefused)
{
    open();
    // A second component, apart from the fixture's, on the same COM number.
    TCommX other;
    other.setPortNo(kPort);
    try {
        other.PortOpen();
        FAIL() << "second component opened a busy device";
    } catch (const ECommError& e) {
        EXPECT_STREQ(e.what(), "Can not open the COM port");
        EXPECT_NE(e.detail().find("busy"), std::string::npos) << e.detail();
    }
    EXPECT_FALSE(other.isOpen());
    // After the first closes, the device is free again.
    comm.PortClose();
    // After comm closes, the component that was refused can open without any reset.
    EXPECT_NO_THROW(other.PortOpen());
    EXPECT_TRUE(other.isOpen());
    other.PortClose();
}

// A refused open names who holds the device: this program itself (an earlier descriptor
// never closed, as after a receiver was unplugged in use) or another program.
TEST_F(CommTest, BusyRefusalNamesTheHolder)
{
    dir.link(kPort, pty.slave());
    comm.setPortNo(kPort);
    // Returns the refusal's detail, or "opened" when PortOpen does not throw, so the find below
    // fails with a readable message.
    const auto detailOfRefusal = [this]() -> std::string {
        try {
            comm.PortOpen();
        } catch (const ECommError& e) {
            return e.detail();
        }
        return "opened";
    };

    // A descriptor this process opens and locks itself, as if left behind by an earlier open.
    const int ours = ::open(pty.slave().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(ours, 0);
    ASSERT_EQ(::flock(ours, LOCK_EX | LOCK_NB), 0);
    const std::string self = detailOfRefusal();
    EXPECT_NE(self.find("already open in this program"), std::string::npos) << self;
    ::close(ours);

    // The pipe tells the parent when the child holds the lock, so the refusal is never tried
    // before the lock exists.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int held = ::open(pty.slave().c_str(), O_RDWR | O_NOCTTY);
        // The child reports 'y' only when both the open and the exclusive lock succeed.
        const char ok = (held >= 0 && ::flock(held, LOCK_EX | LOCK_NB) == 0) ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        ::pause();  // holds the device until killed
        ::_exit(0);
    }
    char ok = 0;
    // Blocks until the child has written, which orders the refusal after the child's lock.
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    // The child is killed and reaped before the check, so a failed check never leaves it holding
    // the device.
    const std::string other = detailOfRefusal();
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_NE(other.find("in use by another program"), std::string::npos) << other;
}

// The refusal keeps the call that failed: open (TIOCEXCL keeps users out) or flock (root).
TEST_F(CommTest, BusyRefusalRecordsTheFailingCallAsBusy)
{
    open();
    TCommX other;
    other.setPortNo(kPort);
    try {
        other.PortOpen();
        FAIL() << "second component opened a busy device";
    } catch (const kestrel::comm::ECommOsError& e) {
        // The failure keeps the system call's name and its error code; err is printed if the kind
        // is wrong.
        EXPECT_EQ(e.failure().kind(), kestrel::comm::OsErrorKind::Busy) << e.failure().err;
        const std::string call = e.failure().call;
        EXPECT_TRUE(call == "open" || call == "flock") << call;
    }
    EXPECT_FALSE(other.isOpen());
}

TEST_F(CommTest, PortCloseOnClosedComponentDoesNothingAndCloseThenReopenWorks)
{
    // A close of a never-opened component raises nothing and leaves it closed.
    comm.PortClose();
    EXPECT_FALSE(comm.isOpen());
    open();
    comm.PortClose();
    EXPECT_FALSE(comm.isOpen());
    // Closing empties both queues.
    EXPECT_EQ(comm.GetTransLength(), 0);
    EXPECT_EQ(comm.GetReceiveLength(), 0);
    // Reopens with the port number kept from open(); no new link or setPortNo is needed.
    comm.PortOpen();
    ASSERT_TRUE(comm.TransString("again"));
    EXPECT_EQ(pty.read(5), "again");
}

}  // namespace
