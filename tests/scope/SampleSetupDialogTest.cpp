// The sample setup dialog on the real register catalogue: what it shows of a record, what it
// reads back, its trigger point and time texts, its colour buttons and conversion errors.
#include "ErrorBoxRecorder.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "WaitUntil.h"
#include "platform/Errors.h"
#include "platform/Windows1252.h"
#include "platform/qt/SettingsStore.h"
#include "plov/PlovVOXParmList.h"
#include "scope/SampleSetupDefaults.h"
#include "scope/SampleSetupStore.h"
#include "scope/gui/SampleSetup.h"
#include "ui/ModalRun.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

using namespace vx;

namespace {

// The register's item as the dialog lists it on the family.
QString ItemOf(int family, int reg)
{
    // The motor type selects the family whose names are looked up, so it is set before the first
    // query. The name is decoded from Windows-1252 because the result is compared with Qt texts.
    CPlovVOXParmList catalogue;
    catalogue.SetMotorType(family);
    return QString::fromStdString(DecodeWindows1252(std::to_string(reg) + " - " +
                                                    catalogue.GetRegisterName(static_cast<std::uint16_t>(reg))));
}

// The first readable register of the family's catalogue that fits the test.
std::optional<int> FindRegister(int family, const std::function<bool(const CPlovVOXParmList&, std::uint16_t)>& fits)
{
    CPlovVOXParmList catalogue;
    catalogue.SetMotorType(family);
    for (const std::string& item : catalogue.GetRegisterList(true)) {
        // std::stoi reads the leading digits of the item and stops at the first other character,
        // so the name behind the number does no harm.
        const int reg = std::stoi(item);
        if (fits(catalogue, static_cast<std::uint16_t>(reg)))
            return reg;
    }
    return std::nullopt;
}

// The key events go straight to the widget, so it needs neither the focus nor a visible window.
// The key code is 0 because a line edit inserts the text the event carries.
void Type(QWidget* widget, const QString& text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(widget, &release);
    }
}

class SampleSetupDialog : public ::testing::Test {
protected:
    void SelectRegister(QComboBox* combo, int family, int reg)
    {
        const int index = combo->findText(ItemOf(family, reg));
        // A failed assertion here leaves only this helper. The calling test goes on with the combo
        // unchanged.
        ASSERT_GE(index, 0) << reg;
        combo->setCurrentIndex(index);
    }
    // Stores the record and loads it into the dialog as the start step does.
    void Load(const SSampleSetup& stored)
    {
        // Saving and loading go through the same store, so the record takes the whole way through
        // the settings file and its conversion before the dialog shows it.
        TSettingsStore settings("Software\\Halvex\\Veltrix");
        SaveSampleSetup(settings, stored);
        Dialog.LoadFromRegistry(settings);
    }

    // The order of these members matters: Config supplies the path that Xdg puts in the
    // environment, and both must exist before the dialog is built. Destruction runs the other way,
    // so the dialog goes first.
    vxtest::TTempDir Config;
    vxtest::TScopedEnv Xdg{"XDG_CONFIG_HOME", Config.Str()};
    TfrmSampleSetup Dialog;
};

TEST_F(SampleSetupDialog, ControlsOfTheFormAreFoundByTheirNames)
{
    EXPECT_EQ(frmSampleSetup, &Dialog);
    for (int i = 1; i <= 6; ++i) {
        // The object names count from 1 and the array from 0, so "rbTrig1" is rbTrig[0]. The sixth
        // kind is present but disabled.
        auto* button = Dialog.gbTrig->findChild<QRadioButton*>(QStringLiteral("rbTrig%1").arg(i));
        ASSERT_NE(button, nullptr) << i;
        EXPECT_EQ(button, Dialog.rbTrig[static_cast<std::size_t>(i - 1)]);
        EXPECT_EQ(button->isEnabled(), i != 6) << i;
    }
    EXPECT_EQ(Dialog.rbTrig[5]->text(), "VOX00-Zek Input/Output");
    EXPECT_EQ(Dialog.findChild<QLineEdit*>("edSampleCount"), Dialog.edSampleCount);
    EXPECT_EQ(Dialog.Label9->text(), "Total  sample time");
    // The item's position is what the record stores as BitIndex, so the count and order here must
    // agree with SampleBitList, whose last index is 9.
    EXPECT_EQ(Dialog.cbBitNum->count(), 10);
    EXPECT_EQ(Dialog.cbBitNum->itemText(9), "Overspeed");
    EXPECT_EQ(Dialog.cbBitNum->maxVisibleItems(), 20);
    EXPECT_EQ(Dialog.cbOperator->count(), 4);
    EXPECT_EQ(Dialog.cbOperator->itemText(1), "<>");
    EXPECT_TRUE(Dialog.cbRegister->isEditable());
    EXPECT_TRUE(Dialog.btnOK->isDefault());
    EXPECT_EQ(Dialog.btnOK->text(), "&Ok");
    for (int c = 0; c < SampleChannelCount; ++c) {
        EXPECT_EQ(Dialog.ChannelLabels[c]->text(), QStringLiteral("Channel %1").arg(c + 1));
        EXPECT_EQ(Dialog.cbChannels[c]->itemText(0), "None");
        EXPECT_TRUE(Dialog.cbChannels[c]->isEditable());
    }
}

TEST_F(SampleSetupDialog, OkReadsTheControlsAndClosesWithOk)
{
    // The dialog has to be visible first, or the later check that it is hidden would hold without
    // OK closing anything.
    Dialog.show();
    Dialog.edDist->setText("-250");
    Dialog.rbTrig[0]->click();
    Dialog.cbEdgeTrigged->setChecked(true);
    Dialog.rbBitL->setChecked(true);
    Dialog.cbBitNum->setCurrentIndex(7);
    Dialog.btnOK->click();
    EXPECT_EQ(Dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(Dialog.isVisible());
    // Setup() only hands out the record, while GetSetup() reads the controls into it. Using
    // Setup() here shows that the click on OK did the reading.
    const SSampleSetup& s = Dialog.Setup();
    EXPECT_EQ(s.TriggerKind, tkSingleMove);
    EXPECT_EQ(s.Distance, -250);
    // This field was not edited, so it still holds the default.
    EXPECT_EQ(s.MaxDistance, 5000000);
    EXPECT_EQ(s.EdgeTriggered, 1);
    EXPECT_EQ(s.BitLevelHigh, 0);
    EXPECT_EQ(s.BitIndex, 7);
}

TEST_F(SampleSetupDialog, TheMoveKindsHoldTheTriggerPointAtZero)
{
    // The trigger kinds double as indexes into rbTrig, so the constants and the order of the radio
    // buttons must stay in step.
    Dialog.rbTrig[tkManual]->click();
    EXPECT_TRUE(Dialog.sbTrigPoint->isEnabled());
    Dialog.sbTrigPoint->setValue(40);
    // The product is divided as integers: 896 * 40 / 100 is 358.4 and is stored as 358.
    EXPECT_EQ(Dialog.GetSetup().PreTriggerSamples, 896 * 40 / 100);
    Dialog.rbTrig[tkSingleMove]->click();
    EXPECT_TRUE(Dialog.rbTrig[tkSingleMove]->isChecked());
    // Choosing a move kind resets the bar as well as disabling it. If it were only disabled, the
    // 40 would still be read into the record.
    EXPECT_EQ(Dialog.sbTrigPoint->value(), 0);
    EXPECT_FALSE(Dialog.sbTrigPoint->isEnabled());
    EXPECT_EQ(Dialog.GetSetup().PreTriggerSamples, 0);
    // Entering a kind by the keyboard checks it.
    Dialog.show();
    Dialog.activateWindow();
    // The arrow keys move on from the radio button that has the focus, so the keys may only be
    // sent once the checked one has it.
    ASSERT_TRUE(vxtest::WaitUntil([&] { return Dialog.rbTrig[tkSingleMove]->hasFocus(); }, 5000))
        << QApplication::focusWidget()->objectName().toStdString();
    for (int i = 0; i < 3; ++i) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        // The focus moves with each press, so the target is asked for anew each time. Three steps
        // down from tkSingleMove reach tkRegister.
        QCoreApplication::sendEvent(QApplication::focusWidget(), &down);
    }
    ASSERT_TRUE(vxtest::WaitUntil([&] { return Dialog.rbTrig[tkRegister]->isChecked(); }, 5000));
    EXPECT_TRUE(Dialog.sbTrigPoint->isEnabled());
    EXPECT_EQ(Dialog.Setup().TriggerKind, tkRegister);
}

TEST_F(SampleSetupDialog, OpeningTheDialogKeepsTheTriggerKind)
{
    // Entering a radio button by the keyboard checks it, so the focus the window hands out on
    // opening could change the kind. The test opens the dialog and then looks whether the default
    // is still checked.
    Dialog.show();
    Dialog.activateWindow();
    ASSERT_TRUE(vxtest::WaitUntil([&] { return QApplication::focusWidget() != nullptr; }, 5000));
    // Lets pending focus events be handled first, so that a change they cause would be seen below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(Dialog.rbTrig[tkForwardBackward]->isChecked())
        << "focus on " << QApplication::focusWidget()->objectName().toStdString();
    EXPECT_EQ(Dialog.GetSetup().TriggerKind, tkForwardBackward);
}

TEST_F(SampleSetupDialog, TimeTextsAndRecordOfABigServo)
{
    // The family comes first because it sets the maximum of 512 samples and the period of 1/770 s
    // that the following steps depend on.
    Dialog.SetMotorType(14);
    Dialog.udSampleTime->setValue(512);
    // A move kind would hold the trigger point at zero, so the manual kind is chosen before the
    // bar is set.
    Dialog.rbTrig[tkManual]->click();
    Dialog.sbTrigPoint->setValue(25);
    EXPECT_EQ(Dialog.lblTrigBefore->text(), "166 ms");
    EXPECT_EQ(Dialog.lblTrigAfter->text(), "499 ms");
    EXPECT_EQ(Dialog.lblTotalSampleTime->text(), "665 ms");
    const SSampleSetup& s = Dialog.GetSetup();
    EXPECT_EQ(s.PreTriggerSamples, 128);
    EXPECT_DOUBLE_EQ(s.TotalTime, 512.0 / 770);
    EXPECT_EQ(s.SampleCount[14], 512);
    // Each family has its own count in the record. Editing family 14 leaves the 896 of family 0
    // alone.
    EXPECT_EQ(s.SampleCount[0], 896);
}

TEST_F(SampleSetupDialog, ACountTypedAboveTheMaximumGivesTheMaximum)
{
    Dialog.SetMotorType(14);
    // The selection makes the first typed digit replace the old count instead of being added to
    // it.
    Dialog.edSampleCount->selectAll();
    Type(Dialog.edSampleCount, "300");
    EXPECT_EQ(Dialog.udSampleTime->value(), 300);
    EXPECT_EQ(Dialog.Setup().SampleCount[14], 300);
    // The "0" is added to the "300" already there. The resulting 3000 is above 512, so both the
    // value and the shown text become 512.
    Type(Dialog.edSampleCount, "0");
    EXPECT_EQ(Dialog.udSampleTime->value(), 512);
    EXPECT_EQ(Dialog.edSampleCount->text(), "512");
    EXPECT_EQ(Dialog.GetSetup().SampleCount[14], 512);
}

TEST_F(SampleSetupDialog, AChannelSetToNoneKeepsItsTexts)
{
    ASSERT_EQ(Dialog.cbChannels[1]->currentText(), ItemOf(0, 20));
    // This must be a copy. GetSetup() returns a reference to the dialog's own record, and the next
    // read changes that record.
    const SSampleChannel before = Dialog.GetSetup().Channels[1];
    // Two empty names would be equal too, so the comparison below proves something only if there
    // is a name to keep.
    ASSERT_NE(std::strlen(before.Name), 0u);
    Dialog.cbChannels[1]->setCurrentIndex(0);
    const SSampleChannel& after = Dialog.GetSetup().Channels[1];
    EXPECT_EQ(after.Register[0], -1);
    EXPECT_STREQ(after.Name, before.Name);
    EXPECT_STREQ(after.Unit, before.Unit);
    EXPECT_EQ(after.Scale, before.Scale);
    // None was chosen while family 0 was set, so only that family's register becomes -1.
    EXPECT_EQ(after.Register[14], 20);
}

TEST_F(SampleSetupDialog, A32BitRegisterIsRelativeOnlyOnTheSmallFamilies)
{
    // The register must be 32 bits wide on both families. Otherwise a Relative of 0 on family 14
    // could come from the width and not from the family.
    const auto wide = FindRegister(0, [](const CPlovVOXParmList& catalogue, std::uint16_t reg) {
        CPlovVOXParmList big;
        big.SetMotorType(14);
        return catalogue.Is32Bit(reg) && big.Is32Bit(reg) && !big.GetRegisterList(true).empty();
    });
    ASSERT_TRUE(wide);
    SelectRegister(Dialog.cbChannels[3], 0, *wide);
    EXPECT_EQ(Dialog.GetSetup().Channels[3].Relative, 1);
    EXPECT_EQ(Dialog.Setup().Channels[3].Register[0], *wide);
    Dialog.SetMotorType(14);
    // FormShow is called directly, so no window has to open. The next step looks for the item as
    // family 14 names it.
    Dialog.FormShow();
    SelectRegister(Dialog.cbChannels[3], 14, *wide);
    EXPECT_EQ(Dialog.GetSetup().Channels[3].Relative, 0);
    EXPECT_EQ(Dialog.Setup().Channels[3].Register[14], *wide);
    // A typed number counts as the register.
    Dialog.cbChannels[2]->setEditText("  77 - anything");
    // Leading blanks are skipped and the text after the separator is ignored. The number is stored
    // for the current family, 14, without an item being chosen.
    EXPECT_EQ(Dialog.GetSetup().Channels[2].Register[14], 77);
}

TEST_F(SampleSetupDialog, ADistanceThatIsNoIntegerEndsTheReadWithTheErrorBox)
{
    Dialog.rbTrig[tkManual]->click();
    Dialog.edDist->setText("abc");
    Dialog.edMaxDist->setText("77");
    Dialog.cbChannels[0]->setCurrentIndex(0);
    // The recorder is in place before the timer can fire, because it has to catch the box the
    // failing read brings up.
    vxtest::TErrorBoxRecorder boxes;
    // As the scope's Start calls it: from a handler of the guarded application.
    bool returned = false;
    // The timer fires inside the event loop that WaitUntil runs. The exception therefore leaves
    // GetSetup() into the application's guard, which shows the box, and the line that sets the
    // flag is never reached.
    QTimer::singleShot(0, &Dialog, [&] {
        Dialog.GetSetup();
        returned = true;
    });
    ASSERT_TRUE(vxtest::WaitUntil([&] { return !boxes.Texts().isEmpty(); }, 5000));
    EXPECT_FALSE(returned);
    EXPECT_TRUE(boxes.Texts().front().contains("'abc' is not a valid integer value"))
        << boxes.Texts().front().toStdString();
    // The controls are read in a fixed order and the exception stops the read midway. The kind
    // comes before the distance and is already taken. The maximum of 77 and the None of channel 0
    // come later, so the record keeps 5000000 and register 12.
    const SSampleSetup& s = Dialog.Setup();
    EXPECT_EQ(s.TriggerKind, tkManual);
    EXPECT_EQ(s.Distance, 10000);
    EXPECT_EQ(s.MaxDistance, 5000000);
    EXPECT_EQ(s.Channels[0].Register[0], 12);

    // Trailing characters make the whole text invalid. Called directly from the test, the
    // exception arrives here and not in an error box.
    Dialog.edDist->setText("12x");
    EXPECT_THROW(Dialog.GetSetup(), vx::Exception);
    Dialog.edDist->setText("5");
    // 2147483648 is one more than a 32-bit integer holds. The distance is read before it, so the
    // record has the new 5 but the old maximum.
    Dialog.edMaxDist->setText("2147483648");
    EXPECT_THROW(Dialog.GetSetup(), vx::Exception);
    EXPECT_EQ(Dialog.Setup().Distance, 5);
    EXPECT_EQ(Dialog.Setup().MaxDistance, 5000000);
}

TEST_F(SampleSetupDialog, TheTriggerRegisterShowsItsFirstUnit)
{
    // The first unit must exist and differ from the second, or a dialog that showed the wrong one
    // of the two would pass.
    const auto withUnit = FindRegister(0, [](const CPlovVOXParmList& catalogue, std::uint16_t reg) {
        return !catalogue.GetUnitName(reg, 0).empty() && catalogue.GetUnitName(reg, 1) != catalogue.GetUnitName(reg, 0);
    });
    ASSERT_TRUE(withUnit);
    CPlovVOXParmList catalogue;
    catalogue.SetMotorType(0);
    SelectRegister(Dialog.cbRegister, 0, *withUnit);
    const std::string unit = catalogue.GetUnitName(static_cast<std::uint16_t>(*withUnit), 0);
    // The catalogue's unit is in Windows-1252, so it is decoded before it is compared with the
    // label's UTF-8 text.
    EXPECT_EQ(Dialog.lblUnit->text().toStdString(), DecodeWindows1252(unit));
    Dialog.edValue->setText("3");
    Dialog.cbOperator->setCurrentIndex(2);
    const SSampleSetup& s = Dialog.GetSetup();
    EXPECT_EQ(s.TriggerRegister, *withUnit);
    EXPECT_EQ(s.CompareOperator, 2);
    EXPECT_EQ(s.CompareValue, 3.0);
    // A text without a leading number matches no register: the unit label is emptied and the
    // record gets -1.
    Dialog.cbRegister->setEditText("none of them");
    EXPECT_EQ(Dialog.lblUnit->text(), "");
    EXPECT_EQ(Dialog.GetSetup().TriggerRegister, -1);
}

TEST_F(SampleSetupDialog, AColourButtonTakesTheAnsweredColour)
{
    std::optional<QColor> answer;
    int shown = 0;
    // The hook stands in for running the colour dialog modally, and its return value is taken as
    // the dialog's result. It refers to the local variables answer and shown, so it must not
    // outlive this test.
    const TModalHook former = SetModalHook([&](QDialog& dialog) {
        ++shown;
        auto& colours = dynamic_cast<QColorDialog&>(dialog);
        EXPECT_EQ(colours.currentColor(), QColor(0, 0x80, 0)) << "starts with the channel's colour";
        // Without an answer the dialog is cancelled, and the channel must keep its colour.
        if (!answer)
            return static_cast<int>(QDialog::Rejected);
        colours.setCurrentColor(*answer);
        return static_cast<int>(QDialog::Accepted);
    });
    Dialog.btnChannelColors[1]->click();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Dialog.Setup().Channels[1].Colour, 0x008000);
    EXPECT_EQ(Dialog.cbChannels[1]->palette().color(QPalette::Text), QColor(0, 0x80, 0));

    answer = QColor(0x12, 0x34, 0x56);
    Dialog.btnChannelColors[1]->click();
    // The record stores colours with red in the lowest byte and blue in the third, so red 0x12,
    // green 0x34, blue 0x56 becomes 0x563412.
    EXPECT_EQ(Dialog.Setup().Channels[1].Colour, 0x563412);
    EXPECT_EQ(Dialog.cbChannels[1]->palette().color(QPalette::Text), *answer);
    EXPECT_EQ(Dialog.Setup().Channels[0].Colour, 0xFF0000);
    // Puts the earlier hook back before the variables this one refers to go out of scope.
    SetModalHook(former);
}

TEST_F(SampleSetupDialog, AStoredRecordIsShownForTheFamily)
{
    SSampleSetup stored = DefaultSampleSetup();
    stored.TriggerKind = tkBit;
    stored.Distance = 123;
    stored.BitIndex = 4;
    stored.BitLevelHigh = 0;
    // A count of 448 with 112 samples before the trigger must put the bar at 112 * 100 / 448 = 25.
    stored.SampleCount[0] = 448;
    stored.PreTriggerSamples = 112;
    stored.Channels[0].Register[0] = -1;
    stored.Channels[2].Register[0] = 9999;  // not in the catalogue: the number stands
    // The lowest byte is red, so this colour must show as pure red and not as blue.
    stored.Channels[3].Colour = 0x0000FF;
    stored.TriggerRegister = 20;
    stored.CompareOperator = 3;
    stored.CompareValue = 0.5;
    Load(stored);
    EXPECT_TRUE(Dialog.rbTrig[tkBit]->isChecked());
    EXPECT_EQ(Dialog.edDist->text(), "123");
    EXPECT_EQ(Dialog.cbBitNum->currentIndex(), 4);
    EXPECT_TRUE(Dialog.rbBitL->isChecked());
    EXPECT_EQ(Dialog.edSampleCount->text(), "448");
    EXPECT_EQ(Dialog.sbTrigPoint->value(), 25);
    EXPECT_TRUE(Dialog.sbTrigPoint->isEnabled());
    EXPECT_EQ(Dialog.cbChannels[0]->currentText(), "None");
    EXPECT_EQ(Dialog.cbChannels[2]->currentText(), "9999");
    // The unknown register is only text in the edit field. No item of the list is selected, and
    // reading takes the number from the text.
    EXPECT_EQ(Dialog.cbChannels[2]->currentIndex(), -1);
    EXPECT_EQ(Dialog.cbChannels[3]->palette().color(QPalette::Text), QColor(0xFF, 0, 0));
    EXPECT_EQ(Dialog.cbRegister->currentText(), ItemOf(0, 20));
    EXPECT_EQ(Dialog.cbOperator->currentIndex(), 3);
    EXPECT_EQ(Dialog.edValue->text(), "0.5");
    const SSampleSetup& read = Dialog.GetSetup();
    // The way back gives the stored number again: 448 * 25 / 100 is 112.
    EXPECT_EQ(read.PreTriggerSamples, 112);
    EXPECT_EQ(read.Channels[2].Register[0], 9999);
}

TEST_F(SampleSetupDialog, AStoredTriggerPointOutsideTheCountStaysOnTheBar)
{
    struct TCase {
        std::int32_t Count;
        std::int32_t Before;
        int Position;
        const char* Shown;
    };
    // The shown count is held between 0 and the family's maximum of 896, but the position is
    // worked out from the count as stored: 448 of 5000 is 8.96 and gives 8, where 448 of 896 would
    // give 50.
    const TCase cases[] = {
        {896, 2147483647, 100, "896"},
        {896, -2147483647, 0, "896"},
        {-5, 100, 0, "0"},
        {0, 0, 0, "0"},
        {5000, 448, 8, "896"},  // held to the maximum; the position from the stored count
    };
    for (const TCase& c : cases) {
        SSampleSetup stored = DefaultSampleSetup();
        // The manual kind leaves the bar free, so its position comes from the stored numbers and
        // not from the rule for the move kinds.
        stored.TriggerKind = tkManual;
        stored.SampleCount[0] = c.Count;
        stored.PreTriggerSamples = c.Before;
        stored.Distance = 4321;
        Load(stored);
        EXPECT_EQ(Dialog.sbTrigPoint->value(), c.Position) << c.Count << " " << c.Before;
        EXPECT_EQ(Dialog.edSampleCount->text(), c.Shown) << c.Count;
        EXPECT_EQ(Dialog.Setup().Distance, 4321);
        // Loading only shows the record. The number before the trigger stays as stored until
        // GetSetup() reads the bar again.
        EXPECT_EQ(Dialog.Setup().PreTriggerSamples, c.Before) << "the record keeps its other fields";
    }
}

TEST_F(SampleSetupDialog, NoReadableStoredRecordLeavesTheDefaults)
{
    // The typed text serves as a marker: a load that took effect would show the record's distance
    // in its place. The three loads meet a missing value, a binary value of the wrong size and a
    // value of the wrong type.
    Dialog.edDist->setText("777");
    TSettingsStore settings("Software\\Halvex\\Veltrix");
    Dialog.LoadFromRegistry(settings);
    settings.WriteBinary(SampleSetupValueName, std::vector<std::uint8_t>(100, 1));
    Dialog.LoadFromRegistry(settings);
    settings.WriteText(SampleSetupValueName, "text");
    Dialog.LoadFromRegistry(settings);
    EXPECT_EQ(Dialog.edDist->text(), "777");
    const TfrmSampleSetup fresh;
    // The typed 777 is not in the record because nothing has read the controls, so the whole
    // record must still equal that of a new dialog.
    EXPECT_EQ(std::memcmp(&Dialog.Setup(), &fresh.Setup(), sizeof(SSampleSetup)), 0);
}

} // namespace
