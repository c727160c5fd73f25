#include "tables/FamilyTables.h"

#include "tables/Dul75Table.h"
#include "tables/SmallServoTable.h"

namespace vx {

const ParamListDirectory* FamilyParamLists(int family)
{
    switch (family) {
    case 0:
        return &SmallServo::ParamLists;
    case 1:
        return &Dul75::ParamLists;
    default:
        return nullptr;
    }
}

} // namespace vx
