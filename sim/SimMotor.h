#pragma once
// One simulated motor on a line: its registers, its address filter, the frames of the
// register protocol and the faults it injects.
//
// Threading: every public operation may be called from any thread (one lock per motor);
// the line's thread calls HandleFrame.
#include "SimFaults.h"
#include "SimFrame.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace vxsim {

// One reply: its bytes and how long after the request it goes out.
struct TSimReply {
    std::vector<std::uint8_t> Bytes;
    int DelayMs = 0;
};

// Builds reply frames: a header three times, pairs, the end sync.
class TSimReplyBuilder {
public:
    explicit TSimReplyBuilder(std::uint8_t header);
    TSimReplyBuilder& Pair(std::uint8_t value);
    // A pair with a deliberately wrong complement.
    TSimReplyBuilder& BadPair(std::uint8_t value);
    TSimReplyBuilder& EndSync();
    TSimReplyBuilder& Raw(std::uint8_t byte);
    std::vector<std::uint8_t> Take() { return std::move(FBytes); }

private:
    std::vector<std::uint8_t> FBytes;
};

std::vector<std::uint8_t> AckBytes();

class TSimMotor {
public:
    static constexpr int RegisterCount = 256;
    static constexpr int BroadcastAddress = 255;
    static constexpr int DefaultRestartSilenceMs = 1000;
    static constexpr int DefaultReadLength = 4;

    // A family preset of registers; family 0 is the Vox140 small servo.
    explicit TSimMotor(int address = 1, int family = 0);

    int Address() const;
    void SetAddress(int address);
    // A motor that ignores 255 answers only its own address (one of several on a bus).
    void SetIgnoreBroadcast(bool ignore);
    // A motor that listens at one rate hears nothing of frames sent at another (0: hears every
    // frame, as on a line without rates; -1: hears none).
    void SetListenBaud(int baud);

    std::int32_t Register(int reg) const;
    void SetRegister(int reg, std::int32_t value);
    // Value bytes of a read reply (default 4).
    void SetReadLength(int length);
    // The registers as they stand become the ones a restart ('W') comes back with.
    void SaveFlash();
    // How long 'V' and 'W' leave the motor silent after their acknowledgement.
    void SetRestartSilence(int ms);
    bool Silent() const;

    void SetFault(TSimFaultPlan plan);
    void ClearFault() { SetFault({}); }
    TSimFaultPlan Fault() const;

    // A handler for a further command byte (modules, scope, boot loader ...): gets the frame,
    // returns the reply or nothing. Runs under the motor's lock; use the Locked* accessors.
    using TCommandHandler = std::function<std::optional<std::vector<std::uint8_t>>(TSimMotor&, const TSimFrame&)>;
    void SetCommandHandler(std::uint8_t command, TCommandHandler handler);
    // Hooks on the register protocol, run under the motor's lock: the read hook before a read
    // reply is built (false: the motor does not answer), the write hook after a write was stored.
    using TRegisterHook = std::function<bool(TSimMotor&, int reg, std::int64_t nowUs)>;
    void SetReadHook(TRegisterHook hook);
    void SetWriteHook(TRegisterHook hook);
    // Adds a hook after the one installed: both run (a read answers only when both agree).
    void AddReadHook(TRegisterHook hook);
    void AddWriteHook(TRegisterHook hook);
    // A hook run under the motor's lock before every frame addressed to it is answered, with the
    // frame's time: live values step there. The restart hook runs when the motor restarts.
    using TTimeHook = std::function<void(TSimMotor&, std::int64_t nowUs)>;
    void SetTickHook(TTimeHook hook);
    void SetRestartHook(TTimeHook hook);
    // Restarts as 'W' does (registers from flash, silent for the restart time); with save, the
    // registers are saved in flash first, as 'V' does.
    void LockedRestart(std::int64_t nowUs, bool save);
    // Silent for ms from nowUs, its registers kept (a module it is reached through restarts).
    void LockedSilence(std::int64_t nowUs, int ms) { FSilentUntilUs = nowUs + std::int64_t{ms} * 1000; }
    std::int32_t LockedRegister(int reg) const { return FRegisters[static_cast<std::size_t>(reg & 0xFF)]; }
    void LockedSetRegister(int reg, std::int32_t value) { FRegisters[static_cast<std::size_t>(reg & 0xFF)] = value; }

    // The replies to one frame received at nowUs; empty when the motor does not answer.
    std::vector<TSimReply> HandleFrame(const TSimFrame& frame, std::int64_t nowUs);

private:
    enum class TReplyKind { Ack, Read, Other };

    bool Addressed(const TSimFrame& frame) const;
    std::optional<std::vector<std::uint8_t>> Answer(const TSimFrame& frame, std::int64_t nowUs, TReplyKind& kind);
    std::vector<std::uint8_t> ReadReply(int reg) const;
    bool FaultApplies(TReplyKind kind) const;
    void ApplyFault(std::vector<std::uint8_t>& bytes, TReplyKind kind, int reg) const;

    mutable std::mutex FMutex;
    int FAddress;
    bool FIgnoreBroadcast = false;
    int FListenBaud = 0;
    std::array<std::int32_t, RegisterCount> FRegisters{};
    std::array<std::int32_t, RegisterCount> FFlash{};
    int FReadLength = DefaultReadLength;
    int FRestartSilenceMs = DefaultRestartSilenceMs;
    std::int64_t FSilentUntilUs = 0;
    TSimFaultPlan FFault;
    std::map<std::uint8_t, TCommandHandler> FHandlers;
    TRegisterHook FReadHook;
    TRegisterHook FWriteHook;
    TTimeHook FTickHook;
    TTimeHook FRestartHook;
};

// The registers of a family preset (SimPresets.cpp); a family not modelled gets the small servo's.
std::array<std::int32_t, TSimMotor::RegisterCount> FamilyPreset(int family);

} // namespace vxsim
