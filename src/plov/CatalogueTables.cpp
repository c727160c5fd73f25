/*
 * Picks the register table, unit table and name index of a motor family from static sets. The
 * first call builds all four name indexes, whichever family it asks for; later calls only select,
 * and the returned pointer stays valid until static objects are destroyed.
 */
#include "plov/CatalogueTables.h"

namespace vx {

const SCatalogueTables* CatalogueTablesOfFamily(int family)
{
    // Declared before the sets that hold their addresses, so the indexes are built first and
    // destroyed last.
    static const TRegisterNameIndex NamesA{RegisterTableA()};
    static const TRegisterNameIndex NamesB{RegisterTableB()};
    static const TRegisterNameIndex NamesC{RegisterTableC()};
    static const TRegisterNameIndex NamesD{RegisterTableD()};
    static const SCatalogueTables Family0{"A", RegisterTableA(), "U0", UnitTableU0(), &NamesA};
    static const SCatalogueTables Family1{"C", RegisterTableC(), "U1", UnitTableU1(), &NamesC};
    static const SCatalogueTables Family17{"D", RegisterTableD(), "U17", UnitTableU17(), &NamesD};
    // This set and the next share register table B and its index and differ in their units.
    static const SCatalogueTables BigServo8000{"B", RegisterTableB(), "U8000", UnitTableU8000(), &NamesB};
    static const SCatalogueTables BigServo8192{"B", RegisterTableB(), "U8192", UnitTableU8192(), &NamesB};
    switch (family) {
    case 0: return &Family0;
    case 1: return &Family1;
    case 17: return &Family17;
    case 6:
    case 94: return &BigServo8000;
    case 14: case 22: case 38: case 46: case 54: case 70:
    case 78: case 86: case 102: case 110: case 118: case 126: return &BigServo8192;
    default: return nullptr;
    }
}

} // namespace vx
