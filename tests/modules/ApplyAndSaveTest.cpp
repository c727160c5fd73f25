// "Apply and save" on a main window against the recording queue: what is handed to the link
// and queued, and what a bad page leaves.
#include "PagesFixture.h"

#include "ErrorBoxRecorder.h"
#include "mainwindow/dialogs/MacAddressDialog.h"
#include "modules/RadioGroup.h"
#include "platform/Errors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace vxtest;

namespace {

// Runs "Apply and save" against a queue that records its calls. A test feeds in a module record
// holding a made-up block, changes the page, presses the button and compares the queued calls and
// the window's FEthernetSetupBlock. The record has to come before the page edits, because it fills
// the page itself. Ops keeps just the calls whose name starts with "eth", so that other traffic
// does not disturb the comparison.
class ApplyAndSave : public TPagesFixture {
protected:
    ApplyAndSave() { Switch(0); }
    // A module's block with its identity: MAC 8A:1B:2C:3D:4E:5F, serial 12345, versions.
    static vx::TEthernetBlock Reported(std::uint32_t ip)
    {
        // Starts with zeros, so a register not filled below reads as 0.
        vx::TEthernetBlock block{};
        const std::uint8_t mac[6] = {0x8A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F};
        // Registers count from 1, take four bytes each and hold the high byte first. The address
        // therefore begins in the lower half of register 1, which reads 0x8A1B, and register 2
        // reads 0x2C3D4E5F.
        std::copy(std::begin(mac), std::end(mac), block.begin() + 2);
        PutRegister(block, 3, ip);
        PutRegister(block, 32, 12345);
        PutRegister(block, 33, 0x23010000);
        // Shown in the debug report as V2.05 Build:17, as 0x02 and 0x05 are the version and 0x0011
        // is 17.
        PutRegister(block, 34, 0x02050011);
        return block;
    }
    std::vector<std::string> Ops() const
    {
        std::vector<std::string> ops;
        for (const TQueueCall& call : Queue.Calls)
            if (call.Op.rfind("eth", 0) == 0)
                ops.push_back(call.Op);
        return ops;
    }
};

TEST_F(ApplyAndSave, HandsThePagesBlockToTheLinkThenWritesAndApplies)
{
    const vx::TEthernetBlock reported = Reported(0x0A000001);
    Info(RecordOf(52), &reported);
    Pages->EIPAddr->setText("192.168.0.10");
    Window->CyclicInput[0]->setCurrentIndex(Pages->CyclicInputIndex(35));
    Window->CyclicOutput[1]->setCurrentIndex(Pages->CyclicOutputIndex(458752));
    Pages->cbDHCP->setChecked(true);
    Pages->cbEnableeZekIO->setChecked(true);
    Pages->cbEnableExtendedIO->setChecked(false);
    Pages->grEthernetErrorHandling->SetItemIndex(0);
    // Cleared after the page is filled in, so that just the button's own calls are compared.
    Queue.Calls.clear();
    Pages->Button5->click();

    // The link gets the block before the setup is written, and the apply comes last.
    EXPECT_EQ(Ops(), (std::vector<std::string>{"ethblock", "ethsetup", "ethapply"}));
    ASSERT_EQ(Queue.SetupBlocks.size(), 1u);
    const vx::TEthernetBlock& sent = Queue.SetupBlocks[0];
    EXPECT_EQ(vx::BlockRegister(sent, 3), 0xC0A8000Au);
    EXPECT_EQ(vx::BlockRegister(sent, 6), 0x700u);
    EXPECT_EQ(vx::BlockRegister(sent, 16), 35u);
    EXPECT_EQ(vx::BlockRegister(sent, 25), 458752u);
    // The module's identity goes back as it reported it, whatever the MAC dialog holds.
    EXPECT_EQ(vx::BlockRegister(sent, 1), 0x8A1Bu);
    EXPECT_EQ(vx::BlockRegister(sent, 2), 0x2C3D4E5Fu);
    EXPECT_EQ(vx::BlockRegister(sent, 32), 12345u);
    // The window keeps the block that was sent as its current one.
    EXPECT_EQ(Window->FEthernetSetupBlock, sent);
    EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(ApplyAndSave, AddressZeroSendsOnlyForEtherCat)
{
    const vx::TEthernetBlock reported = Reported(0);
    Info(RecordOf(52), &reported);
    Queue.Calls.clear();
    Pages->Button5Click();
    // The link still gets the block, but the address of zero stops the write and the apply, and a
    // box says why.
    EXPECT_EQ(Ops(), std::vector<std::string>{"ethblock"});
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, "Nothing was sent: the module's IP address is 0.0.0.0.");

    // The same block under module type 53 goes through, as an address of zero is no obstacle
    // there.
    Info(RecordOf(53), &reported);
    Queue.Calls.clear();
    Boxes.Shown.clear();
    Pages->Button5Click();
    EXPECT_EQ(Ops(), (std::vector<std::string>{"ethblock", "ethsetup", "ethapply"}));
    EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(ApplyAndSave, ABadPageSendsNothingAndKeepsTheBlock)
{
    const vx::TEthernetBlock reported = Reported(0x0A000001);
    Info(RecordOf(52), &reported);
    struct TCase {
        const char* Mask;
        const char* Gateway;
        const char* Error;
    };
    // A group of 300 as a setup file would put it, never left by the user.
    const TCase cases[] = {
        {"255.   .255.  0", "10.0.0.1", "'' is not a valid integer value"},
        {"255.255.255.0", "300.0.0.1", "Not a valid IP address."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Mask);
        Pages->EIPSubMask->setText(c.Mask);
        Pages->EIPDefGate->setText(c.Gateway);
        Queue.Calls.clear();
        TErrorBoxRecorder errors;
        Pages->Button5->click();
        EXPECT_TRUE(Ops().empty());
        ASSERT_EQ(errors.Texts().size(), 1);
        EXPECT_TRUE(errors.Texts()[0].contains(c.Error)) << errors.Texts()[0].toStdString();
        // The page is read in full before the window's block is replaced, so an error on the way
        // leaves the reported one.
        EXPECT_EQ(Window->FEthernetSetupBlock, reported);
    }
}

TEST_F(ApplyAndSave, NothingBeforeAModuleRecordAndSaveInMotorApplies)
{
    Pages->Button5Click();
    EXPECT_TRUE(Ops().empty());
    const vx::TEthernetBlock reported = Reported(0x0A000001);
    Info(RecordOf(52), &reported);
    Window->FOnline = true;
    Queue.Calls.clear();
    Window->Saveinmotor1Click();
    // The save in the module is queued first, then the same three calls as from the button.
    EXPECT_EQ(Ops(), (std::vector<std::string>{"ethsave", "ethblock", "ethsetup", "ethapply"}));
}

TEST_F(ApplyAndSave, TheDebugReportNamesThePage)
{
    const vx::TEthernetBlock reported = Reported(0xC0A8000A);
    Info(RecordOf(52), &reported);
    Window->CyclicInput[0]->setCurrentIndex(Pages->CyclicInputIndex(35));
    Pages->cbDHCP->setChecked(true);
    Pages->grEthernetErrorHandling->SetItemIndex(1);
    Pages->edEthStatAlias->setText("7");
    Window->Generatedebuginfo1Click();
    ASSERT_EQ(Queue.Of("debugreport").size(), 1u);
    const vx::TDebugReportTexts& t = Queue.ReportTexts;
    EXPECT_EQ(t.ModuleFirmware, "Firmware Version: V2.05 Build:17");
    EXPECT_EQ(t.ModuleHardwareAddress, "MAC: 8A:1B:2C:3D:4E:5F");
    EXPECT_EQ(t.ModuleSerial, "Serialnumber: 12345");
    // Groups are padded to three places, as in the page's entry; the station alias below is padded
    // to five.
    EXPECT_EQ(t.IpAddress, "192.168.  0. 10");
    EXPECT_EQ(t.CyclicInputs[0], "35 - Error status");
    EXPECT_EQ(t.CyclicOutputs[7], "0 - No Selection");
    EXPECT_TRUE(t.Dhcp);
    EXPECT_EQ(t.ErrorHandlingIndex, 1);
    EXPECT_EQ(t.StationAlias, "    7");
    EXPECT_EQ(t.MotorInfoText, Window->MotorInfoHint());
}

} // namespace
