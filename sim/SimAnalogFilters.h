#pragma once
// The analogue input filters of the stepper motors: eight inputs with four settings each
// (confidence minimum and maximum, maximum slope, filter strength). A write of i (1 to 8) to
// register 101 shows input i's settings in registers 102 to 105; a write of bit i - 1 to
// register 100 takes registers 102 to 105 over into input i.
#include "SimMotor.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

namespace vxsim {

class TSimAnalogFilters {
public:
    static constexpr int Inputs = 8;
    using TSettings = std::array<std::int32_t, 4>;

    static std::shared_ptr<TSimAnalogFilters> Install(TSimMotor& motor);

    TSettings Input(int input) const;
    void SetInput(int input, const TSettings& settings);

private:
    TSimAnalogFilters();
    mutable std::mutex FMutex;
    std::array<TSettings, Inputs> FInputs{};
};

} // namespace vxsim
