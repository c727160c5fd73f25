#pragma once
// The scope's sampling setup record as it is stored (registry value "SampleSetup": 3552
// bytes, version 19) and the sample set the upload fills. The record is a plain byte image:
// integers least significant byte first, doubles in IEEE format, no padding that is not named.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vx {

constexpr int SampleFamilyCount = 128;
constexpr int SampleChannelCount = 4;

struct alignas(8) SSampleChannel {
    std::int32_t Register[SampleFamilyCount];  // sampled register by motor family, -1 none
    double Scale;
    char Unit[100];
    char Name[100];
    std::int32_t Colour;
    std::uint8_t Wide32;                       // a 32-bit register sampled in 16 bits
    std::uint8_t Reserved725[3];
    std::int32_t StartValue;                   // written by the sampling job
    std::uint8_t Reserved732[4];
};
static_assert(sizeof(SSampleChannel) == 736);
static_assert(offsetof(SSampleChannel, Scale) == 512);
static_assert(offsetof(SSampleChannel, Unit) == 520);
static_assert(offsetof(SSampleChannel, Name) == 620);
static_assert(offsetof(SSampleChannel, Colour) == 720);
static_assert(offsetof(SSampleChannel, Wide32) == 724);
static_assert(offsetof(SSampleChannel, StartValue) == 728);

enum TTriggerKind : int {
    tkSingleMove = 0,
    tkForwardBackward = 1,
    tkManual = 2,
    tkRegister = 3,
    tkBit = 4,
};

struct alignas(8) SSampleSetup {
    static constexpr std::int32_t RecordSize = 3552;
    static constexpr std::int32_t RecordVersion = 19;
    static constexpr int BitItems = 10;

    std::int32_t Size;
    std::int32_t Version;
    SSampleChannel Channels[SampleChannelCount];
    std::int32_t TriggerKind;
    std::uint8_t Reserved2956[4];
    double SamplingDuration;  // seconds
    double SamplePeriod;      // seconds
    std::int32_t SampleCount[SampleFamilyCount];
    std::int32_t MoveTime;
    std::int32_t ReturnWait;
    std::int32_t SamplingTime;
    std::int32_t MoveDistance;
    std::int32_t ForwardDistance;
    std::int32_t PreTriggerTime;
    std::int32_t PreTriggerCount;
    std::uint8_t EdgeTrigger;
    std::uint8_t BitLevel;
    std::uint8_t Reserved3518[2];
    std::int32_t BitItem;
    std::int32_t CompareOp;
    std::uint8_t Reserved3528[8];
    std::int32_t CompareValue;
    std::int32_t CompareRegister;
    std::uint8_t CompareWidth32;
    std::uint8_t Reserved3545[7];

    // A cleared record with its size and version.
    static SSampleSetup Empty()
    {
        SSampleSetup s;
        std::memset(&s, 0, sizeof s);
        s.Size = RecordSize;
        s.Version = RecordVersion;
        return s;
    }
    // The stored bytes; nothing when their size or the record's size and version differ.
    static std::optional<SSampleSetup> FromBytes(const void* data, std::size_t length)
    {
        if (length != sizeof(SSampleSetup))
            return std::nullopt;
        SSampleSetup s;
        std::memcpy(&s, data, sizeof s);
        if (s.Size != RecordSize || s.Version != RecordVersion)
            return std::nullopt;
        return s;
    }
    std::string ToBytes() const { return std::string(reinterpret_cast<const char*>(this), sizeof *this); }
};
static_assert(sizeof(SSampleSetup) == SSampleSetup::RecordSize);
static_assert(offsetof(SSampleSetup, Channels) == 8);
static_assert(offsetof(SSampleSetup, TriggerKind) == 2952);
static_assert(offsetof(SSampleSetup, SamplingDuration) == 2960);
static_assert(offsetof(SSampleSetup, SamplePeriod) == 2968);
static_assert(offsetof(SSampleSetup, SampleCount) == 2976);
static_assert(offsetof(SSampleSetup, MoveTime) == 3488);
static_assert(offsetof(SSampleSetup, ReturnWait) == 3492);
static_assert(offsetof(SSampleSetup, SamplingTime) == 3496);
static_assert(offsetof(SSampleSetup, MoveDistance) == 3500);
static_assert(offsetof(SSampleSetup, ForwardDistance) == 3504);
static_assert(offsetof(SSampleSetup, PreTriggerTime) == 3508);
static_assert(offsetof(SSampleSetup, PreTriggerCount) == 3512);
static_assert(offsetof(SSampleSetup, EdgeTrigger) == 3516);
static_assert(offsetof(SSampleSetup, BitLevel) == 3517);
static_assert(offsetof(SSampleSetup, BitItem) == 3520);
static_assert(offsetof(SSampleSetup, CompareOp) == 3524);
static_assert(offsetof(SSampleSetup, CompareValue) == 3536);
static_assert(offsetof(SSampleSetup, CompareRegister) == 3540);
static_assert(offsetof(SSampleSetup, CompareWidth32) == 3544);

// Why a stored record cannot be sampled for a family; empty when it can.
std::string SampleSetupFault(const SSampleSetup& setup, int family);

// One channel of a sample set. The upload writes each sample as one 32-bit store while the
// scope may draw: read and write them through Sample and SetSample.
struct SChannelData {
    explicit SChannelData(int sampleCount) : Samples(static_cast<std::size_t>(sampleCount > 0 ? sampleCount : 0), 0) {}
    std::vector<std::int32_t> Samples;
    bool Wide32 = false;
    std::int32_t StartValue = 0;

    std::int32_t Sample(std::size_t i) const
    {
        return std::atomic_ref<std::int32_t>(const_cast<std::int32_t&>(Samples[i])).load(std::memory_order_relaxed);
    }
    void SetSample(std::size_t i, std::int32_t v)
    {
        std::atomic_ref<std::int32_t>(Samples[i]).store(v, std::memory_order_relaxed);
    }
};

// One sampled set of the scope, as far as the upload reads and writes it.
struct TSampleSet {
    int FSampleCount = 0;
    int FPreTrigger = 0;
    std::vector<std::unique_ptr<SChannelData>> FChannels;
    std::int32_t FVelocity = 0;
    std::int32_t FAcceleration = 0;
    std::int32_t FSCurve = 0;
    std::int32_t FTorque = 0;
    double FKvout = 0;
    std::int32_t FCountsPerRev = 4096;
};

} // namespace vx
