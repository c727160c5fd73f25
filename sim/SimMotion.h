#pragma once
// The live values of a simulated motor: in velocity mode it runs towards the commanded velocity,
// in position mode towards the target position with the set velocity and acceleration; passive
// mode stops it. The actual velocity and position, a motor load that rises while it accelerates,
// a supply voltage with a little noise and the status bits (in position, accelerating,
// decelerating) follow. A training and test motor, not a physics model: one step per sample
// time, deterministic under its seed.
//
// Threading: the motion runs under the motor's lock from the motor's hooks (InstallMotion), on
// the line's thread; time comes from the frames, so a test drives it with chosen times.
#include "SimMotor.h"

#include <cstdint>
#include <memory>
#include <random>

namespace vxsim {

// Where a family keeps what the motion reads and writes, and what it does on its own.
struct TSimMotionProfile {
    int Family = 0;
    // Registers: operating mode, target position, velocity, acceleration, actual position and
    // velocity, motor load (-1: none), supply voltage, status.
    int Mode = 2;
    int Target = 3;
    int Velocity = 5;
    int Acceleration = 6;
    int ActualPosition = 10;
    int ActualVelocity = 12;
    // The large servos show the actual velocity in a second register too (-1: none).
    int ActualVelocityAlso = -1;
    int Load = 16;
    int Supply = 151;
    int Status = 35;
    // Velocity register units per actual-velocity unit (counts a sample).
    int VelocityDivisor = 16;
    // Supply voltage in register units and its noise (plus or minus).
    std::int32_t SupplyUnits = 447;
    int SupplyNoise = 3;
    // Reset position: the register the new position offset is written to, and the control bit
    // (register 36) that applies it; on the steppers a command register value instead.
    int NewPosition = 163;
    std::int32_t ApplyNewPositionBit = 0x1000;
    int CommandRegister = -1;
    std::int32_t ResetPositionCommand = 119;
};

TSimMotionProfile MotionProfile(int family);

class TSimMotion {
public:
    static constexpr std::int64_t SampleUs = 1920;
    static constexpr std::int32_t InPositionBit = 0x10;
    static constexpr std::int32_t AcceleratingBit = 0x20;
    static constexpr std::int32_t DeceleratingBit = 0x40;
    // Written to the mode register it loads the factory values and restarts the motor.
    static constexpr std::int32_t LoadDefaultsValue = 256;
    // Motor load (0.05 % a unit) while the motor accelerates, while it turns, and how much of the
    // way there it goes each sample.
    static constexpr double AcceleratingLoad = 600;
    static constexpr double TurningLoad = 60;
    static constexpr double LoadFollow = 0.05;

    TSimMotion(TSimMotionProfile profile, std::uint32_t seed);

    const TSimMotionProfile& Profile() const { return FProfile; }
    // Advances to nowUs from the registers as they stand and writes the live values back.
    void Step(TSimMotor& motor, std::int64_t nowUs);
    // What a write means beyond its value (reset position, move to a position register, load
    // defaults); runs after the register was stored.
    void Written(TSimMotor& motor, int reg, std::int64_t nowUs);
    // A restart: the motor stands at position 0 in its startup mode (register 37).
    void Restarted(TSimMotor& motor, std::int64_t nowUs);
    // The motor's registers as they stand become the ones load defaults restores.
    void TakeFactoryRegisters(const TSimMotor& motor);

    // With a stop time above 0 ms, passive mode lets the motor coast down to standstill over
    // that time instead of stopping it at once.
    void SetStopMs(int ms);
    // The supply voltage in register units that the noise plays around.
    void SetSupplyUnits(std::int32_t units) { FProfile.SupplyUnits = units; }

    double Velocity() const { return FVelocity; }
    double Position() const { return FPosition; }

private:
    void Sample(std::int32_t mode, double command, double target, double acceleration);
    void Publish(TSimMotor& motor);
    void Coast();
    void StopOrCoast();

    TSimMotionProfile FProfile;
    std::mt19937 FNoise;
    std::array<std::int32_t, TSimMotor::RegisterCount> FFactory{};
    std::int64_t FLastUs = -1;
    double FVelocity = 0;  // velocity register units
    double FPosition = 0;  // counts
    double FLoad = 0;
    double FChange = 0;    // the last sample's change of |velocity|
    int FStopMs = 0;
    double FCoastStep = 0;  // |velocity| lost each sample while coasting down
};

// The factory values a family's motor comes with beyond its preset: profile data, model code,
// serial number and supply voltage, so that the window shows a complete motor.
void ApplyFactoryValues(TSimMotor& motor, int family, std::int32_t serial);

// Fits the motion to the motor: it steps before every frame the motor answers, and handles
// the writes and restarts. Replaces the read and write hooks installed before (the moves of
// InstallMoves); hooks added later chain behind it. The registers as they stand are the factory
// values until TakeFactoryRegisters is called again.
std::shared_ptr<TSimMotion> InstallMotion(TSimMotor& motor, int family, std::uint32_t seed);

} // namespace vxsim
