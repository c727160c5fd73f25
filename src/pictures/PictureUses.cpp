/*
 * Holds the constant tables that drive picture loading: an entry of Uses joins an array of loads
 * to a colour, a position and an operation. The entries only view the load arrays, so the arrays
 * must last as long as Uses does. Loads are carried out in array order, which for the
 * ResourceIntoList uses is also the order of the images in the list.
 */
#include "pictures/PictureUses.h"

namespace vx {

namespace {

using enum TPictureOperation;

// Ten ids counted up from the first, 100 to 109, with no gray and no fading.
constexpr TPictureLoad ToolBar[] = {{100, 10, 64, 32, false, 0}};
constexpr TPictureLoad Menus[] = {{120, 8, 16, 16, false, 0}};
// The gray set stops at 108, one picture fewer than ToolBar.
constexpr TPictureLoad ToolBarDisabled[] = {{100, 9, 64, 32, true, 0}};
constexpr TPictureLoad MenusDisabled[] = {{120, 8, 16, 16, true, 0}};
// The same loads as Menus; the hot list differs through the colour of its use.
constexpr TPictureLoad MenusHot[] = {{120, 8, 16, 16, false, 0}};
// Each motor plain, then gray and faded; the last motor twice.
constexpr TPictureLoad Motors[] = {
    {140, 1, 210, 178, false, 0}, {140, 1, 210, 178, true, 4}, {141, 1, 210, 178, false, 0},
    {141, 1, 210, 178, true, 4},  {142, 1, 210, 178, false, 0}, {142, 1, 210, 178, true, 4},
    {143, 1, 210, 178, false, 0}, {143, 1, 210, 178, true, 4},  {144, 1, 210, 178, false, 0},
    {144, 1, 210, 178, true, 4},  {145, 1, 210, 178, false, 0}, {145, 1, 210, 178, true, 4},
    {145, 1, 210, 178, false, 0}, {145, 1, 210, 178, true, 4},
};
constexpr TPictureLoad Lamps[] = {
    {200, 1, 10, 10, false, 0}, {200, 1, 10, 10, true, 0}, {201, 1, 10, 10, false, 0}, {200, 1, 10, 10, true, 0}};
constexpr TPictureLoad EditorLamps[] = {{20200, 2, 32, 32, false, 0}, {20200, 2, 32, 32, true, 0}};
// The third load, 20100 to 20117, is 20 high, so it needs a list apart from the two 32-high loads.
constexpr TPictureLoad Commands[] = {
    {20000, 18, 32, 32, false, 0}, {20000, 18, 32, 32, true, 0}, {20100, 18, 32, 20, false, 0}};
constexpr TPictureLoad FilterScales[] = {{150, 6, 180, 90, false, 0}, {160, 6, 180, 90, false, 0}};
constexpr TPictureLoad FilterGrid[] = {{170, 1, 135, 137, false, 0}};
// One picture loaded twice gives two equal images, at indexes 0 and 1.
constexpr TPictureLoad RadioInverter[] = {{300, 1, 210, 178, false, 0}, {300, 1, 210, 178, false, 0}};
constexpr TPictureLoad DigitalOutput[] = {{303, 1, 100, 23, false, 0}};
// Width 0 makes TargetOf return an empty bitmap, which the decoder then sizes.
constexpr TPictureLoad CableSchematic[] = {{172, 1, 0, 0, false, 0}};
constexpr TPictureLoad MessageIcons[] = {{250, 1, 210, 178, false, 0}, {251, 1, 210, 178, false, 0}};

// Position {16, 0} starts the tool bar pictures at column 16, so one wider than 48 would not fit
// the 64-wide target.
constexpr TPictureUse Uses[] = {
    {1, "TfrmVeltrix", ImageList, MainWindowListColor(TMainWindowList::Button32), {16, 0}, ToolBar},
    {2, "TfrmVeltrix", ImageList, MainWindowListColor(TMainWindowList::Button16), {0, 0}, Menus},
    {3, "TfrmVeltrix", ImageList, MainWindowListColor(TMainWindowList::Button32Disabled), {16, 0}, ToolBarDisabled},
    {4, "TfrmVeltrix", ImageList, MainWindowListColor(TMainWindowList::Button16Disabled), {0, 0}, MenusDisabled},
    {5, "TfrmVeltrix", ImageList, MainWindowListColor(TMainWindowList::Button16Hi), {0, 0}, MenusHot},
    {6, "TfrmVeltrix", ResourceIntoList, clBtnFace, {0, 0}, Motors},
    {7, "TfrmVeltrix", ImageList, clBtnFace, {0, 0}, Lamps},
    {8, "TPlovWare", ImageList, clBtnFace, {0, 0}, EditorLamps},
    {9, "TPlovWareSelectCommand", ImageList, clBtnFace, {0, 0}, Commands},
    {10, "TformFilterSelector", ImageList, clLime, {0, 0}, FilterScales},
    {11, "TformFilterSelector", Resource, clNone, {0, 0}, FilterGrid},
    {12, "CParamControlRadioInverter", ResourceIntoList, clBtnFace, {0, 0}, RadioInverter},
    {13, "CParamOutputSelect1", ResourceIntoList, clBtnFace, {0, 0}, DigitalOutput},
    {14, "TfrmRS232Inter", Resource, clWhite, {0, 0}, CableSchematic},
    {15, "TForm2", ResourceIntoList, clBtnFace, {0, 0}, MessageIcons},
};

} // namespace

std::span<const TPictureUse> PictureUses()
{
    return Uses;
}

} // namespace vx
