// The language ids whose targets are on the module pages.
#include "modules/ModulePages.h"

#include "mainwindow/MainWindow.h"
#include "modules/AbsEncoderPage.h"
#include "modules/RadioGroup.h"
#include "modules/ZeroSearchGroup.h"
#include "ui/LanguageTargets.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace vx {

// Registers the module pages' widgets and texts under their language ids, so that a text can later
// be delivered to its place. Plain captions and tab titles go in directly, texts that need work
// get a callback, and messages without a widget get the address of a string. Widget pointers are
// read at the time of the call, so the pages must be built first.
void TModulePages::RegisterTexts(TLanguageTargets& targets)
{
    QTabWidget* tabs = FWindow.pcParams;
    targets.TabCaption(3880, tabs, tsProfi);
    targets.TabCaption(3900, tabs, tsCanOpen);
    targets.TabCaption(3915, tabs, tsDeviceNet);
    targets.TabCaption(3930, tabs, tsFS);
    struct TRow {
        int Id;
        QObject* Target;
    };
    const TRow captions[] = {
        {3881, Label12},        {3882, Label11},         {3883, GroupBox6},       {3888, GroupBox5},
        {3901, Label20},        {3902, Label22},         {3903, Label21},         {3917, Label34},
        {3918, lblDBaud},       {3920, Label32},         {3931, GroupBox14},      {3932, Label36},
        {3933, labelll},        {3934, Label37},         {3936, Label35},         {3937, GroupBox15},
        {4050, GroupBox1},      {4056, GroupBox13},      {4057, Label38},         {4058, Label39},
        {4059, Label40},        {4060, cbDHCP},          {4062, GroupBox17},      {4063, lblEthStatAlias},
        {4064, lblEthPoll},     {4065, lblMbTimeout},    {4066, cbEthMirrorReg},  {4067, cbEnableeZekIO},
        {4068, GroupBox11},     {4069, GroupBox12},      {4072, btCyclicHelp},    {4073, Button5},
        {4074, Button3},        {4075, Button8},         {4118, GroupBox10},      {4119, cbEnableExtendedIO},
        {4120, cbEthDSP402},    {4121, cbEthPwrBlnk},
    };
    for (const TRow& row : captions)
        targets.Caption(row.Id, row.Target);
    // The word labels: the text and the word's number.
    for (std::size_t i = 0; i < 8; ++i) {
        // The callbacks outlive this loop, so each takes its own copy of the label pointer and
        // number. No space is put between the parts: the text "Read Word " at i = 2 becomes "Read
        // Word 3".
        const QString number = QString::number(i + 1);
        targets.Custom(4070, ReadWordLabels[i], [label = ReadWordLabels[i], number](const QString& text) {
            label->setText(text + number);
        });
        targets.Custom(4071, WriteWordLabels[i], [label = WriteWordLabels[i], number](const QString& text) {
            label->setText(text + number);
        });
    }
    // Text 4116 empties the group and becomes item 0, then 4117 is appended as item 1. Applied the
    // other way round, 4116 would wipe out the item just added.
    targets.Custom(4116, grEthernetErrorHandling, [group = grEthernetErrorHandling](const QString& text) {
        group->ClearItems();
        group->AddItem(text);
    });
    targets.Custom(4117, grEthernetErrorHandling,
                   [group = grEthernetErrorHandling](const QString& text) { group->AddItem(text); });
    // The slot is the id less 4050: 4051 goes to slot 1 and 4115 to slot 65, so FModuleTexts needs
    // at least 66 entries.
    for (int id : {4051, 4052, 4053, 4054, 4055, 4061, 4114, 4115})
        targets.Member(id, &FModuleTexts[static_cast<std::size_t>(id - 4050)]);
    RegisterStatusTexts(targets);
    FAbsEncoderPage->RegisterTexts(targets);
    FZeroSearch->RegisterTexts(targets);
}

} // namespace vx
