// The protocol thread over IP: the simulated motor on UDP 127.0.0.2:47100, and the rotation to
// TCP for WLAN motors.
#include "ComThreadFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace vx;
using namespace vxtest;

namespace {

// The UDP motor and the silent TCP listener share this address, so one SetHost call leads the
// thread to either of them.
constexpr const char* MotorHost = "127.0.0.2";

// The line and the target are declared before the thread, so they exist when it is built and are
// still there while it shuts down.
struct TUdpSession {
    std::unique_ptr<vxsim::TSimLine> Line = vxsim::TSimLine::OnUdp();
    TRecordingTarget Target;
    ComThread* ThreadPtr = nullptr;
    std::unique_ptr<ComThread> Thread;

    // The constructor sets everything up but does not start the thread. A test can therefore still
    // change the TCP port or plant a fault before it calls Start.
    explicit TUdpSession(int comOptions = 0)
    {
        vxsim::ApplyPreset(*Line->Motor(), 0);
        Thread = std::make_unique<ComThread>(Target.Id(), comOptions, QtProcessMessages());
        ThreadPtr = Thread.get();
        InstallMainWindowAnswers(Target, ThreadPtr);
        Thread->SetHost(MotorHost);
        Thread->FUseTcp = (comOptions & coWlanTcp) != 0;
        Thread->SetAddress(ComThread::IpLinkAddress);
    }
    // The thread is stopped, given up to 5 s to leave, and destroyed here, while the members it
    // works with are still alive.
    ~TUdpSession()
    {
        Thread->Terminate();
        Thread->WaitForExit(5000);
        Thread.reset();
    }
    bool WaitForMessage(std::uint32_t code, std::optional<std::intptr_t> w, std::optional<std::intptr_t> l,
                        std::size_t count = 1, int timeoutMs = IdentifyBoundMs)
    {
        // The count runs over the recorded messages, old ones included, so waiting for a second
        // identification means asking for count 2.
        return Target.WaitFor([&](const auto& all) { return CountOf(all, code, w, l) >= count; }, timeoutMs);
    }
};

// A TCP listener on the motor's host that never answers; it counts the connections made.
class TSilentTcpListener {
public:
    TSilentTcpListener()
    {
        FFd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, MotorHost, &local.sin_addr);
        // Port 0 lets the kernel pick a free port; getsockname then tells which one it was.
        local.sin_port = 0;
        bind(FFd, reinterpret_cast<sockaddr*>(&local), sizeof local);
        listen(FFd, 8);
        socklen_t size = sizeof local;
        getsockname(FFd, reinterpret_cast<sockaddr*>(&local), &size);
        FPort = ntohs(local.sin_port);
    }
    ~TSilentTcpListener()
    {
        for (int fd : FClients)
            close(fd);
        close(FFd);
    }
    std::uint16_t Port() const { return FPort; }
    std::size_t Connections()
    {
        // The listening socket is non-blocking, so accept4 fails as soon as no connection is
        // pending and the loop ends. Accepted descriptors stay open until the destructor, so a
        // peer sees silence and not a close, and the result is the total so far.
        for (int fd; (fd = accept4(FFd, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;)
            FClients.push_back(fd);
        return FClients.size();
    }

private:
    int FFd = -1;
    std::uint16_t FPort = 0;
    std::vector<int> FClients;
};

std::size_t IdentityReads(const vxsim::TSimLine& line)
{
    std::size_t n = 0;
    // Params[0] is the address and Params[1] the register; the size check must come first because
    // a frame may have fewer parameters.
    for (const auto& f : line.Frames())
        n += f.Command == 'P' && f.Params.size() > 1 && f.Params[1] == 1;
    return n;
}

TEST(ComThreadUdp, IdentifiesWritesAndReidentifiesAfterASave)
{
    TUdpSession session;
    session.Thread->Start();
    ASSERT_TRUE(session.WaitForMessage(WM_VX_LINK, lkIdentified, vxsim::SimIdentity::SmallServo));
    ASSERT_TRUE(WaitUntil([&] { return session.Thread->FState == csRunQueue; }, 5000));
    session.Thread->QueueWriteRegister(255, 20, 321, 2);
    ASSERT_TRUE(session.WaitForMessage(WM_VX_REGVALUE, 20, 321));
    EXPECT_EQ(session.Line->Motor()->Register(20), 321);

    // Over IP a save makes the motor reset: the thread connects and identifies it anew.
    session.Line->Motor()->SetRestartSilence(500);
    session.Thread->QueueCommand(255, ccSaveInFlash);
    ASSERT_TRUE(session.WaitForMessage(WM_VX_LINK, lkBusyReconnect, 0));
    ASSERT_TRUE(session.WaitForMessage(WM_VX_LINK, lkIdentified, {}, 2));
    EXPECT_EQ(CountOf(session.Target.Messages(), WM_VX_LINK, lkResetting), 0u);
}

TEST(ComThreadUdp, WlanOptionTriesTcpAtTheSecondAndSixthAttempt)
{
    TUdpSession session(coWlanTcp);
    TSilentTcpListener tcp;
    session.Thread->SetTcpPort(std::to_string(tcp.Port()));
    // The UDP motor answers every identity read wrongly: each UDP attempt fails at once.
    session.Line->Motor()->SetFault({vxsim::TSimFault::WrongRegister, false, 0});
    session.Thread->Start();
    ASSERT_TRUE(WaitUntil([&] { return tcp.Connections() >= 1; }, 20000));
    // Attempt 1 went over UDP and left one identity read; attempt 2 is the first TCP connection.
    EXPECT_EQ(IdentityReads(*session.Line), 1u);
    ASSERT_TRUE(WaitUntil([&] { return tcp.Connections() >= 2; }, 30000));
    // Attempts 3, 4 and 5 went over UDP again, so 1 + 3 = 4 reads precede the TCP connection of
    // attempt 6.
    EXPECT_EQ(IdentityReads(*session.Line), 4u);
    EXPECT_EQ(CountOf(session.Target.Messages(), WM_VX_LINK, lkIdentified), 0u);
}

} // namespace
