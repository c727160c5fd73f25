// The session's displays and dialogs without a motor: version texts, identity parts, the
// message dialog and the load-information box, the status and warning panels, the warning
// list, the unsaved-setup mark, the upload question, the splash and the motor hint.
#include "SessionKit.h"
#include "WaitUntil.h"
#include "mainwindow/ConnectingSplash.h"
#include "mainwindow/LoadInformation.h"
#include "mainwindow/StatusPanels.h"
#include "mainwindow/WarningInfo.h"
#include "mainwindow/dialogs/MotorModuleSelection.h"
#include "params/ParamControlEdit.h"
#include "platform/FirmwareVersion.h"
#include "platform/WindowMessages.h"
#include "ui/MsgDial.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>

using namespace vxtest;
using vx::TfrmVeltrix;

namespace {

// Checks texts, panels and dialogs mostly by setting the window's fields and calling its update
// methods, or by sending it messages. CreateOffline builds the window on family 0 and drains the
// queue, so that later posted messages are handled on a settled window. Dialogs are answered by
// handlers kept under the dialog's name in Modal.Answers, message boxes by Boxes.Answer; both must
// be set before the step that opens them. Tests that need a started session call Start instead,
// and one of them also has a motor on the line.
class DisplayTest : public TSessionFixture {
protected:
    // A window whose thread never starts: the link stays idle.
    void CreateOffline()
    {
        Create();
        Window->SwitchMotorFamily(0);
        Drain();
    }
};

} // namespace

TEST(FirmwareVersionTest, TextsOfBothLayouts)
{
    // With the top two bits 10 the low six bits are the minor number and the seven above them the
    // major: 0x8123 leaves 0x123 = 291 = 4 * 64 + 35, hence 4.35. Otherwise the low four bits are
    // the minor number: 0x0123 gives 0x12 = 18 and 3, hence 18.03, and bit 0x2000 adds "Beta". The
    // upper half of the 32-bit word has no effect.
    const std::pair<std::int32_t, const char*> cases[] = {
        {0x0123, "18.03"},       {0x8123, "4.35"},    {0x2123, "18.03 Beta"}, {0xC123, "18.03"},
        {0x4123, "18.03"},       {0x8000, "0.00"},    {0x9FFF, "127.63"},     {0x1FFF, "511.15"},
        {0x7FFF0123, "18.03"},   {static_cast<std::int32_t>(0xFFFF8123u), "4.35"},
        {0x800F, "0.15"},        {0x000F, "0.15"},
    };
    for (const auto& [word, text] : cases)
        EXPECT_EQ(vx::FormatFirmwareVersion(word), text) << std::hex << word;
    EXPECT_TRUE(vx::IsNewVersionLayout(0x8000));
    // Both top bits set is still the older layout, so testing bit 0x8000 alone would not do.
    EXPECT_FALSE(vx::IsNewVersionLayout(0xC000));
    EXPECT_FALSE(vx::IsNewVersionLayout(0x4000));
}

TEST(ProgramVersionTest, LabelAndBaudRateIndex)
{
    // The second number is filled up to two digits and the third to three, so 5 and 42 become "05"
    // and "042" while 123 stays as it is.
    EXPECT_EQ(TfrmVeltrix::VersionLabelText(1, 60, 42), "Veltrix Version: 1.60.042");
    EXPECT_EQ(TfrmVeltrix::VersionLabelText(1, 60, 5), "Veltrix Version: 1.60.005");
    EXPECT_EQ(TfrmVeltrix::VersionLabelText(1, 60, 123), "Veltrix Version: 1.60.123");
    EXPECT_EQ(TfrmVeltrix::VersionLabelText(1, 5, 42), "Veltrix Version: 1.05.042");
    const int rates[] = {9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(TfrmVeltrix::BaudRateOfIndex(i), rates[i]);
    // One past the last index and one before the first both give -1 instead of a rate.
    EXPECT_EQ(TfrmVeltrix::BaudRateOfIndex(8), -1);
    EXPECT_EQ(TfrmVeltrix::BaudRateOfIndex(-1), -1);
}

TEST(IdentityTextTest, MotorTypesAndBootFamilies)
{
    struct TCase {
        int Family, Model;
        const char* Type;
        const char* Suffix;
    };
    // The family is looked at as well as the model: model 3 is a VOX140 in family 0 but gives no
    // text in family 200. A model unknown to a known family, as 0 in family 0, leaves the bare
    // series name.
    const TCase cases[] = {
        {0, 3, "VOX140", ""},       {14, 13, "VOX400", "-D5/D6"}, {22, 22, "VOX1500", "-D5/D6"},
        {94, 47, "WZ401K6", "xxxxP"}, {102, 48, "WZ501K3", ""},     {17, 80, "DUL85", ""},
        {17, 101, "RUK512", ""},    {1, 64, "DUL75", ""},         {0, 0, "VOX", ""},
        {200, 3, "", ""},
    };
    for (const TCase& c : cases) {
        // A new string for each case, so a suffix left by the case before cannot pass for a
        // result.
        std::string suffix;
        EXPECT_EQ(TfrmVeltrix::MotorTypeText(c.Family, c.Model, suffix), c.Type) << c.Family << "/" << c.Model;
        EXPECT_EQ(suffix, c.Suffix) << c.Family << "/" << c.Model;
    }
    EXPECT_EQ(TfrmVeltrix::BootFamilyOfIndex(10), 86);
    EXPECT_EQ(TfrmVeltrix::BootFamilyOfIndex(1), 14);
    // Several indexes may lead to one family, here 3 and 20 to 6, so the index cannot be recovered
    // from the family. Index 0 stands for no family.
    EXPECT_EQ(TfrmVeltrix::BootFamilyOfIndex(3), 6);
    EXPECT_EQ(TfrmVeltrix::BootFamilyOfIndex(20), 6);
    EXPECT_FALSE(TfrmVeltrix::BootFamilyOfIndex(0).has_value());
}

TEST_F(DisplayTest, ModuleVersionTextsAndTheOnlineIdentityLine)
{
    CreateOffline();
    // The high half of the byte is the major and the low half the minor number, written in decimal
    // with two digits: 0x89 is 8.09 and 0x8A is 8.10. A zero minor number is written with one
    // digit, as 0x90 below shows.
    EXPECT_EQ(Window->ModuleIdentityText(1, 0x89), " VOX00-Rx ( 8.09)");
    EXPECT_EQ(Window->ModuleIdentityText(1, 0x8A), " VOX00-Rx ( 8.10)");
    EXPECT_EQ(Window->ModuleIdentityText(2, 0x90), " VOX00-FPx ( 9.0)");
    EXPECT_EQ(Window->ModuleIdentityText(51, 0), " VOX00-Px ()");
    // A module type without a text gives an empty string, whatever its version byte.
    EXPECT_EQ(Window->ModuleIdentityText(20, 0x12), "");
    Window->FOnline = true;
    Window->FModelCode = 3;
    Window->FSerialNumber = 1234;
    Window->FFirmwareVersion = 0x0123;
    Window->FModuleType = 2;
    Window->FModuleVersionByte = 0x23;
    Window->FComErrors = 3;
    Window->UpdateMotorIdentity();
    // The leading G is the colour letter that the status panel takes off. The 3 at the end is the
    // count of communication errors.
    EXPECT_EQ(Window->FStatusText, "GVOX140 ( 18.03,SN: 1234) VOX00-FPx ( 2.03) ,  3");
    // The dialog gets the version as one number: 0x23 is 2 * 100 + 3 = 203.
    EXPECT_EQ(Window->FirmwareDialog().FModuleVersion, 203);
    EXPECT_EQ(Window->FModuleFirmwareText, "2.03");
    EXPECT_EQ(Window->CategoryPanel2->title().toStdString(), "VOX140 1 19.200 Baud  All");
    // With no serial number and a reconnection under way, the line loses both its SN part and the
    // error count, although the test leaves FComErrors at 3.
    Window->FSerialNumber = 0;
    Window->FReconnecting = true;
    Window->UpdateMotorIdentity();
    EXPECT_EQ(Window->FStatusText, "GVOX140 ( 18.03) VOX00-FPx ( 2.03) ");
}

TEST_F(DisplayTest, MessageDialogLayoutsAndResults)
{
    // One dialog serves every call, so each known layout has to set the visibility of all three
    // buttons anew, whatever the call before left.
    vx::TForm2 dialog;
    struct TPress {
        int Layout;
        int Button;  // 1 left, 2 middle, 3 right
        int Result;
    };
    // Layout 1 has the middle button alone, 2 the outer two, 3 all three. The result depends on
    // the button and not on the layout: left 1, right 2, middle 4.
    for (const TPress press : {TPress{1, 2, 4}, TPress{2, 1, 1}, TPress{2, 3, 2}, TPress{3, 2, 4}}) {
        Modal.Answers["Form2"] = [&](QDialog& shown) {
            auto& form = static_cast<vx::TForm2&>(shown);
            EXPECT_EQ(form.Button1->isVisibleTo(&form), press.Layout != 1);
            EXPECT_EQ(form.Button2->isVisibleTo(&form), press.Layout != 2);
            EXPECT_EQ(form.Button3->isVisibleTo(&form), press.Layout != 1);
            (press.Button == 1 ? form.Button1 : press.Button == 2 ? form.Button2 : form.Button3)->click();
            return form.FResult;
        };
        EXPECT_EQ(vx::ShowMsgDial(dialog, "text", "caption", press.Layout, 0, "Yes", "Ok", "No"), press.Result);
        EXPECT_EQ(dialog.windowTitle().toStdString(), "caption");
    }
    // The places left by the last call, layout 3. Layout 1 below moves the outer buttons to 39 and
    // 153 although it hides them.
    EXPECT_EQ(dialog.Button1->x(), 15);
    EXPECT_EQ(dialog.Button3->x(), 177);
    // Closing without a click leaves no button's result, which comes back as mdNone.
    Modal.Answers["Form2"] = [](QDialog&) { return 0; };
    EXPECT_EQ(vx::ShowMsgDial(dialog, "", "", 1, 0, "", "Ok", ""), vx::mdNone);
    EXPECT_EQ(dialog.Button1->x(), 39);
    EXPECT_EQ(dialog.Button3->x(), 153);
    EXPECT_EQ(dialog.Button2->x(), 112);
    // An unknown layout leaves visibility and places as they were.
    EXPECT_EQ(vx::ShowMsgDial(dialog, "", "", 7, 1, "", "", ""), vx::mdNone);
    EXPECT_FALSE(dialog.Button1->isVisibleTo(&dialog));
    // The icon is taken over even with a layout that is not known.
    EXPECT_EQ(dialog.FIcon, 1);
}

TEST_F(DisplayTest, LoadInformationBoxSizesItselfToTheText)
{
    vx::TfrmLoadInformation box;
    // The sizes depend on the font, so the relations are checked and not pixels: a label 200 wide
    // needs a box of 216, with the button centred on 108.
    Modal.Answers["frmLoadInformation"] = [](QDialog& shown) {
        auto& info = static_cast<vx::TfrmLoadInformation&>(shown);
        const QLabel* label = info.lblText;
        EXPECT_EQ(info.width(), label->width() + 16);
        EXPECT_EQ(info.btnOk->y(), label->y() + label->height() + 8);
        EXPECT_EQ(info.height(), info.btnOk->y() + info.btnOk->height() + 8);
        EXPECT_EQ(info.btnOk->x(), info.width() / 2 - info.btnOk->width() / 2);
        return 1;
    };
    box.ShowInformation("Loading a long setup file\ninto the motor", "Load");
    EXPECT_EQ(box.windowTitle().toStdString(), "Load");
    EXPECT_EQ(Modal.Shown.size(), 1u);
}

TEST_F(DisplayTest, StatusTextWidthRuleAndColourLetters)
{
    CreateOffline();
    // The warning width is what the status text leaves of the window, so the window needs a fixed
    // width first.
    Window->resize(1200, 800);
    // Up to the limit of 85 characters the status text takes 500. Beyond it the values fit 100 + 5
    // * length: 86 characters take 530 and 100 take 600, which leaves 670 and 600 for the
    // warnings.
    const std::pair<int, int> widths[] = {{85, 1200 - 500}, {86, 1200 - 530}, {100, 1200 - 600}};
    for (const auto& [length, width] : widths) {
        Window->SetStatusText(std::string(static_cast<std::size_t>(length), 'x'));
        EXPECT_EQ(Window->FStatusPanels->FWarningWidth, width) << length;
    }
    QColor colour;
    // Starts as true so that the letter G has to clear it, not merely leave it alone.
    bool bold = true;
    EXPECT_TRUE(vx::TStatusPanels::PrefixColour('G', colour, bold));
    EXPECT_EQ(colour, QColor(0, 0x80, 0));
    EXPECT_FALSE(bold);
    EXPECT_TRUE(vx::TStatusPanels::PrefixColour('B', colour, bold));
    EXPECT_TRUE(bold);
    EXPECT_FALSE(vx::TStatusPanels::PrefixColour('x', colour, bold));
}

TEST_F(DisplayTest, WarningsPanelListAndOneOpeningPerFinishedProgress)
{
    CreateOffline();
    Window->UpdateWarnings();
    // Without warnings the panel holds only its colour letter, and the hint is empty.
    EXPECT_EQ(Window->WarningPanelText(), "B");
    EXPECT_EQ(Window->StatusBarHint(), "");
    int opened = 0;
    std::vector<std::string> listed;
    // The texts are copied while the dialog is open, as they are compared only after it has
    // closed.
    Modal.Answers["frmWarningInfo"] = [&](QDialog& dialog) {
        ++opened;
        listed = static_cast<vx::TfrmWarningInfo&>(dialog).ListedTexts();
        return 1;
    };
    Window->FUnsavedInMotor = true;
    // 2048 / 1 is above the limit of 1023, which raises warning 3 beside the unsaved one.
    Window->FGearNumerator = 2048;
    Window->FGearDenominator = 1;
    // A progress of 100 permits a single opening of the list. Evaluating the warnings again
    // without a new progress leaves it closed, as the loop further down checks.
    vx::PostMessage(Window->Window(), vx::WM_VX_PROGRESS, 100, 0);
    Drain();
    Window->UpdateWarnings();
    EXPECT_EQ(opened, 1);
    // Each warning fills two entries, its title and its explanation, so the titles are at 0 and 2.
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[0], "Save in flash is required");
    EXPECT_EQ(listed[2], "Gear ratio must not exceed 1023");
    EXPECT_EQ(Window->WarningPanelText(), "R: Save in flash is required; Gear ratio must not exceed 1023");
    EXPECT_EQ(Window->StatusBarHint(), ":\rSave in flash is required\rGear ratio must not exceed 1023");
    // Later values re-evaluate the warnings: the list does not open again.
    for (int i = 0; i < 3; ++i)
        Window->UpdateWarnings();
    EXPECT_EQ(opened, 1);
    // With the denominator 0 the gear warning keeps its value.
    Window->FGearDenominator = 0;
    // No ratio can be formed with a denominator of 0, so the result of the last valid one, 2048,
    // stands.
    Window->UpdateWarnings();
    EXPECT_TRUE(Window->FWarnings[3]);
    // Only warning 0 after a finished progress: the list stays closed.
    Window->FGearDenominator = 1;
    // 1 / 1 takes the gear warning away. FUnsavedInMotor is still set, so warning 0 is the only
    // one left for the next finished progress.
    Window->FGearNumerator = 1;
    vx::PostMessage(Window->Window(), vx::WM_VX_PROGRESS, 100, 0);
    Drain();
    Window->UpdateWarnings();
    EXPECT_EQ(opened, 1);
    // In Ignore/Abort mode warning 0 is not listed.
    vx::TfrmWarningInfo list;
    list.SetTextSource([&](int id, const std::string& param) { return Window->GetWarningText(id, param); });
    std::array<bool, 12> flags{};
    flags[0] = flags[3] = true;
    std::array<std::string, 12> params;
    list.SetWarnings(&flags, &params, 12);
    list.SetCloseMode(false);
    list.FillList();
    // Two warnings are flagged but only the gear warning is listed, with its title and
    // explanation.
    ASSERT_EQ(list.ListedTexts().size(), 2u);
    EXPECT_EQ(list.ListedTexts()[0], "Gear ratio must not exceed 1023");
}

TEST_F(DisplayTest, TheShownWarningListShowsItsTexts)
{
    Start();
    vx::TfrmWarningInfo list;
    list.SetTextSource([&](int id, const std::string& param) { return Window->GetWarningText(id, param); });
    std::array<bool, 12> flags{};
    flags[3] = flags[8] = true;
    std::array<std::string, 12> params;
    list.SetWarnings(&flags, &params, 12);
    list.SetCloseMode(true);
    list.FillList();  // as the status bar click does before showing
    list.show();
    std::vector<std::string> shown;
    // isVisible is true only if the parents are shown as well, so the labels can be collected only
    // after show.
    for (QLabel* label : list.sbWarnings->widget()->findChildren<QLabel*>())
        if (label->isVisible())
            shown.push_back(label->text().toStdString());
    EXPECT_EQ(shown.size(), 4u) << "two titles and their explanations";
    // Compares the order too: the labels are found in the order they were added to the list's
    // widget.
    EXPECT_EQ(shown, list.ListedTexts());
    list.hide();
}

TEST_F(DisplayTest, SaveInMotorListsTheWarningsWithTheirTexts)
{
    SilentOn(1);
    Start();
    std::vector<std::string> listed;
    Modal.Answers["frmWarningInfo"] = [&](QDialog& dialog) {
        auto& list = static_cast<vx::TfrmWarningInfo&>(dialog);
        list.FillList();  // as showing does
        listed = list.ListedTexts();
        return 3;  // Abort
    };
    // The flags and their count are set by hand and have to agree: two flags, count 2.
    Window->FWarnings.fill(false);
    Window->FWarnings[0] = Window->FWarnings[3] = true;
    Window->FWarningCount = 2;
    Window->Saveinmotor1Click();
    ASSERT_FALSE(listed.empty());
    // Warning 0 is flagged too but is left out here, as in the Ignore/Abort mode tested above, so
    // the gear title comes first.
    EXPECT_EQ(listed[0], "Gear ratio must not exceed 1023");
}

TEST_F(DisplayTest, WarningTextsTakeTheirParameter)
{
    CreateOffline();
    EXPECT_EQ(Window->GetWarningText(20005, "Velocity"), "The VOX00-Rx requieres startup mode = \"Velocity\"");
    // A text without a place for the parameter ignores it, and a number without a text, such as
    // 20010 below, gives an empty string.
    EXPECT_EQ(Window->GetWarningText(20000, "unused"), "Save in flash is required");
    EXPECT_EQ(Window->GetWarningText(20010, ""), "");
    EXPECT_EQ(Window->GetWarningText(20110, ""), "Please dont use O1 or O2 as user defined output, when using the Zek-module.");
}

TEST_F(DisplayTest, RepeatedStatusCodes)
{
    CreateOffline();
    vx::TMessage invalid;
    invalid.Code = vx::WM_VX_STATUS;
    invalid.WParam = vx::stInvalidNumber;
    // Dispatch handles the message before it returns, so no Drain is needed before the checks.
    Window->Dispatch(invalid);
    EXPECT_TRUE(Window->tiErrorClear->isActive());
    // Overwrites the panel so that a second showing of the same code would be seen.
    Window->FStatusPanels->SetWarningText("B");
    Window->Dispatch(invalid);
    EXPECT_EQ(Window->WarningPanelText(), "B");  // the same entry error is shown once
    vx::TMessage error;
    error.Code = vx::WM_VX_STATUS;
    error.WParam = vx::stCommError;
    error.LParam = 2;
    Window->Dispatch(error);
    EXPECT_TRUE(Window->FPortError);
    EXPECT_TRUE(Window->FBaudError);
    // Cleared by hand: only a second handling of the identical message can set it again.
    Window->FPortError = false;
    Window->Dispatch(error);
    EXPECT_TRUE(Window->FPortError);  // communication codes are never dropped
    EXPECT_EQ(Window->FStatusText, "R*** 19200 1 ***");
}

TEST_F(DisplayTest, TheUnsavedMarkSurvivesACancelledSaveAs)
{
    CreateOffline();
    bool saved = false;
    // Refers to the local variable, so changing saved later turns the cancelled Save as into a
    // successful one.
    Window->FSaveSetupAs = [&] { return saved; };
    vx::PostMessage(Window->Window(), vx::WM_VX_MODIFIED, 0, 1);
    Drain();
    // Two marks are kept apart here: FSetupUnsaved belongs to the window and FModified to the
    // link's thread. The steps below show which event clears which.
    EXPECT_TRUE(Window->FSetupUnsaved);
    vx::PostMessage(Window->Window(), vx::WM_VX_SAVEAS, 0, 0);
    Drain();
    // A cancelled Save as changes nothing, the thread's mark included.
    EXPECT_TRUE(Window->FSetupUnsaved);
    EXPECT_TRUE(Window->Link()->FModified);
    // The motor is lost: the thread asks again at the next motor found.
    vx::PostMessage(Window->Window(), vx::WM_VX_LINK, vx::lkLost, 1);
    Drain();
    EXPECT_TRUE(Window->Link()->FModified);
    EXPECT_FALSE(Window->Link()->FAskedSave);
    // The save question: No ends the handshake but keeps the mark.
    Modal.Answers["Form2"] = [](QDialog& dialog) {
        static_cast<vx::TForm2&>(dialog).Button3->click();
        return static_cast<vx::TForm2&>(dialog).FResult;
    };
    vx::PostMessage(Window->Window(), vx::WM_VX_ASKSAVE, 0, 1);
    Drain();
    // Answering No lets the link go on to connect and clears the thread's mark. The window's mark
    // stays until a Save as succeeds.
    EXPECT_EQ(Window->Link()->FState.load(), vx::csConnect);
    EXPECT_FALSE(Window->Link()->FModified);
    EXPECT_TRUE(Window->FSetupUnsaved);
    saved = true;
    vx::PostMessage(Window->Window(), vx::WM_VX_SAVEAS, 0, 0);
    Drain();
    EXPECT_FALSE(Window->FSetupUnsaved);
}

TEST_F(DisplayTest, TheUploadQuestion)
{
    CreateOffline();
    // The box's answer is turned into the message's own result: Ok gives 1 and Cancel 2.
    for (const auto& [answer, result] : {std::pair{int(vx::brOk), 1}, std::pair{int(vx::brCancel), 2}}) {
        Boxes.Answer = answer;
        vx::TMessage ask;
        ask.Code = vx::WM_VX_ASKUPLOAD;
        ask.WParam = 9000;
        // The answer is read from the message itself, so it has to be dispatched and not posted.
        Window->Dispatch(ask);
        EXPECT_EQ(ask.Result, result);
    }
    // Every request opens its own box; a repeated one is not dropped, unlike a repeated entry
    // error.
    ASSERT_EQ(Boxes.Shown.size(), 2u);
    EXPECT_EQ(Boxes.Shown[0].Caption, "Program upload");
}

TEST_F(DisplayTest, SplashLabelsInOneLine)
{
    vx::TForm6 splash;
    splash.FComPort = 3;
    splash.FBaudRate = 19200;
    // Takes over the port and the rate and then places the labels, so both fields have to be set
    // before it.
    splash.LayoutLabels();
    EXPECT_EQ(splash.Label2->text().toStdString(), "COM3");
    EXPECT_EQ(splash.Label4->text().toStdString(), "19200");
    EXPECT_EQ(splash.Label5->text().toStdString(), "Baud");
    const QLabel* labels[] = {splash.Label1, splash.Label2, splash.Label3, splash.Label4, splash.Label5};
    // Each label starts 5 pixels after the end of the one before: at x 10 and width 40, the next
    // is at 55.
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(labels[i]->x(), labels[i - 1]->x() + labels[i - 1]->width() + 5) << i;
    splash.show();
    splash.close();
    // Once closed, the splash notes that it is not wanted again.
    EXPECT_TRUE(splash.FSuppressed);
}

TEST_F(DisplayTest, MotorInformationHint)
{
    CreateOffline();
    Window->FFirmwareChecksum = 0x00ABCDEF;
    Window->FHardwareVersion = 0x0123;
    std::string hint = Window->MotorInfoHint();
    // The checksum keeps its leading zeros to eight digits, and 0x0123 is read as a version in the
    // older layout, 18.03.
    EXPECT_EQ(hint, ":\r\n: 0x00ABCDEF \r\n: 18.03\r\n\r\n: COM1");
    Window->FModuleType = 2;
    Window->FModuleFirmwareVersion = 0x0123;
    hint = Window->MotorInfoHint();
    // A module adds its own block between the motor's lines and the port, which stays last.
    EXPECT_EQ(hint, ":\r\n: 0x00ABCDEF \r\n: 18.03\r\n\r\n:\r\n: 18.03\r\n\r\n: COM1");
    Window->SwitchMotorFamily(1);
    Window->FModuleType = 0;
    Window->FMotorOptions = 0x0302;
    hint = Window->MotorInfoHint();
    // The first mention has to start a line, with no later line starting the same way: found at
    // 40, its line break must be at 38. If the text is missing, the two sides differ and the check
    // fails.
    EXPECT_EQ(hint.find("CanOpen: "), hint.rfind("\r\nCanOpen: ") + 2) << hint;
    EXPECT_NE(hint.find("\r\nDeviceNet: "), std::string::npos) << hint;
    Window->FMotorOptions = 0;
    // With no option bits set the line is left out altogether.
    EXPECT_EQ(Window->MotorInfoHint().find("CanOpen"), std::string::npos);
}

TEST_F(DisplayTest, ClosingARunningTestThreadSession)
{
    MotorOn(1);
    Start();
    ASSERT_TRUE(WaitOnline());
    Window->TestThread()->Start();
    // The thread has to be running before Close, or the test would not cover ending it.
    ASSERT_TRUE(WaitUntil([&] { return Window->TestThread()->Running(); }, 10000));
    Close();
    // Read only after Close has returned, so that the session has finished with its settings.
    auto store = Settings();
    int port = -1;
    EXPECT_EQ(store->ReadInt("ComPort", port), vx::TReadStatus::Ok);
}

TEST_F(DisplayTest, OfflineTheMotorInfoNamesTheModulePicked)
{
    CreateOffline();
    auto* selection = Window->findChild<vx::TfrmMotorModuleSelection*>("frmMotorModuleSelection");
    ASSERT_NE(selection, nullptr);
    selection->ComboBox1->setCurrentIndex(0);
    // Called by hand before the second box is set, so that handling the first choice cannot undo
    // the second.
    selection->ComboBox1Change();
    selection->ComboBox2->setCurrentIndex(2);
    Window->UpdateMotorIdentity();
    EXPECT_EQ(Window->lblMotorInfo->text().toStdString(), "VOX00-FP -ProfiBus");
}

TEST_F(DisplayTest, AnEntryOutsideItsLimitsShowsTheLimit)
{
    CreateOffline();
    auto* edit = dynamic_cast<vx::CParamControlEdit*>(Window->FindControlByRegisterAndCaption(6, "Acceleration"));
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(edit->Entry(), nullptr);
    // 10 is below the lower limit, so the panel turns red and names 248.4. The entry of 1000000
    // below is above the upper limit and brings 397364.3 instead.
    edit->Entry()->setText("10");
    edit->EntryConfirmed();
    // The report of the refused entry has to be handled before the panel is read.
    Drain();
    const std::string below = Window->WarningPanelText();
    EXPECT_EQ(below.substr(0, 1), "R");
    EXPECT_NE(below.find("248.4)"), std::string::npos) << below;
    edit->Entry()->setText("1000000");
    edit->EntryConfirmed();
    Drain();
    const std::string above = Window->WarningPanelText();
    EXPECT_NE(above.find("397364.3)"), std::string::npos) << above;
}

TEST_F(DisplayTest, TheStepperIdentitySetsTheEncoderGaugesRange)
{
    CreateOffline();
    Window->SwitchMotorFamily(17);
    Drain();
    // A progress other than 0 is set first, so that the identity's reset to 0 can be seen.
    Window->CGauge1.SetProgress(100);
    Window->UpdateMotorIdentity();
    EXPECT_EQ(Window->CGauge1.MinValue(), -214748364);
    EXPECT_EQ(Window->CGauge1.MaxValue(), 214748364);
    EXPECT_EQ(Window->CGauge1.Progress(), 0);
    EXPECT_FALSE(Window->miPasswZup->isEnabled()) << "family 17 sets no password";
}

TEST_F(DisplayTest, AnUnsavedSetupPointsAtSaveInFlash)
{
    CreateOffline();
    // The hint is checked through the tool tip, so the window has to be on screen.
    Window->show();
    Window->FOnline = true;
    Window->FUnsavedInMotor = true;
    Window->UpdateWarnings();
    EXPECT_NE(QToolTip::text().toStdString().find("Save in flash is required"), std::string::npos)
        << QToolTip::text().toStdString();
    // The tool tip is shared by the whole application; left open, its text could reach a later
    // test.
    QToolTip::hideText();
}
