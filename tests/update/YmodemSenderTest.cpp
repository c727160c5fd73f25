// The YMODEM-1K sender: its blocks, its answer rules against a scripted receiver, and whole
// batches to the real receiver rb over a socket pair.
#include "ScriptedYmodemReceiver.h"
#include "SimRbProcess.h"
#include "update/YmodemSender.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace {

using namespace vxtest;
using Bytes = std::vector<std::uint8_t>;
using vx::TYmodemAnswer;
using vx::TYmodemStage;

Bytes SenderPattern(std::size_t size, unsigned seed)
{
    Bytes data(size);
    // i * 7 alone repeats every 256 bytes, so all blocks would look the same; the XOR with i >> 8
    // sets them apart. With seed 5, byte 0 is 5 and byte 1024 is 5 ^ 4 = 1, so swapped blocks fail
    // the comparison.
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<std::uint8_t>((i * 7 + seed) ^ (i >> 8));
    return data;
}

// n must not be larger than the block; the tests take the two CRC bytes with it.
Bytes Tail(const Bytes& block, std::size_t n) { return Bytes(block.end() - static_cast<long>(n), block.end()); }

// A link to the scripted receiver without real time: its answers are there at the next read.
class TScriptedLink : public vx::TYmodemLink {
public:
    explicit TScriptedLink(std::vector<TYmodemReply> script) : Receiver(std::move(script)) {}

    bool Write(const std::uint8_t* data, std::size_t length) override
    {
        // The receiver answers within this call, so its bytes lie in Pending before the sender
        // reads again, and no test spends time waiting.
        const Bytes answer = Receiver.Take(data, length);
        Pending.insert(Pending.end(), answer.begin(), answer.end());
        // One entry per call of Write, taken before the count restarts. The index is the number of
        // the unit only as long as the sender writes each unit in one call.
        PollsBeforeWrite.push_back(SilentPolls);
        SilentPolls = 0;
        return true;
    }
    long Read(std::uint8_t* into, std::size_t max, int waitMs) override
    {
        // A read takes no more than it asked for, and the rest stays for the next one, so a long
        // answer arrives in parts.
        const std::size_t n = std::min(max, Pending.size());
        std::copy(Pending.begin(), Pending.begin() + static_cast<long>(n), into);
        Pending.erase(Pending.begin(), Pending.begin() + static_cast<long>(n));
        // Only an empty read that was willing to wait is a silent poll. A read with a wait of 0
        // leaves the count alone, so emptying the line does not distort the expected numbers.
        if (n == 0 && waitMs > 0)
            ++SilentPolls;
        LargestRead = std::max(LargestRead, max);
        return static_cast<long>(n);
    }
    // False tells the sender to give up, and setting Stop makes every pause answer that way.
    bool Pause(int) override { return !Stop; }
    void Progress(int percent) override { Percentages.push_back(percent); }

    TScriptedYmodemReceiver Receiver;
    // Answer bytes that have not been read yet. A test may also fill this directly, to have bytes
    // on the line that no write has caused.
    Bytes Pending;
    // Silent polls since the last write, and before each write.
    int SilentPolls = 0;
    std::vector<int> PollsBeforeWrite;
    // The largest amount asked for in one read, even when fewer bytes came.
    std::size_t LargestRead = 0;
    bool Stop = false;
    std::vector<int> Percentages;
};

// A link over rb's end of the socket pair, with real waits.
class TFdLink : public vx::TYmodemLink {
public:
    // The descriptor still belongs to the caller: the link does not close it, and it must stay
    // open as long as the link is in use.
    explicit TFdLink(int fd) : FFd(fd) {}

    bool Write(const std::uint8_t* data, std::size_t length) override
    {
        // write may take only a part of the data, so the loop counts what has gone and offers the
        // rest again.
        std::size_t done = 0;
        while (done < length) {
            const ssize_t n = write(FFd, data + done, length - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
                continue;
            }
            // EAGAIN and EINTR are no failure: the loop goes on to the poll below and then tries
            // again. Any other error ends the write.
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            // Waits for room in the socket rather than spinning. After 5 s without room the write
            // fails, so a receiver that stopped reading cannot hang the test.
            pollfd p{FFd, POLLOUT, 0};
            if (poll(&p, 1, 5000) <= 0)
                return false;
        }
        return true;
    }
    long Read(std::uint8_t* into, std::size_t max, int waitMs) override
    {
        // A timeout and a failed poll both come back as 0 bytes, which the sender sees as silence.
        pollfd p{FFd, POLLIN, 0};
        if (poll(&p, 1, waitMs) <= 0)
            return 0;
        const ssize_t n = read(FFd, into, max);
        if (n > 0)
            return n;
        // The receiver ended: nothing more will come.
        return n == 0 || errno == EAGAIN || errno == EINTR ? 0 : -1;
    }
    bool Pause(int ms) override
    {
        // poll without descriptors is a plain sleep in milliseconds. The result is true in every
        // case, so a transfer over this link cannot be stopped by a pause.
        if (ms > 0)
            poll(nullptr, 0, ms);
        return true;
    }
    void Progress(int percent) override { Percentages.push_back(percent); }

    std::vector<int> Percentages;

private:
    int FFd;
};

TEST(YmodemBlocks, HeaderDataAndEndOfBatchBlocksCarryTheirFramingAndCrc)
{
    const Bytes header = vx::YmodemHeaderBlock("dul85.bin", 2048);
    // 133 bytes are three of framing, 128 of payload and two of CRC.
    ASSERT_EQ(header.size(), 133u);
    Bytes expected = {0x01, 0x00, 0xFF};
    const std::string text = "dul85.bin";
    expected.insert(expected.end(), text.begin(), text.end());
    expected.push_back(0);
    for (char c : std::string("2048"))
        expected.push_back(static_cast<std::uint8_t>(c));
    // The payload has to be filled with zeros to its full length before the CRC bytes are added
    // behind it.
    expected.resize(3 + 128, 0);
    expected.push_back(0xF7);
    expected.push_back(0xA2);
    EXPECT_EQ(header, expected);

    // A null pointer is allowed with length 0 and yields a block of filler only. Its 1029 bytes
    // are 3 + 1024 + 2.
    const Bytes fill = vx::YmodemDataBlock(3, nullptr, 0);
    ASSERT_EQ(fill.size(), 1029u);
    EXPECT_EQ(Bytes(fill.begin(), fill.begin() + 3), (Bytes{0x02, 0x03, 0xFC}));
    EXPECT_TRUE(std::all_of(fill.begin() + 3, fill.end() - 2, [](std::uint8_t b) { return b == 0x1A; }));
    EXPECT_EQ(Tail(fill, 2), (Bytes{0xFC, 0x96}));

    const Bytes end = vx::YmodemEndOfBatchBlock();
    ASSERT_EQ(end.size(), 133u);
    EXPECT_EQ(Bytes(end.begin(), end.begin() + 3), (Bytes{0x01, 0x00, 0xFF}));
    // The range runs to the very end, over the two CRC bytes as well, since they are zero for this
    // payload.
    EXPECT_TRUE(std::all_of(end.begin() + 3, end.end(), [](std::uint8_t b) { return b == 0; }));

    // A short block keeps its bytes and is filled; block number 256 wraps to 0.
    const Bytes data = SenderPattern(10, 1);
    const Bytes shortBlock = vx::YmodemDataBlock(256, data.data(), data.size());
    EXPECT_EQ(Bytes(shortBlock.begin(), shortBlock.begin() + 3), (Bytes{0x02, 0x00, 0xFF}));
    // The ten data bytes take positions 3 to 12, so the filler has to begin at position 13.
    EXPECT_EQ(Bytes(shortBlock.begin() + 3, shortBlock.begin() + 13), data);
    EXPECT_EQ(shortBlock[13], 0x1A);

    // A name too long for the block gives way to the size, which stays whole.
    const Bytes longName = vx::YmodemHeaderBlock(std::string(200, 'a'), 123456);
    ASSERT_EQ(longName.size(), 133u);
    const std::string payload(longName.begin() + 3, longName.end() - 2);
    // The size begins behind the first zero byte. If the name had filled the payload without
    // leaving one, find would return npos, npos + 1 would be 0, and the text compared would be
    // "aaaaaa", which fails.
    EXPECT_EQ(payload.substr(payload.find('\0') + 1, 6), "123456");
}

TEST(YmodemAnswers, EachStageTakesOnlyItsOwnAnswers)
{
    // The same bytes are judged differently at each stage. ACK with 'C' is taken after the header
    // and after the EOT, where the receiver may ask for more, but refused after a data block.
    // Repeated ACK bytes count as one acceptance there. Order matters too: after the EOT, 'C'
    // ahead of ACK is refused. No answer to a header is a refusal.
    struct TCase {
        TYmodemStage Stage;
        Bytes Answer;
        TYmodemAnswer Verdict;
    } cases[] = {
        {TYmodemStage::Header, {0x06, 'C'}, TYmodemAnswer::AcceptedAsking},
        {TYmodemStage::Header, {'C', 'C'}, TYmodemAnswer::AcceptedAsking},
        {TYmodemStage::Header, {0x06}, TYmodemAnswer::Accepted},
        {TYmodemStage::Header, {0x06, 'X'}, TYmodemAnswer::Refused},
        {TYmodemStage::Header, {}, TYmodemAnswer::Refused},
        {TYmodemStage::Data, {0x06, 0x06}, TYmodemAnswer::Accepted},
        {TYmodemStage::Data, {0x06, 'C'}, TYmodemAnswer::Refused},
        {TYmodemStage::Data, {0x15}, TYmodemAnswer::Refused},
        {TYmodemStage::Eot, {0x06}, TYmodemAnswer::Accepted},
        {TYmodemStage::Eot, {0x06, 'C'}, TYmodemAnswer::AcceptedAsking},
        {TYmodemStage::Eot, {'C', 0x06}, TYmodemAnswer::Refused},
        {TYmodemStage::Eot, {0x15}, TYmodemAnswer::Refused},
        {TYmodemStage::EndOfBatch, {0x06}, TYmodemAnswer::Accepted},
        {TYmodemStage::EndOfBatch, {'C'}, TYmodemAnswer::Refused},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(vx::CheckYmodemAnswer(c.Stage, c.Answer.data(), c.Answer.size()), c.Verdict)
            << "stage " << static_cast<int>(c.Stage) << ", " << c.Answer.size() << " bytes";
}

TEST(YmodemSender, TheScriptedReceiverEndsOrCompletesTheTransferByItsAnswers)
{
    // 2048 bytes: header, two full blocks, the fill block, EOT, end of batch.
    constexpr int Header = 0, SecondBlock = 2, EndOfBatch = 5;
    // Five answers: one for the header, three for the data blocks and the one for the EOT, which
    // is what the cases vary.
    const auto acks = [](TYmodemReply afterEot) {
        return std::vector<TYmodemReply>{TYmodemReply::Ack, TYmodemReply::Ack, TYmodemReply::Ack, TYmodemReply::Ack,
                                         afterEot};
    };
    struct TCase {
        const char* Name;
        std::vector<TYmodemReply> Script;
        // Send returns the size of the file on success and -1 when the transfer was ended early.
        int Result;
        std::size_t Units;       // what reached the receiver
        int AnswerIndex;         // nothing may follow this answer (-1: not checked)
        int PollsAtEnd;          // silent polls after the last unit
        int PollsBeforeEndOfBatch;  // -1: not checked
    } cases[] = {
        {"a NAK after a data block", {TYmodemReply::Ack, TYmodemReply::Ack, TYmodemReply::Nak}, -1, 3, SecondBlock, 0, -1},
        {"silence after the header", {TYmodemReply::Silence}, -1, 1, Header, vx::Ymodem::Polls, -1},
        {"a stray byte after the header", {TYmodemReply::Stray}, -1, 1, Header, 0, -1},
        {"ACK and 'C' after the EOT", acks(TYmodemReply::AckAndAsk), 2048, 6, -1, 0, 0},
        {"ACK alone after the EOT", acks(TYmodemReply::Ack), 2048, 6, -1, 0, vx::Ymodem::Polls},
    };
    const Bytes data = SenderPattern(2048, 5);
    for (const TCase& c : cases) {
        // Each case needs a link of its own, because the receiver's units and the poll counts add
        // up over the life of a link.
        TScriptedLink link(c.Script);
        vx::TYmodemSender sender(link);
        EXPECT_EQ(sender.Send(data.data(), 2048, "dul85.bin"), c.Result) << c.Name;
        const auto& units = link.Receiver.Units();
        ASSERT_EQ(units.size(), c.Units) << c.Name;
        if (c.AnswerIndex >= 0) {
            EXPECT_EQ(link.Receiver.UnitsAfterAnswer(static_cast<std::size_t>(c.AnswerIndex)), 0u) << c.Name;
        }
        // Silence is only given up after Ymodem::Polls empty reads, whereas a NAK or a stray byte
        // ends the transfer without a single one.
        EXPECT_EQ(link.SilentPolls, c.PollsAtEnd) << c.Name;
        if (c.PollsBeforeEndOfBatch >= 0) {
            EXPECT_EQ(units[4].Bytes, Bytes{0x04}) << c.Name;
            EXPECT_EQ(units[EndOfBatch].Bytes, vx::YmodemEndOfBatchBlock()) << c.Name;
            // Six writes for six units: this is what allows the next check to use the number of
            // the unit as an index.
            ASSERT_EQ(link.PollsBeforeWrite.size(), 6u) << c.Name;
            // When the 'C' came with the ACK, the end of the batch goes out without a silent poll.
            // After ACK alone all the polls pass first, and the transfer still succeeds.
            EXPECT_EQ(link.PollsBeforeWrite[EndOfBatch], c.PollsBeforeEndOfBatch) << c.Name;
        }
    }

    // A header acknowledged without 'C': the first data block waits for the 'C' through the
    // polls, then goes all the same.
    TScriptedLink link({TYmodemReply::AckAlone});
    vx::TYmodemSender sender(link);
    // The script has one entry only, so the units after the header get the receiver's default
    // answers and the transfer completes.
    EXPECT_EQ(sender.Send(data.data(), 2048, "dul85.bin"), 2048);
    ASSERT_GE(link.PollsBeforeWrite.size(), 2u);
    // Entry 0 belongs to the header, entry 1 to the first data block.
    EXPECT_EQ(link.PollsBeforeWrite[1], vx::Ymodem::Polls);
}

TEST(YmodemSender, BlocksCarryTheFileInOrderAndProgressRisesPerFullBlock)
{
    struct TCase {
        int Size;
        // One value per full block and a closing 100. An empty file has no full block, so only the
        // 100 remains.
        std::vector<int> Percentages;
    } cases[] = {
        {2048, {1, 51, 100}},
        {5000, {1, 26, 51, 76, 100}},
        {0, {100}},
    };
    for (const TCase& c : cases) {
        const Bytes data = SenderPattern(static_cast<std::size_t>(c.Size), 9);
        // With an empty script the receiver answers each unit by its default, which lets the whole
        // batch through.
        TScriptedLink link({});
        vx::TYmodemSender sender(link);
        ASSERT_EQ(sender.Send(data.data(), c.Size, "FPGAimage.bin"), c.Size) << c.Size;
        EXPECT_EQ(link.Percentages, c.Percentages) << c.Size;
        const auto& units = link.Receiver.Units();
        // The last data block is never a full one: 5000 / 1024 + 1 = 5 blocks, with 904 bytes of
        // data in the fifth. For 2048 bytes the third block is pure filler, and an empty file
        // still has one block.
        const std::size_t dataBlocks = static_cast<std::size_t>(c.Size / 1024 + 1);
        // The three other units are the header, the EOT and the end of the batch.
        ASSERT_EQ(units.size(), dataBlocks + 3) << c.Size;
        EXPECT_EQ(units[0].Bytes, vx::YmodemHeaderBlock("FPGAimage.bin", c.Size));
        Bytes carried;
        for (std::size_t i = 1; i <= dataBlocks; ++i) {
            // Data blocks count from 1, because the header has number 0.
            EXPECT_EQ(units[i].Bytes[1], static_cast<std::uint8_t>(i)) << c.Size;
            carried.insert(carried.end(), units[i].Bytes.begin() + 3, units[i].Bytes.end() - 2);
        }
        // For 5000 bytes the five blocks carry 5120: the file comes first, and the remaining 120
        // bytes must be filler.
        EXPECT_EQ(Bytes(carried.begin(), carried.begin() + c.Size), data) << c.Size;
        EXPECT_TRUE(std::all_of(carried.begin() + c.Size, carried.end(), [](std::uint8_t b) { return b == 0x1A; }));
    }
}

TEST(YmodemSender, LongAnswersAreReadInPartsAndAStopEndsTheTransfer)
{
    const Bytes data = SenderPattern(1024, 3);
    // A receiver that floods the line after the header: read in parts, refused past the bound.
    for (std::size_t flood : {std::size_t{300}, std::size_t{5000}}) {
        TScriptedLink link({TYmodemReply::Silence});
        // The bytes are put on the line directly and Await reads them without a write before it,
        // so the scripted answer is not used.
        link.Pending.assign(flood, 0x06);
        vx::TYmodemSender sender(link);
        const TYmodemAnswer answer = sender.Await(TYmodemStage::Data);
        // 300 ACK bytes are still an accepted answer to a data block. 5000 of the same bytes are
        // refused for their number alone.
        EXPECT_EQ(answer, flood < 4096 ? TYmodemAnswer::Accepted : TYmodemAnswer::Refused) << flood;
        EXPECT_LT(link.LargestRead, flood) << "no read asks for the whole answer at once";
    }

    TScriptedLink stopped({TYmodemReply::Silence});
    // With this set, Pause returns false. The header has already been written when the sender
    // learns of it, hence one unit and the result -1.
    stopped.Stop = true;
    vx::TYmodemSender sender(stopped);
    EXPECT_EQ(sender.Send(data.data(), 1024, "dul85.bin"), -1);
    EXPECT_EQ(stopped.Receiver.Units().size(), 1u) << "nothing follows the header once told to stop";
}

TEST(YmodemSender, RbReceivesBothImagesByteForByte)
{
    if (!vxsim::TSimRbProcess::Available())
        GTEST_SKIP() << vxsim::TSimRbProcess::Program << " is not installed";
    struct TCase {
        const char* Name;
        int Size;
    } cases[] = {{"dul85.bin", 2048}, {"FPGAimage.bin", 5000}};
    for (const TCase& c : cases) {
        // rb ends with its batch, so each file needs a process of its own.
        vxsim::TSimRbProcess rb;
        TFdLink link(rb.Fd());
        vx::TYmodemSender sender(link);
        // The size also serves as the seed, which gives the two files different contents.
        const Bytes data = SenderPattern(static_cast<std::size_t>(c.Size), static_cast<unsigned>(c.Size));
        // The loader's start command is answered by the receiver's first 'C'.
        ASSERT_EQ(sender.Await(TYmodemStage::Header), TYmodemAnswer::AcceptedAsking) << c.Name;
        EXPECT_EQ(sender.Send(data.data(), c.Size, c.Name), c.Size) << c.Name;
        // The exit is awaited before the file is read, so that rb has finished writing it.
        ASSERT_TRUE(rb.WaitForExit(10000)) << c.Name << ": rb ends with the batch";
        EXPECT_EQ(rb.ExitCode(), 0) << c.Name;
        const auto written = rb.File(c.Name);
        // The value is used on the next line, so a missing file has to end the test here.
        ASSERT_TRUE(written.has_value()) << c.Name;
        EXPECT_EQ(*written, data) << c.Name;
    }
}

} // namespace
