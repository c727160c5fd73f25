#pragma once
// Item lists that the Vox400, Vox402 and Vox800 rows share, as expected cells.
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

} // namespace vxtest
