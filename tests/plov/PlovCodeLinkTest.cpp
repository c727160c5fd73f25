/*
 * Tests how emitted code is linked: jumps get their addresses, are shortened where the distance
 * allows, and the addresses, checksum and log follow. A test emits records in rising element
 * order, closes with EmitEndOfProgram under the element count given to the constructor, and calls
 * Link before it reads final code or addresses. Small programs pin exact bytes, while random ones
 * compare each jump with the record worked out for it before linking. The log is read from the
 * fixture's folder, where a new assembler or another link replaces it.
 */
#include "PlovCodeFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#ifndef VX_PLOV_GOLDEN_DIR
#error "VX_PLOV_GOLDEN_DIR names the folder of the golden files"
#endif

namespace {

using vx::TPlovCode;
using vxtest::Bytes;
using vxtest::CodeOfElement;
using PlovLink = vxtest::PlovCodeTest;

// Puts distance between jumps. A count of 0 adds no record at all, which matters to tests that
// find a jump by its record index.
void Filler(TPlovCode& code, std::int16_t element, std::size_t count)
{
    if (count == 0)
        return;
    const Bytes bytes(count, 0x06);
    code.EmitRaw(element, bytes.data(), bytes.size());
}

// The address a linked jump leads to.
int JumpTarget(const vx::CodeRecord& jump)
{
    // The long form holds the absolute address, low byte first: 0x89 0x82 0x00 leads to 0x0082.
    if (jump.Bytes.size() == 3)
        return jump.Bytes[1] | jump.Bytes[2] << 8;
    // The short form holds a signed distance from the end of its two bytes: 0x88 0x81 at address
    // 125 leads to 125 + 2 - 127 = 0.
    return jump.Address + 2 + static_cast<std::int8_t>(jump.Bytes[1]);
}

struct SDistanceCase {
    const char* Name;
    std::size_t Before;  // filler bytes before the jump, in its element
    std::size_t After;   // filler bytes after it, before the end
    bool Backward;
    Bytes Jump;
};

// Distances count from the end of the three-byte form. With 125 bytes before it, a jump back to 0
// has 0 - (125 + 3) = -128; the short form ends one byte nearer, so it stores -127, which is 0x81.
// Going forward, the target moves along with the end, and 126 is stored as 0x7E. At -129 and 127
// the jump stays long; the last one holds address 3 + 127 = 130, or 0x82.
const SDistanceCase DistanceCases[] = {
    {"backward, distance -128", 125, 0, true, {0x88, 0x81}},
    {"backward, distance -129", 126, 0, true, {0x89, 0x00, 0x00}},
    {"forward, distance 126", 0, 126, false, {0x88, 0x7E}},
    {"forward, distance 127", 0, 127, false, {0x89, 0x82, 0x00}},
};

TEST_F(PlovLink, AJumpIsShortWhenItsDistanceFitsAByte)
{
    for (const SDistanceCase& c : DistanceCases) {
        SCOPED_TRACE(c.Name);
        TPlovCode code(2);
        Filler(code, 1, c.Before);
        // Element 1 begins with the filler at address 0, so a jump back to its own element crosses
        // all of Before.
        code.EmitGoto(1, c.Backward ? 1 : 2);
        Filler(code, 1, c.After);
        code.EmitEndOfProgram(2);
        code.Link();
        const vx::CodeRecord& jump = code.Records()[c.Before > 0 ? 1 : 0];
        EXPECT_EQ(jump.Bytes, c.Jump);
        // The end of program is one byte, the last of the code.
        EXPECT_EQ(JumpTarget(jump), c.Backward ? 0 : code.CodeLength() - 1);
    }
}

TEST_F(PlovLink, TargetsBeyondTheCountAndEmptyElements)
{
    TPlovCode code(4);
    code.EmitGoto(1, 9);       // above the count: the final end of program
    code.EmitGoto(1, 2);       // element 2 has no code: element 3's
    Filler(code, 3, 2);
    code.EmitEndOfProgram(4);
    code.Link();
    // The jump at 0 leads to 0 + 2 + 4 = 6, the end of program; the one at 2 leads to 2 + 2 + 0 =
    // 4, where element 3 begins.
    EXPECT_EQ(code.GetCode(), (Bytes{0x88, 0x04, 0x88, 0x00, 0x06, 0x06, 0x00}));
    EXPECT_NE(Log().find("Nonexisting OriginalIndex moved to next element! (2=002)\r\n"), std::string::npos);
}

TEST_F(PlovLink, ShorteningInsideATargetElementMovesTheOffsetBack)
{
    TPlovCode code(3);
    Filler(code, 1, 2);
    code.EmitGoto(1, 3);  // shortened: the byte after it moves to offset 4
    Filler(code, 1, 1);
    // Offset 5 is the last filler byte while the goto before it is long: 2 + 3 bytes. Once the
    // goto has 2 bytes, that filler lies at 4. With the old offset the jump would lead to address
    // 5, which is the jump itself.
    code.EmitJump(2, vx::jkAlways, 1, 5);
    code.EmitEndOfProgram(3);
    code.Link();
    const vx::CodeRecord& jump = code.Records()[3];
    EXPECT_EQ(jump.TargetOffset, 4);
    EXPECT_EQ(JumpTarget(jump), code.Records()[2].Address);
    EXPECT_EQ(code.GetCode(), (Bytes{0x06, 0x06, 0x88, 0x03, 0x06, 0x88, 0xFD, 0x00}));
}

TEST_F(PlovLink, ProgramBlockOfTheEndAlone)
{
    TPlovCode code(0);
    code.EmitEndOfProgram(0);
    code.Link();
    EXPECT_EQ(code.GetProgramBlock(), (Bytes{0xA1, 0x01, 0x00, 0x00, 0x00, 0x00}));
}

TEST_F(PlovLink, AddressesToElements)
{
    TPlovCode code(3);
    // Element 1 has two records and covers addresses 0 to 4, element 2 covers 5 to 8, and the end
    // of program is the byte at 9.
    Filler(code, 1, 3);
    Filler(code, 1, 2);
    Filler(code, 2, 4);
    code.EmitEndOfProgram(3);
    code.Link();
    EXPECT_EQ(code.ElementOfAddress(0), 1);
    EXPECT_EQ(code.ElementOfAddress(4), 1);
    EXPECT_EQ(code.ElementOfAddress(6), 2);
    EXPECT_EQ(code.ElementOfAddress(9), 3);
    EXPECT_EQ(code.ElementOfAddress(10), -1);
    std::uint16_t first = 99;
    std::uint16_t last = 99;
    // The range spans all records of the element that holds the address, and the last address is
    // included.
    code.ElementAddressRange(4, first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 4);
    code.ElementAddressRange(9, first, last);
    EXPECT_EQ(first, 9);
    EXPECT_EQ(last, 9);
    // An address past the code gives 0 and 0, which could also be a one-byte element at address 0;
    // the -1 from ElementOfAddress tells them apart.
    code.ElementAddressRange(10, first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0);
}

TEST_F(PlovLink, CodePastTheLastAddressFailsInsteadOfWrapping)
{
    TPlovCode code(2);
    const Bytes block(250, 0x06);
    for (int i = 0; i < 262; ++i)
        code.EmitRaw(1, block.data(), block.size());
    EXPECT_FALSE(code.Failed());
    EXPECT_EQ(code.CodeLength(), 65500);
    // 262 blocks of 250 bytes make 65500, and 35 more make 65535, the largest length 16 bits hold.
    // The end of program would need one byte more, so it is refused and the length stays.
    code.EmitRaw(1, block.data(), 35);
    EXPECT_FALSE(code.Failed());
    code.EmitEndOfProgram(2);
    EXPECT_TRUE(code.Failed());
    EXPECT_EQ(code.CodeLength(), 65535);
}

// Random programs: each jump is checked against the record it was meant to reach.
TEST_F(PlovLink, EveryJumpLandsOnItsRecordAfterLinking)
{
    std::mt19937 random(20261217);
    for (int round = 0; round < 3000; ++round) {
        const int elements = 1 + static_cast<int>(random() % 100);
        // The end of program takes the element number after the last one.
        const auto count = static_cast<std::int16_t>(elements + 1);
        TPlovCode code(count);
        // A jump is remembered by its record index, which linking keeps: shortening changes a
        // record's bytes, not the number of records.
        struct SJump {
            std::size_t Record;
            std::int16_t OwnElement;
            bool IntoOwn;
        };
        std::vector<SJump> jumps;
        for (std::int16_t element = 1; element <= elements; ++element) {
            const int records = static_cast<int>(random() % 5);
            for (int r = 0; r < records; ++r) {
                if (random() % 2 == 0) {
                    // Mostly 1 to 4 bytes and now and then up to 60, so that both short and long
                    // jumps come up.
                    Filler(code, element, 1 + random() % (random() % 8 == 0 ? 60 : 4));
                    continue;
                }
                const bool intoOwn = random() % 4 == 0;
                jumps.push_back({code.Records().size(), element, intoOwn});
                // Runs from 0 to count + 3, so some targets lie before the first element and some
                // beyond the end.
                const auto target = static_cast<std::int16_t>(random() % (count + 4));
                code.EmitJump(element, static_cast<int>(random() % 3), target, 0);
            }
        }
        code.EmitEndOfProgram(count);
        // A copy, because the records change below. Its addresses are those with all jumps still
        // long, which is what the offset given to SetJumpTarget refers to.
        const std::vector<vx::CodeRecord> before = code.Records();

        // The record each jump is meant to reach, by the addresses before linking.
        std::vector<std::size_t> intended;
        for (const SJump& jump : jumps) {
            std::size_t first = 0;
            while (before[first].Element != jump.OwnElement)
                ++first;
            if (jump.IntoOwn) {
                std::size_t last = first;
                // Cannot run off the end, since the last record is the end of program and has a
                // higher element number.
                while (before[last + 1].Element == jump.OwnElement)
                    ++last;
                const std::size_t pick = first + random() % (last - first + 1);
                // An element has at most four records of at most 60 bytes, so the offset is at
                // most 180 and fits the byte.
                code.SetJumpTarget(jump.Record, jump.OwnElement,
                                   static_cast<std::uint8_t>(before[pick].Address - before[first].Address));
                intended.push_back(pick);
                continue;
            }
            const int target = before[jump.Record].TargetElement;
            // A target above the count means the end of program, the last record. Otherwise it is
            // the first record of the target element or, if that has no code, of the next one that
            // has.
            std::size_t pick = before.size() - 1;
            for (std::size_t r = 0; r < before.size() && target <= count; ++r)
                if (before[r].Element >= target) {
                    pick = r;
                    break;
                }
            intended.push_back(pick);
        }
        code.Link();

        const std::vector<vx::CodeRecord>& after = code.Records();
        int address = 0;
        for (const vx::CodeRecord& record : after) {
            ASSERT_EQ(record.Address, address) << "round " << round;
            address += static_cast<int>(record.Bytes.size());
        }
        ASSERT_EQ(address, code.CodeLength());
        for (std::size_t j = 0; j < jumps.size(); ++j) {
            const vx::CodeRecord& jump = after[jumps[j].Record];
            ASSERT_EQ(JumpTarget(jump), after[intended[j]].Address) << "round " << round << ", jump " << j;
            if (jump.Bytes.size() == 3) {
                // A jump may stay long only if the short form cannot reach. Going back, the short
                // form ends one byte nearer to the target, hence the 1: a long jump from 126 to 0
                // gives 0 - 126 - 3 = -129, then -128, which is below -127.
                int distance = JumpTarget(jump) - jump.Address - 3;
                if (distance < 0)
                    distance += 1;
                ASSERT_TRUE(distance < -127 || distance > 126) << "round " << round << ", jump " << j;
            }
        }
        // The checksum is the plain sum of the code bytes, cut to 16 bits after each step.
        std::uint16_t sum = 0;
        for (std::uint8_t byte : code.GetCode())
            sum = static_cast<std::uint16_t>(sum + byte);
        ASSERT_EQ(code.GetChecksum(), sum);
        ASSERT_EQ(code.GetCode().size(), code.CodeLength());
    }
}

TEST_F(PlovLink, DisassemblyTexts)
{
    const std::pair<Bytes, std::string> cases[] = {
        {{0x04, 0x01, 0x03, 0x00}, "Test inputs (High order): DDDDDDDDLH Condition: AND"},
        {{0x04, 0x00, 0x00, 0x8D}, "Test inputs (High order): LHDDDDDDDD Condition: OR"},
        {{0x05, 0x32}, "Test input 3 Edge: 1 High: 1"},
        {{0x09, 0x12}, "Set output 3"},
        {{0x09, 0x02}, "Clear output 3"},
        {{0x2A, 0xE8, 0x03}, "Load Immediate IS: 16 bit signed OS: 16 bit signed Value: 0x03E8"},
        {{0x2F, 0x90, 0xEE, 0xFE, 0xFF}, "Load Immediate IS: 32 bit Signed OS: 32 bit signed Value: 0xFFFEEE90"},
        {{0x3E, 0x33}, "Operator: Convert Size (Size1: 16 bit signed, Size 2: 32 bit signed)"},
        {{0x31, 0x09}, "Operator:  (Size1: 16 bit unsigned, Size 2: 8 bit unsigned)"},
        {{0x4D, 0x0C}, "Store Variable Type: 16 bit unsigned Address: 0x0C"},
        {{0x42, 0x02}, "Load Parameter Type: 16 bit signed Address: 0x02"},
        {{0x66}, "Load Stack Pos: Top Type: 16 bit signed"},
        {{0x6A, 0x03}, "Store Stack Pos: 0x03 Type: 16 bit signed"},
        {{0x8D, 0x34, 0x12}, "Jump condition: True Abs: 0x1234"},
        {{0x0B}, "Reserved!"},
        {{0x83}, "Call/Return"},
        {{0x90}, "Unknown command..."},
    };
    TPlovCode code(0);
    for (const auto& [bytes, text] : cases) {
        // Only the bytes are set, without emitting or linking: these texts depend on nothing else.
        vx::CodeRecord record;
        record.Bytes = bytes;
        EXPECT_EQ(code.DisassembleRecord(record), text);
    }
    vx::CodeRecord shortJump;
    shortJump.Bytes = {0x8A, 0xFA};
    // A relative jump's text needs the record's address as well: 0xFA is -6, and 0x0010 + 2 - 6 =
    // 0x000C.
    shortJump.Address = 0x0010;
    EXPECT_EQ(code.DisassembleRecord(shortJump), "Jump condition: False Rel: 0xFA (Dec: -6, Abs: 0x000C)");
}

TEST_F(PlovLink, TheLogOfASmallProgram)
{
    {
        TPlovCode code(3);
        code.EmitEndlessPrologue();
        code.EmitSetRegister(1, 5, 1000);
        code.EmitStartTimer(1, 0, 250);
        code.EmitWaitTimer(1, 0);
        code.EmitGoto(2, 1);
        code.EmitEndOfProgram(3);
        code.Link();
    }
    std::ifstream golden(std::string(VX_PLOV_GOLDEN_DIR) + "/PlovWare.Log", std::ios::binary);
    ASSERT_TRUE(golden);
    const std::string expected((std::istreambuf_iterator<char>(golden)), {});
    EXPECT_EQ(Log(), expected);
    // These searches look into the kept text and not the log, so a golden file made anew without
    // these lines fails too.
    EXPECT_NE(expected.find("  0:000:0000: 0x07 0x76 Send fastvox command 0x76"), std::string::npos);
    EXPECT_NE(expected.find(" Jump Command at 0x0006 changed to short"), std::string::npos);
    EXPECT_NE(expected.find("Load Immediate IS: 16 bit signed OS: 16 bit signed Value: 0x03E8"), std::string::npos);
}

TEST_F(PlovLink, AMadeAssemblerStartsAnEmptyLog)
{
    {
        TPlovCode code(0);
        // Appended text is in the file at once, before any link and while the assembler still
        // exists.
        code.AppendLog("before");
        EXPECT_EQ(Log(), "before");
    }
    TPlovCode next(0);
    EXPECT_EQ(Log(), "");
}

// A link writes over the previous log: a shorter log after a longer one, a link after an
// assembler that never linked, and a second link of one assembler each leave the new log alone
// in the folder; an assembler dropped unlinked leaves an empty log.
TEST_F(PlovLink, ALinkLeavesOnlyItsOwnLog)
{
    const auto linked = [](std::size_t filler) {
        TPlovCode code(1);
        Filler(code, 0, filler);
        code.EmitEndOfProgram(1);
        code.Link();
    };
    linked(1);
    const std::string small = Log();
    linked(200);
    const std::string large = Log();
    ASSERT_LT(small.size(), large.size());
    // The log ends exactly with these 13 characters, so a tail left over from a longer log would
    // show.
    ASSERT_EQ(small.rfind("None found :D"), small.size() - 13);

    struct SStep {
        const char* Name;
        std::size_t Before;  // filler of the program linked first, 0 for none
        bool Dropped;        // an assembler made and dropped unlinked after it
        bool LinkedLast;     // a small program linked last
    };
    const SStep steps[] = {
        {"small after large", 200, false, true},
        {"small after small", 1, false, true},
        {"small after a dropped assembler", 200, true, true},
        {"small first", 0, false, true},
        {"a dropped assembler last", 200, true, false},
    };
    for (const SStep& step : steps) {
        // Removing the folder as well makes each step start without an old log and shows that the
        // assembler creates the folder again.
        std::filesystem::remove_all(Runtime / "veltrix");
        if (step.Before > 0)
            linked(step.Before);
        if (step.Dropped)
            TPlovCode dropped(1);
        if (step.LinkedLast)
            linked(1);
        EXPECT_EQ(Log(), step.LinkedLast ? small : "") << step.Name;
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(Runtime / "veltrix"))
            files.push_back(entry.path().filename().string());
        // The log must be the only file, with no temporary one left beside it.
        EXPECT_EQ(files, std::vector<std::string>{"PlovWare!.Log"}) << step.Name;
    }

    TPlovCode twice(1);
    Filler(twice, 0, 200);
    twice.EmitEndOfProgram(1);
    twice.Link();
    // The second link must replace the log and not add to it: the result equals that of a single
    // link of the same program.
    twice.Link();
    EXPECT_EQ(Log(), large);
}

} // namespace
