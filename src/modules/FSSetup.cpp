#include "modules/FSSetup.h"

#include "modules/ModuleStatusDecoders.h"
#include "ui/SessionPeers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx {
namespace {

constexpr std::array<int, FSEntryFieldCount> EditNumbers{7, 8, 9, 10, 4, 5, 6, 1, 2, 3, 13, 11, 12};
constexpr std::array<int, FSEntryFieldCount> ReadOutNumbers{18, 20, 22, 24, 12, 14, 16, 6, 8, 10, 30, 27, 29};
const char* const Captions[FSEntryFieldCount] = {
    "Default velocity", "Jog velocity", "Start Address 1", "Start Address 2", "Nominator", "Denominator", "Counts",
    "Nominator", "Denominator", "RPM/s²", "Nominator", "Denominator", "RPM"};

} // namespace

TfrmFSSetup::TfrmFSSetup(IMessageBoxes& boxes, QWidget* parent) : QDialog(parent), FBoxes(boxes)
{
    setObjectName("frmFSSetup");
    setWindowTitle("VOX00-FSx Setup");
    auto* column = new QVBoxLayout(this);
    auto* comms = new QGroupBox("Communication", this);
    auto* commsGrid = new QGridLayout(comms);
    cbBaudrate = new QComboBox(comms);
    cbBaudrate->addItems({"19200", "38400", "57600", "115200", "230400"});
    cbAddress = new QComboBox(comms);
    for (int a = 1; a <= 254; ++a)
        cbAddress->addItem(QString::number(a));
    cbGroupID = new QComboBox(comms);
    for (int g = 0; g <= 255; ++g)
        cbGroupID->addItem(QString::number(g));
    for (QComboBox* list : {cbBaudrate, cbAddress, cbGroupID})
        list->setCurrentIndex(-1);
    int row = 0;
    for (auto [caption, list] : {std::pair{"Baudrate", cbBaudrate}, {"Address", cbAddress}, {"Group ID", cbGroupID}}) {
        commsGrid->addWidget(new QLabel(caption, comms), row, 0);
        commsGrid->addWidget(list, row++, 1);
    }
    column->addWidget(comms);

    auto* modeRow = new QHBoxLayout;
    ComboBox1 = new QComboBox(this);
    ComboBox1->addItems({"Standard FSx", "I/O Control", "DMX mode"});
    modeRow->addWidget(new QLabel("Module mode", this));
    modeRow->addWidget(ComboBox1);
    column->addLayout(modeRow);
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });

    for (std::size_t i = 0; i < FSEntryFieldCount; ++i) {
        Entries[i] = new QLineEdit(this);
        Entries[i]->setObjectName(QString("MaskEdit%1").arg(EditNumbers[i]));
        ReadOuts[i] = new QLabel("0", this);
        ReadOuts[i]->setObjectName(QString("Label%1").arg(ReadOutNumbers[i]));
        connect(Entries[i], &QLineEdit::returnPressed, this, [this, i] { TakeEntry(i); });
    }
    column->addWidget(BuildDmxGroup("DMX settings", {0, 1, 2, 3}));
    column->addWidget(BuildDmxGroup("DMX Position settings", {4, 5, 6}));
    column->addWidget(BuildDmxGroup("DMX Acceleration settings", {7, 8, 9}));
    column->addWidget(BuildDmxGroup("DMX Velocity settings", {10, 11, 12}));

    auto* zeroRow = new QHBoxLayout;
    ComboBox2 = new QComboBox(this);
    ComboBox2->addItems({"Sensortype 2", "Sensortype 1", "Torque"});
    auto* zeroLabel = new QLabel("Zero search mode", this);
    zeroRow->addWidget(zeroLabel);
    zeroRow->addWidget(ComboBox2);
    column->addLayout(zeroRow);
    FDmxControls.insert(FDmxControls.end(), {zeroLabel, ComboBox2});
    connect(ComboBox2, &QComboBox::activated, this, [this] { ComboBox2Change(); });

    auto* options = new QGroupBox("DMX Options", this);
    auto* optionColumn = new QVBoxLayout(options);
    const char* optionTexts[] = {"Auto clear errors", "Compact communication package",
                                 "Send acceleration only at standstill", "Swap outputs"};
    for (int bit = 0; bit < 4; ++bit) {
        auto*& box = Options[static_cast<std::size_t>(bit)];
        box = new QCheckBox(optionTexts[bit], options);
        box->setObjectName(QString("CheckBox%1").arg(bit + 1));
        optionColumn->addWidget(box);
        FDmxControls.push_back(box);
        connect(box, &QCheckBox::clicked, this, [this, bit] { CheckBoxClick(bit); });
    }
    column->addWidget(options);

    auto* buttons = new QHBoxLayout;
    btnOk = new QPushButton("&Ok", this);
    btnCancel = new QPushButton("&Cancel", this);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    column->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    EnableDmxControls(false);
}

QGroupBox* TfrmFSSetup::BuildDmxGroup(const char* title, std::initializer_list<std::size_t> fields)
{
    auto* group = new QGroupBox(title, this);
    auto* grid = new QGridLayout(group);
    int row = 0;
    for (std::size_t i : fields) {
        auto* caption = new QLabel(Captions[i], group);
        grid->addWidget(caption, row, 0);
        grid->addWidget(Entries[i], row, 1);
        grid->addWidget(ReadOuts[i], row++, 2);
        FDmxControls.insert(FDmxControls.end(), {caption, Entries[i], ReadOuts[i]});
    }
    FDmxControls.push_back(group);
    return group;
}

void TfrmFSSetup::EnableDmxControls(bool enable)
{
    for (QWidget* control : FDmxControls)
        control->setEnabled(enable);
    FDmxEnabled = enable;
}

bool TfrmFSSetup::CheckRange(std::int64_t min, std::int64_t max, const std::string& text)
{
    try {
        const std::int64_t value = FSEntryNumber(text);
        if (value < min || value > max) {
            FBoxes.Show(FSRangeMessage(min, max), "", TBoxIcon::Warning, TBoxButtons::Ok);
            return false;
        }
        return true;
    } catch (...) {
        FBoxes.Show(IllegalValueText, "", TBoxIcon::Error, TBoxButtons::Ok);
        return false;
    }
}

bool TfrmFSSetup::TakeEntry(std::size_t i)
{
    const TFSEntryField& field = FSEntryFields()[i];
    const std::string text = Entries[i]->text().toStdString();
    if (!CheckRange(field.Min, field.Max, text)) {
        Entries[i]->setText(ReadOuts[i]->text());
        return false;
    }
    const std::int64_t entered = FSEntryNumber(text);
    FSettings.Write(field.Offset, field.Size, FSStoredValue(field.Conversion, entered));
    ReadOuts[i]->setText(QString::number(entered));
    return true;
}

void TfrmFSSetup::ShowStatusSettings(const TStatusBlock& block)
{
    // The status holds the block from byte 8 on; the caller has checked it holds all of it.
    SFSModuleSettings shown;
    std::copy_n(block.Data + 8, SFSModuleSettings::Size, shown.Bytes.begin());
    for (std::size_t i = 0; i < FSEntryFieldCount; ++i) {
        const TFSEntryField& field = FSEntryFields()[i];
        const std::int64_t raw = shown.Read(field.Offset, field.Size, field.Signed);
        ReadOuts[i]->setText(QString::number(FSShownValue(field.Conversion, raw)));
    }
    ComboBox2->setCurrentIndex(static_cast<int>(shown.Read(SFSModuleSettings::ZeroSearchAt, 2, false)));
    for (int bit = 0; bit < 4; ++bit)
        Options[static_cast<std::size_t>(bit)]->setChecked((shown.Bytes[SFSModuleSettings::OptionsAt] >> bit) & 1);
}

void TfrmFSSetup::ResetReadOuts()
{
    for (QLabel* readOut : ReadOuts)
        readOut->setText("0");
    ComboBox2->setCurrentIndex(0);
    for (QCheckBox* box : Options)
        box->setChecked(false);
    EnableDmxControls(false);
}

void TfrmFSSetup::ComboBox1Change()
{
    const int index = ComboBox1->currentIndex();
    FSettings.Bytes[SFSModuleSettings::ModeAt] = static_cast<std::uint8_t>(index < 0 ? 0 : index);
    EnableDmxControls(index == SFSModuleSettings::DmxMode);
}

void TfrmFSSetup::ComboBox2Change()
{
    FSettings.Write(SFSModuleSettings::ZeroSearchAt, 2, std::max(0, ComboBox2->currentIndex()));
}

void TfrmFSSetup::CheckBoxClick(int bit)
{
    std::uint8_t& options = FSettings.Bytes[SFSModuleSettings::OptionsAt];
    const auto mask = static_cast<std::uint8_t>(1u << bit);
    options = Options[static_cast<std::size_t>(bit)]->isChecked() ? options | mask : options & ~mask;
}

void TfrmFSSetup::btnOkClick()
{
    // A number typed but not confirmed with Enter counts as entered.
    for (std::size_t i = 0; i < FSEntryFieldCount; ++i)
        if (Entries[i]->isEnabled() && Entries[i]->text() != ReadOuts[i]->text() && !TakeEntry(i))
            return;
    accept();
}

void TfrmFSSetup::btnCancelClick()
{
    FSettings = FSavedSettings;
    reject();
}

void TfrmFSSetup::FormShow()
{
    FShowing = true;
    FSavedSettings = FSettings;
    FStatusTaken = false;
    for (std::size_t i = 0; i < FSEntryFieldCount; ++i)
        Entries[i]->setText(ReadOuts[i]->text());
}

void TfrmFSSetup::FormClose() { FShowing = false; }

} // namespace vx
