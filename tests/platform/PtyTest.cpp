/*
 * Checks that a pseudo-terminal pair can stand in for a serial line, and that an environment
 * variable maps a COM port number to such a terminal. The first test pushes two byte patterns
 * through the pair in opposite directions at once, driven by one poll loop on a single thread. The
 * second opens the mapped path as a separate descriptor and reads the written bytes at the master
 * end.
 */
#include "PtyPair.h"

#include "platform/ComPortMap.h"

#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <vector>

namespace {

// Gives the same bytes for the same seed, so a failure can be repeated. Bits 16 to 23 are used
// because the low bits of such a generator repeat quickly. Seed 1 becomes 1103527590, and its
// first byte is 198.
std::vector<std::uint8_t> Pattern(std::size_t size, std::uint32_t seed)
{
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(seed >> 16);
    }
    return bytes;
}

// One direction of the transfer: what is left to write on one fd and what arrived on the other.
struct TStream {
    int From;
    int To;
    // A reference, so the vector must outlive the stream.
    const std::vector<std::uint8_t>& Data;
    std::size_t Written = 0;
    std::vector<std::uint8_t> Received;
};

// Here out is the poll result for s.From and in the one for s.To. A write may accept fewer bytes
// than offered, so Written advances by the count returned. EAGAIN means no room or no data yet and
// is left for the next round.
bool Step(TStream& s, const pollfd& out, const pollfd& in)
{
    if ((out.revents & POLLOUT) && s.Written < s.Data.size()) {
        const ssize_t n = write(s.From, s.Data.data() + s.Written, std::min<std::size_t>(4096, s.Data.size() - s.Written));
        if (n < 0 && errno != EAGAIN)
            return false;
        if (n > 0)
            s.Written += static_cast<std::size_t>(n);
    }
    if (in.revents & POLLIN) {
        std::uint8_t buffer[4096];
        const ssize_t n = read(s.To, buffer, sizeof buffer);
        if (n < 0 && errno != EAGAIN)
            return false;
        if (n > 0)
            s.Received.insert(s.Received.end(), buffer, buffer + n);
    }
    return true;
}

// Moves both streams at once with poll, so neither side blocks on a full buffer.
void Transfer(TStream& down, TStream& up, int master, int slave)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (down.Received.size() < down.Data.size() || up.Received.size() < up.Data.size()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "transfer stalled";
        // Reading is requested throughout, writing just while data is left. Otherwise a writable
        // descriptor with nothing to send would make poll return at once and the loop spin.
        pollfd fds[2] = {{master, POLLIN, 0}, {slave, POLLIN, 0}};
        if (down.Written < down.Data.size())
            fds[0].events |= POLLOUT;
        if (up.Written < up.Data.size())
            fds[1].events |= POLLOUT;
        // Waits a second at most, so the deadline is checked even when nothing moves. On a timeout
        // revents is zero and both steps do nothing.
        ASSERT_GE(poll(fds, 2, 1000), 0);
        ASSERT_TRUE(Step(down, fds[0], fds[1]));
        // The entries are swapped, because this stream writes to the slave and reads from the
        // master.
        ASSERT_TRUE(Step(up, fds[1], fds[0]));
    }
}

TEST(Pty, CarriesSixtyFourKibibytesBothWaysAt921600Baud)
{
    vxsim::TPtyPair pty;
    ASSERT_TRUE(pty.SetBaud(921600));
    termios tio{};
    ASSERT_EQ(tcgetattr(pty.SlaveFd(), &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B921600));
    EXPECT_EQ(cfgetispeed(&tio), static_cast<speed_t>(B921600));

    // A descriptor reported writable may have room for less than 4096 bytes, and a blocking write
    // could then stall the one thread that also has to read.
    for (int fd : {pty.MasterFd(), pty.SlaveFd()})
        ASSERT_EQ(fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK), 0);
    const auto toSlave = Pattern(64 * 1024, 1);
    // A different seed, so bytes that ended up in the wrong direction would not compare equal.
    const auto toMaster = Pattern(64 * 1024, 2);
    TStream down{pty.MasterFd(), pty.SlaveFd(), toSlave, 0, {}};
    TStream up{pty.SlaveFd(), pty.MasterFd(), toMaster, 0, {}};
    Transfer(down, up, pty.MasterFd(), pty.SlaveFd());
    // Compared inside EXPECT_TRUE, so a failure does not print the two vectors. It also catches an
    // early end of Transfer, whose assertions return from that function alone.
    EXPECT_TRUE(down.Received == toSlave) << "master to slave differs";
    EXPECT_TRUE(up.Received == toMaster) << "slave to master differs";
}

TEST(Pty, EnvironmentMapsCom7ToTheSlave)
{
    vxsim::TPtyPair pty;
    vxtest::TScopedEnv com7("VELTRIX_COM7", pty.SlavePath());
    const auto path = vx::ComPortPath(7);
    ASSERT_EQ(path, pty.SlavePath());

    // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
    const int fd = open(path->c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << "cannot open " << *path;
    ASSERT_EQ(write(fd, "COM7", 4), 4);
    char got[4] = {};
    std::size_t have = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The four bytes may arrive in pieces, so reading goes on at offset have until they are
    // complete or ten seconds have passed.
    while (have < sizeof got && std::chrono::steady_clock::now() < deadline) {
        pollfd in{pty.MasterFd(), POLLIN, 0};
        if (poll(&in, 1, 1000) > 0) {
            const ssize_t n = read(pty.MasterFd(), got + have, sizeof got - have);
            if (n > 0)
                have += static_cast<std::size_t>(n);
        }
    }
    close(fd);
    EXPECT_EQ(std::string(got, have), "COM7");
}

} // namespace
