#include "tables/Vox402Table.h"

#include "tables/Vox400Patches.h"

namespace vx::Vox402 {

namespace {

using namespace Vox400Patch;

// "Zero search mode" also holds the five plain commanded searches, after its item count, so a
// field value among them shows item 0.
constexpr void ZeroSearchPlainCommandsAfterTheCount(TRows<327>& rows) { PlainZeroSearchesFrom(rows, 33); }

// The stop distance list offers P1 to P8 and ANINP*P1 to ANINP*P7: "ANINP*P8" stays in its
// cells beyond the count.
constexpr void StopDistanceFifteenItems(TRows<327>& rows) { rows[269][10] = InitParam(15); }

constexpr TRows<327> PageRows()
{
    TRows<327> rows = CopyOf(Vox400::ParamPageList);
    ZeroSearchPlainCommandsAfterTheCount(rows);
    OutputSelectorsCellNine(rows);
    ModeRegistersThirtyTwoBits(rows);
    StopDistanceCaptionBlank(rows);
    StopDistanceFifteenItems(rows);
    FilterLimitsAndInfoScalesRealAlone(rows, 315);
    return rows;
}

// The bus voltage of this motor's power stage: no upper limit, its own scale, one decimal.
constexpr void BusVoltageScale(TRows<39>& rows)
{
    rows[14][10] = Empty;
    rows[14][11] = InitParam(0.08628691983122364);
    rows[14][12] = InitParam(1);
}

constexpr TRows<39> StatusRows()
{
    TRows<39> rows = CopyOf(Vox400::ParamStatusList);
    BusVoltageScale(rows);
    return rows;
}

constinit const TRows<327> ParamPageList = PageRows();
constinit const TRows<39> ParamStatusList = StatusRows();
constinit const TRows<3> ParamTestList = CopyOf(Vox400::ParamTestList);

} // namespace

constinit const ParamListDirectory ParamLists{{
    ListOf(ParamPageList),
    ListOf(ParamStatusList),
    ListOf(ParamTestList),
}};

} // namespace vx::Vox402
