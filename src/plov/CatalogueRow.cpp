/*
 * Maps size classes to byte counts and data types to size classes by plain switches.
 */
#include "plov/CatalogueRow.h"

namespace vx {

int SizeClassBytes(int sizeClass)
{
    switch (sizeClass) {
    case scUnsigned8: return 1;
    case scUnsigned16:
    case scSigned16: return 2;
    default: return 4;
    }
}

int SizeClassOfDataType(int dataType)
{
    switch (dataType) {
    case 0: return scUnsigned16;
    case 1:
    case 3:
    case 4: return scSigned16;
    case 2:
    case 5:
    case 6: return scSigned32;
    default: return scUnsigned16;
    }
}

// Lists the types that SizeClassOfDataType maps to scSigned32; a new 32-bit type belongs in both.
bool IsDataType32Bit(int dataType)
{
    return dataType == 2 || dataType == 5 || dataType == 6;
}

} // namespace vx
