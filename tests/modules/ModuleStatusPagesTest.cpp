// The module pages' status and debug handlers on a main window: lamps, texts and logs from
// the blocks the fitted module sends, each read only as far as its length.
#include "PagesFixture.h"
#include "WaitUntil.h"

#include "mainwindow/dialogs/DeviceNetParameters.h"
#include "params/ParamControl.h"
#include "ui/ModalRun.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>
#include <QToolTip>

#include <vector>

using namespace vxtest;

namespace {

using TBytes = std::vector<std::uint8_t>;

// Sends status blocks and texts to the main window as messages and compares the lamps, labels and
// logs of the module pages afterwards. SendBlock and SendText pack the data with its length, and
// Lines reads a log back as a list. Where a message serves several modules, Window->FModuleType
// decides who takes it, so the tests set it before sending. Many tests send a full block and then
// a shorter one, to see that fields past the end keep what they showed.
class ModuleStatusPages : public TPagesFixture {
protected:
    ModuleStatusPages()
    {
        // Both values are static and outlive the pages. Without the reset, a text or state left by
        // an earlier test would count as a repeat and not be logged.
        vx::TModulePages::LastEthernetDebugText.clear();
        vx::TModulePages::LastEthernetDeviceState = 0;
    }
    // The hooks capture locals of the test by reference, so none may stay installed after it.
    ~ModuleStatusPages() override { vx::SetModalHook({}); }

    void SendBlock(std::uint32_t code, const TBytes& bytes, std::size_t length)
    {
        // An exact heap copy: AddressSanitizer sees a read past the length.
        auto copy = std::make_unique<std::uint8_t[]>(length ? length : 1);
        // A length below the data sends just its beginning, and one above it is filled up with
        // zeros, as make_unique clears the array. The copy is freed on return, so the handler must
        // be finished with it by then.
        std::copy_n(bytes.begin(), std::min(length, bytes.size()), copy.get());
        Send(code, reinterpret_cast<std::intptr_t>(copy.get()), static_cast<std::intptr_t>(length));
    }
    void SendBlock(std::uint32_t code, const TBytes& bytes) { SendBlock(code, bytes, bytes.size()); }
    // The length sent includes the terminating zero, hence size plus one.
    void SendText(std::uint32_t code, const std::string& text)
    {
        Send(code, reinterpret_cast<std::intptr_t>(text.c_str()), static_cast<std::intptr_t>(text.size() + 1));
    }
    static std::vector<std::string> Lines(const QPlainTextEdit* log)
    {
        std::vector<std::string> lines;
        for (QTextBlock b = log->document()->begin(); b.isValid(); b = b.next())
            lines.push_back(b.text().toStdString());
        // A line end at the close of the text leaves an empty last block, which is no line of its
        // own. An empty log has one such block too and so gives no lines.
        if (!lines.empty() && lines.back().empty())
            lines.pop_back();
        return lines;
    }
    // Both ends are included and the last line is ended as well, so a following text starts on a
    // new line.
    static std::string Numbered(int from, int to)
    {
        std::string text;
        for (int i = from; i <= to; ++i)
            text += "line " + std::to_string(i) + "\n";
        return text;
    }
};

TEST_F(ModuleStatusPages, ProfiBusStatusByItsLength)
{
    struct TCase {
        TBytes Bytes;
        std::size_t Length;
        const char* Status;  // starting from "before"
        bool Error, InPosition, In1, In4, Pl;
    };
    // The low four bits of byte 7 choose the status text: 0x35 counts as 5, while 6 and 15 have
    // none and clear the label. In byte 4, bit 0 is the error and bit 4 in position. In byte 5,
    // bits 0 and 3 are inputs 1 and 4 and bit 5 is PL, so 0x21 lights input 1 and PL.
    const TCase cases[] = {
        {{0, 0, 0, 0, 0x11, 0x21, 0, 0x00}, 8, "Idle - OK", true, true, true, false, true},
        {{0, 0, 0, 0, 0x60, 0x08, 0, 0x35}, 8, "Connecting to Vox Motor", false, false, false, true, false},
        {{0, 0, 0, 0, 0, 0, 0, 0x06}, 8, "", false, false, false, false, false},
        {{0, 0, 0, 0, 0, 0, 0, 0x0F}, 15, "", false, false, false, false, false},
        // A short record: only the bytes it holds.
        {{0, 0, 0, 0, 0x01, 0x3F, 0, 0x00}, 6, "before", true, false, true, true, true},
        {{0xFF, 0xFF, 0xFF}, 3, "before", false, false, false, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Bytes) + " length " + std::to_string(c.Length));
        // A known starting text tells a label that was left alone from one that was cleared. The
        // lamps start dark for the same reason, or a short record would show the previous case's
        // state.
        Pages->lblProfiStatus->setText("before");
        for (QLabel* lamp : {Pages->lblError, Pages->lblInPosition, Pages->lblIN[0], Pages->lblIN[3], Pages->lblPL})
            lamp->setEnabled(false);
        SendBlock(vx::WM_VX_PROFIBUSSTATUS, c.Bytes, c.Length);
        EXPECT_EQ(Pages->lblProfiStatus->text().toStdString(), c.Status);
        EXPECT_EQ(Pages->lblError->isEnabled(), c.Error);
        EXPECT_EQ(Pages->lblInPosition->isEnabled(), c.InPosition);
        EXPECT_EQ(Pages->lblIN[0]->isEnabled(), c.In1);
        EXPECT_EQ(Pages->lblIN[3]->isEnabled(), c.In4);
        EXPECT_EQ(Pages->lblPL->isEnabled(), c.Pl);
    }
}

TEST_F(ModuleStatusPages, RidaDidStatus)
{
    // The state is the low part of byte 0, so 0xC5 shows 5. Byte 1 feeds the inputs: 0x21 has bits
    // 0 and 5. Byte 2 feeds the outputs: 0x19 has bits 0 and 3 among those set.
    SendBlock(vx::WM_VX_RIDADIDSTATUS, {0xC5, 0x21, 0x19, 0, 0, 0, 0, 0});
    EXPECT_EQ(Pages->lblNanoState->text(), "5");
    EXPECT_TRUE(Pages->lblNanoIN[0]->isEnabled());
    EXPECT_FALSE(Pages->lblNanoIN[1]->isEnabled());
    EXPECT_TRUE(Pages->lblNanoIN[5]->isEnabled());
    EXPECT_TRUE(Pages->lblNanoOUT[0]->isEnabled());
    EXPECT_TRUE(Pages->lblNanoOUT[3]->isEnabled());
    EXPECT_FALSE(Pages->lblNanoOUT[1]->isEnabled());
    EXPECT_EQ(Pages->lblRidaDIDRun->text(), "Yes");
    // Three bytes are given but two are sent. Byte 1 is now 0 and puts the inputs out, whereas the
    // outputs and the run text keep their earlier state.
    SendBlock(vx::WM_VX_RIDADIDSTATUS, {0x07, 0x00, 0x00}, 2);
    EXPECT_EQ(Pages->lblNanoState->text(), "7");
    EXPECT_FALSE(Pages->lblNanoIN[0]->isEnabled());
    EXPECT_TRUE(Pages->lblNanoOUT[0]->isEnabled()) << "byte 2 lies past the block";
    EXPECT_EQ(Pages->lblRidaDIDRun->text(), "Yes");
}

TEST_F(ModuleStatusPages, LogsKeepTheirNewestThousandLines)
{
    SendText(vx::WM_VX_CANOPENTEXT, Numbered(1, 1000));
    EXPECT_EQ(Lines(Pages->RichEdit1).size(), 1000u);
    EXPECT_EQ(Lines(Pages->RichEdit1).front(), "line 1");
    // Five lines over the limit push out the five oldest, leaving 6 to 1005.
    SendText(vx::WM_VX_CANOPENTEXT, Numbered(1001, 1005));
    auto lines = Lines(Pages->RichEdit1);
    ASSERT_EQ(lines.size(), 1000u);
    EXPECT_EQ(lines.front(), "line 6");
    EXPECT_EQ(lines.back(), "line 1005");
    // No separator: the module's text carries its own line ends.
    SendText(vx::WM_VX_CANOPENTEXT, "part");
    SendText(vx::WM_VX_CANOPENTEXT, "ial\n");
    EXPECT_EQ(Lines(Pages->RichEdit1).back(), "partial");
    Pages->btnDebugClear->click();
    EXPECT_TRUE(Pages->RichEdit1->toPlainText().isEmpty());

    // The same message goes to different logs: type 5 writes to the DeviceNet log, type 6 to the
    // FS log and type 3 to neither.
    Window->FModuleType = 5;
    // Fifteen texts of 100 lines make 1500, so the limit has to hold over repeated messages and
    // leaves 501 to 1500.
    for (int i = 1; i <= 1500; i += 100)
        SendText(vx::WM_VX_FIELDBUSTEXT, Numbered(i, i + 99));
    lines = Lines(Pages->meDeviceNetDebug);
    ASSERT_EQ(lines.size(), 1000u);
    EXPECT_EQ(lines.front(), "line 501");
    EXPECT_TRUE(Pages->meFSDebug->toPlainText().isEmpty());
    Window->FModuleType = 6;
    SendText(vx::WM_VX_FIELDBUSTEXT, "fs\n");
    EXPECT_EQ(Lines(Pages->meFSDebug), std::vector<std::string>{"fs"});
    Window->FModuleType = 3;
    SendText(vx::WM_VX_FIELDBUSTEXT, "neither\n");
    EXPECT_EQ(Lines(Pages->meFSDebug).size(), 1u);
    EXPECT_EQ(Lines(Pages->meDeviceNetDebug).size(), 1000u);
}

TEST_F(ModuleStatusPages, DeviceNetStatus)
{
    Window->FModuleType = 5;
    // Byte 0 is the node, byte 1 the rate and byte 4 the power. The first two carry their own
    // Software bit, so the node can read Software while the rate reads Switch.
    SendBlock(vx::WM_VX_FIELDBUSSTATUS, {0xBF, 0x03, 0, 0, 1});
    EXPECT_EQ(Pages->lblDeviceNetNode->text(), "63 (Software)");
    EXPECT_EQ(Pages->lblDeviceNetBaudrate->text(), "500 kbit/s (Switch)");
    EXPECT_EQ(Pages->lblDeviceNetPower->text(), "DeviceNet Power: On");
    // The raw byte is kept with its top bit, not the 63 that is shown.
    EXPECT_EQ(Pages->FDeviceNetNode, 0xBF);
    EXPECT_EQ(Pages->FDeviceNetBaud, 3);
    SendBlock(vx::WM_VX_FIELDBUSSTATUS, {0x05, 0x01, 0, 0, 0});
    EXPECT_EQ(Pages->lblDeviceNetBaudrate->text(), "250 kbit/s (Switch)");
    EXPECT_EQ(Pages->lblDeviceNetPower->text(), "DeviceNet Power: Off");
    // A short block: the power byte is not in it.
    SendBlock(vx::WM_VX_FIELDBUSSTATUS, {0x81, 0x82}, 2);
    EXPECT_EQ(Pages->lblDeviceNetNode->text(), "1 (Software)");
    EXPECT_EQ(Pages->lblDeviceNetPower->text(), "DeviceNet Power: Off");
    // With another module fitted, the block is ignored and the node from the last DeviceNet block
    // stays.
    Window->FModuleType = 2;
    SendBlock(vx::WM_VX_FIELDBUSSTATUS, {0x09, 0x00, 0, 0, 1});
    EXPECT_EQ(Pages->lblDeviceNetNode->text(), "1 (Software)");
}

TEST_F(ModuleStatusPages, FsStatusByItsLength)
{
    Window->FModuleType = 6;
    // 0x15 has bits 0, 2 and 4 set: inputs 1 and 3 and the AIN lamp. Byte 4 is the rate, byte 5
    // the address and byte 6 the group.
    SendBlock(vx::WM_VX_FIELDBUSSTATUS, {0x15, 0, 0, 0, 0x07, 12, 200});
    EXPECT_EQ(Pages->lblFSBaudrate->text(), "0 baud");
    EXPECT_EQ(Pages->lblFSAddress->text(), "12");
    EXPECT_EQ(Pages->lblFSGroupID->text(), "200");
    EXPECT_TRUE(Pages->lblFSInput[0]->isEnabled());
    EXPECT_FALSE(Pages->lblFSInput[1]->isEnabled());
    EXPECT_TRUE(Pages->lblFSInput[2]->isEnabled());
    EXPECT_TRUE(Pages->lblFSInputAIN->isEnabled());
    EXPECT_EQ(Pages->FFSStatus[5], 12);
    // Five bytes end with the rate, so the address stays both on the label and in the kept status.
    SendBlock(vx::WM_VX_FIELDBUSSTATUS, {0x00, 0, 0, 0, 0x01}, 5);
    EXPECT_EQ(Pages->lblFSBaudrate->text(), "38400 baud");
    EXPECT_EQ(Pages->lblFSAddress->text(), "12");
    EXPECT_EQ(Pages->FFSStatus[5], 12);
    // A block much longer than the fields shown must still be taken into the kept status, at least
    // up to index 254.
    TBytes full(300, 0x33);
    SendBlock(vx::WM_VX_FIELDBUSSTATUS, full);
    EXPECT_EQ(Pages->FFSStatus[254], 0x33);
}

TEST_F(ModuleStatusPages, EthernetDebugTexts)
{
    Window->FModuleType = 52;
    // Builds the text block with the two low bytes of the word. Passing n sets a length byte that
    // differs from the real length.
    auto text = [this](const std::string& t, std::uint32_t word, int n = -1) {
        TBytes block{0, 0, 0, static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8), 0, 0,
                     static_cast<std::uint8_t>(n < 0 ? t.size() : n)};
        block.insert(block.end(), t.begin(), t.end());
        SendBlock(vx::WM_VX_ETHERNETTEXT, block);
    };
    // A text is dropped when it equals the last one, even if its word differs, so 0x1C and 4 leave
    // no line. The comparison covers the whole text: "Lost" after "Lost link now" is new. The last
    // two blocks do not decode, one claiming 9 characters for 3 and the other holding 30.
    text("Connected", 0x1B);
    text("Connected", 0x1C);
    text("Lost link now", 2);
    text("Lost", 3);
    text("Lost", 4);
    text("abc", 1, 9);
    text(std::string(30, 'x'), 1);
    const std::vector<std::string> expected{"Connected 0x001B", "Lost link now 0x0002", "Lost 0x0003"};
    EXPECT_EQ(Lines(Pages->meEtherNetIPDB), expected);
    Window->FModuleType = 5;
    text("Other", 1);
    EXPECT_EQ(Lines(Pages->meEtherNetIPDB), expected);
}

TEST_F(ModuleStatusPages, EthernetStatusPanelAndLog)
{
    Window->FModuleType = 52;
    TBytes status(16, 0);
    // Device state 0 equals the reset value, so nothing is logged, yet the panel is still set.
    SendBlock(vx::WM_VX_ETHERNETSTATUS, status);
    EXPECT_TRUE(Lines(Pages->meEtherNetIPDB).empty());
    EXPECT_EQ(Pages->EIPStatus->text(), "Module Idle");
    EXPECT_EQ(Pages->EIPStatus->palette().color(QPalette::Window), QColor(Qt::yellow));
    // Inputs, outputs, device state and error code lie in bytes 12 to 15. The error is logged in
    // hex, the rest in decimal.
    status[12] = 7;
    status[13] = 9;
    status[14] = 1;
    status[15] = 0xAB;
    SendBlock(vx::WM_VX_ETHERNETSTATUS, status);
    const std::vector<std::string> expected{"** New Status received **", "Inputs : 7",  "Outputs : 9",
                                            "DeviceState : 1",           "ErrorCode : AB", "** *** *** *** *** *** **"};
    EXPECT_EQ(Lines(Pages->meEtherNetIPDB), expected);
    EXPECT_EQ(Pages->EIPStatus->palette().color(QPalette::Window), QColor(Qt::green));
    // The same status again adds nothing to the six lines. The next one, with state 5, adds
    // another six.
    SendBlock(vx::WM_VX_ETHERNETSTATUS, status);
    EXPECT_EQ(Lines(Pages->meEtherNetIPDB).size(), 6u);
    status[14] = 5;
    SendBlock(vx::WM_VX_ETHERNETSTATUS, status);
    EXPECT_EQ(Pages->EIPStatus->text(), "Cyclic is running");
    EXPECT_EQ(Lines(Pages->meEtherNetIPDB).size(), 12u);
    // A 10-byte status holds no device state: panel and log stay.
    SendBlock(vx::WM_VX_ETHERNETSTATUS, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(Lines(Pages->meEtherNetIPDB).size(), 12u);
    EXPECT_EQ(Pages->EIPStatus->text(), "Cyclic is running");
}

TEST_F(ModuleStatusPages, EtherCatStatusKeepsRegister237Cyclic)
{
    Switch(14);
    Window->FModuleType = 53;
    Window->pnDistClk->show();
    // Empties the queue, so that the polls counted below come from the two status blocks and not
    // from the preparation.
    Queue.Take();
    TBytes status(16, 0);
    // Byte 1 is what turns the clock panel green. Bytes 4 to 6 hold the three states: 8, 6 and 10
    // select texts 4089, 4097 and 4108.
    status[1] = 0x04;
    status[4] = 8;
    status[5] = 6;
    status[6] = 10;
    SendBlock(vx::WM_VX_ETHERNETSTATUS, status);
    EXPECT_EQ(Window->pnDistClk->palette().color(QPalette::Window), QColor(Qt::green));
    EXPECT_EQ(Pages->lblESMState->text(), "Operational");
    EXPECT_EQ(Pages->lblCIA402State->text(), "Operation");
    EXPECT_EQ(Pages->lblOPState->text(), "Wait search");
    // Two bytes still reach byte 1, so the panel returns to its normal colour, but the states lie
    // past the end and keep their texts.
    SendBlock(vx::WM_VX_ETHERNETSTATUS, {0, 0}, 2);
    EXPECT_EQ(Window->pnDistClk->palette().color(QPalette::Window), Window->pnDistClk->palette().color(QPalette::Button));
    EXPECT_EQ(Pages->lblESMState->text(), "Operational");
    const auto polls = Queue.Of("poll");
    // One poll per status block, the short one included.
    ASSERT_EQ(polls.size(), 2u);
    for (const TQueueCall& call : polls) {
        EXPECT_EQ(call.Reg, 237);
        EXPECT_EQ(call.Width, 4);
    }
    Report(237, 1);
    EXPECT_EQ(Window->pnMotorSync->palette().color(QPalette::Window), QColor(Qt::green));
}

TEST_F(ModuleStatusPages, ModuleErrorBalloonHidesAfterItsTime)
{
    Window->FModuleType = 54;
    SendBlock(vx::WM_VX_ETHERNETSTATUS, {0x10});
    ASSERT_TRUE(Pages->FModuleErrorBalloonShowing);
    ASSERT_TRUE(Pages->FModuleErrorBalloonTimer->isActive());
    EXPECT_EQ(Pages->FModuleErrorBalloonTimer->interval(), 20000);
    // Stopping the timer by hand makes a restart visible: if the second message showed the balloon
    // again, the timer would be running.
    Pages->FModuleErrorBalloonTimer->stop();
    SendBlock(vx::WM_VX_ETHERNETSTATUS, {0x10});
    EXPECT_FALSE(Pages->FModuleErrorBalloonTimer->isActive()) << "a showing balloon is not shown again";
    EXPECT_TRUE(QToolTip::text().startsWith("<b>Module Error</b><br>Missing internal communication")) << QToolTip::text().toStdString();
    // The timer run out: the balloon goes.
    Pages->FModuleErrorBalloonTimer->start(0);
    // The timer was restarted with an interval of 0, so it fires as soon as events are handled and
    // the test need not wait 20 seconds.
    ASSERT_TRUE(WaitUntil([&] { return !Pages->FModuleErrorBalloonShowing; }, 5000));
    EXPECT_TRUE(WaitUntil([] { return !QToolTip::isVisible(); }, 5000));
    SendBlock(vx::WM_VX_ETHERNETSTATUS, {0x00});
    EXPECT_FALSE(Pages->FModuleErrorBalloonShowing);
}

TEST_F(ModuleStatusPages, EthernetAddressesAndLamps)
{
    // Both models used below need these rows, and they must be in the tables before Switch builds
    // the controls.
    for (int family : {14, 0}) {
        Tables[family].Pages.push_back(EditRow("Outputs", 4103, 1, 1.0));
        Tables[family].Pages.push_back(EditRow("Inputs", 4143, 1, 1.0));
    }
    Switch(14);
    // Three addresses of four bytes, lowest byte first: the module's own, the mask and the
    // gateway. The middle one, 00 FF FF FF, reads 255.255.255.0.
    const std::uint8_t block[12] = {0x0A, 0x00, 0xA8, 0xC0, 0x00, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0xA8, 0xC0};
    const auto address = reinterpret_cast<std::intptr_t>(block);
    Pages->ForgetModuleLamps();
    // The high byte feeds the inputs and the low byte the outputs, here 5 and 9. After
    // ForgetModuleLamps the first message merely looks the controls up, so the value stays 0 until
    // the second.
    Send(vx::WM_VX_ETHERNETADDR, (5 << 8) | 9, address);
    EXPECT_EQ(Pages->lblIP_IST->text(), "192.168.0.10");
    EXPECT_EQ(Pages->lblSM_IST->text(), "255.255.255.0");
    EXPECT_EQ(Pages->lblGW_IST->text(), "192.168.0.1");
    EXPECT_EQ(Find(4143, "Inputs")->StoredValue(), 0);
    Send(vx::WM_VX_ETHERNETADDR, (5 << 8) | 9, address);
    EXPECT_EQ(Find(4143, "Inputs")->StoredValue(), 5);
    EXPECT_EQ(Find(4103, "Outputs")->StoredValue(), 9);

    // An offline model choice frees the controls: the kept ids find nothing, the new lamps are
    // looked up and fed from the next message on.
    Switch(0);
    Send(vx::WM_VX_ETHERNETADDR, (6 << 8) | 7, address);
    EXPECT_EQ(Find(4143, "Inputs")->StoredValue(), 0);
    Send(vx::WM_VX_ETHERNETADDR, (6 << 8) | 7, address);
    EXPECT_EQ(Find(4143, "Inputs")->StoredValue(), 6);
    EXPECT_EQ(Find(4103, "Outputs")->StoredValue(), 7);
    // Identified again: looked up first, fed after.
    Pages->ForgetModuleLamps();
    Send(vx::WM_VX_ETHERNETADDR, (8 << 8) | 9, address);
    // The control still shows 6 from before, because this message was spent on the lookup.
    EXPECT_EQ(Find(4143, "Inputs")->StoredValue(), 6);
    Send(vx::WM_VX_ETHERNETADDR, (8 << 8) | 9, address);
    EXPECT_EQ(Find(4143, "Inputs")->StoredValue(), 8);
}

TEST_F(ModuleStatusPages, DeviceNetParametersSendTheChoice)
{
    Window->FModuleType = 5;
    // The dialog opens on the module's present values without the Software bit: 0x8A gives node 10
    // and 0x81 gives rate 1.
    SendBlock(vx::WM_VX_FIELDBUSSTATUS, {0x8A, 0x81, 0, 0, 1});
    // Counts the runs of the hook; if the dialog never opened, the checks inside the hook would
    // not run and could not fail.
    int shown = 0;
    vx::SetModalHook([&](QDialog& dialog) {
        auto& frm = static_cast<vx::TfrmDeviceNetParameters&>(dialog);
        ++shown;
        EXPECT_EQ(frm.cbNode->currentIndex(), 10);
        EXPECT_EQ(frm.cbBaudrate->currentIndex(), 1);
        frm.cbNode->setCurrentIndex(63);
        frm.cbBaudrate->setCurrentIndex(2);
        return int(QDialog::Accepted);
    });
    Pages->btnDeviceNetSetup->click();
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(Queue.Of("devicenet").size(), 1u);
    // The queued call carries the node in Reg and the rate in Value.
    EXPECT_EQ(Queue.Of("devicenet")[0].Reg, 63);
    EXPECT_EQ(Queue.Of("devicenet")[0].Value, 2);
    // Clears the first call away, so that the final check speaks for the second dialog alone.
    Queue.Take();

    // Code 3 has no item: OK is refused until a rate is chosen; Cancel sends nothing.
    SendBlock(vx::WM_VX_FIELDBUSSTATUS, {0x01, 0x03, 0, 0, 1});
    std::vector<int> seen;
    vx::SetModalHook([&](QDialog& dialog) {
        auto& frm = static_cast<vx::TfrmDeviceNetParameters&>(dialog);
        seen.push_back(frm.cbBaudrate->currentIndex());
        // Accepts once and then cancels. As a refused OK opens the dialog again, accepting each
        // time would never end.
        return int(seen.size() == 1 ? QDialog::Accepted : QDialog::Rejected);
    });
    Pages->btnDeviceNetSetup->click();
    // Two runs, both without a selected rate: the refused OK leaves the list at -1 and does not
    // pick a value by itself.
    EXPECT_EQ(seen, (std::vector<int>{-1, -1}));
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, "Select a value in every list first.");
    EXPECT_TRUE(Queue.Of("devicenet").empty());
}

} // namespace
