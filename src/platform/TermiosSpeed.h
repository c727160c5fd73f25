#pragma once
// The termios speed constant of a baud rate, shared by the COM port and the simulated motor's
// pseudo-terminal.
#include <termios.h>

namespace vx {

// B50 ... B4000000 for the rates termios names; B0 for any other rate.
speed_t TermiosSpeed(int baud);

} // namespace vx
