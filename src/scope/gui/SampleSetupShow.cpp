// The sample setup dialog's record and controls: showing the record, reading it back, the
// handlers and the settings.
#include "scope/gui/SampleSetup.h"

#include "platform/Errors.h"
#include "platform/Numbers.h"
#include "platform/Windows1252.h"
#include "scope/SampleSetupDefaults.h"
#include "scope/SampleSetupStore.h"
#include "scope/ScopeView.h"
#include "ui/ModalRun.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <limits>

namespace vx {

namespace {

// First entry of each channel list, at index 0; ShowSetup selects it by that index when a
// channel's register is negative. The trigger register's list has no such entry.
const QString NoneItem = QStringLiteral("None");

// Catalogue texts come as Windows-1252 bytes, while fromStdString expects UTF-8, so characters
// outside ASCII would come out wrong without the decoding step.
QString FromRecord(std::string_view windows1252)
{
    return QString::fromStdString(DecodeWindows1252(windows1252));
}

// A distance edit's text as a 32-bit integer; any other text is a conversion error.
std::int32_t DistanceOf(const QLineEdit& edit)
{
    const std::string text = edit.text().toStdString();
    const auto value = ParseInt(text);
    using TLimits = std::numeric_limits<std::int32_t>;
    // The range is checked before the cast, so a text like 3000000000, which exceeds 2147483647,
    // throws instead of wrapping to a negative distance.
    if (!value || *value < TLimits::min() || *value > TLimits::max())
        throw Exception("'" + text + "' is not a valid integer value");
    return static_cast<std::int32_t>(*value);
}

TColor FromQColor(const QColor& colour)
{
    // Red sits in the low byte and blue in the third: red 255, green 128, blue 0 gives 255 + 128 *
    // 256 = 33023.
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

void SetTextColour(QComboBox& combo, TColor colour)
{
    QPalette palette = combo.palette();
    // Both roles are set because which one paints the combo's text depends on the style and on
    // whether the combo is editable.
    palette.setColor(QPalette::Text, ToQColor(colour));
    palette.setColor(QPalette::ButtonText, ToQColor(colour));
    combo.setPalette(palette);
}

} // namespace

// Clearing the combos also drops their selection, so ShowSetup has to run afterwards to select the
// record's registers again, as FormShow does.
void TfrmSampleSetup::FillRegisterLists()
{
    QStringList registers;
    for (const std::string& item : FCatalogue.GetRegisterList(true))
        registers.append(FromRecord(item));
    for (QComboBox* combo : cbChannels) {
        combo->clear();
        combo->addItem(NoneItem);
        combo->addItems(registers);
    }
    cbRegister->clear();
    cbRegister->addItems(registers);
}

// Selects the entry whose text starts with the number and " - ". The separator belongs to the
// prefix so that register 1 does not match "10 - ...". If several entries match, the last one
// wins. A register that is not listed is shown as a bare number in the edit; this comes after the
// index is set to -1, since changing the index replaces the edit text.
void TfrmSampleSetup::ShowRegisterCombo(QComboBox& combo, int reg)
{
    const QString number = QString::number(reg);
    const QString prefix = number + QStringLiteral(" - ");
    int found = -1;
    for (int i = 0; i < combo.count(); ++i)
        if (combo.itemText(i).startsWith(prefix))
            found = i;
    combo.setCurrentIndex(found);
    if (found < 0)
        combo.setEditText(number);
}

// Shows the record for the current family, but also writes to it: the family constants, the sample
// count, the trigger kind and the total time may all change here. FMotorType indexes the
// per-family arrays unchecked, which relies on SetMotorType rejecting families out of range.
void TfrmSampleSetup::ShowSetup()
{
    const int f = FMotorType;
    // The handlers stay out until the record is shown whole: a range change must not write a
    // clamped count into the record before the stored one is read.
    const QSignalBlocker countBlocker(udSampleTime);
    const QSignalBlocker pointBlocker(sbTrigPoint);
    if (FSetup.TriggerKind >= 0 && FSetup.TriggerKind < static_cast<int>(rbTrig.size()))
        rbTrig[static_cast<std::size_t>(FSetup.TriggerKind)]->setChecked(true);
    edDist->setText(QString::number(FSetup.Distance));
    edMaxDist->setText(QString::number(FSetup.MaxDistance));
    cbEdgeTrigged->setChecked(FSetup.EdgeTriggered != 0);
    for (int c = 0; c < SampleChannelCount; ++c) {
        const std::int32_t reg = FSetup.Channels[c].Register[f];
        if (reg < 0)
            cbChannels[c]->setCurrentIndex(0);
        else
            ShowRegisterCombo(*cbChannels[c], reg);
    }
    ShowRegisterCombo(*cbRegister, FSetup.TriggerRegister);
    cbOperator->setCurrentIndex(FSetup.CompareOperator);
    edValue->setText(QString::fromStdString(FormatDouble(FSetup.CompareValue)));

    // The constants are applied first because the range below is taken from the record's
    // MaxSampleCount.
    ApplySampleFamilyConstants(FSetup, f);
    if (const auto constants = SampleFamilyConstants(f))
        udSampleTime->setSingleStep(constants->CountStep);
    const std::int32_t stored = FSetup.SampleCount[f];
    udSampleTime->setRange(0, std::max(0, FSetup.MaxSampleCount));
    // A nonzero count is needed only for the trigger position below. UpdateTimeLabels, reached
    // through UpdateTriggerKind, then stores the spin box's value as the count, so a stored count
    // above the maximum ends up as the maximum.
    udSampleTime->setValue(stored);  // held to 0 .. maximum
    if (FSetup.SampleCount[f] == 0)
        FSetup.SampleCount[f] = 1;
    sbTrigPoint->setValue(TriggerPointPosition(FSetup.PreTriggerSamples, FSetup.SampleCount[f]));

    // With the signals blocked, this call is what brings the time labels and the slider's enabled
    // state up to date, so it must follow the count and the slider position.
    UpdateTriggerKind();
    for (int c = 0; c < SampleChannelCount; ++c)
        SetTextColour(*cbChannels[c], FSetup.Channels[c].Colour);
    cbBitNum->setCurrentIndex(FSetup.BitIndex);
    rbBitH->setChecked(FSetup.BitLevelHigh != 0);
    rbBitL->setChecked(FSetup.BitLevelHigh == 0);
}

// Collects what the catalogue knows about a register, with the texts decoded from Windows-1252.
// The number is cut to 16 bits, so 65536 would look up register 0.
SRegisterFacts TfrmSampleSetup::FactsOf(int reg) const
{
    const auto r = static_cast<std::uint16_t>(reg);
    return {FCatalogue.GetScale(r, 0), DecodeWindows1252(FCatalogue.GetUnitName(r, 0)),
            DecodeWindows1252(FCatalogue.GetRegisterName(r)), FCatalogue.Is32Bit(r)};
}

// Registers are parsed from the combo texts, not from the list indices, so a number typed by hand
// counts as well. Channel registers and sample times are passed on with the family, as the record
// keeps separate entries for each one.
void TfrmSampleSetup::ReadControls()
{
    const int f = FMotorType;
    FSetup.TriggerKind = CheckedTriggerKind();
    FSetup.Distance = DistanceOf(*edDist);
    FSetup.MaxDistance = DistanceOf(*edMaxDist);
    FSetup.EdgeTriggered = cbEdgeTrigged->isChecked() ? 1 : 0;
    for (int c = 0; c < SampleChannelCount; ++c) {
        const int reg = ParseRegisterText(cbChannels[c]->currentText().toStdString());
        // A negative register gets empty facts without a lookup, because FactsOf would turn -1
        // into register 65535.
        SetChannelRegister(FSetup.Channels[c], f, reg, reg >= 0 ? FactsOf(reg) : SRegisterFacts{});
    }
    const int trigger = ParseRegisterText(cbRegister->currentText().toStdString());
    SetTriggerCondition(FSetup, trigger, cbOperator->currentIndex(), edValue->text().toStdString(), FactsOf(trigger));
    SetSampleTimes(FSetup, f, udSampleTime->value(), sbTrigPoint->value());
    FSetup.BitIndex = cbBitNum->currentIndex();
    FSetup.BitLevelHigh = rbBitH->isChecked() ? 1 : 0;
}

// Gives the index of the first checked button, or -1 when none is checked; ShowSetup leaves the
// buttons alone for such a kind.
int TfrmSampleSetup::CheckedTriggerKind() const
{
    for (std::size_t i = 0; i < rbTrig.size(); ++i)
        if (rbTrig[i]->isChecked())
            return static_cast<int>(i);
    return -1;
}

// The two move kinds allow no samples before the trigger, so the slider goes to 0 and is locked.
// The labels are refreshed explicitly at the end because the slider sends no change when it
// already stands at 0 or its signals are blocked.
void TfrmSampleSetup::UpdateTriggerKind()
{
    FSetup.TriggerKind = CheckedTriggerKind();
    const bool move = FSetup.TriggerKind == tkSingleMove || FSetup.TriggerKind == tkForwardBackward;
    if (move)
        sbTrigPoint->setValue(0);
    sbTrigPoint->setEnabled(!move);
    UpdateTimeLabels();
}

// Besides the labels, this updates the count and the total time in the record, so these two follow
// the controls before OK is pressed. The slider position is only displayed here; ReadControls
// passes it on to the record.
void TfrmSampleSetup::UpdateTimeLabels()
{
    const int count = udSampleTime->value();
    if (FMotorType >= 0 && FMotorType < SampleFamilyCount)
        FSetup.SampleCount[FMotorType] = count;
    FSetup.TotalTime = count * FSetup.SamplePeriod;
    const STimeLabels labels =
        SampleTimeLabels(count, sbTrigPoint->value(), sbTrigPoint->maximum(), FSetup.SamplePeriod);
    lblTotalSampleTime->setText(QString::fromStdString(labels.Total));
    lblTrigBefore->setText(QString::fromStdString(labels.Before));
    lblTrigAfter->setText(QString::fromStdString(labels.After));
}

// The result refers to the dialog's own record, so later edits and handlers change what the caller
// sees; copy it to keep a snapshot.
const SSampleSetup& TfrmSampleSetup::GetSetup()
{
    ReadControls();
    return FSetup;
}

void TfrmSampleSetup::SetMotorType(int family)
{
    if (family < 0 || family >= SampleFamilyCount)
        return;  // the record has no entries for it
    // The catalogue is switched before the record is shown. The register lists are not rebuilt
    // here; FormShow refills them when the dialog is next shown.
    FMotorType = family;
    FCatalogue.SetMotorType(family);
    ShowSetup();
}

void TfrmSampleSetup::LoadFromRegistry(const TSettingsStore& settings)
{
    if (LoadSampleSetup(settings, FSetup))
        ShowSetup();
}

// Saves the record, not the controls: a distance or register typed since the last ReadControls is
// not included.
void TfrmSampleSetup::SaveToRegistry(TSettingsStore& settings) const
{
    SaveSampleSetup(settings, FSetup);
}

void TfrmSampleSetup::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

// The lists must be filled before ShowSetup, which searches them for the record's registers. The
// unit label comes last because it is derived from the trigger register then selected.
void TfrmSampleSetup::FormShow()
{
    FillRegisterLists();
    ShowSetup();
    cbRegisterChange();
}

void TfrmSampleSetup::btnOKClick()
{
    ReadControls();
}

// Only the unit label follows the selection; the record takes the trigger register in
// ReadControls.
void TfrmSampleSetup::cbRegisterChange()
{
    const int reg = ParseRegisterText(cbRegister->currentText().toStdString());
    const std::string unit = FCatalogue.GetUnitName(static_cast<std::uint16_t>(reg), 0);
    lblUnit->setText(QString::fromStdString(DecodeWindows1252(unit)));
}

// An accepted colour goes straight into the record, without waiting for OK, and ReadControls reads
// no colour from the controls. A cancelled picker changes nothing.
void TfrmSampleSetup::PickChannelColour(int channel)
{
    if (channel < 0 || channel >= SampleChannelCount)
        return;
    SSampleChannel& record = FSetup.Channels[channel];
    QColorDialog dialog(ToQColor(record.Colour), this);
    dialog.setObjectName(QStringLiteral("ColorDialog1"));
    if (RunModal(dialog) != QDialog::Accepted)
        return;
    record.Colour = FromQColor(dialog.currentColor());
    SetTextColour(*cbChannels[channel], record.Colour);
    // A combo that is not editable has no line edit and returns null here.
    if (QLineEdit* edit = cbChannels[channel]->lineEdit())
        edit->deselect();
}

void TfrmSampleSetup::edSampleCountChange()
{
    UpdateTimeLabels();
}

void TfrmSampleSetup::sbTrigPointChange()
{
    UpdateTimeLabels();
}

void TfrmSampleSetup::rbTrigEnter(int index)
{
    if (index < 0 || index >= static_cast<int>(rbTrig.size()) || !rbTrig[static_cast<std::size_t>(index)]->isEnabled())
        return;
    // The button is checked first because UpdateTriggerKind takes the kind from the checked
    // button.
    rbTrig[static_cast<std::size_t>(index)]->setChecked(true);
    UpdateTriggerKind();
}

} // namespace vx
