/*
 * Turns vxsim's command line into checked options and builds the simulated motor from them.
 * ParseSimOptions hands the arguments one by one to TakeOption, which checks each value on its
 * own; rules that join several options wait for CheckCombinations, since options may come in any
 * order. A refusal is thrown as TSimBadOption, so the caller gets either a complete TSimOptions or
 * none. BuildSimMotor then applies the options in a fixed order: family preset and factory values,
 * motion, module, program module, and last the registers of --set, before the result is saved to
 * the motor's flash.
 */
#include "SimOptions.h"

#include "SimAnalogFilters.h"
#include "SimModules.h"
#include "SimMotion.h"
#include "SimPresets.h"
#include "SimScope.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string_view>

namespace vxsim {

const char* const SimUsageText =
    "usage: vxsim --pty | --udp | --tcp PORT [--family F] [--module TYPE] [--serial N] [--seed N] "
    "[--log FILE] [--address N] [--pace BAUD] [--fault NAME] [--stop-ms MS] [--boot KIND] [--abs-encoder] "
    "[--set REG=VALUE[,REG=VALUE...]] [--program FILE] [--password TEXT]";

namespace {

constexpr int ModuleIdRegister = 105;
constexpr std::uint32_t AbsEncoderBit = 0x80000000u;
// The two limits span both readings of a 32-bit register, signed and unsigned, so -1 and
// 0xFFFFFFFF are both accepted and end up as the same stored value.
constexpr long long RegisterValueLow = -2147483648LL;
constexpr long long RegisterValueHigh = 0xFFFFFFFFLL;
constexpr int LastRegister = TSimMotor::RegisterCount - 1;
constexpr std::uint8_t ImageEndTag = 0xAF;
// Two bytes of length word and one of end tag: the smallest image that ReadProgramImage accepts.
constexpr std::size_t ImageHeadAndTag = 3;
// What the one length byte of the program's password frame carries.
constexpr std::size_t PasswordMax = 253;

struct TModuleName {
    const char* Name;
    int Type;
};

// ModuleType searches this table and also lists it in its refusal, so a new entry is at once
// accepted by name and by number and shown to the user.
constexpr TModuleName ModuleTypes[] = {
    {"ridadid", SimModuleType::RidaDid},   {"profibus", SimModuleType::Profibus},
    {"canopen", SimModuleType::CanOpen},   {"zek", SimModuleType::OlderZek},
    {"devicenet", SimModuleType::DeviceNet}, {"fs", SimModuleType::Fs},
    {"ethernetip", 52}, {"ethercat", 53}, {"powerlink", 54}, {"profinet", 55}, {"modbustcp", 56},
    {"b41", SimModuleType::B41}, {"px", SimModuleType::Px}, {"fastio", SimModuleType::FastIo},
};

// Strict decimal: the whole text has to be used up, so "12x", "0x10", "+5", a leading blank and an
// empty text are all refused, as is a number too large for long long. The limits are inclusive.
long long Number(const std::string& option, const std::string& text, long long low, long long high)
{
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        throw TSimBadOption(option + " needs a number from " + std::to_string(low) + " to " + std::to_string(high) +
                            ", not \"" + text + "\"");
    return value;
}

// Decimal, or hex after 0x, with an optional sign; nothing when the text is no such number.
std::optional<long long> DecimalOrHex(std::string_view text)
{
    // The sign is taken off first, so that it may stand before the 0x prefix: "-0x10" gives -16.
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // The size test wants at least one digit after the prefix. A bare "0x" stays decimal, parsing
    // stops at the x, and the text is refused.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // from_chars would take a second sign.
    if (text.empty() || text.front() == '-')
        return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    // The digits were read without a sign, so the value is zero or more here and negating it
    // cannot overflow.
    return negative ? -value : value;
}

// Splits at the first equals sign. A second one stays in the value and makes it no number: "5=3=4"
// is refused for the value "3=4".
TSimRegisterSetting RegisterSetting(const std::string& item)
{
    const std::size_t equals = item.find('=');
    if (equals == std::string::npos)
        throw TSimBadOption("--set: \"" + item + "\" is not REG=VALUE");
    const std::string regText = item.substr(0, equals);
    const std::string valueText = item.substr(equals + 1);
    const auto reg = DecimalOrHex(regText);
    if (!reg || *reg < 0 || *reg > LastRegister)
        throw TSimBadOption("--set: register \"" + regText + "\" in \"" + item + "\" is not one of 0 to " +
                            std::to_string(LastRegister));
    const auto value = DecimalOrHex(valueText);
    if (!value || *value < RegisterValueLow || *value > RegisterValueHigh)
        throw TSimBadOption("--set: value \"" + valueText + "\" of register " + std::to_string(*reg) +
                            " is not a number from -2147483648 to 0xFFFFFFFF (decimal or 0x hex)");
    // Keeps the low 32 bits and reads them as signed: 0xFFFFFFFF is stored as -1 and 0x80000000 as
    // -2147483648, while -1 stays -1.
    return {static_cast<int>(*reg), static_cast<std::int32_t>(static_cast<std::uint32_t>(*value & 0xFFFFFFFFLL))};
}

// Takes the name or the decimal number, compared as text: "ethercat" and "53" both give 53, but
// "053" and "EtherCAT" are unknown.
int ModuleType(const std::string& text)
{
    for (const TModuleName& m : ModuleTypes)
        if (text == m.Name || text == std::to_string(m.Type))
            return m.Type;
    std::string known;
    for (const TModuleName& m : ModuleTypes)
        known += std::string(known.empty() ? "" : ", ") + m.Name + " (" + std::to_string(m.Type) + ")";
    throw TSimBadOption("unknown module \"" + text + "\"; known: " + known);
}

int Family(const std::string& text)
{
    const auto family = static_cast<int>(Number("--family", text, 0, 255));
    // Collected while searching. The list is used only when no preset matched, and by then it
    // holds every family.
    std::string known;
    for (int preset : PresetFamilies()) {
        if (family == preset)
            return family;
        known += (known.empty() ? "" : ", ") + std::to_string(preset);
    }
    throw TSimBadOption("unknown family " + text + "; known: " + known);
}

// The steppers and the big servos carry their program module; the small servo gets one with
// the programmable module.
bool CarriesProgramModule(const TSimOptions& o)
{
    // Both CheckCombinations and BuildSimMotor ask this, so the options accepted for a program or
    // password are those for which a program module is installed.
    return o.Family != 0 || o.Module == SimModuleType::OlderZek;
}

// The registers the motion writes at every step: a value set there would never be seen.
void RefuseLiveRegisters(const TSimOptions& o)
{
    // The register numbers depend on the family, so this runs only once all options are read. A
    // negative number in the profile matches no setting.
    const TSimMotionProfile p = MotionProfile(o.Family);
    const std::pair<int, const char*> live[] = {{p.ActualPosition, "actual position"},
                                                {p.ActualVelocity, "actual velocity"},
                                                {p.ActualVelocityAlso, "actual velocity"},
                                                {p.Load, "motor load"}};
    for (const TSimRegisterSetting& s : o.Settings)
        for (const auto& [reg, what] : live)
            if (reg >= 0 && s.Register == reg)
                throw TSimBadOption("--set: register " + std::to_string(reg) + " is the motor's " + what +
                                    ", which its motion writes at every step");
}

// Runs after the last option: --abs-encoder or --program may stand before the --family or --module
// that permits it, so TakeOption cannot judge them.
void CheckCombinations(const TSimOptions& o)
{
    if (o.Mode == TSimOptions::TMode::None)
        throw TSimBadOption("one of --pty, --udp or --tcp PORT is needed");
    if (o.AbsEncoder && !BigServoPreset(o.Family))
        throw TSimBadOption("--abs-encoder needs a big-servo family");
    if ((!o.Program.empty() || !o.Password.empty()) && !CarriesProgramModule(o))
        throw TSimBadOption(std::string(o.Program.empty() ? "--password" : "--program") +
                            " needs a program module: a family other than 0, or --module 4");
    // Settings of several --set options are in one list by now, so a register named in two of them
    // is caught as well as one named twice in the same list.
    std::set<int> seen;
    for (const TSimRegisterSetting& s : o.Settings)
        if (!seen.insert(s.Register).second)
            throw TSimBadOption("--set: register " + std::to_string(s.Register) + " is set twice");
    RefuseLiveRegisters(o);
}

std::string Password(const std::string& text)
{
    // The size counts bytes, so a character of several bytes in the text's encoding uses up more
    // than one of the 253.
    if (text.empty() || text.size() > PasswordMax)
        throw TSimBadOption("--password needs a text of 1 to " + std::to_string(PasswordMax) + " characters");
    if (text == "0")
        throw TSimBadOption("--password \"0\" means no password to the program; leave --password out");
    return text;
}

// Calling value() moves the caller on to the next argument, so a branch calls it exactly once if
// its option takes a value and not at all otherwise. When an option is repeated the last one wins,
// also among --pty, --udp and --tcp; only --set adds up.
void TakeOption(TSimOptions& o, const std::string& arg, const std::function<std::string()>& value)
{
    if (arg == "--pty") {
        o.Mode = TSimOptions::TMode::Pty;
    } else if (arg == "--udp") {
        o.Mode = TSimOptions::TMode::Udp;
    } else if (arg == "--tcp") {
        o.Mode = TSimOptions::TMode::Tcp;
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
        // The range starts at 0, so the field's default of -1 cannot be entered and still tells
        // that --boot was not given.
        o.BootKind = static_cast<int>(Number(arg, value(), 0, 7));
        if (o.BootKind == 6)
            throw TSimBadOption("--boot: kind 6 has no boot loader");
    } else if (arg == "--fault") {
        const std::string name = value();
        bool known = false;
        o.Fault = FaultFromName(name, known);
        if (!known)
            throw TSimBadOption("unknown fault " + name);
    } else if (arg == "--set") {
        const auto settings = ParseRegisterSettings(value());
        // Appended, not replaced, so that "--set 5=1 --set 6=2" equals "--set 5=1,6=2".
        o.Settings.insert(o.Settings.end(), settings.begin(), settings.end());
    } else if (arg == "--program") {
        o.Program = ReadProgramImage(value());
    } else if (arg == "--password") {
        o.Password = Password(value());
    } else {
        throw TSimBadOption("unknown option " + arg);
    }
}

// What the fieldbus modules report until told otherwise: a DeviceNet module at node 63 and
// 125 kbit/s by its switches with bus power; an FS module at 115200 baud, address 1, group 0,
// in DMX mode at 1000 RPM default velocity, start addresses 1 and 5, ratios 1:1.
void SetDefaultStatus(TSimModule& module)
{
    if (module.Type() == SimModuleType::DeviceNet) {
        module.SetStatus({0x3F, 0x00, 0, 0, 1});
    } else if (module.Type() == SimModuleType::Fs) {
        // Eight status bytes, with the 33 settings bytes put behind them below: 41 bytes in all.
        std::vector<std::uint8_t> status{0x01, 0, 0, 0, 3, 1, 0, 0};
        std::vector<std::uint8_t> settings(33, 0);
        settings[0] = 2;
        // Stores a 16-bit value low byte first: 2097 is 0x0831, so 0x31 goes to index 1 and 0x08
        // to index 2.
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

// Has to follow ApplyPreset, which writes every register and sets 105 to 0; an encoder bit set
// earlier would be lost.
void FitModule(TSimMotor& motor, const TSimOptions& o)
{
    if (o.Module != 0) {
        const auto module = TSimModule::Fit(motor, o.Module, o.Family);
        // Reached over the network, the Ethernet module answers as on the IP path and restarts
        // after its apply.
        module->SetIpPath(o.Mode != TSimOptions::TMode::Pty);
        SetDefaultStatus(*module);
    }
    if (o.AbsEncoder) {
        // The bit is added to whatever the register holds once the module is fitted, so the id
        // below it survives: 4 becomes 0x80000004. The work is done unsigned because the bit is
        // the sign bit of the register's type.
        const auto moduleId = static_cast<std::uint32_t>(motor.Register(ModuleIdRegister));
        motor.SetRegister(ModuleIdRegister, static_cast<std::int32_t>(moduleId | AbsEncoderBit));
    }
}

} // namespace

// Cuts the text at the commas and hands each item to RegisterSetting. One bad item throws away the
// whole list, so no setting is taken from a text that is partly wrong.
std::vector<TSimRegisterSetting> ParseRegisterSettings(const std::string& text)
{
    if (text.empty())
        throw TSimBadOption("--set needs REG=VALUE[,REG=VALUE...]");
    std::vector<TSimRegisterSetting> settings;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = text.find(',', from);
        const std::string item = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        if (item.empty())
            throw TSimBadOption("--set: an empty item in \"" + text + "\"");
        settings.push_back(RegisterSetting(item));
        if (comma == std::string::npos)
            return settings;
        // After a trailing comma this equals the text's size. substr then still works and gives an
        // empty item, which is refused: "5=1," is an error.
        from = comma + 1;
    }
}

std::vector<std::uint8_t> ReadProgramImage(const std::string& path)
{
    // Binary, because a text-mode read may change line-end bytes on some platforms, and the length
    // would no longer match.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw TSimBadOption("--program: cannot read \"" + path + "\": " + std::strerror(errno));
    std::vector<std::uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw TSimBadOption("--program: cannot read \"" + path + "\"");
    if (image.size() > TSimProgramModule::MemorySize)
        throw TSimBadOption("--program: \"" + path + "\" holds " + std::to_string(image.size()) +
                            " bytes, more than the program module's " + std::to_string(TSimProgramModule::MemorySize));
    // Low byte first: the bytes 0x34 0x12 name 4660 bytes. A file of fewer than two bytes has no
    // length word and counts as 0, which keeps the indexing within the vector.
    const std::size_t length = image.size() >= 2 ? image[0] | (image[1] << 8) : 0;
    // The size test comes first, so back() is not called on an empty image. The shortest image
    // that passes is 03 00 AF. The blocks between head and tag are not looked at here.
    if (image.size() < ImageHeadAndTag || length != image.size() || image.back() != ImageEndTag)
        throw TSimBadOption("--program: \"" + path +
                            "\" is not a program image (a length word that names the file's size, the blocks, "
                            "the end tag 0xAF)");
    return image;
}

TSimOptions ParseSimOptions(const std::vector<std::string>& args)
{
    TSimOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Bound to the option before the callback moves i, so a refusal names the option and not
        // its value.
        const std::string& arg = args[i];
        TakeOption(o, arg, [&]() -> std::string {
            if (i + 1 >= args.size())
                throw TSimBadOption(arg + " needs a value");
            // Steps i past the value, so the loop does not read it as an option. The value is
            // taken as it stands, even if it starts with dashes: "--log --udp" names a log file
            // "--udp" and sets no mode.
            return args[++i];
        });
    }
    CheckCombinations(o);
    return o;
}

std::shared_ptr<TSimProgramModule> BuildSimMotor(TSimMotor& motor, const TSimOptions& o)
{
    // First, because it writes every register and would wipe out anything set before it.
    ApplyPreset(motor, o.Family);
    ApplyFactoryValues(motor, o.Family, o.Serial);
    const auto motion = InstallMotion(motor, o.Family, o.Seed);
    motion->SetStopMs(o.StopMs);
    FitModule(motor, o);
    std::shared_ptr<TSimProgramModule> program;
    if (CarriesProgramModule(o))
        program = TSimProgramModule::Install(motor, o.Family);
    if (o.Family == 1 || o.Family == 17)
        TSimAnalogFilters::Install(motor);
    TSimScope::Install(motor, o.Family);
    // ParseSimOptions already refuses a program or password without a program module. Options
    // filled in by other means are not checked here: both are then passed over.
    if (program && !o.Program.empty())
        program->SetMemory(0, o.Program);
    // Also sets the protection bit in a motor register, so it has to come after the preset that
    // clears that register.
    if (program && !o.Password.empty())
        program->SetPassword(motor, o.Password);
    for (const TSimRegisterSetting& s : o.Settings) {
        motor.SetRegister(s.Register, s.Value);
        // The motion is told of the supply separately, so that it and the register agree on the
        // value from --set.
        if (s.Register == motion->Profile().Supply)
            motion->SetSupplyUnits(s.Value);
    }
    // This and the save come after the settings; done earlier, they would work from the registers
    // as they were before --set.
    motion->TakeFactoryRegisters(motor);
    motor.SaveFlash();
    return program;
}

} // namespace vxsim
