/*
 * Shows a program's sizes, checksum, line count and type as read-only lines in two groups. The
 * constructor builds each line through AddLine, which returns the value label and files the
 * caption label under a slot. Fill writes the values, handing the four sizes to SetSizes, and can
 * be called again for new data. RegisterTexts later uses the slots to give the captions their
 * language text numbers, so slots and numbers have to stay in step.
 */
#include "plov/gui/PlovWareInfo.h"

#include "ui/LanguageTargets.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <cstdint>
#include <string>

namespace vx {

namespace {

constexpr int InfoGroupWidth = 300;
constexpr int InfoCaptionLeft = 12;
constexpr int InfoCaptionWidth = 150;
constexpr int InfoValueWidth = 130;
constexpr int InfoFirstLine = 22;
constexpr int InfoLineHeight = 20;

QString InfoBytes(unsigned bytes)
{
    return QString::number(bytes) + " Byte";
}

} // namespace

TPlovWareInfo::TPlovWareInfo(QWidget* parent) : QDialog(parent, Qt::Tool)
{
    setObjectName("PlovWareInfo");
    setWindowTitle("Program information");
    FSizesGroup = new QGroupBox("Sizes:", this);
    FSizesGroup->setGeometry(8, 8, InfoGroupWidth, InfoFirstLine + 4 * InfoLineHeight + 6);
    FMaxProgramSize = AddLine(FSizesGroup, 0, "Program flash size", 0);
    FProgramSourceRem = AddLine(FSizesGroup, 1, "Program + Source + REM:", 1);
    FProgramSource = AddLine(FSizesGroup, 2, "Program + Source:", 2);
    FProgram = AddLine(FSizesGroup, 3, "Program only:", 3);
    FGeneralGroup = new QGroupBox("General Information:", this);
    // QRect::bottom is the last pixel inside the group, so adding 9 leaves a gap of 8: the first
    // group covers 8 to 115 and the second starts at 124.
    FGeneralGroup->setGeometry(8, FSizesGroup->geometry().bottom() + 9, InfoGroupWidth,
                               InfoFirstLine + 3 * InfoLineHeight + 6);
    FChecksum = AddLine(FGeneralGroup, 0, "Checksum:", 4);
    FLines = AddLine(FGeneralGroup, 1, "Lines:", 5);
    FMode = AddLine(FGeneralGroup, 2, "Program type:", 6);
    FCloseButton = new QPushButton("Close", this);
    FCloseButton->setGeometry(8 + InfoGroupWidth - 75, FGeneralGroup->geometry().bottom() + 9, 75, 25);
    FCloseButton->setDefault(true);
    connect(FCloseButton, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(InfoGroupWidth + 16, FCloseButton->geometry().bottom() + 9);
}

QLabel* TPlovWareInfo::AddLine(QGroupBox* group, int line, const char* caption, int captionSlot)
{
    const int top = InfoFirstLine + line * InfoLineHeight;
    auto* fixed = new QLabel(caption, group);
    fixed->setGeometry(InfoCaptionLeft, top, InfoCaptionWidth, InfoLineHeight - 4);
    FCaptions[captionSlot] = fixed;
    auto* value = new QLabel(group);
    value->setGeometry(InfoCaptionLeft + InfoCaptionWidth, top, InfoValueWidth, InfoLineHeight - 4);
    return value;
}

void TPlovWareInfo::SetSizes(int flashSize, int codeSize, int sourceSize, int remarkSize)
{
    // The cast brings back a size that arrives as a negative 16-bit number: -1536 is shown as
    // 64000.
    FMaxProgramSize->setText(InfoBytes(static_cast<std::uint16_t>(flashSize)));
    // Unsigned like the flash size: a module of 64000 bytes holds code above 32767 bytes.
    const auto code = static_cast<std::uint16_t>(codeSize);
    FProgram->setText(InfoBytes(code));
    // Without a source size neither sum is shown, not even when there are remarks.
    if (sourceSize == 0) {
        FProgramSource->setText("NA");
        FProgramSourceRem->setText("NA");
        return;
    }
    // Only the code is cut to 16 bits, not the sum: 40000 of code and 30000 of source read 70000.
    FProgramSource->setText(InfoBytes(static_cast<unsigned>(code + sourceSize)));
    FProgramSourceRem->setText(InfoBytes(static_cast<unsigned>(code + sourceSize + remarkSize)));
}

void TPlovWareInfo::Fill(const SProgramInfo& info, const std::string& programType)
{
    SetSizes(info.FlashSize, info.CodeSize, info.SourceSize, info.RemarkSize);
    // A negative line count marks an unknown one, while 0 is shown as a number.
    FLines->setText(info.Lines < 0 ? QString("NA") : QString::number(info.Lines));
    FChecksum->setText(QString::number(info.Checksum));
    FMode->setText(QString::fromStdString(programType));
}

void TPlovWareInfo::RegisterTexts(TLanguageTargets& targets)
{
    targets.WindowTitle(1230, this);
    targets.Caption(1231, FSizesGroup);
    for (int slot = 0; slot < 4; ++slot)
        targets.Caption(1232 + slot, FCaptions[slot]);
    targets.Caption(1236, FGeneralGroup);
    // Number 1236 belongs to the second group's title, so the offset grows by one after it: slots
    // 0 to 3 use 1232 to 1235, slots 4 to 6 use 1237 to 1239.
    for (int slot = 4; slot < 7; ++slot)
        targets.Caption(1233 + slot, FCaptions[slot]);
}

} // namespace vx
