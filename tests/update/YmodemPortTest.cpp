// The YMODEM sender on the loader's port: a COM port mapped to a pseudo-terminal paced at
// 115200 baud, whose far end hands the bytes to the scripted receiver in raw mode.
#include "ScopedEnv.h"
#include "ScriptedYmodemReceiver.h"
#include "SimLine.h"
#include "link/SerCom.h"
#include "update/YmodemPortLink.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace {

using namespace vxtest;
using Bytes = std::vector<std::uint8_t>;

// The number is also part of the environment variable that leads this port to the pseudo-terminal.
constexpr int ComPort = 9;
constexpr int Baud = 115200;

// Joins the scripted receiver to the simulated line: each piece of input goes to the script, and
// its answer goes back as a reply without delay. The lock is needed because the line delivers
// bytes while the test may ask for the units.
class TReceiverOnLine : public vxsim::TSimRawHandler {
public:
    explicit TReceiverOnLine(std::vector<TYmodemReply> script) : FReceiver(std::move(script)) {}
    bool Active() const override { return true; }
    std::size_t Take(const vxsim::TSimRawBytes& bytes, std::vector<vxsim::TSimReply>& replies) override
    {
        std::lock_guard lock(FMutex);
        const Bytes answer = FReceiver.Take(bytes.Data, bytes.Size);
        // The script has no answer while a unit is still incomplete, and then nothing is sent.
        if (!answer.empty())
            replies.push_back({answer, 0});
        // Reports everything as used, since the receiver keeps partial units itself.
        return bytes.Size;
    }
    std::vector<TYmodemUnit> Units() const
    {
        // The copy is made while the lock is held, so the caller can read it freely.
        std::lock_guard lock(FMutex);
        return FReceiver.Units();
    }

private:
    mutable std::mutex FMutex;
    TScriptedYmodemReceiver FReceiver;
};

TEST(YmodemOnThePort, APacedLineCarriesTheFileAndANakEndsItThere)
{
    struct TCase {
        const char* Name;
        std::vector<TYmodemReply> Script;
        int Result;
        // Eight units are the header block, five data blocks, the single byte 0x04 and the closing
        // block. With the NAK the transfer ends after two.
        std::size_t Units;
    } cases[] = {
        {"every block acknowledged",
         {TYmodemReply::Ack, TYmodemReply::Ack, TYmodemReply::Ack, TYmodemReply::Ack, TYmodemReply::Ack,
          TYmodemReply::Ack, TYmodemReply::AckAndAsk},
         5000, 8},
        {"a NAK after the first data block", {TYmodemReply::Ack, TYmodemReply::Nak}, -1, 2},
    };
    Bytes data(5000);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 13 + (i >> 9));
    for (const TCase& c : cases) {
        auto line = vxsim::TSimLine::OnPty();
        line->SetPacingBaud(Baud);
        auto receiver = std::make_shared<TReceiverOnLine>(c.Script);
        line->SetRawHandler(receiver);
        // Must be in place before the port is opened, and it lasts until the end of the case.
        TScopedEnv mapping("VELTRIX_COM" + std::to_string(ComPort), line->SlavePath());
        vx::TSerCom port(ComPort, Baud, 10000, 0);
        port.Open();
        std::vector<int> percentages;
        vx::TYmodemPortLink link(port, [&](int percent) { percentages.push_back(percent); });
        vx::TYmodemSender sender(link);
        EXPECT_EQ(sender.Send(data.data(), 5000, "FPGAimage.bin"), c.Result) << c.Name;
        const auto units = receiver->Units();
        ASSERT_EQ(units.size(), c.Units) << c.Name;
        EXPECT_EQ(units[0].Bytes, vx::YmodemHeaderBlock("FPGAimage.bin", 5000)) << c.Name;
        if (c.Result < 0)
            continue;
        EXPECT_EQ(percentages, (std::vector<int>{1, 26, 51, 76, 100}));
        Bytes carried;
        // Cuts the three leading and two trailing bytes off each data block. Five blocks of 1024
        // carry 5120 bytes, so the resize below drops 120 bytes of padding.
        for (std::size_t i = 1; i <= 5; ++i)
            carried.insert(carried.end(), units[i].Bytes.begin() + 3, units[i].Bytes.end() - 2);
        carried.resize(data.size());
        EXPECT_EQ(carried, data);
        EXPECT_EQ(units[6].Bytes, Bytes{0x04});
        EXPECT_EQ(units[7].Bytes, vx::YmodemEndOfBatchBlock());
    }
}

} // namespace
