/*
 * Chooses output and input counts by fixed rules on motor family and module type; the caller's
 * current layout comes back where a rule leaves it alone.
 */
#include "plov/ModuleIoLayout.h"

namespace vx {

bool HasBuiltInIo(int family)
{
    return family == 1 || family == 17;
}

namespace {

// Family 0 and the big servo and WZ families 6, 14, ... 126 take their inputs and outputs from a
// module.
bool TakesModuleIo(int family)
{
    return family == 0 || (family >= 6 && family <= 126 && family % 8 == 6);
}

} // namespace

SIoLayout IoLayoutForFamily(int family, int moduleType, SIoLayout current)
{
    if (!TakesModuleIo(family))
        return {8, 8};
    // Module type 0 means no inputs or outputs here.
    return moduleType == 0 ? SIoLayout{0, 0} : current;
}

SIoLayout IoLayoutForModule(int moduleType, int family, SIoLayout current)
{
    switch (moduleType) {
    case 2:
    case 3:
    case 5:
        return {0, 1};
    case 6:
    case 52:
    case 53:
    case 54:
    case 55:
    case 56:
        return {2, 4};
    case 50:
        return {6, 6};
    case 51:
        return {1, 3};
    // Family 17 keeps its current layout, while family 6 gets 4 outputs and 8 inputs.
    case 4:
    case 57:
        return HasBuiltInIo(family) ? current : SIoLayout{4, 8};
    default:
        return HasBuiltInIo(family) ? current : SIoLayout{0, 0};
    }
}

} // namespace vx
