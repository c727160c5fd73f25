/*
 * Shows a program's setup in check boxes and radio buttons, reads it back, and rearranges the form
 * for the motor family. The auto-start preference takes its own path: the constructor reads it
 * from the settings, closing the dialog copies the check box into FAutoStart, and AutoStart hands
 * it to the caller. The controls must exist before Layout runs, since it places each group by the
 * bottom edge of the one above. Clicking a dedicated output warns that a transfer is needed, once
 * per showing.
 */
#include "plov/gui/PlovWareSetup.h"

#include "plov/gui/PlovRadioGroup.h"
#include "platform/qt/SettingsStore.h"
#include "ui/LanguageTargets.h"
#include "ui/SessionPeers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace vx {

namespace {

constexpr int Gap = 7;
constexpr int FormWidth = 372;
constexpr int GroupWidth = 272;
constexpr int BoxLeft = 12;
constexpr int BoxWidth = 252;
constexpr int BoxHeight = 17;
// Below the dedicated outputs: the program-mode box.
constexpr int ModeBoxRoom = 47;

// The result is in the parent's coordinates, so it can only place controls that share that parent.
int Bottom(const QWidget* control)
{
    return control->y() + control->height();
}

} // namespace

TPlovWareSetup::TPlovWareSetup(IMessageBoxes& boxes, TSettingsStore& settings, QWidget* parent)
    : QDialog(parent, Qt::Tool)
    , FBoxes(boxes)
    , FWarning("Program needs to be transfered\nPlease press the 'Transfer & Start' -button\n"
               "on the eZek/ZEK-Programming -tab. ")
{
    setObjectName("PlovWareSetup");
    setWindowTitle("Setup");
    // Must come before the settings are read, because the result goes straight into FZekAutoStart.
    CreateControls();
    int stored = 0;
    if (settings.ReadInt(AutoStartValue, stored) == TReadStatus::Ok) {
        FZekAutoStart->setChecked(stored != 0);
    } else {
        FZekAutoStart->setChecked(true);
        settings.WriteInt(AutoStartValue, 1);
        settings.Flush();
    }
    // Kept from the start, so a run that never shows the dialog writes back what it read.
    FAutoStart = FZekAutoStart->isChecked();
    // No motor family is known yet, so the form starts with the full layout until SetMotorType is
    // called.
    Layout(false);
}

void TPlovWareSetup::CreateControls()
{
    FSettingsGroup = new QGroupBox("Settings:", this);
    FSettingsGroup->setGeometry(8, 8, GroupWidth, 92);
    auto addBox = [](const char* caption, QWidget* parent, int top) {
        auto* box = new QCheckBox(caption, parent);
        box->setGeometry(BoxLeft, top, BoxWidth, BoxHeight);
        return box;
    };
    FDebounceChkBox = addBox("Enable input filter", FSettingsGroup, 20);
    FSkipInitializationChkBox = addBox("Skip initialization (advanced)", FSettingsGroup, 44);
    FZekAutoStart = addBox("Start program after transfer", FSettingsGroup, 68);
    FTransferSettings = new TPlovRadioGroup("Transfer settings:",
                                            {"Program + Source + Remarks", "Program + Source", "Program only"}, this);
    FTransferSettings->setGeometry(8, 107, GroupWidth, 88);
    FDedOutBox = new QGroupBox("Dedicated outputs:", this);
    FDedOutBox->setGeometry(8, 202, GroupWidth, 64);
    FOut1ChkBox = addBox("Enable \"in position\" on output 1", FDedOutBox, 20);
    FOut2ChkBox = addBox("Enable \"Error\" on output 2", FDedOutBox, 40);
    // The signal is clicked and not toggled, because setChecked does not emit clicked: LoadSetup
    // can fill both boxes without raising the warning.
    connect(FOut1ChkBox, &QCheckBox::clicked, this, &TPlovWareSetup::Out1ChkBoxClick);
    connect(FOut2ChkBox, &QCheckBox::clicked, this, &TPlovWareSetup::Out1ChkBoxClick);
    FComboBox1 = new QComboBox(this);
    FComboBox1->addItems({"Program mode: Relative + Absolute", "Program mode: Endless relative"});
    // The explicit hide makes ModeChoice return -1 until SetModeChoice shows the box.
    FComboBox1->hide();
    FOKBtn = new QPushButton("OK", this);
    FOKBtn->setGeometry(288, 14, 75, 25);
    FOKBtn->setDefault(true);
    connect(FOKBtn, &QPushButton::clicked, this, &QDialog::accept);
    FCancelBtn = new QPushButton("Cancel", this);
    FCancelBtn->setGeometry(288, 46, 75, 25);
    connect(FCancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TPlovWareSetup::LoadSetup(const ProgramSetup& setup)
{
    FDebounceChkBox->setChecked(setup.InputFilter != 0);
    FSkipInitializationChkBox->setChecked(setup.SkipInitialization != 0);
    // A stored value above 2 has no button and selects none: 7 becomes -1, which ReadSetup later
    // returns as 0.
    FTransferSettings->SetItemIndex(setup.TransferSetting <= 2 ? static_cast<int>(setup.TransferSetting) : -1);
    FOut1ChkBox->setChecked(setup.InPositionOnOutput1 != 0);
    FOut2ChkBox->setChecked(setup.ErrorOnOutput2 != 0);
}

void TPlovWareSetup::ReadSetup(ProgramSetup& setup) const
{
    setup.InputFilter = FDebounceChkBox->isChecked() ? 1 : 0;
    setup.SkipInitialization = FSkipInitializationChkBox->isChecked() ? 1 : 0;
    // Without the lower bound, -1 for no selection would wrap to 4294967295 in the unsigned field.
    setup.TransferSetting = static_cast<std::uint32_t>(std::max(0, FTransferSettings->ItemIndex()));
    setup.InPositionOnOutput1 = FOut1ChkBox->isChecked() ? 1 : 0;
    setup.ErrorOnOutput2 = FOut2ChkBox->isChecked() ? 1 : 0;
}

void TPlovWareSetup::SetModeChoice(int choice)
{
    FComboBox1->setVisible(choice >= 0);
    // A choice past the end selects the last item: with two items, 5 becomes min(5, 1) = 1.
    if (choice >= 0)
        FComboBox1->setCurrentIndex(std::min(choice, FComboBox1->count() - 1));
}

int TPlovWareSetup::ModeChoice() const
{
    // isVisibleTo ignores whether the dialog itself is on screen, so the choice can still be read
    // after it has closed. isVisible would then give -1 in every case.
    return FComboBox1->isVisibleTo(this) ? FComboBox1->currentIndex() : -1;
}

bool TPlovWareSetup::AutoStartChecked() const
{
    return FZekAutoStart->isChecked();
}

void TPlovWareSetup::SetMotorType(int family)
{
    QRadioButton* first = FTransferSettings->Button(0);
    // The caption is saved on the first call only, before it can be blanked. Saving it again after
    // a stepper family would keep the empty text and lose the caption for good.
    if (!FFirstCaptionKept) {
        FFirstCaption = first->text();
        FFirstCaptionKept = true;
    }
    const bool stepper = family == 1 || family == 17;
    Layout(stepper);
    // The first setting stays and can be chosen, without its caption.
    first->setText(stepper ? QString() : FFirstCaption);
}

// Works from top to bottom, and the order matters because each step uses the size or position set
// just before it. In the full layout the settings group is 85 + 7 = 92 high and ends at 100, the
// transfer group starts at 107 and ends at 195, the outputs run from 202 to 266, and the form is
// 266 + 47 = 313 high.
void TPlovWareSetup::Layout(bool stepper)
{
    FDebounceChkBox->setVisible(!stepper);
    if (stepper) {
        // Skip initialization takes the place of the hidden filter box at 20, so the group shrinks
        // to 20 + 17 + 7 = 44, the transfer group moves up to 59 and the form becomes 147 + 7 =
        // 154 high.
        FSkipInitializationChkBox->move(FSkipInitializationChkBox->x(), FDebounceChkBox->y());
        FSettingsGroup->resize(FSettingsGroup->width(), Bottom(FSkipInitializationChkBox) + Gap);
    } else {
        FSkipInitializationChkBox->move(FSkipInitializationChkBox->x(), Bottom(FDebounceChkBox) + Gap);
        FSettingsGroup->resize(FSettingsGroup->width(), Bottom(FZekAutoStart) + Gap);
    }
    FTransferSettings->move(FTransferSettings->x(), Bottom(FSettingsGroup) + Gap);
    FDedOutBox->setVisible(!stepper);
    if (stepper) {
        setFixedSize(FormWidth, Bottom(FTransferSettings) + Gap);
    } else {
        FDedOutBox->move(FDedOutBox->x(), Bottom(FTransferSettings) + Gap);
        FComboBox1->setGeometry(8, Bottom(FDedOutBox) + 12, GroupWidth, 22);
        setFixedSize(FormWidth, Bottom(FDedOutBox) + ModeBoxRoom);
    }
}

void TPlovWareSetup::FormShow()
{
    // Arms the warning again for this showing. The focus then goes to the topmost box that the
    // current layout shows.
    FWarned = false;
    if (FDebounceChkBox->isVisibleTo(this))
        FDebounceChkBox->setFocus();
    else
        FSkipInitializationChkBox->setFocus();
}

void TPlovWareSetup::Out1ChkBoxClick()
{
    // Nothing is shown while the dialog is off screen, and the flag is set before the message
    // opens so that another click cannot open a second one.
    if (FWarned || !isVisible())
        return;
    FWarned = true;
    FBoxes.Show(FWarning, "", TBoxIcon::Warning, TBoxButtons::Ok);
}

// Runs through done for OK and Cancel alike, so the preference follows the check box whichever way
// the dialog is closed.
void TPlovWareSetup::FormClose()
{
    FAutoStart = FZekAutoStart->isChecked();
}

void TPlovWareSetup::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TPlovWareSetup::done(int result)
{
    // The preference is taken over before the base class hides the dialog and emits its finished
    // signals, so a receiver of those already gets the new AutoStart value.
    FormClose();
    QDialog::done(result);
}

void TPlovWareSetup::RegisterTexts(TLanguageTargets& targets)
{
    targets.WindowTitle(1200, this);
    targets.Caption(1201, FSettingsGroup);
    targets.Caption(1202, FDebounceChkBox);
    targets.Caption(1203, FSkipInitializationChkBox);
    targets.Caption(1204, FTransferSettings);
    // The three radio buttons take the consecutive numbers 1205 to 1207, in the order of their
    // items.
    for (int item = 0; item < 3; ++item)
        targets.Caption(1205 + item, FTransferSettings->Button(item));
    targets.Caption(1208, FDedOutBox);
    targets.Caption(1209, FOut1ChkBox);
    targets.Caption(1210, FOut2ChkBox);
    targets.Caption(1211, FOKBtn);
    targets.Caption(1212, FCancelBtn);
    // The address of the member is passed, not a widget: the message box reads FWarning at each
    // warning, so a text placed there is used from the next one on.
    targets.Member(1213, &FWarning);
    targets.Caption(1214, FZekAutoStart);
}

} // namespace vx
