// The FS module's setup dialog: entries with their ranges and conversions, mode, Cancel and
// OK, its fill from the module's status, and the page's "Setup" frame.
#include "PagesFixture.h"

#include "mainwindow/dialogs/DeviceNetParameters.h"
#include "modules/FSSetup.h"
#include "ui/ModalRun.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <vector>

using namespace vxtest;

namespace {

using TBytes = std::vector<std::uint8_t>;
// Positions in FSEntryFields(), which Entries and ReadOuts share. They are not byte offsets:
// DefaultVelocity is entry 0 but lies at byte 1 of the settings block. A change in the order of
// the field table has to be followed here.
constexpr std::size_t DefaultVelocity = 0, StartAddress1 = 2, PositionOffset = 6, AccelerationOffset = 9;

// Exercises the setup dialog on three levels: entries and modes through its handlers, a module
// status sent to the window as a message, and the page's button with the dialog's modal run
// replaced by a hook. The settings block FSettings is the shared state: entries and options write
// to it, a status may replace it, Cancel puts it back, and an accepted dialog sends it. Besides
// the block the tests compare the controls, since the two can differ, as after a status that
// resets the controls but keeps the block.
class FSSetup : public TPagesFixture {
protected:
    FSSetup() : Dialog(*Pages->frmFSSetup) {}
    // A hook set by a test captures that test's locals by reference, so it must be gone before the
    // next dialog runs. Doing it here covers a test that ends early at a failed assertion too.
    ~FSSetup() override { vx::SetModalHook({}); }

    // Types a text and has the dialog take it, without a key event. The result tells whether the
    // entry was accepted.
    bool Enter(std::size_t field, const char* text)
    {
        Dialog.Entries[field]->setText(text);
        return Dialog.TakeEntry(field);
    }
    std::int64_t Stored(std::size_t field) const
    {
        // Reads with the offset, size and sign from the field table, so a negative velocity comes
        // back as -10485 and not as a large positive number.
        const vx::TFSEntryField& f = vx::FSEntryFields()[field];
        return Dialog.FSettings.Read(f.Offset, f.Size, f.Signed);
    }
    void ChooseMode(int index)
    {
        Dialog.ComboBox1->setCurrentIndex(index);
        Dialog.ComboBox1Change();
    }
    // An FS status with the settings block from byte 8.
    void Status(const TBytes& head, const vx::SFSModuleSettings& settings, std::size_t length = 41)
    {
        // The buffer has at least 41 bytes even for a shorter status, so that both copies below
        // fit; the cut to the wanted length comes afterwards.
        TBytes block(std::max<std::size_t>(length, 41), 0);
        std::copy(head.begin(), head.end(), block.begin());
        std::copy(settings.Bytes.begin(), settings.Bytes.end(), block.begin() + 8);
        // Holds exactly length bytes, so a handler that reads further leaves the allocation
        // instead of finding the rest of the settings.
        auto copy = std::make_unique<std::uint8_t[]>(length);
        std::copy_n(block.begin(), length, copy.get());
        // The message carries a bare pointer, and the bytes are freed when Status returns, so they
        // must be used up within Send.
        Send(vx::WM_VX_FIELDBUSSTATUS, reinterpret_cast<std::intptr_t>(copy.get()), static_cast<std::intptr_t>(length));
    }
    std::vector<std::string> BoxTexts()
    {
        std::vector<std::string> texts;
        for (const TBoxCall& box : Boxes.Shown)
            texts.push_back(box.Text);
        Boxes.Shown.clear();
        return texts;
    }

    vx::TfrmFSSetup& Dialog;
};

TEST_F(FSSetup, EntriesStoreConvertedValues)
{
    struct TCase {
        std::size_t Field;
        const char* Text;
        std::int64_t Stored;
        const char* ReadOut;
    };
    // Velocity is stored at about 2.097 per unit without the fraction: 1 becomes 2 and 5000
    // becomes 10485. Acceleration is scaled down, 100000 to 402, while the start address and the
    // position offset are stored as typed. "abc" counts as 0, which lies within the velocity's
    // range and is therefore accepted.
    const TCase cases[] = {
        {DefaultVelocity, "5000", 10485, "5000"},    {DefaultVelocity, "-5000", -10485, "-5000"},
        {DefaultVelocity, "1", 2, "1"},              {DefaultVelocity, "1023", 2145, "1023"},
        {DefaultVelocity, " 1024", 2147, "1024"},    {AccelerationOffset, "397364", 1599, "397364"},
        {AccelerationOffset, "100000", 402, "100000"}, {PositionOffset, "-2147483647", -2147483647, "-2147483647"},
        {StartAddress1, "512", 512, "512"},          {DefaultVelocity, "abc", 0, "0"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_TRUE(Enter(c.Field, c.Text));
        EXPECT_EQ(Stored(c.Field), c.Stored);
        // The read-out shows the number as entered, not the stored value converted back, which
        // would give 4999 for 5000.
        EXPECT_EQ(Dialog.ReadOuts[c.Field]->text().toStdString(), c.ReadOut);
    }
    EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(FSSetup, RefusedEntriesKeepTheLastValue)
{
    // Gives the start address a known good value for the refused entries to fall back to.
    ASSERT_TRUE(Enter(StartAddress1, "17"));
    struct TCase {
        std::size_t Field;
        const char* Text;
        const char* Message;
    };
    // "x" counts as 0 as well, but the start address begins at 1, so here the text is refused with
    // the range message. 9999999999 does not fit into 32 bits and must be refused, not wrapped
    // into the range.
    const TCase cases[] = {
        {StartAddress1, "0", "Value out of range, must be [1:512]"},
        {StartAddress1, "513", "Value out of range, must be [1:512]"},
        {StartAddress1, "x", "Value out of range, must be [1:512]"},
        {PositionOffset, "9999999999", "Value out of range, must be [-2147483647:2147483647]"},
        {DefaultVelocity, "5001", "Value out of range, must be [-5000:5000]"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        const vx::SFSModuleSettings before = Dialog.FSettings;
        EXPECT_FALSE(Enter(c.Field, c.Text));
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.Message});
        // A refused text is replaced by the read-out, so the field again shows the last accepted
        // value.
        EXPECT_EQ(Dialog.Entries[c.Field]->text(), Dialog.ReadOuts[c.Field]->text());
        EXPECT_TRUE(Dialog.FSettings == before);
    }
    EXPECT_EQ(Dialog.Entries[StartAddress1]->text(), "17");
}

TEST_F(FSSetup, ModeOptionsCancelAndOk)
{
    ChooseMode(2);
    EXPECT_TRUE(Dialog.FDmxEnabled);
    EXPECT_TRUE(Dialog.Entries[DefaultVelocity]->isEnabled());
    // FormShow keeps the block that Cancel later restores, so whatever is changed from here on has
    // to disappear again.
    Dialog.FormShow();
    const vx::SFSModuleSettings atShow = Dialog.FSettings;
    ASSERT_TRUE(Enter(DefaultVelocity, "1000"));
    Dialog.Options[1]->setChecked(true);
    Dialog.CheckBoxClick(1);
    // Written straight into the high byte of the option word, where no check box of this test
    // writes, to show that toggling a box changes its own bit alone.
    Dialog.FSettings.Bytes[vx::SFSModuleSettings::OptionsAt + 1] = 0xA0;  // bits 8 on: untouched
    Dialog.Options[1]->setChecked(false);
    Dialog.CheckBoxClick(1);
    Dialog.Options[3]->setChecked(true);
    Dialog.CheckBoxClick(3);
    // The option word is stored low byte first: 0xA0 from the high byte, and 0x08 for option 3,
    // which is bit 3. Option 1 was set and cleared again and leaves nothing.
    EXPECT_EQ(Dialog.FSettings.Read(vx::SFSModuleSettings::OptionsAt, 2, false), 0xA008);
    ChooseMode(1);
    EXPECT_FALSE(Dialog.FDmxEnabled);
    EXPECT_FALSE(Dialog.Entries[DefaultVelocity]->isEnabled());
    EXPECT_FALSE(Dialog.Options[3]->isEnabled());
    EXPECT_TRUE(Dialog.cbAddress->isEnabled());
    EXPECT_EQ(Dialog.FSettings.Bytes[0], 1);
    // Leaving DMX mode disables the fields but keeps their values: 2097 is the 1000 entered above.
    EXPECT_EQ(Stored(DefaultVelocity), 2097);
    Dialog.btnCancelClick();
    EXPECT_TRUE(Dialog.FSettings == atShow) << "Cancel restores the block as it was at Show";
    EXPECT_EQ(Dialog.result(), QDialog::Rejected);
    // ... and the controls with it: the read-out, the mode, the options.
    EXPECT_EQ(Dialog.ReadOuts[DefaultVelocity]->text(), "0");
    // Mode 2 was chosen before FormShow, so Cancel has to bring back the mode and the DMX controls
    // that go with it, not just the block's bytes.
    EXPECT_EQ(Dialog.ComboBox1->currentIndex(), 2);
    EXPECT_TRUE(Dialog.FDmxEnabled);
    EXPECT_FALSE(Dialog.Options[3]->isChecked());

    // Closing by the frame keeps the entries.
    ChooseMode(2);
    Dialog.FormShow();
    ASSERT_TRUE(Enter(DefaultVelocity, "1"));
    // Unlike the Cancel button, reject leaves the block alone, so the entered 1 stays stored as 2.
    Dialog.reject();
    EXPECT_EQ(Stored(DefaultVelocity), 2);

    // OK takes a typed, unconfirmed number as Enter would; a refused one keeps it open.
    for (QComboBox* list : {Dialog.cbBaudrate, Dialog.cbAddress, Dialog.cbGroupID})
        list->setCurrentIndex(0);
    Dialog.FormShow();
    Dialog.Entries[DefaultVelocity]->setText("1024");
    // Set beforehand so that Accepted can come from this OK and not from an earlier run.
    Dialog.setResult(QDialog::Rejected);
    Dialog.btnOkClick();
    EXPECT_EQ(Stored(DefaultVelocity), 2147);
    EXPECT_EQ(Dialog.result(), QDialog::Accepted);
    Dialog.setResult(QDialog::Rejected);
    // 600 is above the limit of 512. OK takes it as an entry, gets the refusal and must not accept
    // the dialog.
    Dialog.Entries[StartAddress1]->setText("600");
    Dialog.btnOkClick();
    EXPECT_EQ(Dialog.result(), QDialog::Rejected);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Value out of range, must be [1:512]"});
}

TEST_F(FSSetup, EnterInAFieldTakesTheEntryAndKeepsTheDialogOpen)
{
    ChooseMode(2);
    Dialog.FormShow();
    Dialog.show();
    auto enter = [this](std::size_t field, const char* text) {
        Dialog.Entries[field]->setFocus();
        Dialog.Entries[field]->setText(text);
        // In a QDialog a Return that the field leaves unhandled presses the default button, so the
        // field has to use up the key itself. Sending the event shows this, where a call of
        // TakeEntry would not.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QApplication::sendEvent(Dialog.Entries[field], &press);
    };
    enter(DefaultVelocity, "1024");
    EXPECT_EQ(Stored(DefaultVelocity), 2147);
    EXPECT_TRUE(Dialog.isVisible()) << "Enter confirms the field, not the dialog";
    enter(StartAddress1, "0");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Value out of range, must be [1:512]"});
    EXPECT_TRUE(Dialog.isVisible());
    EXPECT_NE(Dialog.result(), QDialog::Accepted);
    Dialog.hide();
}

TEST_F(FSSetup, OkWithAnEmptyListKeepsEitherDialogOpen)
{
    vx::TfrmDeviceNetParameters& net = *Pages->FDeviceNetDialog;
    struct TCase {
        QDialog* Dialog;
        QPushButton* Ok;
        std::vector<QComboBox*> Lists;
    };
    const TCase cases[] = {
        {&Dialog, Dialog.btnOk, {Dialog.cbBaudrate, Dialog.cbAddress, Dialog.cbGroupID}},
        {&net, net.btnOk, {net.cbBaudrate, net.cbNode}},
    };
    for (const TCase& c : cases) {
        for (QComboBox* empty : c.Lists) {
            SCOPED_TRACE(c.Dialog->metaObject()->className() + std::string(" ") + std::to_string(empty->count()));
            // One list at a time is left without a selection and the others get their first item,
            // so a missing check of a single list would show.
            for (QComboBox* list : c.Lists)
                list->setCurrentIndex(list == empty ? -1 : 0);
            c.Dialog->setResult(QDialog::Rejected);
            c.Ok->click();
            EXPECT_EQ(c.Dialog->result(), QDialog::Rejected);
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select a value in every list first."});
            // Filling that one list must be enough for the same button to accept, without a
            // further box.
            empty->setCurrentIndex(0);
            c.Ok->click();
            EXPECT_EQ(c.Dialog->result(), QDialog::Accepted);
            EXPECT_TRUE(BoxTexts().empty());
        }
    }
}

TEST_F(FSSetup, StatusFillsTheDialogByItsCases)
{
    Window->FModuleType = 6;
    vx::SFSModuleSettings module;
    module.Bytes[0] = 2;
    module.Write(1, 2, 10485);
    module.Write(21, 2, 1599);
    module.Write(29, 2, 2);
    module.Bytes[31] = 0x05;
    // The same values with mode 0 instead of 2, so that a difference in the outcome comes from the
    // block's mode alone.
    vx::SFSModuleSettings standard = module;
    standard.Bytes[0] = 0;
    vx::SFSModuleSettings edited;
    edited.Bytes[0] = 2;
    edited.Write(1, 2, 77);

    // Filled takes over the values and the mode of the block. FilledTaken takes the values, keeps
    // the dialog's DMX mode and marks the status as taken. Reset clears the controls but leaves
    // the stored block, and Untouched changes neither.
    enum TExpect { Filled, FilledTaken, Reset, Untouched };
    struct TCase {
        const char* Name;
        std::uint8_t DialogMode;
        bool Showing, Taken;
        // A reference to one of the local blocks above, which outlive the table.
        const vx::SFSModuleSettings& Block;
        TExpect Expect;
    };
    // The cases apply in order. A dialog in DMX mode that has not yet taken a status is filled,
    // showing or not. Otherwise a dialog that is not showing follows the block: mode 2 fills it,
    // another mode resets it. What remains is a showing dialog, which is left alone so that a
    // status does not overwrite the user's entries.
    const TCase cases[] = {
        {"a: DMX in the dialog, not yet taken, showing", 2, true, false, standard, FilledTaken},
        {"a: DMX in the dialog, not showing", 2, false, false, module, FilledTaken},
        {"b: block in DMX, not showing", 0, false, true, module, Filled},
        {"b: taken already, block in DMX", 2, false, true, module, Filled},
        {"c: block not in DMX, not showing", 2, false, true, standard, Reset},
        {"d: showing, taken", 2, true, true, module, Untouched},
        {"d: showing, dialog not in DMX", 0, true, false, module, Untouched},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Dialog.FSettings = edited;
        Dialog.FSettings.Bytes[0] = c.DialogMode;
        const vx::SFSModuleSettings before = Dialog.FSettings;
        Dialog.FShowing = c.Showing;
        Dialog.FStatusTaken = c.Taken;
        for (QLabel* readOut : Dialog.ReadOuts)
            readOut->setText("7");
        // Starts with the DMX controls off, so that finding them on afterwards is the work of the
        // fill.
        Dialog.EnableDmxControls(false);
        Status({0, 0, 0, 0, 1, 5, 0}, c.Block);
        const std::string readOut = Dialog.ReadOuts[DefaultVelocity]->text().toStdString();
        switch (c.Expect) {
        case FilledTaken:
        case Filled: {
            // The stored 10485 converted back loses its fraction and reads 4999, not 5000; in the
            // same way 1599 reads 397116.
            EXPECT_EQ(readOut, "4999");
            EXPECT_EQ(Dialog.ReadOuts[AccelerationOffset]->text(), "397116");
            EXPECT_EQ(Dialog.ComboBox2->currentIndex(), 2);
            // Byte 31 is 0x05, with bits 0 and 2 set, so option 0 is on and option 1 is off.
            EXPECT_TRUE(Dialog.Options[0]->isChecked());
            EXPECT_FALSE(Dialog.Options[1]->isChecked());
            vx::SFSModuleSettings expected = c.Block;
            // The dialog ends in mode 2 in all filled cases. For the block with mode 0 this is the
            // dialog's own mode, which the fill must not overwrite.
            expected.Bytes[0] = 2;
            EXPECT_TRUE(Dialog.FSettings == expected);
            EXPECT_EQ(Dialog.FStatusTaken, c.Expect == FilledTaken || c.Taken);
            if (c.Expect == Filled) {
                EXPECT_EQ(Dialog.ComboBox1->currentIndex(), 2);
                EXPECT_TRUE(Dialog.FDmxEnabled);
            }
            break;
        }
        case Reset:
            for (QLabel* label : Dialog.ReadOuts)
                EXPECT_EQ(label->text(), "0");
            EXPECT_EQ(Dialog.ComboBox1->currentIndex(), 0);
            EXPECT_EQ(Dialog.ComboBox2->currentIndex(), 0);
            EXPECT_FALSE(Dialog.Options[0]->isChecked());
            EXPECT_FALSE(Dialog.FDmxEnabled);
            // Just the controls are cleared; the block still holds the edited values.
            EXPECT_TRUE(Dialog.FSettings == before);
            break;
        case Untouched:
            EXPECT_EQ(readOut, "7");
            EXPECT_TRUE(Dialog.FSettings == before);
            break;
        }
    }
}

TEST_F(FSSetup, ShortStatusLeavesTheDialog)
{
    Window->FModuleType = 6;
    vx::SFSModuleSettings module;
    module.Bytes[0] = 2;
    module.Write(1, 2, 10485);
    // 7 bytes end with the head, and 40 are one short of the full status of 41. Neither may fill
    // the dialog, not even in part.
    for (std::size_t length : {7u, 40u}) {
        SCOPED_TRACE(length);
        Dialog.ReadOuts[DefaultVelocity]->setText("7");
        Status({0, 0, 0, 0, 1, 5, 3}, module, length);
        EXPECT_EQ(Dialog.ReadOuts[DefaultVelocity]->text(), "7");
        EXPECT_TRUE(Dialog.FSettings == vx::SFSModuleSettings{});
        // The page's address label comes from byte 5 of the head, which both lengths contain, so
        // it is updated although the settings are not used.
        EXPECT_EQ(Pages->lblFSAddress->text(), "5");
    }
}

TEST_F(FSSetup, SetupButtonSendsTheFrame)
{
    // Before the first status no address is selected: OK is refused until one is.
    std::vector<int> addresses;
    // The hook stands in for the dialog's modal run, and its result for the button pressed. It
    // accepts the first time, which is refused for the empty lists and shows the dialog again, and
    // rejects the second time to end that loop.
    vx::SetModalHook([&](QDialog&) {
        addresses.push_back(Dialog.cbAddress->currentIndex());
        return int(addresses.size() == 1 ? QDialog::Accepted : QDialog::Rejected);
    });
    Pages->btnFSSetup->click();
    EXPECT_EQ(addresses, (std::vector<int>{-1, -1}));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select a value in every list first."});
    EXPECT_TRUE(Queue.Of("rawmodule").empty());
    EXPECT_FALSE(Dialog.FShowing);

    Window->FModuleType = 6;
    vx::SFSModuleSettings module;
    module.Bytes[0] = 2;
    module.Write(5, 2, 300);
    // Bytes 4 to 6 of the head are the baud rate code, the address and the group. Address 9
    // becomes index 8, as that list begins at 1, while group 4 becomes index 4.
    Status({0, 0, 0, 0, 6, 9, 4}, module);
    vx::SetModalHook([&](QDialog&) {
        EXPECT_TRUE(Dialog.FShowing);
        EXPECT_EQ(Dialog.cbAddress->currentIndex(), 8);
        EXPECT_EQ(Dialog.cbGroupID->currentIndex(), 4);
        EXPECT_EQ(Dialog.cbBaudrate->currentIndex(), -1) << "code 6 has no item";
        Dialog.cbBaudrate->setCurrentIndex(1);
        Dialog.cbAddress->setCurrentIndex(4);
        Dialog.cbGroupID->setCurrentIndex(0);
        return int(QDialog::Accepted);
    });
    Pages->btnFSSetup->click();
    ASSERT_EQ(Queue.RawModuleBlocks.size(), 1u);
    // The frame starts with the choices made in the hook, baud rate code 1, address 5 (index 4)
    // and group 0, and not with the values of the status.
    TBytes expected{1, 5, 0, 20};
    // The settings block follows unchanged, with the 300 written above, as the hook edited no
    // entry.
    expected.insert(expected.end(), module.Bytes.begin(), module.Bytes.end());
    EXPECT_EQ(Queue.RawModuleBlocks[0], expected);
}

} // namespace
