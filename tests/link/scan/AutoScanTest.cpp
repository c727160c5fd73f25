// The auto scan on simulated motors: which addresses it probes, the rows it makes, the bus
// case, the fast scan; run on the test's thread, without the dialog.
#include "ScanFixture.h"

#include <gtest/gtest.h>

using vx::TAutoScan;
using vx::TAutoScanKind;
using vxtest::TRecordingScanSink;
using vxtest::TScanLine;

namespace {

// Every address of the full scan, in its order: 255 to 250, then 1 to 249.
std::vector<int> FullScanOrder()
{
    // Spelled out with plain loops instead of FullScanAddress, so the test below compares two
    // independent sources: 6 addresses down from 255, then 249 up from 1, 255 in total.
    std::vector<int> order;
    for (int a = 255; a >= 250; --a)
        order.push_back(a);
    for (int a = 1; a <= 249; ++a)
        order.push_back(a);
    return order;
}

vx::TAutoScanRowMap RunScan(TAutoScanKind kind, TRecordingScanSink& sink, int baud = 19200)
{
    // Run works through the ports on the calling thread and returns the rows; the texts of the
    // same rows end up in the sink, so tests can check both.
    TAutoScan scan(kind, baud, vxtest::TestTexts(), sink);
    return scan.Run();
}

} // namespace

TEST(AutoScanOrder, TheFullScanProbes255To250Then1To249)
{
    std::vector<int> order;
    for (int k = 1; k <= TAutoScan::FullAddressCount; ++k)
        order.push_back(TAutoScan::FullScanAddress(k));
    EXPECT_EQ(order, FullScanOrder());
}

TEST(AutoScanBus, TheFullScanFindsAMotorAt250ThatIgnores255)
{
    TScanLine line(4);
    vxtest::MakeSmallServo(line.Motor(), 17, 1001, 0x0025);
    auto second = line.Line->AddMotor(250, 0);
    vxtest::MakeSmallServo(*second, 250, 1002, 0x0031);
    // The second motor has to stay quiet on 255, or two motors would be addressed by one request.
    // It is then found at 250, the sixth probe, and so becomes row 2 after the motor at 17.
    second->SetIgnoreBroadcast(true);

    TRecordingScanSink sink;
    const vx::TAutoScanRowMap rows = RunScan(TAutoScanKind::Full, sink);

    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.at(1).Port, 4);
    EXPECT_EQ(rows.at(1).Address, 17);
    EXPECT_EQ(rows.at(2).Port, 4);
    EXPECT_EQ(rows.at(2).Address, 250);
    EXPECT_EQ(sink.CellText(2, vx::acSerial), "1002");
    EXPECT_EQ(sink.CellText(2, vx::acMotorFirmware), "v3.01");
    EXPECT_EQ(sink.CellText(2, vx::acAddress), "250");
    // The reply to 255 already led to address 17, so the scan leaves it out; probing it would find
    // the same motor twice.
    EXPECT_FALSE(line.Probed(17));
}

TEST(AutoScanFast, ListsTheMotorsAt255And254)
{
    struct TCase {
        const char* Name;
        bool SecondAt254;       // a second motor at 254 that ignores 255
        int FirstOwnAddress;    // the motor that answers 255
        std::vector<int> Addresses;
        std::vector<int> Probed;
    };
    const TCase cases[] = {
        {"two motors", true, 17, {17, 254}, {255, 254}},
        {"the motor at 255 has address 254", false, 254, {254}, {255}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TScanLine line(6);
        vxtest::MakeSmallServo(line.Motor(), c.FirstOwnAddress, 2001, 0x0025);
        if (c.SecondAt254) {
            auto second = line.Line->AddMotor(254, 0);
            vxtest::MakeSmallServo(*second, 254, 2002, 0x0025);
            // Fitted after MakeSmallServo, which sets module type 0. Type 4 with version byte 0x21
            // gives the " + VOX00-Zek" and "v2.01" checked below.
            vxsim::FitModuleStatus(*second, {4, 0x21});
            second->SetIgnoreBroadcast(true);
        }
        TRecordingScanSink sink;
        const vx::TAutoScanRowMap rows = RunScan(TAutoScanKind::Fast, sink);

        // Collected in row order, which is the order of discovery: 17, found through 255, comes
        // before 254. In the second case the motor at 255 reports 254 as its own address, so 254
        // is not probed.
        std::vector<int> addresses;
        for (const auto& [row, info] : rows) {
            EXPECT_EQ(info.Port, 6);
            addresses.push_back(info.Address);
        }
        EXPECT_EQ(addresses, c.Addresses);
        EXPECT_EQ(line.ProbedAddresses(), c.Probed);
        // The fast scan's texts: no module label, " + " before a module name.
        EXPECT_EQ(sink.CellText(1, vx::acModel), "Vox140");
        if (c.SecondAt254) {
            EXPECT_EQ(sink.CellText(2, vx::acModel), "Vox140 + VOX00-Zek");
            EXPECT_EQ(sink.CellText(2, vx::acModuleFirmware), "v2.01");
        }
        ASSERT_FALSE(sink.Statuses.empty());
        EXPECT_NE(std::find(sink.Statuses.begin(), sink.Statuses.end(),
                            "COM6, address 255 , baud 19200      Hit any key to skip to the next port"),
                  sink.Statuses.end());
    }
}

TEST(AutoScanFast, RowsOfAStepperWithoutModulesAndOfAnUnknownFamily)
{
    TScanLine line(6);
    {
        // A stepper of family 1 (model 64 to 79) never shows a module.
        vxsim::SetScanIdentity(line.Motor(), {1, 21, 65, 3001, 0x2042});
        line.Motor().ClearFault();
        line.Motor().SetRegister(105, 0);
        // The motor does report a module here, type 2 with 0x11, so the "-" in the module column
        // shows that the scan ignores it rather than that none is fitted.
        vxsim::FitModuleStatus(line.Motor(), {2, 0x11});
        TRecordingScanSink sink;
        const vx::TAutoScanRowMap rows = RunScan(TAutoScanKind::Fast, sink);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows.at(1).Address, 21);
        EXPECT_EQ(sink.CellText(1, vx::acModel), "RUK231");
        EXPECT_EQ(sink.CellText(1, vx::acSerial), "3001");
        EXPECT_EQ(sink.CellText(1, vx::acMotorFirmware), "v4.02 beta");
        EXPECT_EQ(sink.CellText(1, vx::acModuleFirmware), "-");
    }
    {
        // A family no table knows: its own address is not read, the row shows address 0.
        line.Motor().SetRegister(1, (10 << 14) | 0x40);
        TRecordingScanSink sink;
        const vx::TAutoScanRowMap rows = RunScan(TAutoScanKind::Fast, sink);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows.at(1).Address, 0);
        EXPECT_EQ(sink.CellText(1, vx::acAddress), "0");
        EXPECT_EQ(sink.CellText(1, vx::acSerial), "");
        EXPECT_EQ(sink.CellText(1, vx::acMotorFirmware), "");
    }
}

TEST(AutoScanFast, ARefusedBaudRateOpensNoPort)
{
    // The motor is ready to answer, so the empty result comes from the baud rate of -1. The empty
    // frame record shows that not even a request went out.
    TScanLine line(6);
    vxtest::MakeSmallServo(line.Motor(), 17, 1, 0x0025);
    TRecordingScanSink sink;
    EXPECT_TRUE(RunScan(TAutoScanKind::Fast, sink, -1).empty());
    EXPECT_TRUE(line.Line->Frames().empty());
}
