#pragma once
// The scope's sample setup record as it is stored (settings value "SampleSetup": 3552 bytes,
// version 19) and the sample sets that a run or a scope file fills. The record is a plain byte
// image: integers least significant byte first, doubles in IEEE format, no padding that is not
// named; reserved bytes are carried as they were loaded.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace vx {

// Sample counts are kept for the family codes 0 to 126; a channel's register list has one
// more, unused entry.
constexpr int SampleFamilyCount = 127;
constexpr int SampleRegisterSlots = 128;
constexpr int SampleChannelCount = 4;
constexpr int SampleTextSize = 100;

struct alignas(8) SSampleChannel {
    std::int32_t Register[SampleRegisterSlots];  // sampled register by motor family, -1 none
    double Scale;                                // display value per raw unit
    char Unit[SampleTextSize];                   // Windows-1252, NUL-terminated
    char Name[SampleTextSize];                   // Windows-1252, NUL-terminated
    std::int32_t Colour;                         // 0x00BBGGRR
    std::uint8_t Relative;                       // a 32-bit register sampled in 16 bits
    std::uint8_t Reserved725[3];
    std::int32_t StartValue;                     // written by the sampling job
    std::uint8_t Reserved732[4];
};
static_assert(sizeof(SSampleChannel) == 736);
static_assert(offsetof(SSampleChannel, Scale) == 512);
static_assert(offsetof(SSampleChannel, Unit) == 520);
static_assert(offsetof(SSampleChannel, Name) == 620);
static_assert(offsetof(SSampleChannel, Colour) == 720);
static_assert(offsetof(SSampleChannel, Relative) == 724);
static_assert(offsetof(SSampleChannel, StartValue) == 728);

enum TTriggerKind : int {
    tkSingleMove = 0,
    tkForwardBackward = 1,
    tkManual = 2,
    tkRegister = 3,
    tkBit = 4,
    tkModule = 5,  // its choice is disabled; never sampled
};

struct alignas(8) SSampleSetup {
    static constexpr std::int32_t RecordSize = 3552;
    static constexpr std::int32_t RecordVersion = 19;

    std::int32_t Size;
    std::int32_t Version;
    SSampleChannel Channels[SampleChannelCount];
    std::int32_t TriggerKind;
    std::uint8_t Reserved2956[4];
    double TotalTime;     // seconds
    double SamplePeriod;  // seconds
    std::int32_t SampleCount[SampleFamilyCount];
    std::int32_t MaxSampleCount;
    std::int32_t ForwardMoveTime;  // ms
    std::int32_t BackMoveWait;     // ms
    std::int32_t SampleWait;       // ms
    std::int32_t Distance;         // counts
    std::int32_t MaxDistance;      // counts
    std::int32_t PreTriggerTime;   // ms
    std::int32_t PreTriggerSamples;
    std::uint8_t EdgeTriggered;
    std::uint8_t BitLevelHigh;
    std::uint8_t Reserved3518[2];
    std::int32_t BitIndex;
    std::int32_t CompareOperator;  // 0 "=", 1 "<>", 2 ">", 3 "<"
    double CompareValue;           // in the register's display unit
    std::int32_t CompareRaw;       // in register units
    std::int32_t TriggerRegister;
    std::uint8_t TriggerRegister32;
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
    std::string ToBytes() const { return std::string(reinterpret_cast<const char*>(this), sizeof *this); }
};
static_assert(sizeof(SSampleSetup) == SSampleSetup::RecordSize);
static_assert(offsetof(SSampleSetup, Channels) == 8);
static_assert(offsetof(SSampleSetup, TriggerKind) == 2952);
static_assert(offsetof(SSampleSetup, TotalTime) == 2960);
static_assert(offsetof(SSampleSetup, SamplePeriod) == 2968);
static_assert(offsetof(SSampleSetup, SampleCount) == 2976);
static_assert(offsetof(SSampleSetup, MaxSampleCount) == 3484);
static_assert(offsetof(SSampleSetup, ForwardMoveTime) == 3488);
static_assert(offsetof(SSampleSetup, BackMoveWait) == 3492);
static_assert(offsetof(SSampleSetup, SampleWait) == 3496);
static_assert(offsetof(SSampleSetup, Distance) == 3500);
static_assert(offsetof(SSampleSetup, MaxDistance) == 3504);
static_assert(offsetof(SSampleSetup, PreTriggerTime) == 3508);
static_assert(offsetof(SSampleSetup, PreTriggerSamples) == 3512);
static_assert(offsetof(SSampleSetup, EdgeTriggered) == 3516);
static_assert(offsetof(SSampleSetup, BitLevelHigh) == 3517);
static_assert(offsetof(SSampleSetup, BitIndex) == 3520);
static_assert(offsetof(SSampleSetup, CompareOperator) == 3524);
static_assert(offsetof(SSampleSetup, CompareValue) == 3528);
static_assert(offsetof(SSampleSetup, CompareRaw) == 3536);
static_assert(offsetof(SSampleSetup, TriggerRegister) == 3540);
static_assert(offsetof(SSampleSetup, TriggerRegister32) == 3544);

// Why a record cannot be sampled for a family; empty when it can.
std::string SampleSetupFault(const SSampleSetup& setup, int family);

// Relaxed loads and stores of a value that the upload writes while the scope draws.
template <class T>
T RelaxedLoad(const T& value)
{
    return std::atomic_ref<T>(const_cast<T&>(value)).load(std::memory_order_relaxed);
}
template <class T>
void RelaxedStore(T& value, std::type_identity_t<T> v)
{
    std::atomic_ref<T>(value).store(v, std::memory_order_relaxed);
}

// One channel of a sample set. The upload writes each sample as one 32-bit store while the
// scope may draw: read and write them through Sample and SetSample.
struct SChannelData {
    SChannelData() = default;
    // A channel of count zeroed samples.
    explicit SChannelData(int count)
        : Data(static_cast<std::size_t>(count > 0 ? count : 0), 0), Count(count > 0 ? count : 0) {}

    std::string ChannelName;  // UTF-8
    std::string UnitName;     // UTF-8
    std::vector<std::int32_t> Data;
    std::int32_t Count = 0;
    bool Relative = false;
    std::int32_t StartValue = 0;
    double Factor = 0;
    double PerDivision = 0;
    bool Visible = true;
    std::int32_t Color = 0;
    // The setup channel (0 to 3) whose samples the motor sends for this channel; -1 for a
    // channel read from a file.
    int MotorSlot = -1;

    std::int32_t Sample(std::size_t i) const { return RelaxedLoad(Data[i]); }
    void SetSample(std::size_t i, std::int32_t v) { RelaxedStore(Data[i], v); }
};

// One recorded or loaded scope picture. The upload writes the samples and the requested
// values (V_Soll, A_Soll, T_Soll, Scurve, Kvout, Revcounts) while the scope draws: reach those
// through Load and Store.
struct TSampleSet {
    std::string ScopeName;                // UTF-8
    std::vector<std::string> SetupLines;  // UTF-8
    std::int32_t V_Soll = 0;
    std::int32_t A_Soll = 0;
    std::int32_t Scurve = 0;
    std::int32_t T_Soll = 0;
    double Kvout = 0;
    std::int32_t Revcounts = 4096;
    std::int32_t Count = 0;
    std::int32_t PreTrigger = 0;
    double ZeroPoint = 0.5;
    std::vector<std::unique_ptr<SChannelData>> Channels;
    double SampleTime = 0;
    std::int32_t SampleDivider = 1;
    std::int32_t PixelsPerStep = 0;
    std::int32_t SamplesPerStep = 0;
    std::int32_t ZoomXType = 0;
    std::int32_t FirstSample = 0;

    SChannelData& AddChannel(std::unique_ptr<SChannelData> channel)
    {
        Channels.push_back(std::move(channel));
        return *Channels.back();
    }
    template <class T>
    T Load(T TSampleSet::*member) const { return RelaxedLoad(this->*member); }
    template <class T>
    void Store(T TSampleSet::*member, std::type_identity_t<T> value) { RelaxedStore(this->*member, value); }
};

} // namespace vx
