// The Ethernet page against the simulated small servo with an EtherNet/IP module over UDP:
// after the identification the page shows the block the module answered with.
#include "PagesFixture.h"
#include "SessionKit.h"
#include "SimModules.h"
#include "SimPresets.h"
#include "WaitUntil.h"
#include "mainwindow/dialogs/MacAddressDialog.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

using namespace vxtest;

namespace {

class EthernetPageUdp : public TSessionFixture {
protected:
    ~EthernetPageUdp() override
    {
        Close();
        Pages.reset();
    }
    void Type(const std::string& text)
    {
        for (char c : text) {
            Window->ComboBoxEx1->lineEdit()->insert(QString(QChar(c)));
            Window->ComboBoxEx1KeyUp(c == '.' ? Qt::Key_Period : c);
        }
    }
    std::unique_ptr<vx::TModulePages> Pages;
};

TEST_F(EthernetPageUdp, IdentificationShowsTheModulesBlock)
{
    auto line = vxsim::TSimLine::OnUdp();
    vxsim::ApplyPreset(*line->Motor(), 0);
    auto module = vxsim::TSimModule::Fit(*line->Motor(), vxsim::SimModuleType::EthernetFirst, 0);
    module->SetIpPath(true);
    vx::TEthernetBlock block{};
    const std::uint8_t mac[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    std::copy(std::begin(mac), std::end(mac), block.begin() + 2);
    PutRegister(block, 3, 0xC0A8000A);
    PutRegister(block, 4, 0xFFFF0000);
    PutRegister(block, 16, 35);
    PutRegister(block, 17, 10);
    PutRegister(block, 24, 458752);
    PutRegister(block, 32, 0x00003039);
    PutRegister(block, 34, 0x03070012);
    module->SetInfoBlock(std::vector<std::uint8_t>(block.begin(), block.end()));

    SilentOn(1);
    Create();
    vx::TSessionPeers peers;
    peers.Boxes = &Boxes;
    Pages = vx::TModulePages::Attach(*Window, peers);
    Window->StartUp("");
    // The texts the default library brings, whether or not one lies beside the test.
    Pages->FModuleTexts[1] = "Firmware Version";
    Pages->FModuleTexts[2] = "Build";
    Pages->FModuleTexts[4] = "MAC";
    Pages->FModuleTexts[5] = "Serialnumber";
    Window->FComPortItems[0]->trigger();
    Window->ComboBoxEx1->setEditText("");
    Type("127.0.0.2");
    Boxes.Answer = vx::brNo;
    Window->ComboBoxEx1KeyUp(Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return Window->FOnline && Window->FModuleType == 52; }, 30000));

    EXPECT_TRUE(Pages->EthernetPageShown());
    EXPECT_EQ(Window->FEthernetSetupBlock, block);
    EXPECT_EQ(Pages->Label49->text(), "Firmware Version: V3.07 Build:18");
    EXPECT_EQ(Window->FModuleVersionText, "3.07");
    EXPECT_EQ(Pages->EIPAddr->text(), "192.168.  0. 10");
    EXPECT_EQ(Pages->EIPSubMask->text(), "255.255.  0.  0");
    EXPECT_EQ(Pages->Label53->text(), "MAC: 00:11:22:33:44:55");
    EXPECT_EQ(Pages->Label54->text(), "Serialnumber: 12345");
    EXPECT_EQ(Window->CyclicInput[0]->currentText(), "35 - Error status");
    EXPECT_EQ(Window->CyclicInput[1]->currentText(), "10 - Actual position");
    EXPECT_EQ(Window->CyclicOutput[0]->currentText(), "458752 - Module Outputs");
    EXPECT_EQ(Window->CyclicInput[0]->count(), 101);
    // Online, the module information group shows with the page.
    ASSERT_TRUE(WaitUntil([&] { return !Pages->GroupBox1->isHidden(); }, 10000));
}

} // namespace
