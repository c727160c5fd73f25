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
// loader kind 0 to 5 or 7, at that kind's rate, and runs its firmware after the start command).
// Serves until SIGINT or SIGTERM.
// Bad options end it with a one-line error and exit code 2.
#include "SimAnalogFilters.h"
#include "SimBootLoader.h"
#include "SimLine.h"
#include "SimModules.h"
#include "SimMotion.h"
#include "SimPresets.h"
#include "SimProgramModule.h"
#include "SimScope.h"

#include <signal.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

constexpr const char* UsageText =
    "usage: vxsim --pty | --udp | --tcp PORT [--family F] [--module TYPE] [--serial N] [--seed N] "
    "[--log FILE] [--address N] [--pace BAUD] [--fault NAME] [--stop-ms MS] [--boot KIND] [--abs-encoder]";
constexpr std::int32_t DefaultSerial = 12345;
constexpr int ModuleIdRegister = 105;
constexpr std::uint32_t AbsEncoderBit = 0x80000000u;

struct TModuleName {
    const char* Name;
    int Type;
};

constexpr TModuleName ModuleTypes[] = {
    {"ridadid", vxsim::SimModuleType::RidaDid},   {"profibus", vxsim::SimModuleType::Profibus},
    {"canopen", vxsim::SimModuleType::CanOpen},   {"zek", vxsim::SimModuleType::OlderZek},
    {"devicenet", vxsim::SimModuleType::DeviceNet}, {"fs", vxsim::SimModuleType::Fs},
    {"ethernetip", 52}, {"ethercat", 53}, {"powerlink", 54}, {"profinet", 55}, {"modbustcp", 56},
    {"b41", vxsim::SimModuleType::B41}, {"px", vxsim::SimModuleType::Px}, {"fastio", vxsim::SimModuleType::FastIo},
};

struct TOptions {
    enum class TMode { None, Pty, Udp, Tcp } Mode = TMode::None;
    int TcpPort = 0;
    int Address = 1;
    int Pace = 0;
    int Family = 0;
    int Module = 0;
    bool AbsEncoder = false;
    std::int32_t Serial = DefaultSerial;
    std::uint32_t Seed = 1;
    std::string Log;
    vxsim::TSimFault Fault = vxsim::TSimFault::None;
    int StopMs = 0;
    int BootKind = -1;
};

// A refusal: the message goes out as one line and vxsim ends with exit code 2.
struct TBadOption : std::runtime_error {
    using std::runtime_error::runtime_error;
};

long long Number(const std::string& option, const std::string& text, long long low, long long high)
{
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        throw TBadOption(option + " needs a number from " + std::to_string(low) + " to " + std::to_string(high) +
                         ", not \"" + text + "\"");
    return value;
}

int ModuleType(const std::string& text)
{
    for (const TModuleName& m : ModuleTypes)
        if (text == m.Name || text == std::to_string(m.Type))
            return m.Type;
    std::string known;
    for (const TModuleName& m : ModuleTypes)
        known += std::string(known.empty() ? "" : ", ") + m.Name + " (" + std::to_string(m.Type) + ")";
    throw TBadOption("unknown module \"" + text + "\"; known: " + known);
}

int Family(const std::string& text)
{
    const auto family = static_cast<int>(Number("--family", text, 0, 255));
    std::string known;
    for (int preset : vxsim::PresetFamilies()) {
        if (family == preset)
            return family;
        known += (known.empty() ? "" : ", ") + std::to_string(preset);
    }
    throw TBadOption("unknown family " + text + "; known: " + known);
}

TOptions Parse(int argc, char** argv)
{
    TOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                throw TBadOption(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--pty") {
            o.Mode = TOptions::TMode::Pty;
        } else if (arg == "--udp") {
            o.Mode = TOptions::TMode::Udp;
        } else if (arg == "--tcp") {
            o.Mode = TOptions::TMode::Tcp;
            o.TcpPort = static_cast<int>(Number(arg, value(), 0, 65535));
        } else if (arg == "--address") {
            o.Address = static_cast<int>(Number(arg, value(), 0, 255));
        } else if (arg == "--pace") {
            o.Pace = static_cast<int>(Number(arg, value(), 0, 4000000));
        } else if (arg == "--family") {
            o.Family = Family(value());
        } else if (arg == "--module") {
            o.Module = ModuleType(value());
        } else if (arg == "--abs-encoder") {
            o.AbsEncoder = true;
        } else if (arg == "--serial") {
            o.Serial = static_cast<std::int32_t>(Number(arg, value(), 0, 0x7FFFFFFF));
        } else if (arg == "--seed") {
            o.Seed = static_cast<std::uint32_t>(Number(arg, value(), 0, 0xFFFFFFFF));
        } else if (arg == "--stop-ms") {
            o.StopMs = static_cast<int>(Number(arg, value(), 0, 600000));
        } else if (arg == "--log") {
            o.Log = value();
        } else if (arg == "--boot") {
            o.BootKind = static_cast<int>(Number(arg, value(), 0, 7));
            if (o.BootKind == 6)
                throw TBadOption("--boot: kind 6 has no boot loader");
        } else if (arg == "--fault") {
            const std::string name = value();
            bool known = false;
            o.Fault = vxsim::FaultFromName(name, known);
            if (!known)
                throw TBadOption("unknown fault " + name);
        } else {
            throw TBadOption("unknown option " + arg);
        }
    }
    if (o.Mode == TOptions::TMode::None)
        throw TBadOption("one of --pty, --udp or --tcp PORT is needed");
    if (o.AbsEncoder && !vxsim::BigServoPreset(o.Family))
        throw TBadOption("--abs-encoder needs a big-servo family");
    return o;
}

// What the fieldbus modules report until told otherwise: a DeviceNet module at node 63 and
// 125 kbit/s by its switches with bus power; an FS module at 115200 baud, address 1, group 0,
// in DMX mode at 1000 RPM default velocity, start addresses 1 and 5, ratios 1:1.
void SetDefaultStatus(vxsim::TSimModule& module)
{
    if (module.Type() == vxsim::SimModuleType::DeviceNet) {
        module.SetStatus({0x3F, 0x00, 0, 0, 1});
    } else if (module.Type() == vxsim::SimModuleType::Fs) {
        std::vector<std::uint8_t> status{0x01, 0, 0, 0, 3, 1, 0, 0};
        std::vector<std::uint8_t> settings(33, 0);
        settings[0] = 2;
        auto put16 = [&settings](std::size_t at, int value) {
            settings[at] = static_cast<std::uint8_t>(value);
            settings[at + 1] = static_cast<std::uint8_t>(value >> 8);
        };
        put16(1, 2097);
        put16(5, 1);
        put16(7, 5);
        for (std::size_t at : {9u, 11u, 17u, 19u, 23u, 25u})
            put16(at, 1);
        status.insert(status.end(), settings.begin(), settings.end());
        module.SetStatus(status);
    }
}

// The complete motor of the options: the family's preset, its factory values, the motion, the
// module; what it holds then is what a restart comes back with.
void BuildMotor(vxsim::TSimMotor& motor, const TOptions& o)
{
    vxsim::ApplyPreset(motor, o.Family);
    vxsim::ApplyFactoryValues(motor, o.Family, o.Serial);
    const auto motion = vxsim::InstallMotion(motor, o.Family, o.Seed);
    motion->SetStopMs(o.StopMs);
    // The steppers and the big servos carry their program module; the small servo gets one with
    // the programmable module.
    const bool programModule = o.Family != 0 || o.Module == vxsim::SimModuleType::OlderZek;
    if (o.Module != 0) {
        const auto module = vxsim::TSimModule::Fit(motor, o.Module, o.Family);
        // Reached over the network, the Ethernet module answers as on the IP path and restarts
        // after its apply.
        module->SetIpPath(o.Mode != TOptions::TMode::Pty);
        SetDefaultStatus(*module);
    }
    if (o.AbsEncoder) {
        const auto moduleId = static_cast<std::uint32_t>(motor.Register(ModuleIdRegister));
        motor.SetRegister(ModuleIdRegister, static_cast<std::int32_t>(moduleId | AbsEncoderBit));
    }
    if (programModule)
        vxsim::TSimProgramModule::Install(motor, o.Family);
    if (o.Family == 1 || o.Family == 17)
        vxsim::TSimAnalogFilters::Install(motor);
    vxsim::TSimScope::Install(motor, o.Family);
    motion->TakeFactoryRegisters(motor);
    motor.SaveFlash();
}

} // namespace

int main(int argc, char** argv)
{
    TOptions options;
    try {
        options = Parse(argc, argv);
    } catch (const TBadOption& e) {
        std::fprintf(stderr, "vxsim: %s (%s)\n", e.what(), UsageText);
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
        if (options.Mode == TOptions::TMode::Pty)
            line = vxsim::TSimLine::OnPty(options.Address);
        else if (options.Mode == TOptions::TMode::Udp)
            line = vxsim::TSimLine::OnUdp(options.Address);
        else
            line = vxsim::TSimLine::OnTcp(static_cast<std::uint16_t>(options.TcpPort), options.Address);
        BuildMotor(*line->Motor(), options);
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
