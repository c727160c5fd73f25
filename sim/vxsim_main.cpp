// vxsim: the simulated motor as a program.
//   vxsim --pty         a pseudo-terminal; prints "pty <slave path>"
//   vxsim --udp         UDP on 127.0.0.2:47100
//   vxsim --tcp PORT    TCP on 127.0.0.1:PORT
// Options: --address N (the motor's address, default 1), --pace BAUD (requests and replies at that rate),
// --fault NAME (a fault of SimFaults.h by name, e.g. no-ack). Serves until killed.
#include "SimLine.h"

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: vxsim --pty | --udp | --tcp PORT [--address N] [--pace BAUD] [--fault NAME]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    enum class TMode { None, Pty, Udp, Tcp } mode = TMode::None;
    int tcpPort = 0;
    int address = 1;
    int pace = 0;
    std::string fault = "none";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--pty")
            mode = TMode::Pty;
        else if (arg == "--udp")
            mode = TMode::Udp;
        else if (arg == "--tcp" && hasValue) {
            mode = TMode::Tcp;
            tcpPort = std::atoi(argv[++i]);
        } else if (arg == "--address" && hasValue)
            address = std::atoi(argv[++i]);
        else if (arg == "--pace" && hasValue)
            pace = std::atoi(argv[++i]);
        else if (arg == "--fault" && hasValue)
            fault = argv[++i];
        else
            return Usage();
    }
    if (mode == TMode::None || tcpPort < 0 || tcpPort > 65535)
        return Usage();
    bool known = false;
    const vxsim::TSimFault kind = vxsim::FaultFromName(fault, known);
    if (!known) {
        std::fprintf(stderr, "vxsim: unknown fault %s\n", fault.c_str());
        return 2;
    }

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked before the line's thread starts, so only sigwait below takes them.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<vxsim::TSimLine> line;
    try {
        if (mode == TMode::Pty)
            line = vxsim::TSimLine::OnPty(address);
        else if (mode == TMode::Udp)
            line = vxsim::TSimLine::OnUdp(address);
        else
            line = vxsim::TSimLine::OnTcp(static_cast<std::uint16_t>(tcpPort), address);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vxsim: %s\n", e.what());
        return 1;
    }
    line->SetPacingBaud(pace);
    line->Motor()->SetFault({kind, false, 0});
    std::printf("%s\n", line->Describe().c_str());
    std::fflush(stdout);

    int signalNumber = 0;
    sigwait(&stopSignals, &signalNumber);
    return 0;
}
