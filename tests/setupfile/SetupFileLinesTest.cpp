// The lines of a setup file from a description: the head, the filter kind, the program line,
// the module sections and the choice of the DMX section's values.
#include "setupfile/SetupFileLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using TLines = std::vector<std::string>;

// Base description the tests start from and then alter. With family 0 and module type 0 it yields
// seven head lines, a filter line and the module type line, so tests can count on fixed positions.
vx::TSetupDescription Offline(int family = 0, int moduleType = 0)
{
    vx::TSetupDescription setup;
    setup.Head.ModelCode = 3;
    setup.Head.VersionLabel = "Veltrix Version: 1.60.042";
    setup.Head.Family = family;
    // As signed 16-bit words these give 10468 - 18142 + 7930 + 0 = 256, the sum that makes the
    // filter type 1. Taken unsigned the sum would be 65792 and the head would say type 2.
    setup.Head.FilterRegisters = {10468, 47394, 7930, 0};  // 47394 is -18142 as 16 bits
    setup.ModuleType = moduleType;
    return setup;
}

// The lines from the first one that begins with head, count of them.
TLines LinesFrom(const TLines& lines, const std::string& head, std::size_t count)
{
    // The comparison is on whole lines, so head must be the full text of the first line wanted,
    // not just its start.
    const auto at = std::find(lines.begin(), lines.end(), head);
    // Too few lines left gives an empty list, so the caller's comparison fails instead of the copy
    // running past the end.
    if (at == lines.end() || static_cast<std::size_t>(lines.end() - at) < count)
        return {};
    return TLines(at, at + static_cast<std::ptrdiff_t>(count));
}

TEST(SetupFileLines, HeadThenParametersThenModuleType)
{
    vx::TSetupDescription setup = Offline();
    setup.Head.EncoderType = 1;
    setup.Head.MotorFirmwareText = "18.03";
    // The empty entry in the middle must leave no blank line behind: three entries go in and two
    // lines come out.
    setup.ParameterLines = {"Max velocity              = 210", "", "Torque                    = 1023"};
    EXPECT_EQ(vx::SetupFileLines(setup),
              (TLines{"[Vox Setup file]", "[Halvex]", "[Motor type 3]", "[Encoder type: 1]",
                      "[Veltrix Version: 1.60.042]", "[Motor FirmwareVersion: V18.03]",
                      "[Module FirmwareVersion: V]", "[Filter Type 1]", "Max velocity              = 210",
                      "Torque                    = 1023", "[ModuleType 0]"}));
    // What the scope records: the same without program and module lines.
    EXPECT_EQ(vx::SetupLines(setup).size(), 10u);
    // Eight head lines plus two parameter lines make the ten, and the last parameter line is at
    // the end because the module type line is added only by SetupFileLines.
    EXPECT_EQ(vx::SetupLines(setup).back(), "Torque                    = 1023");
}

TEST(SetupFileLines, FilterKindByFamily)
{
    // Each row comes down to whether the family's sum is exactly 256, which means type 1. Family 0
    // with 0x10000 and 256 keeps only the low words, 0 + 256 = 256, while family 6 gets 65792 and
    // so type 2. In the wrapping row, INT32_MAX twice gives -2, then adding 2 and 256 ends at 256.
    const struct {
        const char* Name;
        int Family;
        std::array<std::int32_t, 4> Registers;
        bool Type2;
    } cases[] = {
        {"family 0 sums signed 16-bit words", 0, {10468, 47394, 7930, 0}, false},
        {"family 0, register 105 set to 1", 0, {10468, 47394, 7930, 1}, true},
        {"family 0 drops the high words", 0, {0x10000, 256, 0, 0}, false},
        {"a big servo sums 32-bit values", 6, {0x10000, 256, 0, 0}, true},
        {"a big servo at 256", 126, {1000, -900, 150, 6}, false},
        {"a big servo sums as 32 bits wrap", 70, {INT32_MAX, INT32_MAX, 2, 256}, false},
        {"a stepper adds nothing", 1, {256, 0, 0, 0}, true},
        {"the other stepper", 17, {256, 0, 0, 0}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vx::IsFilterType2(c.Family, c.Registers), c.Type2) << c.Name;

    // IsFilterType2 answers true for these two families, yet their head must carry no filter line
    // at all, which leaves the seven lines before it.
    for (int family : {1, 17}) {
        const TLines lines = vx::SetupLines(Offline(family));
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("[Filter"); }), 0)
            << family;
        EXPECT_EQ(lines.size(), 7u);
    }
    vx::TSetupDescription bigServo = Offline(6);
    bigServo.Head.FilterRegisters = {200, 50, 5, 1};
    // Index 7 is the line right after the seven fixed head lines. The registers add up to 200 + 50
    // + 5 + 1 = 256, hence type 1.
    EXPECT_EQ(vx::SetupLines(bigServo)[7], "[Filter Type 1]");
}

TEST(SetupFileLines, ProgramLineBeforeTheModuleTypeOnlyWithASource)
{
    vx::TSetupDescription setup = Offline();
    setup.ParameterLines = {"Torque                    = 1023"};
    setup.ProgramSource = {'a', 'b', 'c'};
    const TLines lines = vx::SetupFileLines(setup);
    ASSERT_GE(lines.size(), 2u);
    // The value is hex in three parts: the length 00000003, the bytes 61 62 63, and their sum 97 +
    // 98 + 99 = 294 as 00000126. The name is padded to 25 characters, as in the parameter lines.
    EXPECT_EQ(lines[lines.size() - 2], "VOX00-ZEK Data" + std::string(11, ' ') + " = 0000000361626300000126");
    EXPECT_EQ(lines.back(), "[ModuleType 0]");
    setup.ProgramSource.clear();
    // With an empty source the line is left out altogether rather than written with length zero,
    // so the file is exactly one line shorter.
    EXPECT_EQ(vx::SetupFileLines(setup).size(), lines.size() - 1);
}

TEST(SetupFileLines, EthernetSectionInTableOrder)
{
    vx::TSetupDescription setup = Offline(0, 52);
    vx::TEthernetSection& e = setup.Ethernet;
    e.IPAddr = "192.168.  0. 10";
    e.SubNetMask = "255.255.255.  0";
    e.DefGate = "192.168.  0.  1";
    e.UseDhcp = true;
    e.ErrorHandling = 2;
    // The text fields keep their padding in the file, so the leading blanks here, and a timeout of
    // blanks only, must come out unchanged.
    e.StationAlias = "   12";
    e.PollDivision = "  1";
    e.EtherCatDsp402 = true;
    e.ModbusTcpTimeout = "   ";
    // Only the first input is set. The other seven are expected as -1, which is the section's
    // default for an unassigned entry.
    e.CyclicInputs[0] = 26;
    e.CyclicOutputs = {27, 98, -1, -1, -1, -1, -1, 5};
    const TLines lines = vx::SetupFileLines(setup);
    EXPECT_EQ(LinesFrom(lines, "[ModuleType 52]", 31),
              (TLines{"[ModuleType 52]", "[EthernetModuleType 52]", "IPAddr = 192.168.  0. 10",
                      "SubNetMask = 255.255.255.  0", "DefGate = 192.168.  0.  1", "useDHCP = 1",
                      "EthErrorHandlingSelection = 2", "StationAlias =    12", "PollDivision =   1",
                      "PowerUpBlankNameSelection = 0", "MirrorRegsEthernetModbusTCP = 0", "EtherCatDSP402 = 1",
                      "Use8RW_IO = 0", "UseeZekIO = 0", "ModbusTCPTimeout =    ", "CyclicInput1 = 26",
                      "CyclicInput2 = -1", "CyclicInput3 = -1", "CyclicInput4 = -1", "CyclicInput5 = -1",
                      "CyclicInput6 = -1", "CyclicInput7 = -1", "CyclicInput8 = -1", "CyclicOutput1 = 27",
                      "CyclicOutput2 = 98", "CyclicOutput3 = -1", "CyclicOutput4 = -1", "CyclicOutput5 = -1",
                      "CyclicOutput6 = -1", "CyclicOutput7 = -1", "CyclicOutput8 = 5"}));
    // Closes the gap left by comparing a fixed run of 31 lines: nothing may follow the last cyclic
    // output.
    EXPECT_EQ(lines.back(), "CyclicOutput8 = 5");
}

TEST(SetupFileLines, SectionsByModuleType)
{
    const struct {
        int ModuleType;
        const char* Section;  // the line after the module type, or none
    } cases[] = {
        {0, nullptr}, {4, nullptr}, {5, "[DeviceNetSettings]"}, {6, "[DMX Data]"}, {51, nullptr},
        {52, "[EthernetModuleType 52]"}, {56, "[EthernetModuleType 56]"}, {57, nullptr},
    };
    for (const auto& c : cases) {
        vx::TSetupDescription setup = Offline(0, c.ModuleType);
        // A DMX section found is written only for the FS module.
        setup.Dmx = vx::TDmxSection{};
        setup.DeviceNet = {12, 2};
        const TLines lines = vx::SetupFileLines(setup);
        const auto type = std::find(lines.begin(), lines.end(), "[ModuleType " + std::to_string(c.ModuleType) + "]");
        // The iterator is stepped and dereferenced below, so a missing line has to end the test
        // here.
        ASSERT_NE(type, lines.end()) << c.ModuleType;
        if (!c.Section) {
            // Without a section the module type line must be the last one in the file.
            EXPECT_EQ(type + 1, lines.end()) << c.ModuleType;
            continue;
        }
        ASSERT_NE(type + 1, lines.end()) << c.ModuleType;
        EXPECT_EQ(*(type + 1), c.Section) << c.ModuleType;
        if (c.ModuleType == 5) {
            EXPECT_EQ(TLines(type + 2, lines.end()), (TLines{"DeviceNetNodeId = 12", "DeviceNetBaudRate = 2"}));
        }
    }
}

TEST(SetupFileLines, DmxSectionFromTheBlock)
{
    vx::TSetupDescription setup = Offline(0, 6);
    vx::TDmxSection dmx{1, 4, 7, {}};
    // Write takes a byte offset, a width in bytes and a value. The fields lie back to back: mode
    // in byte 0, two-byte fields from 1, one four-byte field at 13, two-byte fields again from 17
    // to the end at byte 33.
    vx::SFSModuleSettings& b = dmx.Block;
    b.Write(0, 1, 2);
    b.Write(1, 2, 10485);
    b.Write(3, 2, -200);
    b.Write(5, 2, 512);
    // Does not fit a signed 16-bit value, and the line must still read 40000 and not -25536,
    // whereas Velocity1 with the same width must come out negative.
    b.Write(7, 2, 40000);
    b.Write(9, 2, -3);
    b.Write(11, 2, 4);
    // Needs the full four bytes: -100000 would be cut short in a two-byte field.
    b.Write(13, 4, -100000);
    b.Write(17, 2, 5);
    b.Write(19, 2, 6);
    b.Write(21, 2, -7);
    b.Write(23, 2, 8);
    b.Write(25, 2, 9);
    b.Write(27, 2, -10);
    b.Write(29, 2, 1);
    b.Write(31, 2, 3);
    setup.Dmx = dmx;
    EXPECT_EQ(LinesFrom(vx::SetupFileLines(setup), "[DMX Data]", 20),
              (TLines{"[DMX Data]", "FS_Baudrate = 1", "FS_Address = 4", "FS_GroupID = 7", "ModuleMode = 2",
                      "DefaultVelocity = 10485", "Velocity1 = -200", "DMXStartAddress1 = 512",
                      "DMXStartAddress2 = 40000", "DMXPosNom = -3", "DMXPosDen = 4", "DMXPosOfs = -100000",
                      "DMXAccNom = 5", "DMXAccDen = 6", "DMXAccOfs = -7", "DMXVelNom = 8", "DMXVelDen = 9",
                      "DMXVelOfs = -10", "DMX_ZeroSearchSetting = 1", "DMX_Options = 3"}));
}

TEST(SetupFileLines, DmxSectionChoice)
{
    // A status report of 41 bytes: baud code 1, address 5, group 7, DMX block from byte 8.
    std::vector<std::uint8_t> dmxStatus(41, 0);
    // 0x09 is binary 1001, so the low three bits give 1 and the bit above them must be ignored.
    dmxStatus[4] = 0x09;  // the low three bits are the code
    // The key expected from this is 4, since the section holds the address as a list position
    // counted from 0. The baud code and group are taken over as they are.
    dmxStatus[5] = 5;
    dmxStatus[6] = 7;
    dmxStatus[8] = 2;
    // Low byte first: 0x28F5 is 10485.
    dmxStatus[9] = 0xF5;
    dmxStatus[10] = 0x28;  // 10485
    std::vector<std::uint8_t> modeZero = dmxStatus;
    modeZero[8] = 0;
    // The block takes 33 bytes from byte 8, so 41 is the shortest usable report, and 40 lacks the
    // last byte of the final field.
    const std::vector<std::uint8_t> shortStatus(dmxStatus.begin(), dmxStatus.begin() + 40);
    vx::SFSModuleSettings dialogDmx;
    dialogDmx.Write(0, 1, 2);
    // Differs from the 10485 in the report, so the velocity read back shows which source the block
    // came from.
    dialogDmx.Write(1, 2, 777);

    const struct {
        const char* Name;
        bool Online;
        int ModuleType;
        const std::vector<std::uint8_t>* Status;
        bool DialogInDmx;
        // Positions of the baud rate, address and group lists. -1 means never set, while 0 is a
        // real choice and overrides the report. Offline there is no report to fall back on, so -1
        // passes through.
        std::array<int, 3> Lists;
        bool Written;
        std::array<int, 3> Keys;
        int DefaultVelocity;
    } cases[] = {
        {"lists never set take the status", true, 6, &dmxStatus, false, {-1, -1, -1}, true, {1, 4, 7}, 10485},
        {"lists set win", true, 6, &dmxStatus, false, {3, 0, 2}, true, {3, 0, 2}, 10485},
        {"online the dialog's block does not count", true, 6, &dmxStatus, true, {-1, -1, -1}, true, {1, 4, 7}, 10485},
        {"mode 0 reported", true, 6, &modeZero, true, {-1, -1, -1}, false, {}, 0},
        {"a report without the whole block", true, 6, &shortStatus, false, {-1, -1, -1}, false, {}, 0},
        {"no report since the motor was found", true, 6, nullptr, true, {-1, -1, -1}, false, {}, 0},
        {"another module", true, 52, &dmxStatus, false, {-1, -1, -1}, false, {}, 0},
        {"offline from the dialog", false, 6, nullptr, true, {-1, -1, -1}, true, {-1, -1, -1}, 777},
        {"offline with the dialog's lists", false, 6, nullptr, true, {2, 9, 1}, true, {2, 9, 1}, 777},
        {"offline, dialog not in DMX mode", false, 6, nullptr, false, {2, 9, 1}, false, {}, 0},
    };
    for (const auto& c : cases) {
        vx::TFSState state;
        state.Online = c.Online;
        state.ModuleType = c.ModuleType;
        if (c.Status)
            state.Status = *c.Status;
        if (c.DialogInDmx)
            state.DialogSettings = dialogDmx;
        state.DialogBaudrate = c.Lists[0];
        state.DialogAddress = c.Lists[1];
        state.DialogGroupId = c.Lists[2];
        const auto dmx = vx::ChooseDmxSection(state);
        // Stops the test on a mismatch, because the checks below dereference the result. Rows that
        // expect no section leave their keys and velocity uncompared.
        ASSERT_EQ(dmx.has_value(), c.Written) << c.Name;
        if (!dmx)
            continue;
        EXPECT_EQ((std::array<int, 3>{dmx->Baudrate, dmx->Address, dmx->GroupId}), c.Keys) << c.Name;
        EXPECT_EQ(dmx->Block.Read(1, 2, true), c.DefaultVelocity) << c.Name;
    }
}

TEST(SetupFileLines, EveryLineEndsInCrLf)
{
    // The last line gets its line end too, and no lines at all give an empty text rather than a
    // lone CR LF.
    EXPECT_EQ(vx::SetupFileText({"[Vox Setup file]", "A = 1", "[ModuleType 0]"}),
              "[Vox Setup file]\r\nA = 1\r\n[ModuleType 0]\r\n");
    EXPECT_EQ(vx::SetupFileText({}), "");
}

} // namespace
