#pragma once
// Which dialog serves which command of the editor, from which cell it loads and saves, and how
// it is made ready before it shows.
namespace vx {

class TCalculatorDialogs;
class TMotionDialogs;
class TPlovRegisterDialogs;
class TPlovWare;

// None is owned. The editor may outlive the dialogs: it then finds them gone.
void BindCommandDialogs(TPlovWare& editor, TMotionDialogs& motion, TCalculatorDialogs& calculator,
                        TPlovRegisterDialogs& registers);

} // namespace vx
