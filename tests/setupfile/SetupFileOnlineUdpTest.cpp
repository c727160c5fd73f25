// The Ethernet section of a setup file loaded into a Vox140 with an EtherNet/IP module, the
// motor reached on COM1 and over UDP: the keys go into the module page (the IP address only
// after Yes), the registers to the motor over the link, and nothing to the module.
#include "LoadIntoMotorKit.h"
#include "SimModules.h"
#include "WaitUntil.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace vxtest;

namespace {

class LoadEthernetKeys : public TLoadIntoMotorFixture, public testing::WithParamInterface<bool> {
protected:
    bool OverUdp() const override { return GetParam(); }

    // The module's frames (register writes and the setup block) the simulator received.
    long ModuleFrames() const
    {
        const auto frames = Line->Frames();
        return std::count_if(frames.begin(), frames.end(),
                             [](const vxsim::TSimFrame& f) { return f.Command == 0x83 || f.Command == 0x85; });
    }
};

TEST_P(LoadEthernetKeys, IntoThePageAndNothingToTheModule)
{
    auto module = vxsim::TSimModule::Fit(*Motor, vxsim::SimModuleType::EthernetFirst, 0);
    module->SetIpPath(OverUdp());
    std::vector<std::uint8_t> info(vxsim::TSimModule::InfoBlockSize, 0);
    const std::uint8_t address[] = {10, 0, 0, 7};
    std::copy(std::begin(address), std::end(address), info.begin() + 8);  // module register 3
    module->SetInfoBlock(info);
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_EQ(Window->Link()->Port().FIpMode, OverUdp());
    ASSERT_TRUE(WaitUntil([&] { return Window->FModuleType == 52 && Pages->EIPAddr->text().contains("10"); }, 30000))
        << Pages->EIPAddr->text().toStdString();
    const QString moduleAddress = Pages->EIPAddr->text();
    AnswerTransfer(true);
    const TOnlineLines file{"[Vox Setup file]", "[Motor type 3]", "[Filter Type 2]", "Max velocity = 905",
                            "Acceleration = 78", "[ModuleType 52]", "[EthernetModuleType 52]",
                            "IPAddr = 192.168.  0. 10", "useDHCP = 1", "StationAlias = 12"};

    Boxes.Answer = vx::brNo;
    Load(file);
    EXPECT_EQ(WaitWritesDone(), 100);
    ASSERT_FALSE(Boxes.Shown.empty());
    EXPECT_EQ(Boxes.Shown[0].Text, Window->MsgText(2072));
    EXPECT_EQ(Pages->EIPAddr->text(), moduleAddress);
    EXPECT_TRUE(Pages->cbDHCP->isChecked());
    EXPECT_EQ(Pages->edEthStatAlias->text().trimmed().toStdString(), "12");
    EXPECT_TRUE(Informed.empty());
    // The registers went to the motor over the link the window is connected by, in their order.
    EXPECT_EQ(WrittenRegisters(), (std::vector<int>{2, 5, 6}));
    EXPECT_EQ(Motor->Register(5), 905);
    EXPECT_EQ(Motor->Register(6), 78);
    EXPECT_EQ(ModuleFrames(), 0);

    Boxes.Answer = vx::brYes;
    Load(file);
    EXPECT_EQ(WaitWritesDone(), 100);
    EXPECT_EQ(Boxes.Shown.at(0).Text, Window->MsgText(2072));
    EXPECT_EQ(Pages->EIPAddr->text().remove(' ').toStdString(), "192.168.0.10");
    EXPECT_EQ(ModuleFrames(), 0);
    EXPECT_TRUE(Window->FOnline);

    // A file of another Ethernet module type says so.
    TOnlineLines other = file;
    other[5] = "[ModuleType 53]";
    other[6] = "[EthernetModuleType 53]";
    Load(other);
    WaitWritesDone();
    EXPECT_EQ(Informed, TOnlineLines{Window->MsgText(2033)});
    EXPECT_EQ(InformedTexts, TOnlineLines{Window->MsgText(2082)});
    EXPECT_EQ(ModuleFrames(), 0);
}

INSTANTIATE_TEST_SUITE_P(Links, LoadEthernetKeys, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Udp" : "Serial"; });

} // namespace
