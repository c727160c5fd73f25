// The boot loader's command numbers and the rate it falls back to, shared by the loader's steps.
#pragma once

namespace vx::boot {

inline constexpr int PingCommand = 0;
inline constexpr int AnnounceCommand = 1;
inline constexpr int StatusCommand = 4;
inline constexpr int StartCommand = 7;
inline constexpr int BaudCommand = 11;
inline constexpr int FallbackBaud = 19200;

} // namespace vx::boot
