// The Ethernet page against the simulated small servo with an EtherNet/IP module over UDP:
// after the identification the page shows the block the module answered with.
#include "PagesFixture.h"
#include "SessionKit.h"
#include "SimModules.h"
#include "SimPresets.h"
#include "TempDir.h"
#include "WaitUntil.h"
#include "mainwindow/StatusPanels.h"
#include "mainwindow/dialogs/MacAddressDialog.h"
#include "modules/RadioGroup.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <fstream>

using namespace vxtest;

namespace {

class EthernetPageUdp : public TSessionFixture {
protected:
    ~EthernetPageUdp() override
    {
        Close();
        Pages.reset();
    }
    // Starts the window with its pages and connects it to 127.0.0.2 through the IP entry.
    bool Connect()
    {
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
        EnterIpAddress("127.0.0.2");
        // The module type is known at the identification, its block only when the module's
        // report has come in after it.
        return WaitUntil([&] {
            return Window->FOnline && Window->FModuleType == 52 && Window->FEthernetSetupBlock != vx::TEthernetBlock{};
        }, 60000);
    }
    // The small servo on 127.0.0.2 with an EtherNet/IP module that reports this block.
    std::shared_ptr<vxsim::TSimModule> ServoWithModule(const vx::TEthernetBlock& block)
    {
        Line = &MotorOnUdp();
        auto module = vxsim::TSimModule::Fit(*Line->Motor(), vxsim::SimModuleType::EthernetFirst, 0);
        module->SetIpPath(true);
        module->SetInfoBlock(std::vector<std::uint8_t>(block.begin(), block.end()));
        return module;
    }
    vxsim::TSimLine* Line = nullptr;
    std::unique_ptr<vx::TModulePages> Pages;
};

std::vector<std::uint8_t> Wire(std::initializer_list<std::uint8_t> bytes) { return bytes; }

TEST_F(EthernetPageUdp, IdentificationShowsTheModulesBlock)
{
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
    ServoWithModule(block);

    ASSERT_TRUE(Connect());

    EXPECT_TRUE(Pages->EthernetPageShown());
    EXPECT_EQ(Window->FEthernetSetupBlock, block);
    EXPECT_EQ(Pages->Label49->text(), "Firmware Version: V3.07 Build:18");
    EXPECT_EQ(Window->FModuleVersionText, "3.07");
    // The identity line names the version the block brought.
    EXPECT_NE(Window->StatusPanelText().find("VOX00-EIx (EthernetIP V3.07 )"), std::string::npos)
        << Window->StatusPanelText();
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

TEST_F(EthernetPageUdp, ApplyWritesThePageAndTheModuleComesBackWithIt)
{
    vx::TEthernetBlock block{};
    const std::uint8_t mac[6] = {0x8A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F};
    std::copy(std::begin(mac), std::end(mac), block.begin() + 2);
    PutRegister(block, 3, 0x0A000001);
    PutRegister(block, 32, 12345);
    PutRegister(block, 34, 0x03070012);
    const auto module = ServoWithModule(block);
    ASSERT_TRUE(Connect());

    Pages->EIPAddr->setText("192.168.0.10");
    Window->CyclicInput[0]->setCurrentIndex(Pages->CyclicInputIndex(35));
    Window->CyclicOutput[1]->setCurrentIndex(Pages->CyclicOutputIndex(458752));
    for (QCheckBox* box : {Pages->cbDHCP, Pages->cbEnableeZekIO, Pages->cbEnableExtendedIO, Pages->cbEthMirrorReg,
                           Pages->cbEthDSP402, Pages->cbEthPwrBlnk})
        box->setChecked(box == Pages->cbDHCP || box == Pages->cbEnableeZekIO);
    Pages->grEthernetErrorHandling->SetItemIndex(0);
    // Every text the warning panel is given, however soon the next warnings replace it.
    std::vector<std::string> warnings;
    const QObject watch;
    QObject::connect(Window->FStatusPanels, &vx::TStatusPanels::WarningTextSet, &watch,
                     [&warnings](const std::string& text) { warnings.push_back(text); });
    Pages->Button5->click();
    // Typed over after the click: the next identification puts the module's values back.
    Pages->EIPAddr->setText("1.2.3.4");
    // The busy text of the module's reset (the colour letter alone without a language library).
    const std::string busy = "G" + Window->MsgText(2011);
    const auto busyShown = [&] { return std::find(warnings.begin(), warnings.end(), busy) != warnings.end(); };
    ASSERT_TRUE(WaitUntil([&] {
        return busyShown() && module->CommandRegisterWrites() == std::vector<std::int32_t>{16};
    }, 60000)) << "busy shown: " << busyShown() << ", command writes: " << module->CommandRegisterWrites().size();

    std::vector<vxsim::TSimFrame> frames;
    for (const auto& frame : Line->Frames())
        if (frames.size() < 12 && (frame.Command == 0x85 || frame.Command == 0x83))
            frames.push_back(frame);
    ASSERT_EQ(frames.size(), 12u);
    const auto& setup = frames[0].Bytes;
    ASSERT_GE(setup.size(), 23u);
    EXPECT_EQ(std::vector<std::uint8_t>(setup.begin(), setup.begin() + 23),
              Wire({0x85, 0x85, 0x85, 0xFF, 0x00, 0x48, 0xB7, 0x00, 0xFF, 0x10, 0xEF, 0x00, 0xFF, 0x00, 0xFF,
                    0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x10, 0xEF}));
    // Read word 1 (bytes 60 to 63) is register 35; write word 2 (bytes 96 to 99) 458752.
    EXPECT_EQ(std::vector<std::uint8_t>(setup.begin() + 23, setup.begin() + 31),
              Wire({0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x23, 0xDC}));
    EXPECT_EQ(std::vector<std::uint8_t>(setup.begin() + 23 + 36 * 2, setup.begin() + 23 + 40 * 2),
              Wire({0x00, 0xFF, 0x07, 0xF8, 0x00, 0xFF, 0x00, 0xFF}));
    std::vector<int> order;
    for (std::size_t i = 1; i < frames.size(); ++i)
        order.push_back(frames[i].Params.size() == 10 ? (frames[i].Params[2] << 8) | frames[i].Params[3] : -1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6, 8, 9, 10, 32, 0x200}));
    EXPECT_EQ(frames[1].Bytes, Wire({0x83, 0x83, 0x83, 0xFF, 0x00, 0x08, 0xF7, 0x00, 0xFF, 0x01, 0xFE, 0x00, 0xFF,
                                     0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x8A, 0x75, 0x1B, 0xE4, 0xAA, 0xAA}));
    EXPECT_EQ(frames[3].Bytes, Wire({0x83, 0x83, 0x83, 0xFF, 0x00, 0x08, 0xF7, 0x00, 0xFF, 0x03, 0xFC, 0x00, 0xFF,
                                     0x00, 0xFF, 0xC0, 0x3F, 0xA8, 0x57, 0x00, 0xFF, 0x0A, 0xF5, 0xAA, 0xAA}));
    EXPECT_EQ(frames[10].Bytes, Wire({0x83, 0x83, 0x83, 0xFF, 0x00, 0x08, 0xF7, 0x00, 0xFF, 0x20, 0xDF, 0x00, 0xFF,
                                      0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x30, 0xCF, 0x39, 0xC6, 0xAA, 0xAA}));
    EXPECT_EQ(frames[11].Bytes, Wire({0x83, 0x83, 0x83, 0xFF, 0x00, 0x08, 0xF7, 0x02, 0xFD, 0x00, 0xFF, 0x00, 0xFF,
                                      0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x10, 0xEF, 0xAA, 0xAA}));
    EXPECT_EQ(module->Register(6), 0x700);
    EXPECT_EQ(module->Register(2), 0x2C3D4E5F);

    // The module restarts, the motor is found again and the page shows the module's new block.
    ASSERT_TRUE(WaitUntil([&] { return Window->FOnline && Pages->EIPAddr->text() == "192.168.  0. 10"; }, 60000))
        << Pages->EIPAddr->text().toStdString();
    EXPECT_EQ(Window->CyclicInput[0]->currentText(), "35 - Error status");
    EXPECT_EQ(Window->CyclicOutput[1]->currentText(), "458752 - Module Outputs");
    EXPECT_TRUE(Pages->cbDHCP->isChecked());
    EXPECT_EQ(Pages->Label54->text(), "Serialnumber: 12345");
}

// The report file lines after the motor register values were read, or none while it is written.
std::vector<std::string> ReportLines(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(!line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line);
    if (lines.empty() || lines.back().rfind("Register 254 = ", 0) != 0)
        return {};
    return lines;
}

TEST_F(EthernetPageUdp, TheDebugReportFileNamesThePagesAddressWordsAndOptions)
{
    TTempDir data;
    TScopedEnv dataHome{"XDG_DATA_HOME", data.Str()};
    vx::TEthernetBlock block{};
    PutRegister(block, 3, 0xC0A8000A);
    PutRegister(block, 16, 35);
    PutRegister(block, 24, 458752);
    PutRegister(block, 32, 12345);
    ServoWithModule(block);
    ASSERT_TRUE(Connect());
    // Edited on the page and not applied: the report shows the page as it stands.
    Pages->cbEthMirrorReg->setChecked(true);
    Pages->grEthernetErrorHandling->SetItemIndex(1);
    Pages->edEthStatAlias->setText("7");

    Window->Generatedebuginfo1Click();
    std::vector<std::string> lines;
    ASSERT_TRUE(WaitUntil([&] { return !(lines = ReportLines(data / "Veltrix" / "debug" / "Debug_report.txt")).empty(); },
                          60000));
    ASSERT_GE(lines.size(), 40u);
    EXPECT_EQ(lines[1], Window->Label1->text().toStdString());
    EXPECT_EQ(lines[3], "Ethernet module info:");
    EXPECT_EQ(lines[7], "Serialnumber: 12345");
    EXPECT_EQ(lines[8], "IP address ist value: 192.168.  0. 10");
    EXPECT_EQ(lines[12], "Cyclic Input 1:  35 - Error status");
    EXPECT_EQ(lines[21], "Cyclic Output 1:  458752 - Module Outputs");
    EXPECT_EQ(lines[29], "Error handling index =1");
    EXPECT_EQ(lines[30], "Station alias =    7");
    EXPECT_EQ(lines[34], "Mirror reg. =1");
    EXPECT_EQ(lines[39], "Current Motor");
    const std::string hint = Window->MotorInfoHint();
    EXPECT_EQ(lines[42], hint.substr(0, hint.find('\r')));
}

} // namespace
