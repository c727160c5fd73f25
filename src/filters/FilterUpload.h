#pragma once
// What loading a filter into the motor writes: the record's coefficients with the
// feed-forward degree applied, the packed filter word the motor reports back, and the ordered
// messages to the main window, which queues each register write.
#include "filters/ManyFilt.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace vx {

// The part of a record that is uploaded.
using TFilterRecord = std::array<std::uint8_t, CManyFilt::MinRecordSize>;

struct TFilterMessage {
    std::uint32_t Code = 0;
    std::intptr_t WParam = 0;
    std::intptr_t LParam = 0;
    bool operator==(const TFilterMessage&) const = default;
};

// WM_VX_WRITEREGEX of a register: 32 bits when wide, else the low 16 bits.
TFilterMessage RegisterWrite(int reg, std::int64_t value, bool wide);

std::uint32_t LargeFilterWord(const CManyFilt::TBlock& selection, int trackPosition);
std::uint32_t SmallFilterWord(const CManyFilt::TBlock& selection, int trackPosition);

// Elements 0 to 22 (int32) with 1 to 5 scaled by the degree in percent and element 0 := 256
// minus their sum, computed in 64 bits and held at the int32 limits.
std::array<std::int32_t, 23> LargeCoefficients(const TFilterRecord& record, double degree);
// Elements 0 to 23 (int16) with 1 to 3 scaled and element 0 := 256 minus their sum, held at
// -32768 to 32767.
std::array<std::int16_t, 24> SmallCoefficients(const TFilterRecord& record, double degree);

struct TUploadPlan {
    std::vector<TFilterMessage> Messages;
    // The main window's controls to rescale (register, factor), before the messages are handled.
    std::vector<std::pair<int, double>> Rescales;
    double NewDivider = 0;
};

// The divider choice differs from the motor's divider: the velocities and accelerations are
// rescaled, after the scaling dialog.
bool DividerChanges(const CManyFilt::TBlock& selection, double divider);

// From the coefficients to the restored mode; progressText is the write-progress text that the
// main window reads from lParam, so it must outlive the message.
TUploadPlan PlanLargeUpload(const TFilterRecord& record, const CManyFilt::TBlock& selection, double degree,
                            int trackPosition, double divider, bool scaleVelocities, bool scaleAccelerations,
                            int modeToRestore, const char* progressText);
TUploadPlan PlanSmallUpload(const TFilterRecord& record, const CManyFilt::TBlock& selection, double degree,
                            int trackPosition, int modeToRestore, const char* progressText);

} // namespace vx
