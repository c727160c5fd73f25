#pragma once
// The far end of a COM port held in memory: what TSerCom writes to the port goes to the line and
// what it reads comes from it, with no device between. For programs that play the device faster
// than a terminal carries it (the fuzz targets); the port's deadlines, wire time and errors stay
// its own. The line is served on the port's thread: a wait of the port for bytes is not woken by
// the line, it ends at its deadline.
#include <cstdint>

namespace vx {

class TSerialLine {
public:
    virtual ~TSerialLine() = default;
    // The bytes written to the port, all of them.
    virtual void Take(const std::uint8_t* data, unsigned count) = 0;
    // Up to count bytes of what the device sent, the count given; 0 when none is waiting.
    virtual unsigned Give(std::uint8_t* data, unsigned count) = 0;
    virtual int Waiting() const = 0;
};

} // namespace vx
