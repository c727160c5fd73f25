/*
 * Edits one move element kept as packed cells: a header byte with type and flags, then
 * acceleration, velocity and distance as value cells, then a part that depends on the type.
 * LoadCells spreads the cells over the controls and SaveCells packs them again in the same order,
 * so the two must change together. MoveTypeClick is the hub: it shows what belongs to the chosen
 * type and fits the window to it. The output and input dialogs read and write their own part from
 * the cursor handed to them. OK checks the type's special fields and closes; it does not call
 * SaveCells.
 */
#include "plov/gui/PlovWareMove.h"

#include "platform/Errors.h"
#include "platform/qt/GuardedApplication.h"
#include "plov/PlovPrompt.h"
#include "plov/ValueCell.h"
#include "plov/gui/PlovRadioGroup.h"
#include "plov/gui/PlovWareInput.h"
#include "plov/gui/PlovWareOutput.h"
#include "plov/gui/RegisterChoice.h"
#include "plov/gui/RegisterOrNumber.h"
#include "ui/ModalRun.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace vx {
namespace {

constexpr int Margin = 8;
constexpr int LeftWidth = 290;
constexpr int ButtonLeft = Margin + LeftWidth + 8;
// The move type group ends at 8 + 125 = 133, and a margin of 8 gives 141; the value must follow if
// that group's height changes.
constexpr int GroupTop = 141;
constexpr int SideGroupWidth = 234;
constexpr int FieldLeft = 96;
constexpr int FieldWidth = 110;
constexpr int SideFieldWidth = 86;

// Flags of the header byte, above the three bits of the type. 0x29 is 0x20 + 0x08 + 1: a velocity
// change that waits for in position and whose distance names a register.
constexpr std::uint8_t DistanceIsRegister = 0x08;
constexpr std::uint8_t SecondIsRegister = 0x10;
constexpr std::uint8_t WaitInPosition = 0x20;

// A caption, the field and its unit on one line of a group; the caption is returned.
QLabel* AddField(QGroupBox& group, int top, const QString& caption, QWidget* field, int fieldWidth, const QString& unit)
{
    auto* label = new QLabel(caption, &group);
    label->setGeometry(Margin, top, FieldLeft - Margin - 4, 22);
    label->setBuddy(field);
    // The line edits are created without a parent; from here on the group owns and deletes them.
    field->setParent(&group);
    field->setGeometry(FieldLeft, top, fieldWidth, 22);
    auto* unitLabel = new QLabel(unit, &group);
    unitLabel->setGeometry(FieldLeft + fieldWidth + 6, top, 50, 22);
    return label;
}

// The types for which waiting is not a choice. MoveTypeClick applies the same rule through its own
// test of the type, so a new type has to be entered in both places.
bool WaitsAlways(int type)
{
    return type != TPlovWareMove::Relative && type != TPlovWareMove::Absolute;
}

std::uint8_t Bit(bool set, std::uint8_t bit)
{
    return set ? bit : 0;
}

// Takes the value at the cursor and leaves the cursor at the next one, so the order of the calls
// is the order of the cells. The unit is dropped; SaveCells writes 0 for it.
double ReadValue(const TElementCells& cells, std::size_t& cursor)
{
    std::uint8_t unit = 0;
    double value = 0.0;
    ReadValueCell(cells, cursor, unit, value);
    return value;
}

} // namespace

TPlovWareMove::TPlovWareMove(IPlovPrompt& prompt, TPlovWareInput& input, TPlovWareOutput& output,
                             std::function<bool()> isRelAbsProgram, QWidget* parent)
    : QDialog(parent, Qt::Tool)
    , FPrompt(prompt)
    , FInput(input)
    , FOutput(output)
    , FIsRelAbsProgram(std::move(isRelAbsProgram))
{
    setObjectName("PlovWareMove");
    setWindowTitle("Move");
    FMoveType = new TPlovRadioGroup("Move type",
                                    {"&Relative", "Relative + &velocity change at distance", "Relative + set &outputs",
                                     "&Absolute", "&Sensor"},
                                    this);
    FMoveType->setGeometry(Margin, Margin, LeftWidth, 125);
    FMoveType->SetItemIndex(Relative);
    connect(FMoveType, &TPlovRadioGroup::Clicked, this, [this] { MoveTypeClick(); });
    FOKButton = new QPushButton("OK", this);
    FOKButton->setGeometry(ButtonLeft, 14, 75, 25);
    FOKButton->setDefault(true);
    connect(FOKButton, &QPushButton::clicked, this, &TPlovWareMove::OKButtonClick);
    FCancelButton = new QPushButton("Cancel", this);
    FCancelButton->setGeometry(ButtonLeft, 45, 75, 25);
    connect(FCancelButton, &QPushButton::clicked, this, &TPlovWareMove::CancelButtonClick);
    CreateGeneralGroup();
    CreateChangeVelGroup();
    CreateSensorGroup();
    // Comes last because it touches all three groups; it also gives the window its first fixed
    // size.
    MoveTypeClick();
}

void TPlovWareMove::CreateGeneralGroup()
{
    FGeneralGroup = new QGroupBox("General parameters", this);
    FGeneralGroup->setGeometry(Margin, GroupTop, LeftWidth, 190);
    FGeneralDistance = CreateRegisterOrNumberCombo(FGeneralGroup);
    FPosLabel = AddField(*FGeneralGroup, 22, "&Distance", FGeneralDistance, FieldWidth, "Counts");
    FGeneralAcceleration = new QLineEdit("0");
    AddField(*FGeneralGroup, 50, "Acceleration", FGeneralAcceleration, FieldWidth, "RPM/s");
    FGeneralVelocity = new QLineEdit("0");
    AddField(*FGeneralGroup, 78, "Velocity", FGeneralVelocity, FieldWidth, "RPM");
    FWaitForInPos = new QCheckBox("Wait for in position", FGeneralGroup);
    FWaitForInPos->setGeometry(Margin, 106, LeftWidth - 2 * Margin, 22);
    FWaitForInPos->setChecked(true);
    FWaitForInPos->setToolTip("Wait for in position can only be disabled in Relative and Absolute moves");
    auto* note = new QLabel("Enter 0 in velocity or acceleration to use the current velocity or acceleration",
                            FGeneralGroup);
    note->setWordWrap(true);
    note->setGeometry(Margin, 132, LeftWidth - 2 * Margin, 48);
}

void TPlovWareMove::CreateChangeVelGroup()
{
    FChangeVelGroup = new QGroupBox("Change velocity parameters", this);
    FChangeVelGroup->setGeometry(ButtonLeft, GroupTop, SideGroupWidth, 90);
    FChangeVelPosition = CreateRegisterOrNumberCombo(FChangeVelGroup);
    AddField(*FChangeVelGroup, 22, "Distance", FChangeVelPosition, SideFieldWidth, "Counts");
    FChangeVelVelocity = new QLineEdit("0");
    AddField(*FChangeVelGroup, 50, "New velocity", FChangeVelVelocity, SideFieldWidth, "RPM");
    FChangeVelGroup->hide();
}

void TPlovWareMove::CreateSensorGroup()
{
    FSensorGroup = new QGroupBox("Sensor parameters", this);
    // Built 100 below the velocity group, then moved up to the same place by FormShow. They can
    // share it because MoveTypeClick shows at most one of the two.
    FSensorGroup->setGeometry(ButtonLeft, GroupTop + 100, SideGroupWidth, 90);
    FSensorDistance = CreateRegisterOrNumberCombo(FSensorGroup);
    AddField(*FSensorGroup, 22, "Safety distance", FSensorDistance, SideFieldWidth, "Counts");
    FInputCondition = new QPushButton("Input condition(s)", FSensorGroup);
    FInputCondition->setGeometry(Margin, 54, 150, 25);
    connect(FInputCondition, &QPushButton::clicked, this, &TPlovWareMove::InputConditionClick);
    FSensorGroup->hide();
}

// FormShow runs before the base handler, so the window has its final size when QDialog chooses its
// position.
void TPlovWareMove::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TPlovWareMove::FormShow()
{
    // An empty query function counts as "no" and leaves Absolute disabled.
    FMoveType->Button(Absolute)->setEnabled(FIsRelAbsProgram && FIsRelAbsProgram());
    FMoveType->Button(Sensor)->setEnabled(true);
    // Docking comes before the tab order, since Qt links only widgets of the same window.
    FOutput.ManualDock(*this);
    setTabOrder(FSensorGroup, &FOutput);
    setTabOrder(&FOutput, FOKButton);
    FSensorGroup->move(FChangeVelGroup->pos());
    // Run again even if the type is unchanged: the output panel may have been undocked, or its
    // output count changed, since the last showing.
    MoveTypeClick();
    FGeneralDistance->setFocus();
}

// Brings every control that depends on the type into line with it. It may be called repeatedly,
// and it reads the type from the radio group rather than taking it as an argument.
void TPlovWareMove::MoveTypeClick()
{
    const int type = FMoveType->ItemIndex();
    FPosLabel->setText(type == Absolute ? "Position" : "Distance");
    FChangeVelGroup->setVisible(type == ChangeVelocity);
    FSensorGroup->setVisible(type == Sensor);
    const bool mayWait = type == Relative || type == Absolute;
    FWaitForInPos->setEnabled(mayWait);
    if (!mayWait)
        FWaitForInPos->setChecked(true);
    // A QRect's right() is left + width - 1, hence the + 1 for the outer edge. The plain size is
    // 306 + 75 + 8 = 389 wide and 141 + 190 + 8 = 339 high; the types with a side group widen it
    // below.
    int width = FOKButton->geometry().right() + 1 + Margin;
    int height = FGeneralGroup->geometry().bottom() + 1 + Margin;
    if (type == SetOutputs) {
        FOutput.ManualDock(*this);
        // The panel starts at 298, 133, right of the general group and below the move types. With
        // four outputs it is 296 by 180, which makes the window 602 wide and leaves the height at
        // 339; with eight it is 280 high and the window grows to 421.
        FOutput.Layout(true, FGeneralGroup->geometry().right() + 1, FMoveType->geometry().bottom() + 1);
        FOutput.show();
        width = FOutput.geometry().right() + 1 + Margin;
        height = std::max(height, FOutput.geometry().bottom() + 1 + Margin);
    } else if (FOutput.parentWidget() == this) {
        // Hidden only while it is docked here, so that the dialog is left alone when it stands as
        // its own window or in another host.
        FOutput.hide();
    }
    if (type == ChangeVelocity)
        width = FChangeVelGroup->geometry().right() + 1 + Margin;
    if (type == Sensor) {
        FInput.SetSingleOnly(true);
        width = FSensorGroup->geometry().right() + 1 + Margin;
    }
    setFixedSize(width, height);
}

// Does nothing for the type already chosen, so a caller cannot count on MoveTypeClick having run.
void TPlovWareMove::SetMoveType(int type)
{
    if (FMoveType->ItemIndex() == type)
        return;
    FMoveType->SetItemIndex(type);
    MoveTypeClick();
}

// Opens the condition as a separate modal window. No result is taken from it here: SaveCells asks
// FInput for the condition later.
void TPlovWareMove::InputConditionClick()
{
    FInput.Layout(false, 0, 0);
    FInput.SetSingleOnly(true);
    RunModal(FInput);
}

void TPlovWareMove::LoadCells(const TElementCells& cells)
{
    const std::uint8_t header = cells[0];
    const int type = header & 7;
    // Must precede the wait box, because MoveTypeClick may tick that box and would overwrite the
    // flag just loaded.
    SetMoveType(type);
    FWaitForInPos->setChecked((header & WaitInPosition) != 0);
    std::size_t cursor = 1;
    FGeneralAcceleration->setText(TextOfReal(ReadValue(cells, cursor)));
    FGeneralVelocity->setText(TextOfReal(ReadValue(cells, cursor)));
    ShowRegisterOrNumber(*FGeneralDistance, header & DistanceIsRegister, ReadValue(cells, cursor));
    // Repeated here because SetMoveType skips MoveTypeClick for an unchanged type. For a type that
    // must wait, the box ends up ticked even if the header's flag is clear.
    FWaitForInPos->setEnabled(!WaitsAlways(type));
    if (WaitsAlways(type))
        FWaitForInPos->setChecked(true);
    switch (type) {
    case ChangeVelocity:
        ShowRegisterOrNumber(*FChangeVelPosition, header & SecondIsRegister, ReadValue(cells, cursor));
        FChangeVelVelocity->setText(TextOfReal(ReadValue(cells, cursor)));
        break;
    case SetOutputs:
        FOutput.SetCells(cells, cursor);
        break;
    case Sensor:
        ShowRegisterOrNumber(*FSensorDistance, header & SecondIsRegister, ReadValue(cells, cursor));
        // The input dialog is shared by reference, so its single mode is set anew before each use
        // instead of being assumed.
        FInput.SetSingleOnly(true);
        FInput.SetCells(cells, cursor);
        break;
    default:
        break;
    }
}

void TPlovWareMove::SaveCells(TElementCells& cells)
{
    // Every text is converted before a cell changes.
    const int type = FMoveType->ItemIndex();
    const double acceleration = RealOfText(FGeneralAcceleration->text());
    const double velocity = RealOfText(FGeneralVelocity->text());
    const SRegisterOrNumber distance = ReadRegisterOrNumber(*FGeneralDistance);
    // Keeps its default for the types without a second distance.
    SRegisterOrNumber second;
    double newVelocity = 0.0;
    if (type == ChangeVelocity) {
        second = ReadRegisterOrNumber(*FChangeVelPosition);
        newVelocity = RealOfText(FChangeVelVelocity->text());
    } else if (type == Sensor) {
        second = ReadRegisterOrNumber(*FSensorDistance);
    }

    // Filled as a copy and assigned at the very end: FOutput.GetCells can still throw for a pulse
    // text after the first cells are written, and the caller's cells must then be unchanged.
    TElementCells written = cells;
    const bool waits = WaitsAlways(type) || FWaitForInPos->isChecked();
    // A velocity change at a plain distance of 1000, with "Register 1" as the second distance,
    // gives 1 + 0x10 + 0x20 = 0x31.
    written[0] = static_cast<std::uint8_t>((type & 7) | Bit(distance.Register, DistanceIsRegister) |
                                           Bit(second.Register, SecondIsRegister) | Bit(waits, WaitInPosition));
    std::size_t cursor = 1;
    WriteValueCell(written, cursor, 0, acceleration);
    WriteValueCell(written, cursor, 0, velocity);
    WriteValueCell(written, cursor, 0, distance.Value);
    switch (type) {
    case ChangeVelocity:
        WriteValueCell(written, cursor, 0, second.Value);
        WriteValueCell(written, cursor, 0, newVelocity);
        break;
    case SetOutputs:
        FOutput.GetCells(written, cursor);
        break;
    case Sensor:
        WriteValueCell(written, cursor, 0, second.Value);
        FInput.SetSingleOnly(true);
        FInput.GetCells(written, cursor);
        break;
    default:
        break;
    }
    cells = written;
}

bool TPlovWareMove::CheckDistances()
{
    // Once either text is an entry of its list, such as a register, there are no two numbers to
    // compare and the check passes.
    if (ItemOfText(*FGeneralDistance) >= 0 || ItemOfText(*FChangeVelPosition) >= 0)
        return true;
    double d = 0.0;
    double c = 0.0;
    try {
        d = RealOfText(FGeneralDistance->currentText());
        c = RealOfText(FChangeVelPosition->currentText());
    } catch (const Exception& error) {
        TGuardedApplication::ShowError(QString::fromStdString(error.what()));
        return false;
    }
    const char* refusal = nullptr;
    // Zero counts as positive here, so -5 with 0 is refused for its sign. The size test then
    // follows the direction: for a distance of -1000 a change at -400 passes and one at -1200 is
    // refused; for 1000 the limit is 1000 itself.
    if ((d < 0) != (c < 0))
        refusal = "The distances must have the same sign!";
    else if (d < 0 ? c < d : c > d)
        refusal = "Velocity change distance must be lower than the requested distance!";
    if (!refusal)
        return true;
    FGeneralDistance->setFocus();
    FPrompt.ShowMessage(refusal);
    return false;
}

// Relative and Absolute have no check here, so a bad number in the general fields first shows when
// SaveCells converts it. A failed check keeps the dialog open and also bars the close box.
void TPlovWareMove::OKButtonClick()
{
    FCloseAllowed = true;
    const int type = FMoveType->ItemIndex();
    bool passes = true;
    if (type == SetOutputs) {
        passes = FOutput.CheckPulse();
    } else if (type == Sensor) {
        FInput.SetSingleOnly(true);
        // An empty text means that the condition is accepted; otherwise the text is the message to
        // show.
        const std::string refusal = FInput.SignalRefusal();
        if (!refusal.empty()) {
            FInputCondition->setFocus();
            FPrompt.ShowMessage(refusal);
            passes = false;
        }
    } else if (type == ChangeVelocity) {
        passes = CheckDistances();
    }
    FCloseAllowed = passes;
    if (passes)
        accept();
}

void TPlovWareMove::CancelButtonClick()
{
    reject();
}

void TPlovWareMove::reject()
{
    // Cancel and Escape close; the close box only once a button allowed it.
    FCloseAllowed = true;
    QDialog::reject();
}

// An ignored close event leaves the window open. When closing is allowed, the base handler ends in
// reject(), so the close box has the same result as Cancel.
void TPlovWareMove::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace vx
