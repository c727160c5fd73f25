/*
 * Adds a write hook to a simulated motor that moves settings between its registers and a table of
 * inputs: one register brings an input's settings into view, another stores the visible ones.
 * Input and SetInput reach the same table directly, under the same mutex as the hook.
 */
#include "SimAnalogFilters.h"

namespace vxsim {

namespace {

constexpr int TakeOverRegister = 100;
constexpr int SelectRegister = 101;
constexpr int FirstSetting = 102;

} // namespace

TSimAnalogFilters::TSimAnalogFilters()
{
    // Factory values: the whole input range, any slope, no filtering.
    FInputs.fill({0, 1023, 1023, 64});
}

std::shared_ptr<TSimAnalogFilters> TSimAnalogFilters::Install(TSimMotor& motor)
{
    std::shared_ptr<TSimAnalogFilters> filters(new TSimAnalogFilters());
    // The hook's copy of the shared pointer keeps the filters alive after the caller has dropped
    // its own.
    motor.AddWriteHook([filters](TSimMotor& m, int reg, std::int64_t) {
        std::lock_guard lock(filters->FMutex);
        const std::int32_t value = m.LockedRegister(reg);
        if (reg == SelectRegister && value >= 1 && value <= Inputs) {
            const TSettings& settings = filters->FInputs[static_cast<std::size_t>(value - 1)];
            for (int k = 0; k < 4; ++k)
                m.LockedSetRegister(FirstSetting + k, settings[static_cast<std::size_t>(k)]);
        } else if (reg == TakeOverRegister) {
            // Several bits may be set at once: 5 stores the registers into inputs 1 and 3.
            for (int i = 0; i < Inputs; ++i)
                if (value & (1 << i))
                    for (int k = 0; k < 4; ++k)
                        filters->FInputs[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] =
                            m.LockedRegister(FirstSetting + k);
        }
        return true;
    });
    return filters;
}

TSimAnalogFilters::TSettings TSimAnalogFilters::Input(int input) const
{
    std::lock_guard lock(FMutex);
    // at() throws for inputs outside 1 to 8, also for 0, which wraps to a huge index.
    return FInputs.at(static_cast<std::size_t>(input - 1));
}

void TSimAnalogFilters::SetInput(int input, const TSettings& settings)
{
    std::lock_guard lock(FMutex);
    FInputs.at(static_cast<std::size_t>(input - 1)) = settings;
}

} // namespace vxsim
