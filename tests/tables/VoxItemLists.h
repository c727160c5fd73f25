#pragma once
// Item lists and rows that the Vox400 rows and the tables made from them share, as expected
// cells.
#include "TellingRowKit.h"

namespace vxtest {

// The fourteen operating modes of "Startup mode" and of the mode registers.
TCells StartupModes(int first);
// Items 1 to 23 of every output source list: bits of register 35.
TCells RoutedBits(int first);
// The seven analogue and encoder signals of "Input selection".
TCells Signals(int first);

// The sixteen items of the dispenser's "Constant Stop distance selection P1-P8 [pulses]".
TCells StopDistances(int first);
// The 29 items of the status panel's "Error List", by bit of register 35.
TCells ErrorListItems(int first);


// Whole status and test rows that the Vox400 rows and the tables made from them share.
TCells BigServoHead(int code, int visibility, std::string_view caption, int captionId);
TCells ActualVelocityRow(const TExpectedCell& scale);
TCells BusVoltageRow();
TCells VelocityOfInputRow(const TExpectedCell& scale);
TCells StandardInputsRow();
TCells ProcessInputRow();
TCells ErrorListRow();
TCells TestPositionOneRow();

} // namespace vxtest
