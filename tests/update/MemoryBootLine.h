#pragma once
// The simulated boot loader as the far end of a loader's port, held in memory: it takes the bytes
// as the port writes them, at the rate the port has at that moment, and its answers are waiting
// before the port next reads, delays left out. No exchange hangs on how soon another thread
// gets the processor, so a loaded machine plays the device as an idle one does.
//
// Threading: served on the port's thread; the boot loader's records are read from any thread.
#include "SimBootLoader.h"
#include "link/SerialLine.h"

#include <cstdint>
#include <deque>
#include <memory>

namespace vx {
class TSerCom;
}

namespace vxtest {

class TMemoryBootLine : public vx::TSerialLine {
public:
    explicit TMemoryBootLine(std::shared_ptr<vxsim::TSimBootLoader> boot) : FBoot(std::move(boot)) {}

    // The port whose rate the bytes are taken at; before the port writes.
    void Attach(const vx::TSerCom& port) { FPort = &port; }

    void Take(const std::uint8_t* data, unsigned count) override;
    unsigned Give(std::uint8_t* data, unsigned count) override;
    int Waiting() const override { return static_cast<int>(FAnswers.size()); }

private:
    std::shared_ptr<vxsim::TSimBootLoader> FBoot;
    const vx::TSerCom* FPort = nullptr;
    std::deque<std::uint8_t> FAnswers;
};

} // namespace vxtest
