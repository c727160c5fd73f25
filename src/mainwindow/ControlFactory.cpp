/*
 * Turns a descriptor row into the parameter control that its control code asks for. The work goes
 * in three steps: construct the kind named by the code, call Create with the same row, then hand
 * over resource pictures to the kinds that need them. The caller receives ownership, or null when
 * the code names no control.
 */
#include "mainwindow/ControlFactory.h"

#include "pictures/PictureUseLists.h"
#include "pictures/qt/ImageListPixmap.h"

#include "params/ParamBitLamps.h"
#include "params/ParamBitLamps2.h"
#include "params/ParamBitLamps3.h"
#include "params/ParamControlBar.h"
#include "params/ParamControlBar2.h"
#include "params/ParamControlBitList.h"
#include "params/ParamControlBitStrView.h"
#include "params/ParamControlBitView.h"
#include "params/ParamControlCheckBox.h"
#include "params/ParamControlCheckBoxBit.h"
#include "params/ParamControlCombo.h"
#include "params/ParamControlCombo2.h"
#include "params/ParamControlCombo3.h"
#include "params/ParamControlComboLabel.h"
#include "params/ParamControlEdit.h"
#include "params/ParamControlInfo.h"
#include "params/ParamControlPage.h"
#include "params/ParamControlRadioGroup.h"
#include "params/ParamControlRadioGroup2.h"
#include "params/ParamControlRadioInverter.h"
#include "params/ParamLabel.h"
#include "params/ParamOutputSelect1.h"

namespace vx {

namespace {

// Gives the constructors of the different kinds one common form, returning the base type so that
// the switch below can assign any of them to the same variable. A kind must derive from
// CParamControl and take these five arguments.
template <class TKind>
std::unique_ptr<CParamControl> Make(QWidget* parent, TParamHost& host, const InitParamRow& row, int x, int y)
{
    return std::make_unique<TKind>(parent, host, row, x, y);
}

// The two kinds that show a picture of the program's resources.
void GivePictures(CParamControl& control)
{
    // The inverter choice gets the whole of list 12, the output choice just the first picture of
    // list 13. Controls of other kinds match neither cast and stay as they are.
    if (auto* inverter = dynamic_cast<CParamControlRadioInverter*>(&control))
        inverter->SetPictures(ImageListPixmaps(LoadUseList(12)));
    else if (auto* output = dynamic_cast<CParamOutputSelect1*>(&control))
        output->SetPicture(ImageListPixmap(LoadUseList(13), 0));
}

} // namespace

std::unique_ptr<CParamControl> MakeParamControl(QWidget* parent, TParamHost& host, const InitParamRow& row, int x, int y)
{
    std::unique_ptr<CParamControl> control;
    // The code is read from the integer member of the row's cell. A new kind needs a case here in
    // addition to its class, or its rows end in the default branch.
    switch (row[colControlCode].Int) {
    case ccEdit: control = Make<CParamControlEdit>(parent, host, row, x, y); break;
    case ccBar: control = Make<CParamControlBar>(parent, host, row, x, y); break;
    case ccRadioGroup: control = Make<CParamControlRadioGroup>(parent, host, row, x, y); break;
    case ccRadioGroup2: control = Make<CParamControlRadioGroup2>(parent, host, row, x, y); break;
    case ccBitView: control = Make<CParamControlBitView>(parent, host, row, x, y); break;
    case ccCheckBox: control = Make<CParamControlCheckBox>(parent, host, row, x, y); break;
    case ccBitList: control = Make<CParamControlBitList>(parent, host, row, x, y); break;
    case ccPage: control = Make<CParamControlPage>(parent, host, row, x, y); break;
    case ccCombo: control = Make<CParamControlCombo>(parent, host, row, x, y); break;
    case ccInfo: control = Make<CParamControlInfo>(parent, host, row, x, y); break;
    case ccBitLamps: control = Make<CParamBitLamps>(parent, host, row, x, y); break;
    case ccBitStrView: control = Make<CParamControlBitStrView>(parent, host, row, x, y); break;
    case ccCheckBoxBit: control = Make<CParamControlCheckBoxBit>(parent, host, row, x, y); break;
    case ccLabel: control = Make<CParamLabel>(parent, host, row, x, y); break;
    case ccComboLabel: control = Make<CParamControlComboLabel>(parent, host, row, x, y); break;
    case ccCombo2: control = Make<CParamControlCombo2>(parent, host, row, x, y); break;
    case ccBar2: control = Make<CParamControlBar2>(parent, host, row, x, y); break;
    case ccBitLamps2: control = Make<CParamBitLamps2>(parent, host, row, x, y); break;
    case ccCombo3: control = Make<CParamControlCombo3>(parent, host, row, x, y); break;
    case ccBitLamps3: control = Make<CParamBitLamps3>(parent, host, row, x, y); break;
    case ccRadioInverter: control = Make<CParamControlRadioInverter>(parent, host, row, x, y); break;
    case ccOutputSelect1: control = Make<CParamOutputSelect1>(parent, host, row, x, y); break;
    // Leaves before Create and GivePictures, which both need an object. Callers have to test for
    // null before they use the result.
    default: return nullptr;
    }
    // Create waits until the constructor chain has finished, because a virtual call made inside a
    // base constructor would not reach the override of the derived kind. The pictures follow last,
    // so they are given to a control that has already been created.
    control->Create(row);
    GivePictures(*control);
    return control;
}

} // namespace vx
