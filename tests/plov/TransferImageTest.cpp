/*
 * Tests how TPlovWareState turns a program into the byte image for a module and reads one back. An
 * image is a two-byte total length, tagged blocks and the end tag AF: A3 carries a four-byte
 * value, A1 the code and A2 the source, the last two with a length and a byte sum ahead of their
 * data. Numbers stand low byte first. Reset gives a test a new state on a scripted prompt.
 * GenerateCode has to run before BuildTransferImage for a program to be sent, or the image is
 * empty. Prompts, view calls and events are recorded and compared in order.
 */
#include "CellWriter.h"
#include "PlovCodeFixture.h"
#include "ScriptedPrompt.h"
#include "SourceFixture.h"

#include "plov/ByteStream.h"
#include "plov/PlovWareState.h"

#include "platform/Errors.h"

#include <memory>
#include <numeric>
#include <tuple>

namespace vxtest {
namespace {

using vx::TPlovWareState;
using TEvent = std::tuple<int, int, int>;

// The code generated for a program without commands. Its 19 bytes add up to 600, hence the length
// 13 00 and the sum 58 02 in front of it in the images.
const std::string EmptyCode = "07 75 20 00 4C 03 20 02 48 25 20 02 48 02 20 00 4C 06 00";
// Uses EmptyCode, which has to stay above it in this file to be initialized first. The total 2A is
// 42: 2 length bytes, 5 + 19 for the code block, 5 + 10 for the source block and 1 end tag. The
// source sum is 17 + 01 = 18 in hex.
const std::string EmptyImage = "2A 00 A1 13 00 58 02 " + EmptyCode + " A2 0A 00 18 00 17 00 00 00 00 00 01 00 00 00 AF";

// Writes the calls of all methods into one list, so a test compares their order as well as their
// arguments. Of a setup only the transfer setting is kept.
class TRecordingView : public vx::IPlovView {
public:
    void Relayout() override { Calls.push_back("relayout"); }
    void ApplyMotorFamily(int family) override { Calls.push_back("family " + std::to_string(family)); }
    void EndJumpTargetChoice() override { Calls.push_back("end jump choice"); }
    void ReloadSetupControls(const vx::ProgramSetup& setup) override
    {
        Calls.push_back("setup " + std::to_string(setup.TransferSetting));
    }
    std::vector<std::string> Calls;
};

// The size goes along with the pointer, since an image holds zero bytes that would end a C string.
std::string Hex(const std::string& image)
{
    return HexText(std::span(reinterpret_cast<const std::uint8_t*>(image.data()), image.size()));
}

// View, Events and Prompt are declared ahead of State, so State, which reaches all three, is
// destroyed first.
class TransferImage : public PlovCodeTest {
protected:
    void SetUp() override { Reset(); }

    // A state of family 0 with a flash of 64000 bytes and an empty relative + absolute program.
    void Reset(std::deque<bool> answers = {}, int family = 0)
    {
        // The old state goes first: it was built on the old prompt, which the next line destroys.
        State.reset();
        Prompt = std::make_unique<TScriptedPrompt>(std::move(answers));
        State = std::make_unique<TPlovWareState>(*Prompt);
        State->SetMotorType(family);
        State->SetFlashSize(64000);
        State->Program().SetProgramMode(vx::pmRelativeAbsolute);
        State->SetView(&View);
        State->SetEventSink([this](vx::TPlovEvent event, int a, int b) { Events.emplace_back(event, a, b); });
        // Cleared last, so that calls and events caused by the set-up above don't show up in what
        // a test compares.
        View.Calls.clear();
        Events.clear();
    }

    // Generates the code, then builds the image. The value goes into an A3 block ahead of the
    // code; 0 leaves that block out.
    std::string Image(int value = 0)
    {
        State->GenerateCode();
        return Hex(State->BuildTransferImage(value));
    }

    // Loads by way of the command, so a modified state asks about its unsaved changes first.
    void Load(const std::vector<std::uint8_t>& image)
    {
        vx::TByteStream stream(image);
        State->DoProgramCommand(vx::pcLoadImage, &stream);
    }

    // Reads the copy of the image found on disk after a build. Binary mode keeps line-end bytes as
    // they are, and a file that can't be opened reads as empty.
    std::string Dump() const
    {
        std::ifstream in(Runtime / "veltrix" / "File.dmp", std::ios::binary);
        return Hex(std::string(std::istreambuf_iterator<char>(in), {}));
    }

    void AddLongRemark() { State->Program().SetRemark(1, std::string(200, 'r')); }

    TRecordingView View;
    std::vector<TEvent> Events;
    std::unique_ptr<TScriptedPrompt> Prompt;
    std::unique_ptr<TPlovWareState> State;
};

// Setting 0 sends code and source, 1 sends the source without remarks, and 2 leaves the source
// block out, so its total 1B is 27, that is 2 + 5 + 19 + 1. Under setting 1 the third source byte
// is 10 hex, which lifts the source sum from 18 to 28.
TEST_F(TransferImage, HoldsTheCodeAndTheSourceByTheTransferSetting)
{
    struct SCase {
        std::uint32_t Setting;
        std::string Image;
    };
    const SCase cases[] = {
        {0, EmptyImage},
        {1, "2A 00 A1 13 00 58 02 " + EmptyCode + " A2 0A 00 28 00 17 00 10 00 00 00 01 00 00 00 AF"},
        {2, "1B 00 A1 13 00 58 02 " + EmptyCode + " AF"},
    };
    for (const SCase& c : cases) {
        Reset();
        State->Setup().TransferSetting = c.Setting;
        EXPECT_EQ(Image(), c.Image) << c.Setting;
        EXPECT_EQ(Dump(), c.Image) << c.Setting;
        EXPECT_TRUE(Prompt->Texts.empty());
    }
    Reset();
    EXPECT_EQ(Hex(State->BuildTransferImage(0)), "") << "no code yet";
    // The value block adds five bytes, so the total goes from 2A to 2F. The 24 characters are the
    // first eight bytes as text, each with its space.
    EXPECT_EQ(Image(0x01020304).substr(0, 24), "2F 00 A3 04 03 02 01 A1 ");
}

// The three image sizes are measured on the 64000-byte flash and then used as flash sizes
// themselves, so that the cases sit right at the limits.
TEST_F(TransferImage, IsSentOnlyWhenShorterThanTheFlash)
{
    // The sizes of the full image, the one without remarks and the program-only one.
    AddLongRemark();
    const std::size_t full = State->BuildTransferImage(0).size();
    ASSERT_EQ(full, 0U) << "no code yet";
    // n bytes print as 3n - 1 characters, two digits each with a space between: 42 bytes give 125,
    // and (125 + 1) / 3 is 42 again.
    const std::size_t withRemarks = (Image().size() + 1) / 3;
    State->Setup().TransferSetting = 1;
    const std::size_t withoutRemarks = (Image().size() + 1) / 3;
    State->Setup().TransferSetting = 2;
    const std::size_t programOnly = (Image().size() + 1) / 3;
    // The cases need three different sizes in this order; with equal ones a fallback couldn't be
    // told from the step before it.
    ASSERT_GT(withRemarks, withoutRemarks + 100);
    ASSERT_GT(withoutRemarks, programOnly);

    struct SCase {
        const char* Name;
        std::uint32_t Setting;
        std::size_t Flash;
        std::deque<bool> Answers;
        std::size_t Length;  // 0: empty
        std::vector<int> Questions;
    };
    // Setting 0 starts with the full image and goes one step down for each OK, setting 1 starts
    // one step lower, and setting 2 starts at the last step with nothing left to ask. With a flash
    // of programOnly bytes, two OKs lead to an image exactly as long as the flash, so nothing is
    // sent and no third question comes.
    const SCase cases[] = {
        {"exactly as long as the flash", 0, withRemarks, {false}, 0, {vx::txTooBigWithRemarks}},
        {"one byte shorter", 0, withRemarks + 1, {}, withRemarks, {}},
        {"without remarks after OK", 0, withRemarks, {true}, withoutRemarks, {vx::txTooBigWithRemarks}},
        {"program only after two OKs", 0, withoutRemarks, {true, true}, programOnly,
         {vx::txTooBigWithRemarks, vx::txStillTooBig}},
        {"program only, still too big", 0, programOnly, {true, true}, 0, {vx::txTooBigWithRemarks, vx::txStillTooBig}},
        {"cancel at the second question", 0, withoutRemarks, {true, false}, 0,
         {vx::txTooBigWithRemarks, vx::txStillTooBig}},
        {"without remarks from the start", 1, withoutRemarks, {true}, programOnly, {vx::txStillTooBig}},
        {"program only that does not fit", 2, programOnly, {}, 0, {}},
        {"program only that fits", 2, programOnly + 1, {}, programOnly, {}},
    };
    for (const SCase& c : cases) {
        Reset(c.Answers);
        AddLongRemark();
        State->Setup().TransferSetting = c.Setting;
        State->SetFlashSize(static_cast<int>(c.Flash));
        State->GenerateCode();
        EXPECT_EQ(State->BuildTransferImage(0).size(), c.Length) << c.Name;
        std::vector<std::string> questions;
        for (const int id : c.Questions)
            questions.push_back(State->Text(id));
        EXPECT_EQ(Prompt->Texts, questions) << c.Name;
    }

    // A declined endless program on a stepper family leaves nothing to send.
    Reset({false}, 17);
    State->Program().SetProgramMode(vx::pmEndlessRelative);
    EXPECT_EQ(Image(), "");
}

// The two hex digits of a version are its major and minor number: 0x21 reads as 2.1. An Info of 0
// sends nothing and says nothing, a newer module asks for a new Veltrix, an older one for new
// firmware, and only an equal one gets the image. The sum there is 07 + 75 + 00 = 7C, and no
// source block follows although the transfer setting was not changed.
TEST_F(TransferImage, SendsABinaryOnlyProgramOnlyToItsOwnBinaryVersion)
{
    const std::uint8_t code[] = {0x07, 0x75, 0x00};
    struct SCase {
        std::uint16_t Info;
        std::uint8_t Module;
        std::string Image;
        std::string Message;
    };
    const SCase cases[] = {
        {0, 0x21, "", ""},
        {0x21, 0x22, "", "You need to update Veltrix\r\nModule binary version: 2.2\r\nVeltrix binary version: 2.1"},
        {0x21, 0x20, "",
         "You need to update the firmware in the VOX00-Zek module\r\nModule binary version: 2.0\r\n"
         "Veltrix binary version: 2.1"},
        {0x21, 0x21, "0B 00 A1 03 00 7C 00 07 75 00 AF", ""},
    };
    for (const SCase& c : cases) {
        Reset();
        State->Program().SetBinaryProgram(code, sizeof code, c.Info);
        State->SetModuleBinaryVersion(c.Module);
        State->SetFlashSize(0);  // not looked at for a binary program
        // The cast prints the version as a number; a std::uint8_t would be streamed as a
        // character.
        EXPECT_EQ(Image(), c.Image) << c.Info << " to " << int(c.Module);
        EXPECT_EQ(Prompt->Texts, c.Message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.Message});
    }
}

// Covers four images: code with source, the same with a value block, code alone, and code alone at
// a size beyond the signed 16-bit range. The first number of the change event is 1 when a source
// was loaded and 0 when only code was.
TEST_F(TransferImage, ReaderRebuildsTheProgram)
{
    Load(HexBytes(EmptyImage));
    EXPECT_TRUE(Prompt->Texts.empty());
    EXPECT_EQ(State->Program().GetProgramMode(), vx::pmRelativeAbsolute);
    ASSERT_EQ(State->Program().Elements().size(), 1U);
    EXPECT_EQ(State->Program().Elements()[0].CommandId, 0);
    EXPECT_EQ(State->ExpectedChecksum(), 0x0258);
    ASSERT_NE(State->Code(), nullptr);
    EXPECT_EQ(Events, std::vector<TEvent>{TEvent(vx::peProgramChanged, 1, 0)});
    EXPECT_EQ(View.Calls, (std::vector<std::string>{"family 0", "relayout", "setup 0", "relayout"}));

    // A value block is skipped.
    const std::string described = Describe(State->Program());
    Reset();
    std::vector<std::uint8_t> valued = HexBytes(EmptyImage);
    // Goes in behind the two length bytes. The total becomes 47, which fits in the low byte, so
    // the high byte can stay 0.
    valued.insert(valued.begin() + 2, {0xA3, 1, 2, 3, 4});
    valued[0] = static_cast<std::uint8_t>(valued.size());
    Load(valued);
    EXPECT_TRUE(Prompt->Texts.empty());
    EXPECT_EQ(Describe(State->Program()), described);
    EXPECT_EQ(State->ExpectedChecksum(), 0x0258);

    // Without a source block the program stays binary-only, with the module's binary version.
    Reset();
    // Set ahead of the load, because BinaryInfo is filled from it when the image is read.
    State->SetModuleBinaryVersion(0x11);
    Load(HexBytes("1B 00 A1 13 00 58 02 " + EmptyCode + " AF"));
    EXPECT_EQ(State->Program().GetProgramMode(), vx::pmBinaryOnly);
    ASSERT_NE(State->Program().BinaryProgram(), nullptr);
    EXPECT_EQ(HexText(State->Program().BinaryProgram()->Bytes()), EmptyCode);
    EXPECT_EQ(State->Program().BinaryInfo(), 0x11);
    EXPECT_EQ(Events, std::vector<TEvent>{TEvent(vx::peProgramChanged, 0, 0)});

    // 40000 bytes: the length is unsigned.
    Reset();
    // 9C40 hex is 40000, which would be -25536 as a signed 16-bit number. The code length 9C38 is
    // 39992: the total less 2 length bytes, 5 bytes of block head and the end tag.
    std::vector<std::uint8_t> large = {0x40, 0x9C, 0xA1, 0x38, 0x9C, 0, 0};
    std::vector<std::uint8_t> code(39992);
    // The bytes run from 1 to 255, wrap to 0 and go on. Their plain total of 5093436 needs more
    // than 16 bits; adding modulo 65536 leaves B83C, stored as 3C B8, so the sum has its top bit
    // set as well.
    std::iota(code.begin(), code.end(), std::uint8_t{1});
    const std::uint16_t sum = std::accumulate(code.begin(), code.end(), std::uint16_t{0},
                                              [](std::uint16_t s, std::uint8_t b) { return std::uint16_t(s + b); });
    large[5] = static_cast<std::uint8_t>(sum);
    large[6] = static_cast<std::uint8_t>(sum >> 8);
    large.insert(large.end(), code.begin(), code.end());
    large.push_back(0xAF);
    ASSERT_EQ(large.size(), 40000U);
    Load(large);
    EXPECT_TRUE(Prompt->Texts.empty());
    ASSERT_NE(State->Program().BinaryProgram(), nullptr);
    EXPECT_EQ(State->Program().BinaryProgram()->Bytes(), code);
    EXPECT_EQ(State->ExpectedChecksum(), sum);
}

// Blocks take effect one after the other, and a later fault doesn't undo an earlier block. A wrong
// code sum therefore leaves the old program alone, while a wrong source sum leaves the code just
// loaded as a binary-only program.
TEST_F(TransferImage, ReaderStopsAtTheFirstFault)
{
    std::vector<std::uint8_t> badSum = HexBytes(EmptyImage);
    // Byte 5 is the low byte of the code sum: 58 becomes 59.
    badSum[5] ^= 1;
    std::vector<std::uint8_t> badSourceSum = HexBytes(EmptyImage);
    // Byte 29 is the low byte of the source sum: the A2 block starts at 26, after 2 + 5 + 19
    // bytes, and its length takes 27 and 28.
    badSourceSum[29] ^= 1;
    std::vector<std::uint8_t> noEnd = HexBytes(EmptyImage);
    noEnd.pop_back();
    // The length goes down to 29 hex with the missing tag; otherwise the load would already end at
    // the length check.
    noEnd[0] = static_cast<std::uint8_t>(noEnd.size());
    // The source of a move row without its cells.
    std::vector<std::uint8_t> damaged = HexBytes("00 00 A1 13 00 58 02 " + EmptyCode + " A2 06 00 1A 00 17 00 00 00 00 03 AF");
    damaged[0] = static_cast<std::uint8_t>(damaged.size());
    struct SCase {
        const char* Name;
        std::vector<std::uint8_t> Image;
        std::string Message;
        vx::ProgramMode Mode;  // what the program is afterwards
        bool Replaced = false;  // by a block before the fault, which clears the modified mark
    };
    // The images that end too early carry a correct total length, so they pass the length check
    // and fail inside a block: one promises 19 code bytes and has 3, another has two of the four
    // value bytes. With only the end tag missing, both blocks have been applied, which is why the
    // mode is relative + absolute again but the modified mark is gone.
    const SCase cases[] = {
        {"a length that is not the size", HexBytes("2B 00 A1 13 00 58 02 " + EmptyCode + " AF"), "Upload error",
         vx::pmRelativeAbsolute},
        {"a cut length", HexBytes("01"), "Upload error", vx::pmRelativeAbsolute},
        {"a wrong program sum", badSum, "Checksum error uploading program!", vx::pmRelativeAbsolute},
        {"a wrong source sum after the program block", badSourceSum, "Checksum error uploading program!",
         vx::pmBinaryOnly, true},
        {"an unknown tag", HexBytes("04 00 5A AF"),
         "Unknown block Type - 0x5A\r\n\r\nAborting Upload.\r\nTry updating Veltrix.", vx::pmRelativeAbsolute},
        {"a program block past the end", HexBytes("0A 00 A1 13 00 58 02 07 75 20"), "Upload error: Invalid stream!",
         vx::pmRelativeAbsolute},
        {"a block head past the end", HexBytes("05 00 A1 13 00"), "Upload error: Invalid stream!",
         vx::pmRelativeAbsolute},
        {"a value block past the end", HexBytes("05 00 A3 01 02"), "Upload error: Invalid stream!",
         vx::pmRelativeAbsolute},
        {"no end tag", noEnd, "Upload error: Invalid stream!", vx::pmRelativeAbsolute, true},
        {"a damaged source", damaged, "The program source is damaged (row 1).", vx::pmBinaryOnly, true},
    };
    for (const SCase& c : cases) {
        // The Yes is for the question about unsaved changes, which comes ahead of the check of the
        // image, even for one whose length is wrong.
        Reset({true});
        State->Program().SetElement(0, 12, SCellWriter().Byte(2).Cells);
        State->SetModified(true);
        Load(c.Image);
        EXPECT_EQ(Prompt->Texts, (std::vector<std::string>{State->Text(vx::txUploadUnsaved), c.Message})) << c.Name;
        EXPECT_EQ(State->Program().GetProgramMode(), c.Mode) << c.Name;
        // A fault posts no event, even where a block has already replaced the program.
        EXPECT_TRUE(Events.empty()) << c.Name;
        // Still marked unless a block replaced the program.
        EXPECT_EQ(State->Modified(), !c.Replaced) << c.Name;
        EXPECT_EQ(State->Program().Elements().size(), 1U) << c.Name;
    }

    Reset({false});
    State->Program().SetElement(0, 12, SCellWriter().Byte(2).Cells);
    State->SetModified(true);
    Load(HexBytes(EmptyImage));
    EXPECT_EQ(State->Program().Elements().size(), 1U);
    EXPECT_EQ(State->Program().Elements()[0].CommandId, 12);
    EXPECT_TRUE(State->Modified());

    Reset({true});
    State->Program().SetElement(0, 12, SCellWriter().Byte(2).Cells);
    State->SetModified(true);
    Load(HexBytes(EmptyImage));
    EXPECT_FALSE(State->Modified());
    EXPECT_EQ(Prompt->Texts, std::vector<std::string>{State->Text(vx::txUploadUnsaved)});

    // A new state isn't modified, so the null stream gives its message without a question before
    // it.
    Reset();
    State->DoProgramCommand(vx::pcLoadImage, nullptr);
    EXPECT_EQ(Prompt->Texts, std::vector<std::string>{"No stream to upload from"});
}

// The setup travels inside the source, so a new state gets it back from the image alone. Comparing
// the source saved before and after covers whatever the format holds, and the checksum covers the
// code.
TEST_F(TransferImage, RoundTripKeepsTheSourceAndTheCode)
{
    FillEveryCommand(State->Program());
    State->Setup() = {.InputFilter = 1, .TransferSetting = 0, .ErrorOnOutput2 = 1};
    const std::string image = State->BuildTransferImage(0);
    ASSERT_EQ(image, "") << "no code yet";
    State->GenerateCode();
    ASSERT_NE(State->Code(), nullptr);
    const int checksum = State->ExpectedChecksum();
    const std::string sent = State->BuildTransferImage(0);
    ASSERT_FALSE(sent.empty());
    std::vector<std::uint8_t> source;
    State->SaveSourceToStream(source);

    Reset();
    Load(std::vector<std::uint8_t>(sent.begin(), sent.end()));
    EXPECT_TRUE(Prompt->Texts.empty());
    EXPECT_EQ(State->ExpectedChecksum(), checksum);
    EXPECT_EQ(State->Setup(), (vx::ProgramSetup{.InputFilter = 1, .TransferSetting = 0, .ErrorOnOutput2 = 1}));
    std::vector<std::uint8_t> again;
    State->SaveSourceToStream(again);
    EXPECT_EQ(again, source);
}

TEST_F(TransferImage, NewProgramAsksFirstAndEmptiesEverything)
{
    State->Program().SetElement(0, 12, SCellWriter().Byte(2).Cells);
    State->Setup() = {1, 1, 2, 1, 1};
    State->GenerateCode();
    State->SetModified(true);
    Reset({false});
    State->Program().SetElement(0, 12, SCellWriter().Byte(2).Cells);
    State->SetModified(true);
    State->DoProgramCommand(vx::pcNew);
    EXPECT_EQ(Prompt->Texts, std::vector<std::string>{State->Text(vx::txNewUnsaved)});
    EXPECT_EQ(State->Program().Elements().size(), 1U);
    EXPECT_TRUE(Events.empty());

    // Rows, setup, code and the modified mark are all filled first, so that each can be seen to
    // go. Without a program the expected checksum is -1.
    Reset({true});
    State->Program().SetElement(0, 12, SCellWriter().Byte(2).Cells);
    State->Setup() = {1, 1, 2, 1, 1};
    State->GenerateCode();
    State->SetModified(true);
    State->DoProgramCommand(vx::pcNew);
    EXPECT_TRUE(State->Program().IsEmpty());
    EXPECT_EQ(State->Program().GetProgramMode(), vx::pmNone);
    EXPECT_EQ(Events, std::vector<TEvent>{TEvent(vx::peProgramChanged, 0, 0)});
    EXPECT_EQ(View.Calls, (std::vector<std::string>{"relayout", "end jump choice"}));
    EXPECT_FALSE(State->Modified());
    EXPECT_EQ(State->ExpectedChecksum(), -1);
    EXPECT_EQ(State->Setup(), vx::ProgramSetup{});
}

// Clear raises a transfer event, and the image built in answer to it depends on whether a program
// block was loaded before: empty if not, otherwise an image without blocks.
TEST_F(TransferImage, ClearSendsAnEmptyProgramToTheModuleItCameFrom)
{
    std::vector<std::string> sent;
    // Reset makes a new state with the recording sink, so this has to be called again after it.
    // Building inside the event catches the image at the moment of the transfer, before the checks
    // that follow the command.
    auto buildOnTransfer = [&] {
        State->SetEventSink([&](vx::TPlovEvent event, int, int) {
            if (event == vx::peTransfer)
                sent.push_back(Hex(State->BuildTransferImage(0)));
        });
    };
    buildOnTransfer();
    State->DoProgramCommand(vx::pcClear);
    EXPECT_EQ(sent, std::vector<std::string>{""}) << "no program block was ever loaded";

    // The No is for the first Clear and the Yes for the second. The load uses up neither, as the
    // state isn't modified yet.
    Reset({false, true});
    sent.clear();
    State->SetModuleBinaryVersion(0x11);
    Load(HexBytes(EmptyImage));
    State->Program().SetElement(1, 12, SCellWriter().Byte(2).Cells);
    State->SetModified(true);
    buildOnTransfer();
    // Drops the calls made by the load, so that only those of Clear are compared.
    View.Calls.clear();
    State->DoProgramCommand(vx::pcClear);
    EXPECT_EQ(Prompt->Texts, std::vector<std::string>{State->Text(vx::txClearUnsaved)});
    EXPECT_TRUE(sent.empty()) << "No changes nothing";
    EXPECT_EQ(State->Program().Elements().size(), 2U);
    EXPECT_TRUE(State->Modified());

    State->DoProgramCommand(vx::pcClear);
    // Three bytes in all: the length, which counts itself, and the end tag.
    EXPECT_EQ(sent, std::vector<std::string>{"03 00 AF"});
    EXPECT_TRUE(State->Program().IsEmpty());
    EXPECT_EQ(State->Program().GetProgramMode(), vx::pmNone);
    EXPECT_FALSE(State->Modified());
    EXPECT_EQ(State->ExpectedChecksum(), -1);
    EXPECT_EQ(State->Setup(), vx::ProgramSetup{});
    EXPECT_EQ(State->Code(), nullptr);
    EXPECT_EQ(View.Calls, (std::vector<std::string>{"relayout", "end jump choice"}));
}

// Transferred() is true here while ExpectedChecksum() is -1, so an emptied program is matched
// against the checksum of code with only the end instruction and not against the expected one.
TEST_F(TransferImage, ResetEmptiesWithoutTransferAndKnowsTheErasedModule)
{
    State->Program().SetElement(0, 12, SCellWriter().Byte(2).Cells);
    State->SetModified(true);
    // The module's checksum of a program of only the end instruction.
    vx::TPlovCode endOnly(1);
    endOnly.EmitEndOfProgram(0);
    endOnly.Link();
    State->SetModuleChecksum(endOnly.GetChecksum());
    State->ResetProgram();
    EXPECT_TRUE(Events.empty());
    EXPECT_TRUE(Prompt->Texts.empty());
    EXPECT_TRUE(State->Program().IsEmpty());
    EXPECT_TRUE(State->Transferred());
    EXPECT_FALSE(State->Modified());
    EXPECT_EQ(State->ExpectedChecksum(), -1);
}

// Saving appends the bare source, without the length, tags and sum of an image, and clears the
// modified mark. Loading reports a damaged source by raising, but shows a message for a version it
// refuses.
TEST_F(TransferImage, SourceStreamsForTheSetupFile)
{
    // The EE in front shows that the source is appended and that bytes already there are kept.
    std::vector<std::uint8_t> bytes = {0xEE};
    State->SaveSourceToStream(bytes);
    EXPECT_EQ(bytes, std::vector<std::uint8_t>{0xEE}) << "nothing for a program without elements";

    State->Program().SetElement(0, 12, SCellWriter().Byte(2).Cells);
    State->Setup().SkipInitialization = 1;
    State->SetModified(true);
    State->SaveSourceToStream(bytes);
    EXPECT_FALSE(State->Modified());
    ASSERT_GT(bytes.size(), 3U);
    EXPECT_EQ(HexText(std::span(bytes).first(3)), "EE 17 00");
    // Without the EE, which would be read as the first byte of the version 17 00.
    const std::vector<std::uint8_t> source(bytes.begin() + 1, bytes.end());

    // A damaged source raises and changes nothing.
    Reset({true});
    State->Program().SetElement(3, 8, SCellWriter().Value(10).Cells);
    State->SetModified(true);
    const std::string before = Describe(State->Program());
    try {
        // The same six source bytes as in the damaged image above: the row has the ID 03 and no
        // cells.
        State->LoadSourceFromStream(HexBytes("17 00 00 00 00 03"));
        // Reached only when nothing was raised; without it the test would pass in that case.
        ADD_FAILURE() << "no error raised";
    } catch (const vx::TErr& error) {
        EXPECT_EQ(error.Code, 0);
        EXPECT_EQ(error.Message, "The program source is damaged (row 1).");
    }
    EXPECT_EQ(Describe(State->Program()), before);
    EXPECT_TRUE(State->Modified());

    // No to the question keeps the program; Yes loads the source with its setup and code.
    Reset({false, true});
    State->Program().SetElement(3, 8, SCellWriter().Value(10).Cells);
    State->SetModified(true);
    State->LoadSourceFromStream(source);
    // The state is a new one, but it was given the same row, so the text taken earlier still fits.
    EXPECT_EQ(Describe(State->Program()), before);
    EXPECT_EQ(State->Code(), nullptr);
    State->LoadSourceFromStream(source);
    EXPECT_EQ(Prompt->Texts, std::vector<std::string>(2, State->Text(vx::txLoadUnsaved)));
    EXPECT_FALSE(State->Modified());
    EXPECT_EQ(State->Setup().SkipInitialization, 1);
    ASSERT_NE(State->Code(), nullptr);
    EXPECT_EQ(HexText(State->Code()->GetCode()), "07 75 20 00 4C 03 20 00 4C 06 20 02 48 02 00");
    // Unlike the load of an image, this one doesn't call ReloadSetupControls.
    EXPECT_EQ(View.Calls, (std::vector<std::string>{"family 0", "relayout"}));

    // A version the reader refuses has shown its message and changes nothing.
    Reset();
    // No answers are scripted, so the one text has to be the message and not a question: the
    // version is checked before unsaved changes are asked about.
    State->SetModified(true);
    State->LoadSourceFromStream(HexBytes("30 00 00"));
    EXPECT_EQ(Prompt->Texts.size(), 1U);
    EXPECT_TRUE(State->Modified());
    EXPECT_TRUE(View.Calls.empty());
}

// BuildTransferImage shows the fault and returns an empty image, while SaveSourceToStream raises
// it and leaves the bytes and the modified mark as they were. Rows count from 0 in the program and
// from 1 in the text, so index 1 is "Row 2".
TEST_F(TransferImage, ARowThatDoesNotWriteStopsTheImageAndTheSourceStream)
{
    State->Program().SetElement(0, 12, SCellWriter().Byte(2).Cells);
    // Generated ahead of the bad row: without code the image would be empty anyway and show
    // nothing about the row.
    State->GenerateCode();
    ASSERT_NE(State->Code(), nullptr);
    // A calculator row set directly: its sixth value would pass the last cell.
    SCellWriter runsOut;
    runsOut.Byte(6).Byte(3);
    for (const double value : {0.1, 0.2, 0.3, 0.4, 0.6})
        runsOut.Value(value);
    runsOut.Byte(0x04);
    State->Program().SetElement(1, 17, runsOut.Cells);
    State->SetModified(true);
    EXPECT_EQ(Hex(State->BuildTransferImage(0)), "");
    EXPECT_EQ(Prompt->Texts, std::vector<std::string>{"Row 2 is damaged."});

    std::vector<std::uint8_t> bytes = {0xEE};
    try {
        State->SaveSourceToStream(bytes);
        ADD_FAILURE() << "no error raised";
    } catch (const vx::TErr& error) {
        EXPECT_EQ(error.Message, "Row 2 is damaged.");
    }
    EXPECT_EQ(bytes, std::vector<std::uint8_t>{0xEE});
    EXPECT_TRUE(State->Modified());
}

// The index isn't a plain offset from the ID. 3716 gives 0 and 3735 gives 19, but the next index,
// 20, belongs to 3764, and the last four entries are out of order. An ID in the gap, such as 3736
// or 3763, and an index past 128 give -1.
TEST_F(TransferImage, TextsStartWithTheirEnglishDefaults)
{
    struct SCase {
        int Id;
        int Index;
        const char* Text;
    };
    const SCase cases[] = {
        {3716, 0, "Resume"},
        {3731, 15, "Checksum error uploading program!"},
        {3735, 19, "State 16"},
        {3764, 20, "State 17"},
        {3855, 111, "Your program is not saved, are you sure you want a new program?"},
        {3856, 112, "Do you want to change the program mode of this program?"},
        {3868, 124, ""},
        {3714, 125, "Pause"},
        {3869, 126, "Program size is > 8KBytes, do you still want to upload the program from the motor?"},
        {3870, 127, "&Transfer && Start"},
        {3711, 128, "&Transfer"},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(vx::PlovTextIndex(c.Id), c.Index) << c.Id;
        EXPECT_EQ(vx::PlovTextLanguageId(c.Index), c.Id) << c.Index;
        EXPECT_EQ(State->Text(c.Id), c.Text) << c.Id;
    }
    EXPECT_EQ(vx::PlovTextLanguageId(129), -1);
    EXPECT_EQ(vx::PlovTextIndex(3736), -1);
    EXPECT_EQ(vx::PlovTextIndex(3763), -1);
    // Texts() goes by index and Text() by ID; entry 111 belongs to 3855.
    State->Texts()[111] = "Neues Programm?";
    EXPECT_EQ(State->Text(vx::txNewUnsaved), "Neues Programm?");
}

} // namespace
} // namespace vxtest
