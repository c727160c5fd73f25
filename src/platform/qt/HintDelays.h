#pragma once
// The application's hint delays: how long the pointer rests on a control before its hint shows,
// and how long the hint then stays up. Qt takes the first from the application's style (the
// design style, made the application's here when it is not yet), and the second per widget: hints
// of widgets that set no duration of their own are shown with the application's.
namespace vx {

void SetApplicationHintDelays(int showMs, int hideMs);

} // namespace vx
