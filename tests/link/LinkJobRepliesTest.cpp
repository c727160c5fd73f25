// The records the module, program and scope jobs share with the feature windows, and the
// pure readers of the jobs' replies, fed with byte strings.
#include "link/EthernetSetupBlock.h"
#include "link/ModuleReplies.h"
#include "link/ProgramReplies.h"
#include "link/SampleSetup.h"
#include "link/ScopeReplies.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace vx;

namespace {

using TBytes = std::vector<std::uint8_t>;

// A reply frame: header three times, each value as a pair, then the end sync.
TBytes Frame(std::uint8_t header, const std::vector<int>& values, bool endSync = true)
{
    // The header bytes carry no complement; the values do. 0x60, for example, goes out as 0x60,
    // 0x9F. Just the low byte of a value is sent, so callers must split wider values themselves.
    // With endSync false the bytes simply stop after the last pair, which lets a test make the
    // reader run dry.
    TBytes bytes{header, header, header};
    for (int v : values) {
        bytes.push_back(static_cast<std::uint8_t>(v));
        bytes.push_back(static_cast<std::uint8_t>(255 - (v & 0xFF)));
    }
    if (endSync) {
        bytes.push_back(0xAA);
        bytes.push_back(0xAA);
    }
    return bytes;
}

// Mismatch stands for a thrown vx::Exception, Reply for a thrown int and Port for a TSerErr.
enum class TFailure { None, Mismatch, Reply, Port };

// A type outside these three is not caught here and fails the calling test.
TFailure FailureOf(const std::function<void()>& read)
{
    try {
        read();
    } catch (const Exception&) {
        return TFailure::Mismatch;
    } catch (const TSerErr&) {
        return TFailure::Port;
    } catch (int) {
        return TFailure::Reply;
    }
    return TFailure::None;
}

// Runs read over the bytes with a reader of its own.
template <class F>
auto Over(const TBytes& bytes, F read)
{
    // Source and reader live just for this call, so read has to return its result by value and
    // must not keep a reference to the reader.
    TSpanReplyBytes source(bytes.data(), bytes.size());
    TReplyReader reader(source);
    return read(reader);
}

// Consecutive values: Count(10, 6) gives 10 to 15.
std::vector<int> Count(int from, int n)
{
    std::vector<int> v;
    for (int i = 0; i < n; ++i)
        v.push_back(from + i);
    return v;
}

} // namespace

TEST(EthernetSetupBlock, RegistersLandAtTheirOffsetsMostSignificantFirst)
{
    EthernetSetupBlock block;
    block.SetRegister(1, 0x8A1B);
    block.Set32(EthernetSetupBlock::IpAddress, EthernetSetupBlock::DottedAddress(192, 168, 1, 20));
    block.Set32(EthernetSetupBlock::SerialNumber, 0x01020304);
    EXPECT_EQ(sizeof block.Bytes, 148u);
    // Register 1 sits at offset 0, so register n starts at 4 * (n - 1): register 3 at byte 8,
    // register 32 at byte 124.
    EXPECT_EQ((TBytes{block.Bytes.begin(), block.Bytes.begin() + 4}), (TBytes{0, 0, 0x8A, 0x1B}));
    EXPECT_EQ((TBytes{block.Bytes.begin() + 8, block.Bytes.begin() + 12}), (TBytes{192, 168, 1, 20}));
    EXPECT_EQ(block.Bytes[124], 0x01);
    EXPECT_EQ(block.Bytes[127], 0x04);
    // Register 1 is the whole 32-bit value: a first MAC byte of 0x80 or more stays positive.
    EXPECT_EQ(block.Register(1), 0x8A1B);
    // 192, 168, 1, 20 are the bytes C0 A8 01 14. The top bit is set, so the signed register value
    // is negative and the expected constant needs the cast.
    EXPECT_EQ(block.Register(3), static_cast<std::int32_t>(0xC0A80114));
    EXPECT_EQ(block.Register(32), 0x01020304);
    EXPECT_EQ(block.RegisterOffset(32), EthernetSetupBlock::SerialNumber);
    // Offset 92 is that of register 24, as 4 * 23 = 92.
    EXPECT_EQ(block.CyclicOutputOffset(0), 92u);
}

TEST(SampleSetup, RefusesUnknownKindsAndIndicesFromStoredData)
{
    struct TCase {
        const char* Name;
        std::function<void(SSampleSetup&)> Change;
        bool Accepted;
    };
    const std::vector<TCase> cases = {
        {"plain manual trigger", [](SSampleSetup&) {}, true},
        {"bit item 9", [](SSampleSetup& s) { s.TriggerKind = tkBit; s.BitIndex = 9; }, true},
        {"bit item 10", [](SSampleSetup& s) { s.TriggerKind = tkBit; s.BitIndex = 10; }, false},
        {"bit item -1", [](SSampleSetup& s) { s.TriggerKind = tkBit; s.BitIndex = -1; }, false},
        {"bit item ignored for another kind", [](SSampleSetup& s) { s.BitIndex = 99; }, true},
        {"trigger kind 5", [](SSampleSetup& s) { s.TriggerKind = 5; }, false},
        {"trigger kind -1", [](SSampleSetup& s) { s.TriggerKind = -1; }, false},
        {"compare register 300", [](SSampleSetup& s) { s.TriggerKind = tkRegister; s.TriggerRegister = 300; }, false},
        {"channel register 256", [](SSampleSetup& s) { s.Channels[1].Register[0] = 256; }, false},
        {"pre-trigger above the count", [](SSampleSetup& s) { s.PreTriggerSamples = 11; }, false},
    };
    for (const auto& c : cases) {
        // Each case starts from the same accepted setup and changes it in one respect, so a
        // refusal can be put down to that change. The sample count of 10 is what makes 11
        // pre-trigger samples too many.
        SSampleSetup setup = SSampleSetup::Empty();
        setup.TriggerKind = tkManual;
        setup.SampleCount[0] = 10;
        for (auto& channel : setup.Channels)
            channel.Register[0] = -1;
        c.Change(setup);
        EXPECT_EQ(SampleSetupFault(setup, 0).empty(), c.Accepted) << c.Name;
    }
    // The second argument has its own range: 126 is still accepted, while 127 and -1 are refused
    // although the setup itself is unchanged.
    SSampleSetup highest = SSampleSetup::Empty();
    highest.TriggerKind = tkManual;
    EXPECT_TRUE(SampleSetupFault(highest, 126).empty());
    EXPECT_FALSE(SampleSetupFault(highest, 127).empty());
    EXPECT_FALSE(SampleSetupFault(highest, -1).empty());
}

TEST(ScopeBlock, TagBitsGoFromChannelZeroInBitsSevenAndSixDown)
{
    // 0x60: channel 0 an 8-bit difference, channel 1 a 16-bit one, channels 2 and 3 unchanged.
    const TBytes reply = Frame('S', {0, 0x60, 0xFE, 0x34, 0x12, 0x09, 0x03, 0x00, 5});
    // The first pair is the status 0, then each row opens with its tag byte. 0x60 is 01 10 00 00
    // in bit pairs: 01 takes one byte (0xFE, -2), 10 takes two, low byte first (0x1234), and 00
    // takes none.
    const auto rows = Over(reply, [](TReplyReader& r) { return ReadScopeBlock(r, 2); });
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (TScopeSampleRow{-2, 0x1234, 0, 0}));
    // 0x09: channel 2 a 16-bit difference, channel 3 an 8-bit one.
    EXPECT_EQ(rows[1], (TScopeSampleRow{-2, 0x1234, 3, 5}));
}

TEST(ScopeBlock, AccumulatorsWrapAtSixteenBitsAndStartAtZeroInEveryBlock)
{
    // 32767 as a 16-bit difference, then +1 as an 8-bit one.
    const TBytes reply = Frame('S', {0, 0x80, 0xFF, 0x7F, 0x40, 1});
    const auto rows = Over(reply, [](TReplyReader& r) { return ReadScopeBlock(r, 2); });
    EXPECT_EQ(rows[0][0], 32767);
    // 32767 + 1 wraps to -32768 instead of growing to 32768.
    EXPECT_EQ(rows[1][0], -32768);
    // Had the sum been carried over from the block before, this would give -32763.
    const auto next = Over(Frame('S', {0, 0x40, 5}), [](TReplyReader& r) { return ReadScopeBlock(r, 1); });
    EXPECT_EQ(next[0][0], 5);
}

TEST(ScopeBlock, FailuresOfTheReply)
{
    // A status other than 0 is thrown as an int, before rows matter.
    EXPECT_EQ(FailureOf([] { Over(Frame('S', {1, 0}), [](TReplyReader& r) { return ReadScopeBlock(r, 1); }); }),
              TFailure::Reply);
    // One row is asked for, so the second 0x40 stands where the end sync is expected.
    EXPECT_EQ(FailureOf([] { Over(Frame('S', {0, 0x40, 1, 0x40}), [](TReplyReader& r) { return ReadScopeBlock(r, 1); }); }),
              TFailure::Mismatch);
    // The row is complete, but the bytes run out at the end sync, and that counts as a port
    // failure rather than a mismatch.
    EXPECT_EQ(FailureOf([] { Over(Frame('S', {0, 0x40}, false), [](TReplyReader& r) { return ReadScopeBlock(r, 1); }); }),
              TFailure::Port);
}

TEST(ScopeSample, WidensSixteenBitSamplesOfAThirtyTwoBitRegister)
{
    TScopeChannelState state;
    state.Relative = true;
    const std::int32_t start = 0x0001F000;
    // The state holds the 32-bit start value in two halves: Hi is 0x10000 and Lo is 0xF000, kept
    // unsigned as 61440.
    state.Hi = static_cast<std::int32_t>(start & 0xFFFF0000);
    state.Lo = start & 0xFFFF;
    long long estimate = 0;
    std::array<std::uint8_t, ScopeSampleBytesMax> bytes{};
    bytes[0] = 0x01;
    bytes[1] = 0xF0;
    // With length 8 a channel has two bytes, low byte first, so 01 F0 is 0xF001. It lies one above
    // the start, and the upper half stays 0x10000.
    const std::int32_t first = ScopeSampleValue(8, bytes, 0, 0, state, estimate);
    EXPECT_EQ(first, 0x1F001);
    bytes[0] = 0xFF;
    bytes[1] = 0x0F;
    // 0x0FFF is smaller than 0xF001 as an unsigned number, yet the short way round is 8190
    // upwards. The result is therefore 0x20FFF, with the upper half carried on by one.
    const std::int32_t second = ScopeSampleValue(8, bytes, 0, 0, state, estimate);
    EXPECT_EQ(second - first, 8190);
    EXPECT_EQ(estimate, 4 + 2);  // 61440 to -4095 costs 4 bytes, -4095 to 4095 two
}

TEST(ScopeSample, LengthsOtherThanEightAndSixteenKeepTheSample)
{
    TScopeChannelState state;
    long long estimate = 0;
    std::array<std::uint8_t, ScopeSampleBytesMax> bytes{};
    // With length 16 a channel has four bytes, so channel 3 begins at 3 * 4 = 12.
    bytes[12] = 0x78;
    bytes[13] = 0x56;
    bytes[14] = 0x34;
    bytes[15] = 0x12;
    EXPECT_EQ(ScopeSampleValue(16, bytes, 3, 0, state, estimate), 0x12345678);
    // Length 5 matches neither layout, so the value passed as the fourth argument, 77, comes back
    // and the bytes are not used.
    EXPECT_EQ(ScopeSampleValue(5, bytes, 3, 77, state, estimate), 77);
}

TEST(ScopeSample, ALengthAbove100IsTheReplyFailure)
{
    std::array<std::uint8_t, ScopeSampleBytesMax> bytes{};
    std::vector<int> values{0, 120};
    // All 120 announced bytes are really present, so the failure comes from the length and not
    // from a reply that ends early.
    values.resize(2 + 120, 0);
    EXPECT_EQ(FailureOf([&] { Over(Frame('S', values), [&](TReplyReader& r) { return ReadScopeSample(r, bytes); }); }),
              TFailure::Reply);
    std::vector<int> hundred{0, 100};
    hundred.resize(2 + 100, 9);
    // 100 is the largest length accepted; byte 99 shows that the last one was stored too.
    EXPECT_EQ(Over(Frame('S', hundred), [&](TReplyReader& r) { return ReadScopeSample(r, bytes); }), 100);
    EXPECT_EQ(bytes[99], 9);
}

TEST(ModuleReplies, ProfibusStatusTakesFifteenBytesAndRefusesSixteen)
{
    std::array<std::uint8_t, ProfibusStatusMax> status{};
    // Builds status 0, the length n and then the data 1 to n, so the last stored byte equals the
    // length.
    auto values = [](int n) {
        std::vector<int> v{0, n};
        for (int i = 0; i < n; ++i)
            v.push_back(i + 1);
        return v;
    };
    // The room passed is 15, and a reply of exactly that length is still taken whole.
    EXPECT_EQ(Over(Frame(0x40, values(15)), [&](TReplyReader& r) { return ReadBoundedReply(r, 0x40, status.data(), 15); }), 15);
    EXPECT_EQ(status[14], 15);
    EXPECT_EQ(FailureOf([&] { Over(Frame(0x40, values(16)), [&](TReplyReader& r) { return ReadBoundedReply(r, 0x40, status.data(), 15); }); }),
              TFailure::Reply);
}

TEST(ModuleReplies, ALengthAboveTheRoomStoresTheRoomAndFailsAtTheEndSync)
{
    std::array<std::uint8_t, 4> room{};
    std::vector<int> values{0, 6};
    for (int v : Count(10, 6))
        values.push_back(v);
    // Of the six data bytes 10 to 15 the first four fill the room. The reader then looks for the
    // end sync and meets the pair of 14, hence a mismatch. Unlike ReadBoundedReply, the data has
    // already been written when this fails.
    EXPECT_EQ(FailureOf([&] { Over(Frame('_', values), [&](TReplyReader& r) { return ReadLengthReply(r, '_', room.data(), 4); }); }),
              TFailure::Mismatch);
    EXPECT_EQ(room, (std::array<std::uint8_t, 4>{10, 11, 12, 13}));
}

TEST(ModuleReplies, ModuleRegisterReadCarriesTheIpPairOnlyOverIp)
{
    // The value comes most significant byte first after the status and the length 4. The IP form
    // has one more pair ahead of the length.
    const TBytes com = Frame(0x84, {0, 4, 0x12, 0x34, 0x56, 0x78});
    const TBytes ip = Frame(0x84, {0, 0, 4, 0x12, 0x34, 0x56, 0x78});
    EXPECT_EQ(Over(com, [](TReplyReader& r) { return ReadModuleRegisterReply(r, false); }), 0x12345678u);
    EXPECT_EQ(Over(ip, [](TReplyReader& r) { return ReadModuleRegisterReply(r, true); }), 0x12345678u);
    // Reading a frame in the wrong mode shifts everything by one pair, so another byte stands in
    // place of the length 4 and both directions are refused.
    EXPECT_EQ(FailureOf([&] { Over(ip, [](TReplyReader& r) { return ReadModuleRegisterReply(r, false); }); }), TFailure::Mismatch);
    EXPECT_EQ(FailureOf([&] { Over(com, [](TReplyReader& r) { return ReadModuleRegisterReply(r, true); }); }), TFailure::Mismatch);
}

TEST(ModuleReplies, ModuleStatusTellsBusyFromAnAnswer)
{
    std::array<std::uint8_t, 100> info{};
    int length = -1;
    // Three bare 0x22 bytes, without pairs or end sync, mean busy. The result is false and length
    // keeps its earlier value, here -1.
    EXPECT_FALSE(Over(TBytes{0x22, 0x22, 0x22}, [&](TReplyReader& r) { return ReadModuleStatusAnswer(r, info.data(), 100, length); }));
    EXPECT_EQ(length, -1);
    EXPECT_TRUE(Over(Frame('_', {0, 2, 52, 1}), [&](TReplyReader& r) { return ReadModuleStatusAnswer(r, info.data(), 100, length); }));
    EXPECT_EQ(length, 2);
    EXPECT_EQ(info[0], 52);
    // The third byte breaks the repetition, so this is neither the busy sign nor an answer.
    EXPECT_EQ(FailureOf([&] { Over(TBytes{0x22, 0x22, 0x23}, [&](TReplyReader& r) { return ReadModuleStatusAnswer(r, info.data(), 100, length); }); }),
              TFailure::Mismatch);
}

TEST(ModuleReplies, EthernetTextIsBoundedByTheRecordAndBelowThirty)
{
    // The value occupies bytes 3 to 6, least significant first, byte 7 is the text length and the
    // text starts at byte 8. The length claims 200, but three characters are left in the record,
    // so the text ends there.
    TBytes record{0, 0, 0, 0x78, 0x56, 0x34, 0x12, 200, 'a', 'b', 'c'};
    auto text = ParseEthernetText(record.data(), record.size());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Value, 0x12345678u);
    EXPECT_EQ(text->Text, "abc");
    record[7] = 2;
    EXPECT_EQ(ParseEthernetText(record.data(), record.size())->Text, "ab");
    TBytes longRecord(8 + 40, 'x');
    longRecord[7] = 40;
    // All 40 characters are present, yet the text is cut to 29.
    EXPECT_EQ(ParseEthernetText(longRecord.data(), longRecord.size())->Text.size(), 29u);
    // Seven bytes end before the length byte, so there is no result at all rather than an empty
    // text.
    EXPECT_FALSE(ParseEthernetText(record.data(), 7));
}

TEST(ProgramReplies, ReplyIsZeroFilledAndSixtyFourBytesAtMost)
{
    // After the status 0 and the length 3 come the bytes 12, 5 and 6; the first is the state.
    const auto reply = Over(Frame('a', {0, 3, 12, 5, 6}), [](TReplyReader& r) { return ReadProgramReply(r, 'a'); });
    EXPECT_EQ(reply.State(), 12);
    EXPECT_EQ(reply.Bytes[2], 6);
    // Byte 3 lies past the announced length and reads as 0, so callers can look at later bytes
    // without checking the length.
    EXPECT_EQ(reply.Bytes[3], 0);
    std::vector<int> long65{0, 65};
    long65.resize(2 + 65, 1);
    // A length of 65 is a mismatch, whereas the non-zero status 4 in the next check is thrown as
    // an int.
    EXPECT_EQ(FailureOf([&] { Over(Frame('a', long65), [](TReplyReader& r) { return ReadProgramReply(r, 'a'); }); }), TFailure::Mismatch);
    EXPECT_EQ(FailureOf([] { Over(Frame(0x91, {4, 0}), [](TReplyReader& r) { return ReadProgramReply(r, 0x91); }); }), TFailure::Reply);
}

TEST(ProgramReplies, MemoryReadRefusesAnyLengthButTheOneAskedFor)
{
    std::array<std::uint8_t, 4> dest{};
    std::vector<int> three{0, 3, 7, 8, 9};
    EXPECT_EQ(Over(Frame('c', three), [&](TReplyReader& r) { return ReadProgramMemoryReply(r, 'c', dest.data(), 3); }), 3);
    // The destination is one byte larger than the request, and its last 0 shows that nothing was
    // written past the three bytes.
    EXPECT_EQ(dest, (std::array<std::uint8_t, 4>{7, 8, 9, 0}));
    dest = {};
    std::vector<int> five{0, 5, 1, 2, 3, 4, 5};
    EXPECT_EQ(FailureOf([&] { Over(Frame('c', five), [&](TReplyReader& r) { return ReadProgramMemoryReply(r, 'c', dest.data(), 3); }); }),
              TFailure::Reply);
    // The length is checked before storing, so a refused reply leaves the destination as it was.
    EXPECT_EQ(dest, (std::array<std::uint8_t, 4>{}));
    // A short reply would leave zeros in the program.
    std::vector<int> two{0, 2, 1, 2};
    EXPECT_EQ(FailureOf([&] { Over(Frame('c', two), [&](TReplyReader& r) { return ReadProgramMemoryReply(r, 'c', dest.data(), 3); }); }),
              TFailure::Reply);
}
