/*
 * Maps a family number to the directory of its table unit. Several numbers can share one
 * directory, and the pointer refers to a namespace-level object, so the caller must not delete it.
 */
#include "tables/FamilyTables.h"

#include "tables/Dul75Table.h"
#include "tables/Dul85Table.h"
#include "tables/SmallServoTable.h"
#include "tables/Vox1500Table.h"
#include "tables/Vox3000Table.h"
#include "tables/Vox400Table.h"
#include "tables/Vox402Table.h"
#include "tables/Vox800Table.h"

namespace vx {

const ParamListDirectory* FamilyParamLists(int family)
{
    switch (family) {
    case 0:
        return &SmallServo::ParamLists;
    case 1:
        return &Dul75::ParamLists;
    case 17:
        return &Dul85::ParamLists;
    case 14:
    case 70:
    case 78:
    case 86:
        return &Vox400::ParamLists;
    case 46:
        return &Vox402::ParamLists;
    case 6:
    case 94:
        return &Vox800::ParamLists;
    case 22:
    case 102:
    case 110:
        return &Vox1500::ParamLists;
    case 38:
    case 118:
    case 126:
        return &Vox3000::ParamLists;
    // A family without a table unit ends here, so callers have to test for null before they read
    // the lists.
    default:
        return nullptr;
    }
}

} // namespace vx
