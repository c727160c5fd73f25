// Rows of the small servo family's test panel: the two positions the reversing test moves between.
#include "tables/SmallServoTable.h"
#include "tables/TableCells.h"

#include <iterator>

namespace vx::SmallServo {

constinit const InitParamRow ParamTestList[] = {
    /*   0 */ MakeRow(ccPage, 0xFFFF, "DummyPage"),
    /*   1 */ MakeRow(ccEdit, 0xFFFF, "Position 1 (P1)", 3502, 49, Empty, "Counts", Empty, 0x2002, -67000000,
                    67000000, 1),
    /*   2 */ MakeRow(ccEdit, 0xFFFF, "Position 2 (P2)", 3503, 51, Empty, "Counts", Empty, 0x2002, -67000000,
                    67000000, 1),
};
static_assert(std::size(ParamTestList) == TestRowCount);

} // namespace vx::SmallServo
