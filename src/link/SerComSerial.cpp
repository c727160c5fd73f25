// TSerCom over a COM port: termios on the device that vx::ComPortPath maps COMn to.
#include "link/SerCom.h"

#include "link/PortWait.h"
#include "platform/ComPortMap.h"
#include "platform/Errors.h"
#include "platform/TermiosSpeed.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vx {

namespace {

// Gives up an exclusive open: the flag outlives the close on a pseudo-terminal.
void ReleaseDevice(int fd)
{
    ioctl(fd, TIOCNXCL);
    flock(fd, LOCK_UN);
    close(fd);
}

// 8 data bits, no parity, one stop bit, no flow control, raw bytes.
termios LineFormat(termios base)
{
    cfmakeraw(&base);
    base.c_cflag &= ~(PARENB | CSTOPB | CSIZE | CRTSCTS);
    base.c_cflag |= CS8 | CLOCAL | CREAD;
    base.c_iflag &= ~(IXON | IXOFF | IXANY);
    base.c_cc[VMIN] = 0;
    base.c_cc[VTIME] = 0;
    return base;
}

// RTS raised while sending, for the direction switch of RS485 adapters; without driver
// support the line works as it is.
void RaiseRtsOnSend(int fd)
{
    serial_rs485 rs485{};
    if (ioctl(fd, TIOCGRS485, &rs485) != 0)
        return;
    rs485.flags |= SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND;
    rs485.flags &= ~static_cast<__u32>(SER_RS485_RTS_AFTER_SEND);
    ioctl(fd, TIOCSRS485, &rs485);
}

} // namespace

void TSerCom::OpenSerial()
{
    CloseIp();
    try {
        CloseSerial();
    } catch (...) {
        Fail(TSerErr::OpenFailed, SerComText::InvalidPort);
    }
    if (FPort > MaxPort)
        Fail(TSerErr::OpenFailed, SerComText::InvalidPort);
    if (OnLine())
        ApplyDcb();
    else
        OpenDevice();
    FOpen = true;
    // What an earlier descriptor wrote is no longer due on this one.
    FWireBusyUntil = FLastWriteDoneBy = 0;
    SleepUntil(DeadlineIn(10));
    // A new descriptor starts with nothing received, as a port opened afresh does elsewhere: a
    // device keeps what the peer sent while no one read it (a late reply to the session
    // before), and an identity read would take that for its answer.
    if (!OnLine())
        tcflush(FHandle, TCIFLUSH);
    FRxHead = FRxCount = 0;
    FTxHead = FTxCount = 0;
}

void TSerCom::OpenDevice()
{
    const auto path = ComPortPath(FPort);
    if (!path)
        Fail(TSerErr::OpenFailed, SerComText::OpenFailed);
    const int fd = open(path->c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        Fail(TSerErr::OpenFailed, SerComText::OpenFailed);
    // The lock first: the exclusive flag belongs to the tty, not to this descriptor.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        Fail(TSerErr::OpenFailed, SerComText::OpenFailed);
    }
    ioctl(fd, TIOCEXCL);

    // A failed set-up must not leave the device open and unowned.
    if (!isatty(fd)) {
        ReleaseDevice(fd);
        Fail(TSerErr::OpenFailed, SerComText::ReadParameters);
    }
    if (tcgetattr(fd, &FDcb) != 0) {
        ReleaseDevice(fd);
        Fail(TSerErr::OpenFailed, SerComText::DcbGet);
    }
    FHandle = fd;
    try {
        ApplyDcb();
    } catch (...) {
        ReleaseDevice(FHandle);
        FHandle = -1;
        throw;
    }
}

void TSerCom::CloseSerial()
{
    if (FOpen && OnLine()) {
        FOpen = false;
        return;
    }
    if (!FOpen || FHandle < 0)
        return;
    ReleaseDevice(FHandle);
    FHandle = -1;
    FOpen = false;
}

void TSerCom::ApplyDcb()
{
    const speed_t speed = TermiosSpeed(FBaud);
    if (OnLine()) {
        if (speed == B0)
            throw TSerErr(TSerErr::BadBaudRate, SerComText::UnsupportedBaud + std::to_string(FBaud));
        SetTimeouts(true);
        return;
    }
    termios dcb = LineFormat(FDcb);
    bool refused = speed == B0;
    if (!refused) {
        cfsetispeed(&dcb, speed);
        cfsetospeed(&dcb, speed);
        if (tcsetattr(FHandle, TCSANOW, &dcb) != 0) {
            if (errno != EINVAL)
                Fail(TSerErr::OpenFailed, SerComText::SetCommState);
            refused = true;
        }
    }
    if (refused) {
        // The port runs on at the fallback rate; FBaud keeps the refused one.
        cfsetispeed(&dcb, B19200);
        cfsetospeed(&dcb, B19200);
        tcsetattr(FHandle, TCSANOW, &dcb);
        FDcb = dcb;
        throw TSerErr(TSerErr::BadBaudRate, SerComText::UnsupportedBaud + std::to_string(FBaud));
    }
    FDcb = dcb;
    RaiseRtsOnSend(FHandle);
    SetTimeouts(true);
}

void TSerCom::SendSerial(const std::uint8_t* data, unsigned length)
{
    auto writeAll = [this](const std::uint8_t* bytes, unsigned count) {
        const std::uint64_t budget = FTimeouts.WriteConstant + std::uint64_t{FTimeouts.WriteMultiplier} * count;
        const std::uint64_t start = PortNow();
        const std::uint64_t deadline = WaitDeadline(std::min<std::uint64_t>(budget, IoWaitMs));
        if (OnLine())
            FLine->Take(bytes, count);
        else
            WriteAll(FHandle, bytes, count, deadline,
                     [](int fd, const std::uint8_t* rest, unsigned size) { return write(fd, rest, size); });
        MarkOnWire(start, count);
    };
    if (!FByteWiseSend) {
        writeAll(data, length);
        return;
    }
    for (unsigned i = 0; i < length; ++i) {
        writeAll(data + i, 1);
        if (SleepUntil(DeadlineIn(1)) == TPortWait::Terminated)
            Fail(TSerErr::IoError, SerComText::Terminated);
    }
}

void TSerCom::MarkOnWire(std::uint64_t start, unsigned count)
{
    if (FBaud <= 0)
        return;
    // 10 bits a byte, rounded up to whole milliseconds.
    const std::uint64_t wireMs = (std::uint64_t{count} * 10000 + static_cast<unsigned>(FBaud) - 1) / static_cast<unsigned>(FBaud);
    FWireBusyUntil = std::max(start, FWireBusyUntil) + wireMs;
    FLastWriteDoneBy = start + wireMs;
}

void TSerCom::NoteBytesReceived()
{
    // The peer answered what was written before its answer, also where it took it faster than
    // the rate (a pseudo-terminal takes a frame at once). The last write may have crossed the
    // answer, so its own wire time still counts.
    FWireBusyUntil = std::min(FWireBusyUntil, std::max(PortNow(), FLastWriteDoneBy));
}

std::uint64_t TSerCom::WireTimeLeft() const
{
    const std::uint64_t now = PortNow();
    return FWireBusyUntil > now ? FWireBusyUntil - now : 0;
}

unsigned TSerCom::ReadSerial(std::uint8_t* data, unsigned length)
{
    if (length == 0)
        return 0;
    const bool atOnce = FTimeouts.ReadInterval == TPortTimeouts::ReturnAtOnce && FTimeouts.ReadMultiplier == 0
        && FTimeouts.ReadConstant == 0;
    const std::uint64_t budget = FTimeouts.ReadConstant + std::uint64_t{FTimeouts.ReadMultiplier} * length;
    // A read the driver's total time-out would not end is given up after the I/O wait.
    const bool ioWaitBinds = budget > static_cast<std::uint64_t>(IoWaitMs);
    // The time-out runs from when the bytes written last can have left the line.
    const std::uint64_t totalDeadline = WaitDeadline(std::min<std::uint64_t>(budget, IoWaitMs) + WireTimeLeft());
    const bool hasInterval = FTimeouts.ReadInterval != 0 && FTimeouts.ReadInterval != TPortTimeouts::ReturnAtOnce;
    std::uint64_t deadline = totalDeadline;
    unsigned got = 0;
    bool signalled = false;
    // A line in memory gives 0 when nothing is waiting, as a quiet device's read.
    const bool onLine = OnLine();
    for (;;) {
        const ssize_t n = onLine ? static_cast<ssize_t>(FLine->Give(data + got, length - got))
                                 : read(FHandle, data + got, length - got);
        if (n > 0) {
            NoteBytesReceived();
            got += static_cast<unsigned>(n);
            signalled = false;
            if (got == length)
                break;
            if (hasInterval)
                deadline = std::min(totalDeadline, DeadlineIn(FTimeouts.ReadInterval));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if ((n < 0 && errno != EAGAIN) || (n == 0 && signalled && !onLine))
            Fail(TSerErr::IoError, SerComText::RecvFailed);  // error or hang-up
        if (atOnce)
            break;
        const TPortWait wait = WaitForFd(FHandle, POLLIN, deadline);
        if (wait == TPortWait::Terminated)
            Fail(TSerErr::IoError, SerComText::Terminated);
        if (wait == TPortWait::Failed)
            Fail(TSerErr::IoError, SerComText::RecvFailed);
        if (wait == TPortWait::Timeout) {
            if (deadline == totalDeadline && ioWaitBinds)
                Fail(TSerErr::IoError, SerComText::RecvFailed);
            break;
        }
        signalled = true;
    }
    return got;
}

void TSerCom::ReceiveSerial(int count)
{
    const unsigned n = static_cast<unsigned>(count) - FRxCount;
    std::vector<std::uint8_t> bytes(n);
    if (ReadSerial(bytes.data(), n) < n)
        Fail(TSerErr::IoError, SerComText::NoData);
    if (n + FRxCount >= FBufferSize)
        Fail(TSerErr::IoError, SerComText::InputOverflow);
    AppendReceived(bytes.data(), n);
    TraceBytes(" <-- ", bytes.data(), n);
}

int TSerCom::BytesWaitingSerial()
{
    if (FOpen && OnLine())
        return FLine->Waiting();
    int waiting = 0;
    if (FHandle < 0 || ioctl(FHandle, FIONREAD, &waiting) != 0)
        Fail(TSerErr::IoError, SerComText::ReadPortFailed);
    return waiting;
}

void TSerCom::PurgeSerial()
{
    const std::uint64_t start = PortNow();
    std::uint8_t scratch[PurgeChunk];
    try {
        do {
            if (ReadSerial(scratch, PurgeChunk) < static_cast<unsigned>(PurgeChunk))
                break;
        } while (PortNow() - start < static_cast<std::uint64_t>(PurgeMs));
    } catch (const TSerErr&) {
        // A refused read ends the purge as a quiet line does.
    }
}

} // namespace vx
