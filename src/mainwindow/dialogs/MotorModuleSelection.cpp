/*
 * Lets the user pick a motor, a module or protocol, and an encoder, and packs the three into one
 * integer. The model number sits in bits 0 to 7, the encoder choice in bits 8 and 9, and the
 * module code from bit 16 up. Choosing a motor refills the other two lists, so a preset must call
 * SetMotorCode before SetModuleType. Button1Click rebuilds the code from the lists and stores it
 * in FResult, which cancelling leaves unchanged.
 */
#include "mainwindow/dialogs/MotorModuleSelection.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

namespace vx {

namespace {

struct SModuleInfoSelection {
    int Code;
    const char* Text;
};

// The first two rows share code 0, so a lookup by code lands on the first.
const std::vector<SModuleInfoSelection> FirstModuleRows{
    {0, "No module selected"}, {0, "VOX00-B1/B4 -Std. I/O module"}, {2, "VOX00-FP -ProfiBus"},
    {3, "VOX00-FC -CANOpen"}, {4, "VOX00-R -Zek programable module "}, {5, "VOX00-FD -DeviceNet"},
    {6, "VOX00-FS\t-High speed RS485, DMX "}, {7, "VOX00-FB -BlueTooth "}, {8, "VOX00-EW -Wireless LAN"},
};
const std::vector<SModuleInfoSelection> EthernetModuleRows{
    {52, "VOX00-EIP -EthernetIP"}, {53, "VOX00-EC -EtherCAT"}, {54, "VOX00-EL -PowerLink"},
    {55, "VOX00-EP -ProfiNet"}, {56, "VOX00-EM -ModbusTCP"},
};
const std::vector<SModuleInfoSelection> BigServoOnlyRows{
    {50, "VOX00-B41 -Fast IO module"}, {57, "VOX00-B42 -Fast IO module"}, {51, "VOX00-P5 -4-20mA process module"},
};
const std::vector<SModuleInfoSelection> Family1Protocols{{0, "No optional protocol"}, {3, "CANOpen DSP301/DSP402"}};
const std::vector<SModuleInfoSelection> Family17Protocols{
    {0, "No optional protocol"}, {7, "Bluetooth"}, {8, "Wireless Lan"}, {3, "CANOpen DSP301/DSP402"},
    {52, "EthernetIP"}, {53, "EtherCAT"}, {54, "PowerLink"}, {55, "ProfiNet"}, {56, "ModbusTCP"},
};
// The index picks the flag: 1 sets 0x100 and 2 sets 0x200, so the order is fixed.
const char* const EncoderOptions[] = {"No encoder", "Magnetic singleturn absolute encoder", "Absolute multiturn encoder"};

// Entry i names the model in SelectableModels[i]: the fifth, "VOX400 D2", is model 12. Insert or
// move entries in both places together.
const char* const MotorItems[32] = {
    "VOX50", "VOX95", "VOX140", "VOX141", "VOX400 D2 (No brake)", "VOX400 D5 (with internal brake) ",
    "VOX402 D2 (No brake), DC supplied 400W servo motor",
    "VOX402 D5 (with internal brake) DC supplied 400W servo motor ", "VOX800 D2 (No brake)",
    "VOX800 D5 (with internal brake) ", "VOX1500 D2 (No brake)", "VOX1500 D5 (with internal brake) ",
    "VOX3000 D2 (No brake)", "VOX3000 D5 (with internal brake) ", "DUL75 (3A Stepper controller)", "RUK230",
    "RUK231", "RUK232", "RUK233", "DUL85 (9A Stepper Controller)", "RUK340", "RUK341", "RUK342", "RUK343",
    "RUK344", "RUK345", "RUK430", "RUK431", "RUK432", "RUK511", "RUK512", "RUK513",
};

std::vector<SModuleInfoSelection> Concat(std::initializer_list<const std::vector<SModuleInfoSelection>*> parts)
{
    std::vector<SModuleInfoSelection> rows;
    for (const auto* part : parts)
        rows.insert(rows.end(), part->begin(), part->end());
    return rows;
}

// These four tests don't overlap, and a model that fits none, 0 included, gets no module list.
bool IsSmallServo(int m) { return m >= 1 && m <= 4; }
bool IsBigServoOrWz(int m) { return (m >= 12 && m <= 18) || m == 22 || m == 24 || m == 25 || (m >= 40 && m <= 55); }
bool IsFamily1Stepper(int m) { return (m >= 64 && m <= 66) || m == 68 || m == 69; }
bool IsFamily17Stepper(int m) { return (m >= 80 && m <= 86) || (m >= 90 && m <= 92) || (m >= 100 && m <= 102); }

} // namespace

// Indexes 0 to 31 match the motor list; the models from index 32 on, 40 to 55, have no entry
// there.
const std::array<int, 240> SelectableModels = [] {
    std::array<int, 240> table{1,  2,  3,  4,  12, 13, 16, 17, 14, 15, 18, 22, 24, 25, 64, 68,
                               65, 66, 69, 80, 81, 82, 83, 84, 85, 86, 90, 91, 92, 100, 101, 102,
                               40, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55};
    return table;  // the rest is 0
}();

TfrmMotorModuleSelection::TfrmMotorModuleSelection(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("frmMotorModuleSelection");
    setWindowTitle("Motor and module interface selection");
    setFixedSize(661, 108);
    GroupBox1 = new QGroupBox("Motor Selection", this);
    GroupBox1->setGeometry(8, 4, 400, 96);
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setGeometry(10, 20, 380, 24);
    for (const char* item : MotorItems)
        ComboBox1->addItem(item);
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setPlaceholderText("No Selection");
    ComboBox3 = new QComboBox(GroupBox1);
    ComboBox3->setGeometry(10, 56, 380, 24);
    ComboBox3->setPlaceholderText("ComboBox3");
    GroupBox2 = new QGroupBox(this);
    GroupBox2->setGeometry(416, 4, 237, 60);
    ComboBox2 = new QComboBox(GroupBox2);
    ComboBox2->setGeometry(10, 20, 217, 24);
    ComboBox2->setPlaceholderText("No Selection");
    ComboBox2->setEnabled(false);
    Button1 = new QPushButton("Apply", this);
    Button1->setGeometry(416, 72, 75, 25);
    Button2 = new QPushButton("Cancel", this);
    Button2->setGeometry(500, 72, 75, 25);

    // activated fires only for a user's choice, so setting an index in code runs no handler and
    // SetMotorCode has to call ComboBox1Change itself.
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
    connect(ComboBox2, &QComboBox::activated, this, [this] { ComboBox2Change(); });
    connect(ComboBox3, &QComboBox::activated, this, [this] { ComboBox3Change(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

int TfrmMotorModuleSelection::SelectedModel() const
{
    const int index = ComboBox1->currentIndex();
    return index >= 0 && index < static_cast<int>(SelectableModels.size()) ? SelectableModels[static_cast<std::size_t>(index)] : 0;
}

int TfrmMotorModuleSelection::SelectedModuleCode() const
{
    const int index = ComboBox2->currentIndex();
    return index >= 0 && index < static_cast<int>(FModuleCodes.size()) ? FModuleCodes[static_cast<std::size_t>(index)] : 0;
}

void TfrmMotorModuleSelection::ComboBox1Change()
{
    // Cleared before anything else, so a model without a list gives module code 0.
    FModuleCodes.clear();
    const int m = SelectedModel();
    std::vector<SModuleInfoSelection> rows;
    int encoderOptions = 0;
    if (IsSmallServo(m))
        rows = Concat({&FirstModuleRows, &EthernetModuleRows});
    else if (IsBigServoOrWz(m))
        rows = Concat({&FirstModuleRows, &BigServoOnlyRows, &EthernetModuleRows});
    else if (IsFamily1Stepper(m)) {
        rows = Family1Protocols;
        // Only the first two encoder texts apply here; the multiturn one is left out.
        encoderOptions = 2;
    } else if (IsFamily17Stepper(m)) {
        rows = Family17Protocols;
        encoderOptions = 3;
    }
    if (!rows.empty()) {
        ComboBox2->setEnabled(true);
        ComboBox2->clear();
        for (const auto& row : rows) {
            ComboBox2->addItem(row.Text);
            // Kept in step with the items, because SelectedModuleCode looks codes up by list
            // index.
            FModuleCodes.push_back(row.Code);
        }
        ComboBox2->setCurrentIndex(0);
        ComboBox3->clear();
        ComboBox3->setVisible(encoderOptions > 0);
        for (int i = 0; i < encoderOptions; ++i)
            ComboBox3->addItem(EncoderOptions[i]);
        if (encoderOptions > 0)
            ComboBox3->setCurrentIndex(0);
    }
    // Starts the code afresh, dropping the module and encoder bits of the previous motor.
    FCode = m;
}

void TfrmMotorModuleSelection::ComboBox2Change()
{
    FModuleChosen = true;
    // Multiplying by 65536 shifts the module code to bit 16: model 81 with module 53 gives
    // 0x350051.
    FCode = (FCode & 0xFF) + SelectedModuleCode() * 65536;
}

void TfrmMotorModuleSelection::ComboBox3Change()
{
    if (ComboBox3->currentIndex() == 1)
        FCode |= 0x100;
    else if (ComboBox3->currentIndex() == 2)
        FCode |= 0x200;
}

void TfrmMotorModuleSelection::Button1Click()
{
    // Built again from the lists, so the order of the user's picks doesn't matter. Model 81 with
    // module 3 and encoder index 1 gives 0x51 + 0x030000 + 0x100 = 0x030151.
    FCode = (FCode & 0xFF) + SelectedModuleCode() * 65536;
    const int model = SelectedModel();
    // The encoder bits apply to models 64 to 102, the range that holds both stepper groups.
    if (model > 63 && model < 103) {
        if (ComboBox3->currentIndex() == 1)
            FCode |= 0x100;
        else if (ComboBox3->currentIndex() == 2)
            FCode |= 0x200;
    }
    FResult = FCode;
    done(QDialog::Accepted);
}

void TfrmMotorModuleSelection::Button2Click()
{
    done(QDialog::Rejected);
}

void TfrmMotorModuleSelection::SetMotorCode(int code)
{
    const int model = code & 0xFF;
    for (std::size_t i = 0; i < SelectableModels.size(); ++i) {
        if (SelectableModels[i] != model)
            continue;
        // Model 40 is found at index 32, past the 32 items, so nothing is selected and the code
        // becomes 0. Code 0 ends the same way.
        ComboBox1->setCurrentIndex(i < static_cast<std::size_t>(ComboBox1->count()) ? static_cast<int>(i) : -1);
        ComboBox1Change();
        break;
    }
    // Done after ComboBox1Change, which refills this list and resets it to the first item. If both
    // bits are set, 0x100 wins.
    ComboBox3->setCurrentIndex((code & 0x100) ? 1 : (code & 0x200) ? 2 : 0);
}

void TfrmMotorModuleSelection::SetModuleType(int moduleType)
{
    // Stays -1 when the current motor doesn't offer the module, and SelectedModuleCode then
    // returns 0.
    int index = -1;
    for (std::size_t i = 0; i < FModuleCodes.size() && i < static_cast<std::size_t>(ComboBox2->count()); ++i) {
        if (FModuleCodes[i] == moduleType) {
            index = static_cast<int>(i);
            break;
        }
    }
    ComboBox2->setCurrentIndex(index);
    FPresetModule = moduleType;
}

} // namespace vx
