// vx-tables FAMILY: prints every row of the family's table unit as one JSON object a line.
#include "TableDump.h"

#include "tables/FamilyTables.h"

#include <charconv>
#include <cstring>
#include <iostream>

int main(int argc, char** argv)
{
    // Stays negative unless exactly one argument parses completely.
    int family = -1;
    if (argc == 2) {
        const char* end = argv[1] + std::strlen(argv[1]);
        const auto result = std::from_chars(argv[1], end, family);
        // from_chars stores what it has read even when text follows, so "3x" would leave 3 here
        // without the reset.
        if (result.ec != std::errc() || result.ptr != end || argv[1] == end)
            family = -1;
    }
    // Also catches a negative number typed by the user, so the lookup only sees 0 and above.
    if (family < 0) {
        std::cerr << "usage: vx-tables FAMILY   (the motor family number, e.g. 0)\n";
        return 2;
    }
    const vx::ParamListDirectory* lists = vx::FamilyParamLists(family);
    if (lists == nullptr) {
        std::cerr << "vx-tables: no table unit for family " << family << '\n';
        return 1;
    }
    vx::DumpParamLists(std::cout, family, *lists);
    return std::cout.good() ? 0 : 1;
}
