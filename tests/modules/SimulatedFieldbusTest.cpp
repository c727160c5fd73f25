// The DeviceNet and FS module pages against a simulated motor on COM1 with the module fitted:
// the pages show the module's status, and the dialogs' OK sends the frame the simulator records.
#include "SessionKit.h"
#include "SimModules.h"
#include "WaitUntil.h"
#include "mainwindow/dialogs/DeviceNetParameters.h"
#include "modules/FSSetup.h"
#include "modules/ModulePages.h"
#include "plov/gui/PlovWare.h"
#include "platform/WindowMessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

using namespace vxtest;

namespace {

using TBytes = std::vector<std::uint8_t>;

// A frame as the wire carries it: the command three times, each value with its complement, the
// end sync.
TBytes WireFrame(std::uint8_t command, const TBytes& values)
{
    // The command is repeated without complements; those are added for the values alone.
    TBytes bytes{command, command, command};
    for (std::uint8_t v : values)
        bytes.insert(bytes.end(), {v, static_cast<std::uint8_t>(~v)});
    bytes.insert(bytes.end(), {0xAA, 0xAA});
    return bytes;
}

// Tests fit the motor and its module first, then call StartWithPages, then set the dialog answers,
// since AnswerDeviceNet reads a name from Pages. Frames are compared from a mark taken just before
// the click.
class SimulatedFieldbus : public TSessionFixture {
protected:
    ~SimulatedFieldbus() override
    {
        // The window is closed while the pages still exist, and the pages go before the base
        // fixture's members they were attached to.
        Close();
        Pages.reset();
    }
    std::shared_ptr<vxsim::TSimModule> ModuleOn(int com, int type, const TBytes& status)
    {
        vxsim::TSimLine& line = MotorOn(com);
        // FramesSince reads this line, so a test that compares frames must come through here or
        // set Line itself.
        Line = &line;
        auto module = vxsim::TSimModule::Fit(*line.Motor(), type, 0);
        // Set before the window starts, so the first report already carries these bytes.
        module->SetStatus(status);
        return module;
    }
    void StartWithPages()
    {
        // The order matters: the pages need a window to attach to, and they must be in place
        // before StartUp brings the first module messages.
        Create();
        vx::TSessionPeers peers;
        peers.Boxes = &Boxes;
        // Without a programming part the editor peer keeps its default.
        if (Programming)
            peers.ProgramEditor = &Programming->Editor();
        Pages = vx::TModulePages::Attach(*Window, peers);
        Window->StartUp("");
    }
    // The frames of this command the simulator received since the mark, as on the wire.
    std::vector<TBytes> FramesSince(std::size_t mark, std::uint8_t command) const
    {
        std::vector<TBytes> frames;
        // mark is the number of frames seen earlier, so it is also the index of the first new one.
        const auto all = Line->Frames();
        for (std::size_t i = mark; i < all.size(); ++i)
            if (all[i].Command == command)
                frames.push_back(all[i].Bytes);
        return frames;
    }
    // Answers the FS dialog with these lists and its own OK button.
    void AnswerFsSetup(int baud, int address, int group)
    {
        // The answer runs later, when the dialog opens, so the three numbers are captured by
        // value.
        Modal.Answers["frmFSSetup"] = [=](QDialog& dialog) {
            auto& fs = static_cast<vx::TfrmFSSetup&>(dialog);
            fs.cbBaudrate->setCurrentIndex(baud);
            fs.cbAddress->setCurrentIndex(address);
            fs.cbGroupID->setCurrentIndex(group);
            // The result is preset to Rejected, so Accepted can come only from the OK button's own
            // handler. A handler that refuses the input would leave the dialog rejected.
            fs.setResult(QDialog::Rejected);
            fs.btnOk->click();
            return fs.result();
        };
    }
    void AnswerDeviceNet(int node, int baud)
    {
        // The name is taken from the dialog itself, so the pages must be attached before this
        // call.
        Modal.Answers[Pages->FDeviceNetDialog->objectName().toStdString()] = [=](QDialog& dialog) {
            auto& net = static_cast<vx::TfrmDeviceNetParameters&>(dialog);
            net.cbNode->setCurrentIndex(node);
            net.cbBaudrate->setCurrentIndex(baud);
            return int(QDialog::Accepted);
        };
    }

    vxsim::TSimLine* Line = nullptr;
    TTempDir Data;
    // Data has to be declared before this member, whose initializer uses its path.
    TScopedEnv DataHome{"XDG_DATA_HOME", Data.Str()};
    std::unique_ptr<vx::TModulePages> Pages;
};

// The FS status: inputs, baud code 3, address 12, group 7, the DMX settings from byte 8.
TBytes FsStatus(const vx::SFSModuleSettings& settings)
{
    // 0x03 sets bits 0 and 1 of the inputs, so input 1 shows enabled and input 2 does not.
    TBytes status{0x03, 0, 0, 0, 3, 12, 7, 0};
    status.insert(status.end(), settings.Bytes.begin(), settings.Bytes.end());
    return status;
}

TEST_F(SimulatedFieldbus, FsSetupSendsTheSettingsFrame)
{
    vx::SFSModuleSettings settings;
    settings.Bytes[0] = vx::SFSModuleSettings::DmxMode;
    // Write takes the offset, the width in bytes and the value. -70000 does not fit into two bytes
    // and takes four.
    settings.Write(1, 2, 10485);
    settings.Write(5, 2, 300);
    settings.Write(13, 4, -70000);
    settings.Write(21, 2, 1599);
    settings.Bytes[31] = 0x09;
    auto module = ModuleOn(1, vxsim::SimModuleType::Fs, FsStatus(settings));
    StartWithPages();
    ASSERT_TRUE(WaitOnline());
    ASSERT_TRUE(WaitUntil([&] { return Pages->lblFSAddress->text() == "12"; }, 20000));
    EXPECT_EQ(Pages->lblFSBaudrate->text(), "115200 baud");
    EXPECT_EQ(Pages->lblFSGroupID->text(), "7");
    EXPECT_TRUE(Pages->lblFSInput[1]->isEnabled());
    EXPECT_FALSE(Pages->lblFSInput[2]->isEnabled());
    const vx::TfrmFSSetup& fs = *Pages->frmFSSetup;
    EXPECT_EQ(fs.ComboBox1->currentIndex(), 2);
    // 300 and -70000 are shown as stored, while 10485 appears as 4999 and 1599 as 397116,
    // converted for the display.
    EXPECT_EQ(fs.ReadOuts[0]->text(), "4999");
    EXPECT_EQ(fs.ReadOuts[2]->text(), "300");
    EXPECT_EQ(fs.ReadOuts[6]->text(), "-70000");
    EXPECT_EQ(fs.ReadOuts[9]->text(), "397116");
    // 0x09 in byte 31 has bits 0 and 3 set, which check options 0 and 3.
    EXPECT_TRUE(fs.Options[0]->isChecked());
    EXPECT_TRUE(fs.Options[3]->isChecked());

    // These are list indexes. Address index 4 becomes address 5 in the frame, while the baud rate
    // and the group go out as their index.
    AnswerFsSetup(1, 4, 0);
    // Taken before the click, so frames from the connect do not count.
    const std::size_t mark = Line->Frames().size();
    Pages->btnFSSetup->click();
    ASSERT_TRUE(WaitUntil([&] { return !FramesSince(mark, 0x83).empty(); }, 20000));
    TBytes values{0xFF, 37, 1, 5, 0, 20};
    // The DMX settings were not touched in the dialog, so they must go back byte for byte as the
    // module reported them.
    values.insert(values.end(), settings.Bytes.begin(), settings.Bytes.end());
    const TBytes expected = WireFrame(0x83, values);
    ASSERT_EQ(FramesSince(mark, 0x83), std::vector<TBytes>{expected});
    // The start is spelled out as well, so a mistake in WireFrame cannot hide one in the sent
    // frame: three command bytes, then six pairs such as 05 FA and 14 EB.
    EXPECT_EQ(TBytes(expected.begin(), expected.begin() + 15),
              (TBytes{0x83, 0x83, 0x83, 0xFF, 0x00, 0x25, 0xDA, 0x01, 0xFE, 0x05, 0xFA, 0x00, 0xFF, 0x14, 0xEB}));
    ASSERT_EQ(module->RawWrites().size(), 1u);
    // The module reports what it took.
    EXPECT_TRUE(WaitUntil([&] { return Pages->lblFSAddress->text() == "5"; }, 20000));
    EXPECT_EQ(Pages->lblFSBaudrate->text(), "38400 baud");
    EXPECT_EQ(Pages->lblFSGroupID->text(), "0");
}

TEST_F(SimulatedFieldbus, DeviceNetParametersSendNodeAndBaud)
{
    // The first byte is node 5 and the second is baud code 1, shown as 250 kbit/s.
    auto module = ModuleOn(1, vxsim::SimModuleType::DeviceNet, {0x05, 0x01, 0, 0, 1});
    StartWithPages();
    ASSERT_TRUE(WaitOnline());
    ASSERT_TRUE(WaitUntil([&] { return Pages->lblDeviceNetNode->text() == "5 (Switch)"; }, 20000));
    EXPECT_EQ(Pages->lblDeviceNetBaudrate->text(), "250 kbit/s (Switch)");
    EXPECT_EQ(Pages->lblDeviceNetPower->text(), "DeviceNet Power: On");

    // 63 is the highest DeviceNet node address. On the wire it is 3F with its complement C0.
    AnswerDeviceNet(63, 2);
    const std::size_t mark = Line->Frames().size();
    Pages->btnDeviceNetSetup->click();
    ASSERT_TRUE(WaitUntil([&] { return !FramesSince(mark, 0x73).empty(); }, 20000));
    const TBytes expected{0x73, 0x73, 0x73, 0xFF, 0x00, 0x02, 0xFD, 0x3F, 0xC0, 0x02, 0xFD, 0xAA, 0xAA};
    EXPECT_EQ(FramesSince(mark, 0x73), std::vector<TBytes>{expected});
    // The module has the values without their complements, so the pairs were decoded as intended.
    EXPECT_EQ(module->SetupFrame(), (TBytes{0xFF, 2, 63, 2}));
}

TEST_F(SimulatedFieldbus, WithoutAMotorTheButtonsSendNothing)
{
    SilentOn(1);
    StartWithPages();
    ASSERT_FALSE(Window->FOnline);
    AnswerFsSetup(1, 4, 0);
    AnswerDeviceNet(63, 2);
    const int master = Silent.back()->MasterFd();
    // With O_NONBLOCK the read loop below ends with -1 once the line is drained. A blocking read
    // would wait for bytes that never come.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    Pages->btnFSSetup->click();
    Pages->btnDeviceNetSetup->click();
    // Both dialogs still open, in the order of the clicks, and no message box appears.
    EXPECT_EQ(Modal.Shown, (std::vector<std::string>{"frmFSSetup", Pages->FDeviceNetDialog->objectName().toStdString()}));
    EXPECT_TRUE(Boxes.Shown.empty());
    // The idle thread takes no module frame: none is queued, none reached the line.
    if (const vx::ComThread* link = Window->Link())
        EXPECT_EQ(link->PendingRequests(), 0);
    TBytes written;
    std::uint8_t chunk[256];
    for (ssize_t n; (n = read(master, chunk, sizeof chunk)) > 0;)
        written.insert(written.end(), chunk, chunk + n);
    // The threefold command is searched for, since a single 0x73 or 0x83 may also be a value
    // inside another frame.
    for (std::uint8_t command : {0x73, 0x83}) {
        const TBytes head{command, command, command};
        EXPECT_EQ(std::search(written.begin(), written.end(), head.begin(), head.end()), written.end()) << int(command);
    }
}

TEST_F(SimulatedFieldbus, ProfiBusRecordIsHandedBackAfterThePageShowedIt)
{
    // Status code 3 in byte 7, "In position" in byte 4.
    auto module = ModuleOn(1, vxsim::SimModuleType::Profibus, {0, 0, 0, 0, 0x10, 0x01, 0, 0x03});
    StartWithPages();
    std::vector<std::pair<bool, std::string>> seen;
    // The pages' handler is fetched while the lambda is built, before the wrapper replaces it. The
    // wrapper calls it first and then notes the busy flag and the label, so it sees the state
    // after the page has read the record.
    Window->SetOtherMessageHandler([this, &seen, pages = Window->OtherMessageHandler()](vx::TMessage& message) {
        pages(message);
        if (message.Code == vx::WM_VX_PROFIBUSSTATUS && Window->Link())
            seen.emplace_back(Window->Link()->FProfibusStatus.Busy.load(), Pages->lblProfiStatus->text().toStdString());
    });
    ASSERT_TRUE(WaitOnline());
    // Two messages are awaited, to show that reports go on after the first was handled.
    ASSERT_TRUE(WaitUntil([&] { return seen.size() >= 2; }, 20000));
    for (const auto& [busy, shown] : seen) {
        EXPECT_TRUE(busy) << "the record stays the page's while it reads it";
        EXPECT_EQ(shown, "Limit switch active");
    }
    EXPECT_TRUE(Pages->lblInPosition->isEnabled());
    EXPECT_TRUE(Pages->lblIN[0]->isEnabled());
}

// A module just fitted reports the whole status block, its state "Idle - OK" among it.
TEST_F(SimulatedFieldbus, AFreshProfiBusModuleShowsItsState)
{
    vxsim::TSimLine& line = MotorOn(1);
    Line = &line;
    // Fitted directly, because ModuleOn would replace the module's initial status.
    vxsim::TSimModule::Fit(*line.Motor(), vxsim::SimModuleType::Profibus, 0);
    StartWithPages();
    ASSERT_TRUE(WaitOnline());
    EXPECT_TRUE(WaitUntil([&] { return !Pages->lblProfiStatus->text().isEmpty(); }, 20000));
    EXPECT_EQ(Pages->lblProfiStatus->text().toStdString(), "Idle - OK");
}

} // namespace

// The programmable module's own record names its flash, so the editor knows what fits.
TEST_F(SimulatedFieldbus, AProgramModuleGivesTheEditorItsFlash)
{
    // Set before StartWithPages, which creates the window and passes on the editor this test
    // reads.
    RealForms = true;
    auto module = ModuleOn(1, 4, {});
    module->SetProgramFlashSize(12000);
    StartWithPages();
    ASSERT_TRUE(WaitOnline());
    ASSERT_TRUE(WaitUntil([&] { return Window->FModuleType == 4; }, 20000));
    // Waited for separately, since the module type can be known before the flash size has reached
    // the editor.
    EXPECT_TRUE(WaitUntil([&] { return Programming->Editor().State().FlashSize() == 12000; }, 20000))
        << Programming->Editor().State().FlashSize();
}
