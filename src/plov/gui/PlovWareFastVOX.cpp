/*
 * Lets the user compose one command byte and converts between that byte and the controls. Bits 5
 * and 6 hold the mode; the lower five bits hold either a register type with its number or a quick
 * command's code. LoadCells decodes the byte and sets the controls through SetModeIndex and
 * SetRegisterTypeIndex, which also bring the visible groups and the number list up to date.
 * SaveCells takes the byte from CommandByte and writes it as a value cell. The click handlers keep
 * the layout and the list in step with the choices, so code that changes a choice has to run them
 * too.
 */
#include "plov/gui/PlovWareFastVOX.h"

#include "platform/HexChars.h"
#include "plov/CellNumber.h"
#include "plov/HexText.h"
#include "plov/ValueCell.h"
#include "plov/gui/PlovRadioGroup.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace vx {
namespace {

constexpr int ClientWidth = 484;

// The two leading hex digits are data, not decoration: CommandByte parses them and LoadCells finds
// an entry by them. The codes have gaps, so an entry's position in the list is not its code: "0C"
// stands at index 10.
const QStringList QuickCommands = {
    "00 - NOP",
    "01 - Reset error",
    "02 - P_SOLL=0 and IN_POS=0",
    "03 - P_IST=0",
    "04 - P_FNC=0 and IN_POS=0",
    "05 - V_SOLL=0",
    "06 - T_SOLL=0",
    "07 - IN_POS-flag=0",
    "08 - Move to P_IST + P7 (rel. mode)",
    "09 - Move to P_IST + P8 (rel. mode)",
    "0C - Use register set 1",
    "0D - Use register set 2",
    "0E - Use register set 3",
    "0F - Use register set 4",
    "10 - Home search",
    "11 - Move to P_IST + P7 (abs. mode)",
    "12 - Move to P_IST + P8 (abs. mode)",
    "14 - Use absolute positioning",
    "15 - Use rel. positioning (P_SOLL)",
    "16 - Use rel. positioning (P_FNC)",
};

void FillNumbers(QComboBox& combo, int count)
{
    combo.clear();
    for (int n = 1; n <= count; ++n)
        combo.addItem(QString::number(n));
}

} // namespace

TPlovWareFastVOX::TPlovWareFastVOX(QWidget* parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName("PlovWareFastVOX");
    setWindowTitle("FastVOX");
    FMode = new TPlovRadioGroup("Mode", {"Passive", "Velocity", "Position", "Command"}, this);
    FMode->setGeometry(8, 8, 120, 100);
    FMode->SetItemIndex(0);
    connect(FMode, &TPlovRadioGroup::Clicked, this, [this] { ModeClick(); });
    FRegisterType = new TPlovRadioGroup(
        "Register", {"Position", "Velocity", "Acceleration", "Torque", "Load", "In position window"}, this);
    FRegisterType->setGeometry(136, 8, 150, 140);
    FRegisterType->SetItemIndex(0);
    connect(FRegisterType, &TPlovRadioGroup::Clicked, this, [this] { RegisterTypeClick(); });
    FNumberGroupBox = new QGroupBox("Number", this);
    FNumberGroupBox->setGeometry(294, 8, 98, 64);
    FNumberLabel = new QLabel("Number", FNumberGroupBox);
    FNumberLabel->setGeometry(8, 18, 80, 14);
    FNumber = new QComboBox(FNumberGroupBox);
    FNumber->setGeometry(8, 34, 80, 22);
    FillNumbers(*FNumber, 8);
    FNumber->setCurrentIndex(0);
    FCommandGroupBox = new QGroupBox("Command", this);
    FCommandGroupBox->setGeometry(136, 8, 256, 60);
    FCommand = new QComboBox(FCommandGroupBox);
    FCommand->setGeometry(8, 24, 240, 22);
    FCommand->setMaxVisibleItems(20);
    FCommand->addItems(QuickCommands);
    // No command is preselected, so one has to be picked before mode Command can give a byte.
    FCommand->setCurrentIndex(-1);
    FCommandGroupBox->hide();
    FOKButton = new QPushButton("OK", this);
    FOKButton->setGeometry(400, 14, 75, 25);
    FOKButton->setDefault(true);
    connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
    FCancelButton = new QPushButton("Cancel", this);
    FCancelButton->setGeometry(400, 46, 75, 25);
    connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
    SetClientHeight(FRegisterType->geometry().bottom() + 1 + 8);
}

void TPlovWareFastVOX::SetClientHeight(int height)
{
    setFixedSize(ClientWidth, height);
}

void TPlovWareFastVOX::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TPlovWareFastVOX::FormShow()
{
    const int mode = FMode->ItemIndex();
    if (mode >= 0)
        FMode->Button(mode)->setFocus();
}

// The register and number groups share their place with the command group, so only one side is
// visible at a time. The window's height follows the lowest group shown. QRect::bottom is the last
// pixel inside, hence the 1 before the margin of 8: the register group ends at 147, which gives a
// height of 156, and in mode Command the mode group gives 116.
void TPlovWareFastVOX::ModeClick()
{
    const bool command = FMode->ItemIndex() == ModeCommand;
    FRegisterType->setVisible(!command);
    FNumberGroupBox->setVisible(!command);
    FCommandGroupBox->setVisible(command);
    const QRect bottom = command ? FMode->geometry() : FRegisterType->geometry();
    SetClientHeight(bottom.bottom() + 1 + 8);
}

void TPlovWareFastVOX::RegisterTypeClick()
{
    // Position and velocity registers are numbered 1 to 8, the other types 1 to 4. These ranges
    // match the three and two number bits that CommandByte leaves for them.
    const int wanted = FRegisterType->ItemIndex() <= 1 ? 8 : 4;
    if (FNumber->count() == wanted)
        return;
    // Refilling clears the combo box, so the index is saved first. When the list shrinks, a number
    // above 4 becomes 4: index 6, shown as 7, turns into index 3.
    const int previous = FNumber->currentIndex();
    FillNumbers(*FNumber, wanted);
    FNumber->setCurrentIndex(wanted == 4 && previous > 3 ? 3 : previous);
}

void TPlovWareFastVOX::SetModeIndex(int index)
{
    // An unchanged index needs no new layout. The constructor therefore has to leave the groups in
    // the state that belongs to its preset mode.
    if (FMode->ItemIndex() == index)
        return;
    FMode->SetItemIndex(index);
    ModeClick();
}

void TPlovWareFastVOX::SetRegisterTypeIndex(int index)
{
    if (FRegisterType->ItemIndex() == index)
        return;
    FRegisterType->SetItemIndex(index);
    RegisterTypeClick();
}

std::uint8_t TPlovWareFastVOX::CommandByte() const
{
    const int mode = FMode->ItemIndex() & 3;
    int byte = mode * 32;
    if (mode == ModeCommand) {
        // No command chosen reads as an empty text, which holds no hex digits.
        const int item = FCommand->currentIndex();
        const std::string text = item >= 0 ? FCommand->itemText(item).toStdString() : std::string();
        byte += HexCharsToInt(text, 1);
    } else {
        const int kind = FRegisterType->ItemIndex() < 0 ? 0 : FRegisterType->ItemIndex();
        const int number = FNumber->currentIndex() < 0 ? 0 : FNumber->currentIndex();
        // Types 0 and 1 take eight values each, 0 to 15. Types 2 to 5 take four each from 16 on,
        // so bit 4 tells the two ranges apart. Velocity mode, Acceleration and number 3 give 32 +
        // 2 + 2 * 4 + 8 = 50.
        byte += kind <= 1 ? number + kind * 8 : number + kind * 4 + 8;
    }
    return static_cast<std::uint8_t>(byte & 0x7F);
}

void TPlovWareFastVOX::SaveCells(TElementCells& cells) const
{
    // The byte is worked out before the cells are touched, so an exception from CommandByte leaves
    // them as they were.
    const std::uint8_t byte = CommandByte();
    std::size_t cursor = 0;
    WriteValueCell(cells, cursor, 0, byte);
}

void TPlovWareFastVOX::LoadCells(const TElementCells& cells)
{
    std::size_t cursor = 0;
    std::uint8_t flag = 0;
    double value = 0.0;
    ReadValueCell(cells, cursor, flag, value);
    const int v = TruncateToInt32(value);
    const int mode = (v >> 5) & 3;
    SetModeIndex(mode);
    if (mode == ModeCommand) {
        const QString code = QString::fromStdString(Hex(static_cast<unsigned>(v & 0x1F), 2));
        for (int i = 0; i < FCommand->count(); ++i) {
            if (FCommand->itemText(i).startsWith(code)) {
                FCommand->setCurrentIndex(i);
                break;
            }
        }
        return;
    }
    if (v & 0x10) {
        // The register type is set before the number because changing it can refill the number
        // list. For the byte 50, bit 4 is set, (50 >> 2) & 3 is 0 and gives type 2, Acceleration,
        // and 50 & 3 is 2, shown as number 3.
        SetRegisterTypeIndex(((v >> 2) & 3) + 2);
        FNumber->setCurrentIndex(v & 3);
    } else {
        SetRegisterTypeIndex((v >> 3) & 1);
        FNumber->setCurrentIndex(v & 7);
    }
}

} // namespace vx
