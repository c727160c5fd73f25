/*
 * Exercises the settings store on a real file in a temporary configuration folder, and the hex
 * text form of its binary values. The fixture sets XDG_CONFIG_HOME to that folder, so stores
 * opened here and in the peer process resolve to the same file. Two tests split the shared values
 * between the processes: one side writes and flushes, then the other opens the file and checks it.
 * The others work in this process alone, on typed reads, hand-written content, value names,
 * separate application files and a failed flush.
 */
#include "platform/qt/SettingsStore.h"

#include "platform/Paths.h"

#include "SharedSettings.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using vx::TReadStatus;

class SettingsStore : public ::testing::Test {
protected:
    // Runs the second process on the same configuration folder; its output on failure.
    void RunPeer(const char* mode)
    {
        QProcess peer;
        // The peer prints its differences on stdout and its usage text on stderr. Merged, both
        // reach the readAll below and so the failure message.
        peer.setProcessChannelMode(QProcess::MergedChannels);
        peer.start(VX_SETTINGS_PEER, {mode});
        // A fatal assertion returns from RunPeer only, so the calling test goes on after a
        // timeout.
        ASSERT_TRUE(peer.waitForFinished(60000)) << "the settings peer did not finish";
        EXPECT_EQ(peer.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(peer.exitCode(), 0) << peer.readAll().toStdString();
    }

    vxtest::TTempDir FConfig;
    // Members are built in declaration order, so FConfig has to stay above FXdg, which takes its
    // path.
    vxtest::TScopedEnv FXdg{"XDG_CONFIG_HOME", FConfig.Str()};
};

TEST_F(SettingsStore, ASecondProcessReadsWhatThisOneWrote)
{
    // The key is written like a registry path. FilePath drops the leading "Software" and turns the
    // rest into folder and file name: Halvex/Veltrix.conf.
    vx::TSettingsStore store("Software\\Halvex\\Veltrix");
    EXPECT_EQ(store.FilePath(), (FConfig / "Halvex/Veltrix.conf").string());
    vxtest::WriteSharedSettings(store);
    // The peer sees only what is in the file, so the values must be flushed before it starts.
    ASSERT_TRUE(store.Flush());
    ASSERT_TRUE(std::filesystem::is_regular_file(FConfig / "Halvex/Veltrix.conf"));
    RunPeer("check");
}

TEST_F(SettingsStore, ThisProcessReadsWhatASecondOneWrote)
{
    RunPeer("write");
    // Opened after the peer has ended, so the values can only come from the file it left.
    const vx::TSettingsStore store("Software\\Halvex\\Veltrix");
    const auto faults = vxtest::CheckSharedSettings(store);
    EXPECT_TRUE(faults.empty()) << testing::PrintToString(faults);
}

TEST_F(SettingsStore, EachAppHasItsOwnFile)
{
    vx::TSettingsStore quillet("Software\\Halvex\\Quillet");
    EXPECT_EQ(quillet.FilePath(), (FConfig / "Halvex/Quillet.conf").string());
    quillet.WriteInt("ComPort", 3);
    // Flushed first, so that ComPort is on disk in Quillet.conf when the other store looks for it
    // and has to report Missing.
    ASSERT_TRUE(quillet.Flush());
    const vx::TSettingsStore veltrix("Software\\Halvex\\Veltrix");
    int value = 0;
    EXPECT_EQ(veltrix.ReadInt("ComPort", value), TReadStatus::Missing);
    EXPECT_TRUE(std::filesystem::is_regular_file(FConfig / "Halvex/Quillet.conf"));
}

TEST_F(SettingsStore, ReadingAsAnotherTypeIsUnreadableAndLeavesTheValue)
{
    vx::TSettingsStore store("Software\\Halvex\\Veltrix");
    store.WriteInt("I", 7);
    store.WriteText("T", "7");
    store.WriteBinary("B", {7});
    const struct {
        const char* Name;
        TReadStatus AsInt, AsText, AsBinary;
    } cases[] = {
        {"I", TReadStatus::Ok, TReadStatus::Unreadable, TReadStatus::Unreadable},
        {"T", TReadStatus::Unreadable, TReadStatus::Ok, TReadStatus::Unreadable},
        {"B", TReadStatus::Unreadable, TReadStatus::Unreadable, TReadStatus::Ok},
        {"Absent", TReadStatus::Missing, TReadStatus::Missing, TReadStatus::Missing},
    };
    // The starting values differ from the stored ones, so a refused read that still touched its
    // output would show. For "T", ReadInt gives Unreadable although the text is "7", and number
    // stays -1.
    for (const auto& c : cases) {
        int number = -1;
        std::string text = "old";
        std::vector<std::uint8_t> bytes{0xEE};
        EXPECT_EQ(store.ReadInt(c.Name, number), c.AsInt) << c.Name;
        EXPECT_EQ(store.ReadText(c.Name, text), c.AsText) << c.Name;
        EXPECT_EQ(store.ReadBinary(c.Name, bytes), c.AsBinary) << c.Name;
        EXPECT_EQ(number, c.AsInt == TReadStatus::Ok ? 7 : -1) << c.Name;
        EXPECT_EQ(text, c.AsText == TReadStatus::Ok ? "7" : "old") << c.Name;
        EXPECT_EQ(bytes, (c.AsBinary == TReadStatus::Ok ? std::vector<std::uint8_t>{7} : std::vector<std::uint8_t>{0xEE}))
            << c.Name;
    }
    EXPECT_TRUE(store.ValueExists("T"));
    store.DeleteValue("T");
    EXPECT_FALSE(store.ValueExists("T"));
    std::string text;
    EXPECT_EQ(store.ReadText("T", text), TReadStatus::Missing);
}

// What a person or a broken disk leaves in the file reads as unreadable, never as a value.
TEST_F(SettingsStore, HandWrittenValues)
{
    // An ofstream creates no folders, so Halvex has to exist before the file is written.
    ASSERT_TRUE(vx::MakeDirs(FConfig / "Halvex"));
    // The stream is a temporary that closes at the end of this statement, so the whole text is in
    // the file before the store opens it.
    std::ofstream(FConfig / "Halvex/Veltrix.conf") << "[General]\n"
                                                      "BadInt=int:abc\nHuge=int:99999999999\nSpaced=int: 12\n"
                                                      "OddHex=hex:123\nBadHex=hex:zz\nList=a, b\n"
                                                      "Plain=hello\nPlainNumber=5\nBlank=\n"
                                                      "[MRUList]\nMRU1=/plain/path.vsf\n";
    const vx::TSettingsStore store("Software\\Halvex\\Veltrix");
    int number = 0;
    std::string text;
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(store.ReadInt("BadInt", number), TReadStatus::Unreadable);
    // The digits are well formed, but 99999999999 is beyond a 32-bit int. It is refused, not cut
    // or clamped.
    EXPECT_EQ(store.ReadInt("Huge", number), TReadStatus::Unreadable);
    // A blank between the type prefix and the digits is accepted.
    EXPECT_EQ(store.ReadInt("Spaced", number), TReadStatus::Ok);
    EXPECT_EQ(number, 12);
    // Three digits leave half a byte over.
    EXPECT_EQ(store.ReadBinary("OddHex", bytes), TReadStatus::Unreadable);
    EXPECT_EQ(store.ReadBinary("BadHex", bytes), TReadStatus::Unreadable);
    // In Qt's INI format an unquoted comma splits a value into a list, which is not a single text.
    EXPECT_EQ(store.ReadText("List", text), TReadStatus::Unreadable);
    // A value without a type is text, as a person writes it.
    EXPECT_EQ(store.ReadInt("PlainNumber", number), TReadStatus::Unreadable);
    EXPECT_EQ(store.ReadText("Plain", text), TReadStatus::Ok);
    EXPECT_EQ(text, "hello");
    // An entry with nothing after the equals sign exists and holds an empty text. It is not
    // Missing.
    EXPECT_EQ(store.ReadText("Blank", text), TReadStatus::Ok);
    EXPECT_EQ(text, "");
    EXPECT_EQ(store.SubKey("MRUList")->ReadText("MRU1", text), TReadStatus::Ok);
    EXPECT_EQ(text, "/plain/path.vsf");
}

TEST_F(SettingsStore, ValueNamesKeepBlanksApostrophesAndSeparators)
{
    vx::TSettingsStore store("Software\\Halvex\\Veltrix");
    // "a/b" and "a\b" must stay two different names, and "%2F" must come back as these three
    // characters, not as a slash.
    const std::vector<std::string> names = {"Don't Connection Help", "a/b", "a\\b", "100%", "%2F", "Zek_AutoStart"};
    for (const auto& name : names)
        store.WriteInt(name, 1);
    store.SubKey("MRUList")->WriteText("MRU1", "x");
    store.SubKey("MRUList")->WriteText("MRU2", "y");

    auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    // Names are compared sorted because their order is not part of the contract. MRU1 and MRU2
    // must not appear here, as they belong to the sub-key.
    EXPECT_EQ(sorted(store.ValueNames()), sorted(names));
    EXPECT_EQ(sorted(store.SubKey("MRUList")->ValueNames()), (std::vector<std::string>{"MRU1", "MRU2"}));
    for (const auto& name : names)
        EXPECT_TRUE(store.ValueExists(name)) << name;
    // The slash in "a/b" is part of the name, so no value "a" comes into being.
    EXPECT_FALSE(store.ValueExists("a"));
}

TEST_F(SettingsStore, FlushReportsAFileThatCannotBeWritten)
{
    // A plain file takes the folder's name, so Halvex/Veltrix.conf cannot be created. WriteInt
    // returns no status, and the failure shows at Flush.
    std::ofstream(FConfig / "Halvex") << "a file where the folder belongs";
    vx::TSettingsStore store("Software\\Halvex\\Veltrix");
    store.WriteInt("ComPort", 1);
    EXPECT_FALSE(store.Flush());
}

TEST(BinarySetting, DecodesOnlyWellFormedText)
{
    // The prefix must match exactly, in lower case, while digits may have either case. "-1" and
    // "0x" have the right length for one byte, so they are refused for their characters alone.
    const struct {
        const char* Stored;
        bool Ok;
        std::vector<std::uint8_t> Value;
    } cases[] = {
        {"hex:", true, {}},
        {"hex:00ff", true, {0x00, 0xFF}},
        {"hex:ABcd09", true, {0xAB, 0xCD, 0x09}},
        {"", false, {}},
        {"hex", false, {}},
        {"HEX:00", false, {}},
        {" hex:00", false, {}},
        {"hex:00 ", false, {}},
        {"hex:0", false, {}},
        {"hex:0g", false, {}},
        {"hex:-1", false, {}},
        {"hex:0x", false, {}},
        {"int:5", false, {}},
    };
    for (const auto& c : cases) {
        // A failed decode must leave the 0x55 in place, while "hex:" succeeds and must replace it
        // with an empty vector.
        std::vector<std::uint8_t> value{0x55};
        EXPECT_EQ(vx::DecodeBinarySetting(c.Stored, value), c.Ok) << '"' << c.Stored << '"';
        EXPECT_EQ(value, c.Ok ? c.Value : std::vector<std::uint8_t>{0x55}) << '"' << c.Stored << '"';
    }
    EXPECT_EQ(vx::EncodeBinarySetting({0x00, 0xAB, 0xFF}), "hex:00abff");
    std::vector<std::uint8_t> decoded;
    // The NUL makes the digit count even, so the length check alone would let this text pass.
    EXPECT_FALSE(vx::DecodeBinarySetting(std::string("hex:0") + '\0', decoded)); // a NUL is no digit
}

} // namespace
