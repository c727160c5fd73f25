/*
 * Lets the user pick a command by button or by key and reports the choice as the dialog's result.
 * The constructor builds a button and a label for each occupied palette slot and files them by
 * command ID, so clicks, names and glyphs share one index. FSelected carries the choice to done,
 * which derives the result from it alone, and showing the dialog clears it. New names are stored
 * first and reach the labels only when RefreshNames runs.
 */
#include "plov/gui/PlovWareSelectCommand.h"

#include "pictures/PictureUseLists.h"
#include "pictures/qt/ImageListPixmap.h"
#include "ui/LanguageTargets.h"

#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace vx {
namespace {

// The right-hand labels end at 258 + 150 = 408, which leaves a margin of 7.
constexpr int ClientWidth = 415;
// Room for four rows of two buttons: 4 * 47 + 7 = 195.
constexpr int BasicHeight = 195;
// A button of 40 pixels and a gap of 7.
constexpr int RowPitch = 47;
constexpr int FirstLanguageId = 3746;

// The built-in names by command ID (0 has no slot).
constexpr std::array<const char*, CommandCount> DefaultNames = {
    "No operation",
    "Unconditional jump",
    "Conditional jump",
    "Move operations",
    "Set position",
    "Save position",
    "Set outputs",
    "Zero search",
    "Wait for (x) ms before continuing",
    "Enter your own remarks",
    "Set a register in the VOX motor",
    "Jump according to a register in the VOX motor",
    "Set operation mode",
    "Wait for an input combination before continuing",
    "Wait for a register value before continuing",
    "Send FastVOX command",
    "Binary command",
    "Calculator",
    "Jump according to a comparison",
};

} // namespace

TPlovWareSelectCommand::TPlovWareSelectCommand(QWidget* owner)
    : QDialog(owner, Qt::Tool)
    , FCommands(CommandTable())
{
    setWindowTitle("Select command");
    for (std::size_t id = 0; id < FCommands.size(); ++id) {
        FCommands[id].Name = DefaultNames[id];
        // A negative slot keeps a command off the palette and never raises the maximum, which sets
        // both the range of the button loop and the height of the advanced view.
        if (FCommands[id].PaletteSlot > FMaxSlot)
            FMaxSlot = static_cast<std::uint8_t>(FCommands[id].PaletteSlot);
    }
    FCancelButton = new QPushButton("Cancel", this);
    FCancelButton->setGeometry(471, 7, 75, 25);
    FCancelButton->setFocusPolicy(Qt::NoFocus);
    connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
    FAdvancedButton = new QPushButton("&Advanced >>", this);
    FAdvancedButton->setFocusPolicy(Qt::NoFocus);
    FAdvancedButton->resize(90, 25);
    FAdvancedButton->move(ClientWidth - FAdvancedButton->width() - 7, BasicHeight);
    FAdvancedButton->hide();
    connect(FAdvancedButton, &QPushButton::clicked, this, &TPlovWareSelectCommand::AdvancedButtonClick);
    setFixedSize(ClientWidth, BasicHeight + FAdvancedButton->height() + 7);

    // The three lists live while the buttons take their pictures.
    const TCommandPictureLists lists{LoadUseList(9, 0, 1), LoadUseList(9, 1, 1), LoadUseList(9, 2, 1)};
    // Going by slot instead of ID creates the buttons in palette order, which is also Qt's default
    // tab order. An unused slot leaves a gap, and of two commands with the same slot only the
    // lower ID would get a button.
    for (int slot = 0; slot <= FMaxSlot; ++slot) {
        for (std::size_t id = 0; id < FCommands.size(); ++id) {
            if (FCommands[id].PaletteSlot == slot) {
                CreateCommand(id, slot, lists);
                break;
            }
        }
    }
}

void TPlovWareSelectCommand::CreateCommand(std::size_t commandId, int slot, const TCommandPictureLists& lists)
{
    // Even slots form the left column and odd ones the right: slot 5 lies in row 2, at x 211 and y
    // 2 * 47 + 7 = 101.
    const bool even = slot % 2 == 0;
    const bool enabled = FCommands[commandId].Enabled != 0;
    auto* button = new QPushButton(this);
    button->setGeometry(even ? 164 : 211, (slot / 2) * RowPitch + 7, 40, 40);
    button->setEnabled(enabled);
    // Slots 0 to 7 make up the basic view; higher ones stay hidden until AdvancedButtonClick shows
    // them.
    button->setVisible(slot < 8);
    connect(button, &QPushButton::clicked, this, [this, button] { CommandButtonClick(button); });
    auto* label = new QLabel(QString::fromStdString(FCommands[commandId].Name), this);
    label->setGeometry(even ? 7 : 258, button->y() + 7, 150, 40);
    label->setAlignment((even ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    label->setWordWrap(true);
    label->setEnabled(enabled);
    label->setVisible(slot < 8);
    FButtons[commandId] = button;
    FLabels[commandId] = label;

    // Command k shows picture k - 1.
    const int picture = static_cast<int>(commandId) - 1;
    // Command 0 and IDs past the end of the list keep null images and a button without an icon.
    if (picture < 0 || picture >= lists.List.Count())
        return;
    FGlyphs[commandId] = ImageListImage(lists.List, picture);
    FGrayList[commandId] = ImageListImage(lists.GrayList, picture);
    FSmallGlyphs[commandId] = ImageListImage(lists.SmallList, picture);
    QIcon icon(QPixmap::fromImage(FGlyphs[commandId]));
    // Given explicitly, because Qt would otherwise derive its own gray look for a disabled button.
    icon.addPixmap(QPixmap::fromImage(FGrayList[commandId]), QIcon::Disabled);
    button->setIcon(icon);
    button->setIconSize(QSize(32, 32));
}

void TPlovWareSelectCommand::SetCommandName(int commandId, const QString& text)
{
    // Only the stored name changes here, and an ID out of range is ignored.
    if (commandId >= 0 && commandId < CommandCount)
        FCommands[static_cast<std::size_t>(commandId)].Name = text.toStdString();
}

QString TPlovWareSelectCommand::CommandName(int commandId) const
{
    if (commandId < 0 || commandId >= CommandCount)
        return {};
    return QString::fromStdString(FCommands[static_cast<std::size_t>(commandId)].Name);
}

void TPlovWareSelectCommand::RefreshNames()
{
    for (std::size_t id = 0; id < FLabels.size(); ++id) {
        // Commands without a palette button have no label, so the entry may be null.
        if (FLabels[id])
            FLabels[id]->setText(QString::fromStdString(FCommands[id].Name));
    }
}

const QImage& TPlovWareSelectCommand::GetSmallGlyph(int commandId) const
{
    if (commandId <= 0 || commandId >= CommandCount)
        return FNoGlyph;
    return FSmallGlyphs[static_cast<std::size_t>(commandId)];
}

const QImage& TPlovWareSelectCommand::GetGrayGlyph(int commandId)
{
    if (commandId <= 0 || commandId >= CommandCount)
        return FNoGlyph;
    // The result refers to one shared member, so the next call with a valid ID replaces the
    // picture behind a reference kept from an earlier one.
    FGrayGlyph = FGrayList[static_cast<std::size_t>(commandId)];
    return FGrayGlyph;
}

void TPlovWareSelectCommand::RegisterTexts(TLanguageTargets& targets)
{
    for (std::size_t id = 0; id < FCommands.size(); ++id) {
        const int slot = FCommands[id].PaletteSlot;
        if (slot < 0)
            continue;
        const int commandId = static_cast<int>(id);
        // Texts are numbered by slot but names are stored by ID, so the callback carries the ID.
        // Slot 5 takes text 3751.
        targets.Custom(FirstLanguageId + slot, this,
                       [this, commandId](const QString& text) { SetCommandName(commandId, text); });
    }
}

QPushButton* TPlovWareSelectCommand::CommandButton(int commandId) const
{
    return commandId >= 0 && commandId < CommandCount ? FButtons[static_cast<std::size_t>(commandId)] : nullptr;
}

QLabel* TPlovWareSelectCommand::CommandLabel(int commandId) const
{
    return commandId >= 0 && commandId < CommandCount ? FLabels[static_cast<std::size_t>(commandId)] : nullptr;
}

void TPlovWareSelectCommand::FormShow()
{
    // Cleared on every show, so that a cancel cannot return the choice of an earlier run.
    // FAdvanced outlives a closing, so the toggle is used only if the dialog is in its basic view;
    // it opens expanded either way.
    FSelected = -1;
    if (!FAdvanced)
        AdvancedButtonClick();
}

void TPlovWareSelectCommand::AdvancedButtonClick()
{
    FAdvanced = !FAdvanced;
    const int buttonHeight = FAdvancedButton->height();
    // Slots 0 to 17 need (17 + 2) / 2 = 9 rows, so a button of height 25 gives 9 * 47 + 25 + 14 =
    // 462. The basic height is 25 + 202 = 227, the same as the constructor sets.
    const int height = FAdvanced ? ((FMaxSlot + 2) / 2) * RowPitch + buttonHeight + 14 : buttonHeight + 202;
    FAdvancedButton->setText(FAdvanced ? "&Basic <<" : "&Advanced >>");
    setFixedSize(ClientWidth, height);
    for (std::size_t id = 0; id < FCommands.size(); ++id) {
        if (FButtons[id] && FCommands[id].PaletteSlot >= 8) {
            FButtons[id]->setVisible(FAdvanced);
            FLabels[id]->setVisible(FAdvanced);
        }
    }
    FAdvancedButton->move(FAdvancedButton->x(), height - buttonHeight - 7);
}

void TPlovWareSelectCommand::CommandButtonClick(QObject* button)
{
    for (std::size_t id = 0; id < FButtons.size(); ++id) {
        if (FButtons[id] && FButtons[id] == button) {
            SelectAndClose(static_cast<int>(id));
            return;
        }
    }
    FSelected = 0;
}

void TPlovWareSelectCommand::SelectAndClose(int commandId)
{
    // Has to be set before done, which ignores its argument and works from FSelected.
    FSelected = commandId;
    done(commandId + 1);
}

void TPlovWareSelectCommand::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TPlovWareSelectCommand::keyPressEvent(QKeyEvent* event)
{
    // The letters pick commands 1 and 3 the way a click does. Other keys go to the base class,
    // which handles Escape.
    const QString text = event->text();
    if (text == "J" || text == "j")
        SelectAndClose(1);
    else if (text == "M" || text == "m")
        SelectAndClose(3);
    else
        QDialog::keyPressEvent(event);
}

// Escape, the cancel button and the close box all end here without a choice.
void TPlovWareSelectCommand::done(int result)
{
    // Command 3 gives 4, and no choice stays -1. The passed result is of no use here, since reject
    // passes 0, which could not be told from a choice by the same rule.
    QDialog::done(FSelected == -1 ? -1 : FSelected + 1);
    (void)result;
}

} // namespace vx
