// vxsim: the simulated motor as a program, by default a complete small servo (Vox140) that
// moves as it is told.
//   vxsim --pty         a pseudo-terminal; prints "pty <slave path>"
//   vxsim --udp         UDP on 127.0.0.2:47100
//   vxsim --tcp PORT    TCP on 127.0.0.1:PORT
// Options: --family F (0, 1, 6, 14, 17, 22, 38, 46, 70, 94, 102, 110, 118, 126), --module TYPE (a number or a name, see
// ModuleTypes; 50, 51 and 57 on a big servo show in register 105), --abs-encoder (a big servo's
// absolute encoder, bit 31 of register 105), --serial N, --seed N (the noise of the live
// values), --log FILE (the frame log, one JSON line a frame), --address N (default 1),
// --pace BAUD (requests and replies at that rate), --fault NAME (a fault of SimFaults.h by
// name, e.g. no-ack), --stop-ms MS (passive mode lets the motor coast down over that time), --boot KIND (the motor starts in the boot loader of
// loader kind 0 to 5 or 7, at that kind's rate, and runs its firmware after the start command),
// --set REG=VALUE[,REG=VALUE...] (registers set after the presets, decimal or 0x hex),
// --program FILE (a program image, as the program writes to File.dmp at every transfer, in the
// program module), --password TEXT (the program module's program protected by it).
// Serves until SIGINT or SIGTERM.
// Bad options end it with a one-line error and exit code 2.
#include "SimBootLoader.h"
#include "SimLine.h"
#include "SimOptions.h"
#include "SimPresets.h"

#include <signal.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    vxsim::TSimOptions options;
    try {
        options = vxsim::ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const vxsim::TSimBadOption& e) {
        std::fprintf(stderr, "vxsim: %s (%s)\n", e.what(), vxsim::SimUsageText);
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
        std::shared_ptr<vxsim::TSimFrameLog> log;
        if (!options.Log.empty())
            log = std::make_shared<vxsim::TSimFrameLog>(options.Log);
        if (options.Mode == vxsim::TSimOptions::TMode::Pty)
            line = vxsim::TSimLine::OnPty(options.Address);
        else if (options.Mode == vxsim::TSimOptions::TMode::Udp)
            line = vxsim::TSimLine::OnUdp(options.Address);
        else
            line = vxsim::TSimLine::OnTcp(static_cast<std::uint16_t>(options.TcpPort), options.Address);
        vxsim::BuildSimMotor(*line->Motor(), options);
        line->SetFrameLog(std::move(log));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vxsim: %s\n", e.what());
        return 1;
    }
    line->SetPacingBaud(options.Pace);
    line->Motor()->SetFault({options.Fault, false, 0});
    if (options.BootKind >= 0) {
        line->Motor()->SetRegister(1, line->Motor()->Register(1) | vxsim::SimIdentity::BootLoaderBit);
        vxsim::TSimBootLoader::Install(*line, options.BootKind, vxsim::TSimBootLoader::BootBaudOfKind(options.BootKind));
    }
    std::printf("%s\n", line->Describe().c_str());
    std::fflush(stdout);

    int signalNumber = 0;
    sigwait(&stopSignals, &signalNumber);
    return 0;
}
