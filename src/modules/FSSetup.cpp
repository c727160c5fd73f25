/*
 * Lets the user edit a settings block in memory and turns it, with three list selections, into a
 * byte frame for the module. Each confirmed number, chosen item or clicked box goes straight into
 * FSettings, while a status report changes only the controls. FormShow must run before each
 * showing: it snapshots the block and the controls, and Cancel puts both back. OK takes numbers
 * still pending and closes the dialog; nothing is sent from here, SetupFrame only assembles the
 * bytes.
 */
#include "modules/FSSetup.h"

#include "modules/ListSelection.h"
#include "modules/ModuleStatusDecoders.h"
#include "ui/LanguageTargets.h"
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

// These tables run parallel to FSEntryFields(): index 0 is MaskEdit7, its read-out Label18 and its
// caption Label17, "Default velocity". A change of order must be made in all of them, and in the
// field indexes given to BuildDmxGroup and used in RegisterTexts.
constexpr std::array<int, FSEntryFieldCount> EditNumbers{7, 8, 9, 10, 4, 5, 6, 1, 2, 3, 13, 11, 12};
constexpr std::array<int, FSEntryFieldCount> ReadOutNumbers{18, 20, 22, 24, 12, 14, 16, 6, 8, 10, 30, 27, 29};
constexpr std::array<int, FSEntryFieldCount> CaptionNumbers{17, 19, 21, 23, 11, 13, 15, 5, 7, 9, 25, 26, 28};
const char* const Captions[FSEntryFieldCount] = {
    "Default velocity", "Jog velocity", "Start Address 1", "Start Address 2", "Nominator", "Denominator", "Counts",
    "Nominator", "Denominator", "RPM/s²", "Nominator", "Denominator", "RPM"};

QLabel* Caption(const QString& name, const char* text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QGroupBox* Group(const char* name, const char* title, QWidget* parent)
{
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(name);
    return group;
}

} // namespace

// The order of building matters: the entries and read-outs must exist before BuildDmxGroup places
// them, and FDmxControls must be complete before the closing EnableDmxControls(false), which would
// miss a control added later.
TfrmFSSetup::TfrmFSSetup(IMessageBoxes& boxes, QWidget* parent) : QDialog(parent), FBoxes(boxes)
{
    setObjectName("frmFSSetup");
    setWindowTitle("VOX00-FSx Setup");
    // Two columns: communication, mode and the DMX basics on the left; the ratios on the right.
    auto* outer = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    auto* column = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(column);
    columns->addLayout(right);
    outer->addLayout(columns);
    GroupBox1 = Group("GroupBox1", "Communication settings", this);
    QGroupBox* comms = GroupBox1;
    auto* commsGrid = new QGridLayout(comms);
    cbBaudrate = new QComboBox(comms);
    // The position in this list is what SetupFrame sends, not the number: 57600 goes out as 2.
    // Inserting or sorting items would change the meaning of the byte.
    cbBaudrate->addItems({"19200", "38400", "57600", "115200", "230400"});
    cbAddress = new QComboBox(comms);
    // Addresses start at 1, so address 1 sits at index 0 and SetupFrame adds 1 again. Group IDs
    // start at 0, so there the index is the value.
    for (int a = 1; a <= 254; ++a)
        cbAddress->addItem(QString::number(a));
    cbGroupID = new QComboBox(comms);
    for (int g = 0; g <= 255; ++g)
        cbGroupID->addItem(QString::number(g));
    // Qt selects the first item when an empty list is filled. Clearing that makes an untouched
    // list detectable, so OK can refuse it.
    for (QComboBox* list : {cbBaudrate, cbAddress, cbGroupID})
        list->setCurrentIndex(-1);
    const char* commsCaptions[] = {"Baudrate", "Address", "Group ID"};
    QComboBox* commsLists[] = {cbBaudrate, cbAddress, cbGroupID};
    for (int row = 0; row < 3; ++row) {
        CommsCaptions[static_cast<std::size_t>(row)] = Caption(QString("Label%1").arg(row + 1), commsCaptions[row], comms);
        commsGrid->addWidget(CommsCaptions[static_cast<std::size_t>(row)], row, 0);
        commsGrid->addWidget(commsLists[row], row, 1);
    }
    column->addWidget(comms);

    auto* modeRow = new QHBoxLayout;
    ComboBox1 = new QComboBox(this);
    // The index is stored as the mode byte and compared with SFSModuleSettings::DmxMode, so the
    // order of the items is fixed.
    ComboBox1->addItems({"Standard FSx", "I/O Control", "DMX mode"});
    Label4 = Caption("Label4", "Module mode", this);
    modeRow->addWidget(Label4);
    modeRow->addWidget(ComboBox1);
    column->addLayout(modeRow);
    // The activated signal comes only from a choice by the user. Setting the index from code, as
    // RestoreShownState does, therefore never writes into FSettings.
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });

    for (std::size_t i = 0; i < FSEntryFieldCount; ++i) {
        Entries[i] = new QLineEdit(this);
        Entries[i]->setObjectName(QString("MaskEdit%1").arg(EditNumbers[i]));
        ReadOuts[i] = new QLabel("0", this);
        ReadOuts[i]->setObjectName(QString("Label%1").arg(ReadOutNumbers[i]));
        connect(Entries[i], &QLineEdit::returnPressed, this, [this, i] { TakeEntry(i); });
    }
    // Together the four index lists cover fields 0 to 12 once each. Adding a widget to a group's
    // grid also moves it from the dialog to that group box.
    GroupBox5 = BuildDmxGroup("GroupBox5", "DMX settings", {0, 1, 2, 3});
    GroupBox4 = BuildDmxGroup("GroupBox4", "DMX Position settings", {4, 5, 6});
    GroupBox2 = BuildDmxGroup("GroupBox2", "DMX Acceleration settings", {7, 8, 9});
    GroupBox3 = BuildDmxGroup("GroupBox3", "DMX Velocity settings", {10, 11, 12});
    column->addWidget(GroupBox5);
    for (QGroupBox* group : {GroupBox4, GroupBox2, GroupBox3})
        right->addWidget(group);
    right->addStretch(1);

    GroupBox6 = Group("GroupBox6", "Zero search", this);
    auto* zeroRow = new QHBoxLayout(GroupBox6);
    ComboBox2 = new QComboBox(GroupBox6);
    // The index is the stored value, so "Sensortype 2" is stored as 0 and "Sensortype 1" as 1,
    // whatever the texts say.
    ComboBox2->addItems({"Sensortype 2", "Sensortype 1", "Torque"});
    Label36 = Caption("Label36", "Zero search mode", GroupBox6);
    zeroRow->addWidget(Label36);
    zeroRow->addWidget(ComboBox2);
    column->addWidget(GroupBox6);
    // Only the caption and the list follow the DMX mode here, not the group box around them.
    // BuildDmxGroup, in contrast, adds its group box as well.
    FDmxControls.insert(FDmxControls.end(), {Label36, ComboBox2});
    connect(ComboBox2, &QComboBox::activated, this, [this] { ComboBox2Change(); });

    GroupBox7 = Group("GroupBox7", "DMX Options", this);
    QGroupBox* options = GroupBox7;
    auto* optionColumn = new QVBoxLayout(options);
    const char* optionTexts[] = {"Auto clear errors", "Compact communication package",
                                 "Send acceleration only at standstill", "Swap outputs"};
    for (int bit = 0; bit < 4; ++bit) {
        // A reference to the array slot, so that the new box is stored in Options, where the bit
        // number is the index.
        auto*& box = Options[static_cast<std::size_t>(bit)];
        box = new QCheckBox(optionTexts[bit], options);
        box->setObjectName(QString("CheckBox%1").arg(bit + 1));
        optionColumn->addWidget(box);
        FDmxControls.push_back(box);
        // Like activated, clicked is not emitted by setChecked, so showing a status does not alter
        // the options byte in FSettings.
        connect(box, &QCheckBox::clicked, this, [this, bit] { CheckBoxClick(bit); });
    }
    column->addWidget(options);
    column->addStretch(1);

    auto* buttons = new QHBoxLayout;
    btnOk = new QPushButton("&Ok", this);
    btnCancel = new QPushButton("&Cancel", this);
    // Enter confirms an entry field; it must not also press a default button and close.
    for (QPushButton* button : {btnOk, btnCancel})
        button->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    outer->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    EnableDmxControls(false);
}

// Lays out one row per field: caption, entry, read-out. Everything placed is also added to
// FDmxControls, so a new field in a group follows the DMX mode without further code.
QGroupBox* TfrmFSSetup::BuildDmxGroup(const char* name, const char* title, std::initializer_list<std::size_t> fields)
{
    QGroupBox* group = Group(name, title, this);
    auto* grid = new QGridLayout(group);
    int row = 0;
    for (std::size_t i : fields) {
        QLabel* caption = Caption(QString("Label%1").arg(CaptionNumbers[i]), Captions[i], group);
        EntryCaptions[i] = caption;
        grid->addWidget(caption, row, 0);
        grid->addWidget(Entries[i], row, 1);
        grid->addWidget(ReadOuts[i], row++, 2);
        FDmxControls.insert(FDmxControls.end(), {caption, Entries[i], ReadOuts[i]});
    }
    FDmxControls.push_back(group);
    return group;
}

// Besides switching the controls, this records the state for ShownState. It also decides which
// entries btnOkClick looks at, since that skips disabled ones.
void TfrmFSSetup::EnableDmxControls(bool enable)
{
    for (QWidget* control : FDmxControls)
        control->setEnabled(enable);
    FDmxEnabled = enable;
}

// Both bounds are allowed values. Text that FSEntryNumber rejects by throwing ends in the illegal
// value box, so the caller gets false after a message in either case and needs no box of its own.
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

// A refused number leaves FSettings untouched and puts the read-out back into the entry, so the
// field no longer counts as pending. The read-out shows the number as entered, while the block
// gets it converted to the module's unit.
bool TfrmFSSetup::TakeEntry(std::size_t i)
{
    const TFSEntryField& field = FSEntryFields()[i];
    const std::string text = Entries[i]->text().toStdString();
    if (!CheckRange(field.Min, field.Max, text)) {
        Entries[i]->setText(ReadOuts[i]->text());
        return false;
    }
    // Parsing again cannot fail, because CheckRange has just accepted the same text.
    const std::int64_t entered = FSEntryNumber(text);
    FSettings.Write(field.Offset, field.Size, FSStoredValue(field.Conversion, entered));
    ReadOuts[i]->setText(QString::number(entered));
    return true;
}

// Changes the controls only: FSettings, the entry fields and the mode list keep what they had.
void TfrmFSSetup::ShowStatusSettings(const TStatusBlock& block)
{
    // The status holds the block from byte 8 on; the caller has checked it holds all of it.
    SFSModuleSettings shown;
    // There is no length check here: the block must reach at least byte 8 + Size - 1.
    std::copy_n(block.Data + 8, SFSModuleSettings::Size, shown.Bytes.begin());
    for (std::size_t i = 0; i < FSEntryFieldCount; ++i) {
        const TFSEntryField& field = FSEntryFields()[i];
        const std::int64_t raw = shown.Read(field.Offset, field.Size, field.Signed);
        ReadOuts[i]->setText(QString::number(FSShownValue(field.Conversion, raw)));
    }
    ComboBox2->setCurrentIndex(static_cast<int>(shown.Read(SFSModuleSettings::ZeroSearchAt, 2, false)));
    // Bit n belongs to box n: an options byte of 0x05 ticks boxes 0 and 2, "Auto clear errors" and
    // "Send acceleration only at standstill".
    for (int bit = 0; bit < 4; ++bit)
        Options[static_cast<std::size_t>(bit)]->setChecked((shown.Bytes[SFSModuleSettings::OptionsAt] >> bit) & 1);
}

// The counterpart of TakeEntry, from the block to the controls. Entry and read-out get the same
// text, so OK sees nothing pending in this field.
void TfrmFSSetup::ShowSettingsField(std::size_t i)
{
    const TFSEntryField& field = FSEntryFields()[i];
    const std::int64_t raw = FSettings.Read(field.Offset, field.Size, field.Signed);
    const QString shown = QString::number(FSShownValue(field.Conversion, raw));
    Entries[i]->setText(shown);
    ReadOuts[i]->setText(shown);
}

// Four leading bytes, then the whole block. With 57600, address 5 and group 0 selected the frame
// starts 2, 5, 0, 20. All three lists need a selection: an index of -1 would become 255 for the
// baudrate and the group and 0 for the address, which is why btnOkClick checks them first.
std::vector<std::uint8_t> TfrmFSSetup::SetupFrame() const
{
    std::vector<std::uint8_t> frame{static_cast<std::uint8_t>(cbBaudrate->currentIndex()),
                                    static_cast<std::uint8_t>(cbAddress->currentIndex() + 1),
                                    static_cast<std::uint8_t>(cbGroupID->currentIndex()), 20};
    frame.insert(frame.end(), FSettings.Bytes.begin(), FSettings.Bytes.end());
    return frame;
}

// FSettings, the entry fields and the mode list are left as they are; FormShow later copies the
// zeros into the entries.
void TfrmFSSetup::ResetReadOuts()
{
    for (QLabel* readOut : ReadOuts)
        readOut->setText("0");
    ComboBox2->setCurrentIndex(0);
    for (QCheckBox* box : Options)
        box->setChecked(false);
    EnableDmxControls(false);
}

// No selection is stored as mode 0. Leaving DMX mode only disables the DMX controls; their values
// stay in the block and are still part of the frame.
void TfrmFSSetup::ComboBox1Change()
{
    const int index = ComboBox1->currentIndex();
    FSettings.Bytes[SFSModuleSettings::ModeAt] = static_cast<std::uint8_t>(index < 0 ? 0 : index);
    EnableDmxControls(index == SFSModuleSettings::DmxMode);
}

void TfrmFSSetup::ComboBox2Change()
{
    // The lower limit keeps -1, a list without selection, from being written as a setting.
    FSettings.Write(SFSModuleSettings::ZeroSearchAt, 2, std::max(0, ComboBox2->currentIndex()));
}

// Changes one bit and keeps the others, including the upper four that have no box: ticking box 1
// turns 0x05 into 0x07, and clearing box 0 then gives 0x06.
void TfrmFSSetup::CheckBoxClick(int bit)
{
    std::uint8_t& options = FSettings.Bytes[SFSModuleSettings::OptionsAt];
    const auto mask = static_cast<std::uint8_t>(1u << bit);
    options = Options[static_cast<std::size_t>(bit)]->isChecked() ? options | mask : options & ~mask;
}

// An entry is pending when its text differs from its read-out; disabled ones are skipped. The
// first refused number keeps the dialog open, but fields taken before it are already in FSettings
// until Cancel restores the saved block.
void TfrmFSSetup::btnOkClick()
{
    if (!EveryListSelected(FBoxes, {cbBaudrate, cbAddress, cbGroupID}))
        return;
    // A number typed but not confirmed with Enter counts as entered.
    for (std::size_t i = 0; i < FSEntryFieldCount; ++i)
        if (Entries[i]->isEnabled() && Entries[i]->text() != ReadOuts[i]->text() && !TakeEntry(i))
            return;
    accept();
}

void TfrmFSSetup::btnCancelClick()
{
    // The controls go back with the block, so a later OK sends what the dialog shows.
    FSettings = FSavedSettings;
    // Safe after the block is restored, because these changes from code run none of the handlers
    // that write to FSettings.
    RestoreShownState(FShownAtShow);
    reject();
}

// The entry fields are not recorded, since FormShow refills them from the read-outs at the next
// showing.
TfrmFSSetup::TShown TfrmFSSetup::ShownState() const
{
    TShown shown;
    for (std::size_t i = 0; i < FSEntryFieldCount; ++i)
        shown.ReadOuts[i] = ReadOuts[i]->text();
    shown.Mode = ComboBox1->currentIndex();
    shown.ZeroSearch = ComboBox2->currentIndex();
    for (std::size_t bit = 0; bit < Options.size(); ++bit)
        shown.Options[bit] = Options[bit]->isChecked();
    shown.DmxEnabled = FDmxEnabled;
    return shown;
}

void TfrmFSSetup::RestoreShownState(const TShown& shown)
{
    for (std::size_t i = 0; i < FSEntryFieldCount; ++i)
        ReadOuts[i]->setText(shown.ReadOuts[i]);
    ComboBox1->setCurrentIndex(shown.Mode);
    ComboBox2->setCurrentIndex(shown.ZeroSearch);
    for (std::size_t bit = 0; bit < Options.size(); ++bit)
        Options[bit]->setChecked(shown.Options[bit]);
    // Setting the mode list from code does not run ComboBox1Change, so the enabled state has to be
    // restored separately.
    EnableDmxControls(shown.DmxEnabled);
}

// The snapshot must be taken before the user can change anything, as Cancel returns to exactly
// this point. Copying the read-outs into the entries discards text left from an earlier showing
// and starts with no field pending.
void TfrmFSSetup::FormShow()
{
    FShowing = true;
    FSavedSettings = FSettings;
    FShownAtShow = ShownState();
    FStatusTaken = false;
    for (std::size_t i = 0; i < FSEntryFieldCount; ++i)
        Entries[i]->setText(ReadOuts[i]->text());
}

void TfrmFSSetup::FormClose() { FShowing = false; }

void TfrmFSSetup::RegisterTexts(TLanguageTargets& targets)
{
    for (std::size_t i = 0; i < CommsCaptions.size(); ++i)
        targets.Caption(3932 + static_cast<int>(i), CommsCaptions[i]);
    targets.Caption(3950, GroupBox1);
    targets.Caption(3954, Label4);
    for (int item = 0; item < 3; ++item)
        targets.ListItem(3955 + item, ComboBox1, item);
    targets.Caption(3958, GroupBox7);
    for (std::size_t bit = 0; bit < Options.size(); ++bit)
        targets.Caption(3959 + static_cast<int>(bit), Options[bit]);
    // Each DMX group's id, then its fields' captions: the fields from one group's first to the next's.
    const std::pair<QGroupBox*, std::size_t> groups[] = {{GroupBox5, 0}, {GroupBox4, 4}, {GroupBox2, 7}, {GroupBox3, 10}};
    // The ids run on without a gap: 3963 is GroupBox5 and 3964 to 3967 its four captions, 3968 is
    // GroupBox4, and so on up to 3979 for field 12. A field added here would run into 3980, the id
    // of GroupBox6.
    int id = 3963;
    for (std::size_t g = 0; g < std::size(groups); ++g) {
        targets.Caption(id++, groups[g].first);
        // The last group has no successor, so its fields end at the field count.
        const std::size_t end = g + 1 < std::size(groups) ? groups[g + 1].second : FSEntryFieldCount;
        for (std::size_t i = groups[g].second; i < end; ++i)
            targets.Caption(id++, EntryCaptions[i]);
    }
    targets.Caption(3980, GroupBox6);
    targets.Caption(3981, Label36);
}

} // namespace vx
