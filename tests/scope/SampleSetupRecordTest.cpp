// The sample setup record: its defaults byte for byte, the per-family constants, and the
// stored value with its conversion, its mends and its way through the settings file.
#include "SharedSampleSetup.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "platform/qt/SettingsStore.h"
#include "scope/SampleSetupDefaults.h"
#include "scope/SampleSetupStore.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace vx;
using namespace vxtest;

namespace {

using TBytes = std::vector<std::uint8_t>;

// Copies the record as it lies in memory, reserved bytes included, so comparing two results also
// finds differences in fields that no test names.
TBytes BytesOf(const SSampleSetup& s)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(&s);
    return TBytes(p, p + sizeof s);
}

// Writes the lowest byte first, as the stored record has it: 3552 becomes E0 0D 00 00. The value
// is made unsigned before the shift, so -1 gives four bytes FF.
void PutInt(TBytes& bytes, std::size_t offset, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}

// The range is not checked, so offset + n must not go past the end of the bytes.
TBytes At(const TBytes& bytes, std::size_t offset, std::size_t n)
{
    return TBytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset), bytes.begin() + static_cast<std::ptrdiff_t>(offset + n));
}

// The channels follow the 8 bytes of size and version, 736 bytes each. Channel 3 starts at 2216,
// and the four end at 2952, where the next fields begin.
constexpr std::size_t ChannelOffset(int c) { return 8 + 736 * static_cast<std::size_t>(c); }

// The families of each default group, as the record's users name them.
const std::vector<int> BigServoFamilies = {6, 14, 22, 38, 46, 54, 70, 78, 86, 94, 102, 110, 118, 126};

} // namespace

TEST(SampleSetupDefaults, AreTheStoredBytesOfAFreshInstallation)
{
    const TBytes bytes = BytesOf(DefaultSampleSetup());
    ASSERT_EQ(bytes.size(), 3552u);
    // The record opens with its own size, 0x0DE0 = 3552, followed by version 0x13 = 19.
    EXPECT_EQ(At(bytes, 0, 8), (TBytes{0xE0, 0x0D, 0, 0, 0x13, 0, 0, 0}));
    EXPECT_EQ(At(bytes, 2952, 4), (TBytes{0x01, 0, 0, 0}));
    EXPECT_EQ(At(bytes, 3500, 4), (TBytes{0x10, 0x27, 0, 0}));
    EXPECT_EQ(At(bytes, 3504, 4), (TBytes{0x40, 0x4B, 0x4C, 0}));
    EXPECT_EQ(At(bytes, 2976, 4), (TBytes{0x80, 0x03, 0, 0}));
    EXPECT_EQ(At(bytes, 2980, 4), (TBytes{0xC4, 0x09, 0, 0}));
    // The counts start at 2976 with four bytes for each family, so 3000 is the count of family 6:
    // 0x0200 = 512.
    EXPECT_EQ(At(bytes, 3000, 4), (TBytes{0x00, 0x02, 0, 0}));
    EXPECT_EQ(At(bytes, 728, 4), (TBytes{0x00, 0x00, 0xFF, 0x00}));

    // Every byte, built from the offsets alone.
    TBytes expected(3552, 0);
    // The buffer starts as zeros and only the known defaults are written over it. A byte that is
    // not set here must therefore be zero in the record too.
    PutInt(expected, 0, 3552);
    PutInt(expected, 4, 19);
    PutInt(expected, 2952, 1);
    PutInt(expected, 3500, 10000);
    PutInt(expected, 3504, 5000000);
    const std::int32_t colours[4] = {0xFF0000, 0x008000, 0x000000, 0x800080};
    struct TGroup {
        std::vector<int> Families;
        std::int32_t Registers[4];
        std::int32_t Count;
    };
    // A register of -1 means none and is stored as such. Families outside these groups keep 0 for
    // their registers and their count.
    const TGroup groups[] = {
        {{0}, {12, 20, 121, -1}, 896},
        {BigServoFamilies, {12, 20, 169, -1}, 512},
        {{1, 17}, {12, -1, -1, -1}, 2500},
    };
    for (int c = 0; c < 4; ++c)
        PutInt(expected, ChannelOffset(c) + 720, colours[c]);
    for (const TGroup& group : groups)
        for (int f : group.Families) {
            // A channel begins with its registers, four bytes for each family. Channel 2 of family
            // 14 is at 8 + 2 * 736 + 4 * 14 = 1536 and holds 169.
            for (int c = 0; c < 4; ++c)
                PutInt(expected, ChannelOffset(c) + 4 * static_cast<std::size_t>(f), group.Registers[c]);
            PutInt(expected, 2976 + 4 * static_cast<std::size_t>(f), group.Count);
        }
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(bytes[i], expected[i]) << "byte " << i;
}

TEST(SampleSetupDefaults, FamilyConstantsSetPeriodAndMaximumAndKeepThemForOtherFamilies)
{
    struct TCase {
        int Family;
        double Period;
        int Maximum;
        int Step;
    };
    const TCase cases[] = {
        {0, 0.00192, 896, 56}, {6, 1.0 / 770, 512, 64}, {54, 1.0 / 770, 512, 64},
        {70, 1.0 / 770, 512, 64}, {126, 1.0 / 770, 512, 64}, {1, 0.001, 2500, 78}, {17, 0.001, 2500, 78},
    };
    for (const TCase& c : cases) {
        const auto constants = SampleFamilyConstants(c.Family);
        ASSERT_TRUE(constants) << c.Family;
        EXPECT_DOUBLE_EQ(constants->SamplePeriod, c.Period) << c.Family;
        EXPECT_EQ(constants->MaxSampleCount, c.Maximum) << c.Family;
        EXPECT_EQ(constants->CountStep, c.Step) << c.Family;
        SSampleSetup s = DefaultSampleSetup();
        ApplySampleFamilyConstants(s, c.Family);
        EXPECT_DOUBLE_EQ(s.SamplePeriod, c.Period) << c.Family;
        EXPECT_EQ(s.MaxSampleCount, c.Maximum) << c.Family;
    }
    SSampleSetup s = DefaultSampleSetup();
    ApplySampleFamilyConstants(s, 0);
    EXPECT_EQ(At(BytesOf(s), 3484, 4), (TBytes{0x80, 0x03, 0, 0}));
    // These families have no constants. Applying them must leave the period and maximum that
    // family 0 set before, and the rest of the record as well.
    for (int other : {2, 5, 62, 127}) {
        EXPECT_FALSE(SampleFamilyConstants(other)) << other;
        SSampleSetup kept = s;
        ApplySampleFamilyConstants(kept, other);
        EXPECT_EQ(BytesOf(kept), BytesOf(s)) << other;
    }
}

TEST(SampleSetupStore, Version18MovesTheOldServoCodesToTheCurrentOnes)
{
    // Each old code moves up by four, so 2 becomes 6 and 50 becomes 54.
    for (int old : {2, 10, 18, 34, 42, 50}) {
        SSampleSetup stored = DefaultSampleSetup();
        stored.Version = 18;
        stored.Channels[1].Register[old] = 77;
        stored.Channels[3].Register[old] = 5;
        stored.SampleCount[old] = 300;
        // A mark in the reserved bytes shows that the conversion carries them over.
        stored.Reserved3545[0] = 0x42;
        const TBytes bytes = BytesOf(stored);
        SSampleSetup loaded = DefaultSampleSetup();
        ASSERT_TRUE(LoadSampleSetupBytes(loaded, bytes.data(), bytes.size())) << old;
        EXPECT_EQ(loaded.Version, 19);
        EXPECT_EQ(loaded.Channels[1].Register[old + 4], 77) << old;
        EXPECT_EQ(loaded.Channels[3].Register[old + 4], 5) << old;
        EXPECT_EQ(loaded.SampleCount[old + 4], 300) << old;
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(loaded.Channels[c].Register[old], 0) << old << " channel " << c;
        EXPECT_EQ(loaded.SampleCount[old], 0) << old;
        // Every old code moves, the unused ones with their zeros; everything else stays.
        SSampleSetup expected = stored;
        expected.Version = 19;
        // No new code is also an old one, so the moves cannot overwrite each other's source. An
        // unused old code still replaces its target: with only code 2 filled, the zeros of code 10
        // take the place of the default registers 12, 20 and 169 of family 14.
        for (int code : {2, 10, 18, 34, 42, 50}) {
            for (int c = 0; c < 4; ++c) {
                expected.Channels[c].Register[code + 4] = stored.Channels[c].Register[code];
                expected.Channels[c].Register[code] = 0;
            }
            expected.SampleCount[code + 4] = stored.SampleCount[code];
            expected.SampleCount[code] = 0;
        }
        const TBytes got = BytesOf(loaded), want = BytesOf(expected);
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], want[i]) << old << " byte " << i;
    }
}

TEST(SampleSetupStore, OtherVersionsAndSizesAreTakenAsTheyAreOrIgnored)
{
    // Version 17, a stored size that is wrong, reserved bytes: taken byte for byte.
    SSampleSetup stored = SharedSampleSetup();
    stored.Version = 17;
    // The size field inside the record is not checked. Only the number of bytes handed over
    // decides whether the record is taken.
    stored.Size = 1234;
    const TBytes bytes = BytesOf(stored);
    SSampleSetup loaded = DefaultSampleSetup();
    ASSERT_TRUE(LoadSampleSetupBytes(loaded, bytes.data(), bytes.size()));
    EXPECT_EQ(BytesOf(loaded), bytes);

    // One byte too few or too many is enough to refuse the value. For size 0 the vector's data
    // pointer may be null, so it must not be read.
    for (std::size_t size : {std::size_t{0}, std::size_t{3551}, std::size_t{3553}}) {
        TBytes other(size, 0x33);
        SSampleSetup kept = DefaultSampleSetup();
        EXPECT_FALSE(LoadSampleSetupBytes(kept, other.data(), other.size())) << size;
        EXPECT_EQ(BytesOf(kept), BytesOf(DefaultSampleSetup())) << size;
    }
}

TEST(SampleSetupStore, AStoredRecordIsMendedWhereTheDialogCouldNotShowIt)
{
    SSampleSetup stored = SharedSampleSetup();
    // The three numbers lie just outside or well outside what the dialog offers: kinds 0 to 4, bit
    // items 0 to 9 and operators 0 to 3.
    stored.TriggerKind = 5;
    stored.BitIndex = 12;
    stored.CompareOperator = 7;
    // The text fills its field with no terminator. Loading sets the last byte to zero, so 99
    // characters remain and reading the text stops inside the field.
    std::memset(stored.Channels[2].Unit, 'a', sizeof stored.Channels[2].Unit);
    std::memset(stored.Channels[3].Name, 'b', sizeof stored.Channels[3].Name);
    const TBytes bytes = BytesOf(stored);
    SSampleSetup loaded = DefaultSampleSetup();
    ASSERT_TRUE(LoadSampleSetupBytes(loaded, bytes.data(), bytes.size()));
    EXPECT_EQ(loaded.TriggerKind, tkForwardBackward);
    EXPECT_EQ(loaded.BitIndex, 0);
    EXPECT_EQ(loaded.CompareOperator, 0);
    EXPECT_EQ(std::string(loaded.Channels[2].Unit), std::string(99, 'a'));
    EXPECT_EQ(std::string(loaded.Channels[3].Name), std::string(99, 'b'));
    EXPECT_TRUE(SampleSetupFault(loaded, 0).empty()) << SampleSetupFault(loaded, 0);
    // Nothing else changed.
    SSampleSetup expected = stored;
    expected.TriggerKind = tkForwardBackward;
    expected.BitIndex = 0;
    expected.CompareOperator = 0;
    expected.Channels[2].Unit[99] = '\0';
    expected.Channels[3].Name[99] = '\0';
    EXPECT_EQ(BytesOf(loaded), BytesOf(expected));

    struct TCase {
        std::int32_t Kind, Bit, Operator;
        std::int32_t WantKind, WantBit, WantOperator;
    };
    // The highest allowed values, 4, 9 and 3, pass unchanged. -1 and values above the range fall
    // back to kind 1, bit item 0 and operator 0.
    const TCase edges[] = {
        {0, 0, 0, 0, 0, 0}, {4, 9, 3, 4, 9, 3}, {-1, -1, -1, 1, 0, 0}, {6, 10, 4, 1, 0, 0},
    };
    for (const TCase& c : edges) {
        SSampleSetup s = DefaultSampleSetup();
        s.TriggerKind = c.Kind;
        s.BitIndex = c.Bit;
        s.CompareOperator = c.Operator;
        // The bytes are copied out first because the same record is then the target of the load.
        const TBytes b = BytesOf(s);
        ASSERT_TRUE(LoadSampleSetupBytes(s, b.data(), b.size()));
        EXPECT_EQ(s.TriggerKind, c.WantKind) << c.Kind;
        EXPECT_EQ(s.BitIndex, c.WantBit) << c.Bit;
        EXPECT_EQ(s.CompareOperator, c.WantOperator) << c.Operator;
    }
}

class SampleSetupSettings : public ::testing::Test {
protected:
    // The directory is declared before the variable that takes its path, so it exists first and is
    // destroyed last.
    TTempDir FConfig;
    TScopedEnv FXdg{"XDG_CONFIG_HOME", FConfig.Str()};

    // Runs the peer program and waits for it. The child inherits XDG_CONFIG_HOME and so works on
    // the same settings file. Its error output is merged into the normal output, so a failure
    // message shows both.
    void RunPeer(const char* mode)
    {
        QProcess peer;
        peer.setProcessChannelMode(QProcess::MergedChannels);
        peer.start(VX_SAMPLE_SETUP_PEER, {mode});
        ASSERT_TRUE(peer.waitForFinished(60000));
        EXPECT_EQ(peer.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(peer.exitCode(), 0) << peer.readAll().toStdString();
    }
};

TEST_F(SampleSetupSettings, ARecordSavedByOneProcessIsReadBackEqualByAnother)
{
    {
        // The inner block ends the store's life before the peer starts, so the two processes do
        // not have the file open at the same time.
        TSettingsStore store("Software\\Halvex\\Veltrix");
        SaveSampleSetup(store, SharedSampleSetup());
    }
    RunPeer("check");

    {
        TSettingsStore store("Software\\Halvex\\Veltrix");
        // The defaults replace the shared record first. If the peer saved nothing, the load below
        // would find them and fail the comparison.
        SaveSampleSetup(store, DefaultSampleSetup());
    }
    RunPeer("save");
    // Opened only after the peer has finished, so it reads what the peer wrote.
    TSettingsStore store("Software\\Halvex\\Veltrix");
    SSampleSetup loaded = DefaultSampleSetup();
    ASSERT_TRUE(LoadSampleSetup(store, loaded));
    EXPECT_TRUE(SameBytes(loaded, SharedSampleSetup()));
}

TEST_F(SampleSetupSettings, AMissingValueOrOneOfAnotherSizeOrTypeChangesNothing)
{
    TSettingsStore store("Software\\Halvex\\Veltrix");
    // Starts from the shared record and not from the defaults, because the stored bytes are those
    // of the defaults: a load that wrongly took them would show.
    SSampleSetup setup = SharedSampleSetup();
    EXPECT_FALSE(LoadSampleSetup(store, setup));
    EXPECT_TRUE(SameBytes(setup, SharedSampleSetup()));

    const TBytes full = BytesOf(DefaultSampleSetup());
    for (std::size_t size : {std::size_t{3551}, std::size_t{3553}}) {
        TBytes bytes = full;
        bytes.resize(size, 0);
        store.WriteBinary("SampleSetup", bytes);
        EXPECT_FALSE(LoadSampleSetup(store, setup)) << size;
        EXPECT_TRUE(SameBytes(setup, SharedSampleSetup())) << size;
    }
    // The text has exactly the record's length, so it is the type of the value that gets it
    // refused.
    store.WriteText("SampleSetup", std::string(3552, 'x'));
    EXPECT_FALSE(LoadSampleSetup(store, setup));
    store.WriteInt("SampleSetup", 3552);
    EXPECT_FALSE(LoadSampleSetup(store, setup));
    EXPECT_TRUE(SameBytes(setup, SharedSampleSetup()));

    // The same bytes at their right size and type are accepted, which shows that the refusals
    // above came from size and type and not from the content.
    store.WriteBinary("SampleSetup", full);
    EXPECT_TRUE(LoadSampleSetup(store, setup));
    EXPECT_TRUE(SameBytes(setup, DefaultSampleSetup()));
}
