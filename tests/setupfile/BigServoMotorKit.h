#pragma once
// Setup-file loads into the program's window connected to a simulated big servo of a family and
// model, and the distinct legal values with which a round trip fills the registers that the
// table's savable rows bind.
#include "LoadIntoMotorKit.h"

#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace vx {
class TfrmVeltrix;
}

namespace vxtest {

struct TBigServoModel {
    const char* Name;
    int Family;
    int Model;
    // The registers whose only savable rows are Info rows.
    std::vector<int> InfoOnly;
    // The parameter lines of its setup file.
    std::size_t LineCount = 0;
};

inline std::ostream& operator<<(std::ostream& out, const TBigServoModel& model)
{
    return out << model.Name;
}

// A register's value in a round trip.
struct TRoundTripValue {
    std::uint32_t Value = 0;
    // The bits that the register's rows own.
    std::uint32_t Bits = 0;
};

// The big servo of the test's parameter on COM1, serial number 4711.
class TBigServoMotorFixture : public TLoadIntoMotorFixture, public testing::WithParamInterface<TBigServoModel> {
protected:
    int MotorFamily() const override { return GetParam().Family; }
    void Identify(vxsim::TSimMotor& motor) override
    {
        motor.SetRegister(203, GetParam().Model);
        motor.SetRegister(204, 4711);
    }
    // Before Connect: the motor reports an absolute encoder.
    void FitAbsEncoder() { Motor->SetRegister(105, Motor->Register(105) | static_cast<std::int32_t>(0x80000000u)); }

    // Connects with the round-trip values in the motor, so that the first reads show them.
    std::map<int, TRoundTripValue> ConnectWithRoundTripValues();
};

// For a round trip: a value for every register (0 to 255) that a savable row other than an Info
// row binds, each row's part of it legal for the row (a field one of its items, an Edit within
// its limits as an entry would take it) and the rows' parts as distinct as their items allow.
// A row whose bits an earlier row of the register gave a value keeps them. Failures for rows
// that take no value at all.
std::map<int, TRoundTripValue> RoundTripValues(const vx::TfrmVeltrix& window);
// The registers whose savable rows are all Info rows.
std::set<int> InfoOnlyRegisters(const vx::TfrmVeltrix& window);

} // namespace vxtest
