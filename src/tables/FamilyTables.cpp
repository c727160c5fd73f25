#include "tables/FamilyTables.h"

#include "tables/SmallServoTable.h"

namespace vx {

const ParamListDirectory* FamilyParamLists(int family)
{
    switch (family) {
    case 0:
        return &SmallServo::ParamLists;
    default:
        return nullptr;
    }
}

} // namespace vx
