#pragma once
// The YMODEM sender's link over the loader's port: blocks go out through the transmit ring,
// answers are read as they arrive, every wait ends when the loader thread is told to stop.
#include "link/SerCom.h"
#include "update/YmodemSender.h"

#include <functional>

namespace vx {

class TYmodemPortLink : public TYmodemLink {
public:
    TYmodemPortLink(TSerCom& port, std::function<void(int)> progress) : FPort(port), FProgress(std::move(progress)) {}

    bool Write(const std::uint8_t* data, std::size_t length) override;
    long Read(std::uint8_t* into, std::size_t max, int waitMs) override;
    bool Pause(int ms) override;
    void Progress(int percent) override;

private:
    TSerCom& FPort;
    std::function<void(int)> FProgress;
};

} // namespace vx
