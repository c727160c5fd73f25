#include "tables/Vox800Table.h"

#include "tables/Vox400Patches.h"

namespace vx::Vox800 {

namespace {

using namespace Vox400Patch;

// The motion scales of a motor that runs 770 samples a second: ±4500 RPM on the velocity rows,
// and the acceleration and velocity-window scales that go with it.
constexpr void MotionScalesOf770SamplesPerSecond(TRows<327>& rows)
{
    for (const std::size_t i : {3, 96, 97, 98, 99, 100, 101, 102, 103}) {
        rows[i][9] = RealOnly(-12467.532467532466);
        rows[i][10] = RealOnly(12467.532467532466);
        rows[i][11] = RealOnly(0.3609375);
    }
    rows[55][11] = RealOnly(0.3609375);
    for (const std::size_t i : {4, 40, 106, 107, 108, 109})
        rows[i][11] = RealOnly(277.9221529221529);
    rows[10][11] = RealOnly(5.775);
}

// In each HW block the rows under "Input selection" show only with the modes of the mask 0x80FF.
constexpr void HwBlockMembersInTheIoModes(TRows<327>& rows)
{
    for (int n = 1; n <= 12; ++n) {
        const std::size_t heading = static_cast<std::size_t>(n <= 10 ? 144 + 9 * n : 145 + 9 * n);
        for (std::size_t member = 2; member <= 8; ++member)
            rows[heading + member][colVisibility] = InitParam(InGroup(67 + n, 0x0080FF));
    }
}

// This motor has no Edit rows for "KIA" and "KIB"; the Info rows follow "Eldeg Offset".
constexpr TRows<325> WithoutKiaKibEdits(const TRows<327>& rows) { return WithoutRows<2>(rows, 313); }

constexpr TRows<325> PageRows()
{
    TRows<327> rows = CopyOf(Vox400::ParamPageList);
    MotionScalesOf770SamplesPerSecond(rows);
    ZeroSearchPlainCommands(rows);
    ModeRegistersThirtyTwoBits(rows);
    HwBlockMembersInTheIoModes(rows);
    TRows<325> shorter = WithoutKiaKibEdits(rows);
    FilterLimitsAndInfoScalesRealAlone(shorter, 313);
    return shorter;
}

constexpr void VelocityScalesOf770SamplesPerSecond(TRows<39>& rows)
{
    rows[3][11] = RealOnly(0.3609375);
    rows[16][11] = InitParam(770);
}

// "Analogue input AIN2" starts without the mode bits; the identity refresh sets its visibility
// by the fitted module.
constexpr void SecondAnalogueInputVisibility(TRows<39>& rows) { rows[18][colVisibility] = InitParam(0x00FE0000); }

constexpr TRows<39> StatusRows()
{
    TRows<39> rows = CopyOf(Vox400::ParamStatusList);
    VelocityScalesOf770SamplesPerSecond(rows);
    SecondAnalogueInputVisibility(rows);
    return rows;
}

constinit const TRows<325> ParamPageList = PageRows();
constinit const TRows<39> ParamStatusList = StatusRows();
constinit const TRows<3> ParamTestList = CopyOf(Vox400::ParamTestList);

} // namespace

constinit const ParamListDirectory ParamLists{{
    ListOf(ParamPageList),
    ListOf(ParamStatusList),
    ListOf(ParamTestList),
}};

} // namespace vx::Vox800
