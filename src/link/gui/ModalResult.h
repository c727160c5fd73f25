#pragma once
// What a modal dialog of the motor link ends with.
namespace vx {

enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2 };

} // namespace vx
