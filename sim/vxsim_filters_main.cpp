// vxsim-filters FOLDER: writes the filter data files of sessions with the simulated motor into
// the folder (the program's own, beside it). Exit code 1 when they cannot be written.
#include "SimFilterFiles.h"

#include <cstdio>
#include <stdexcept>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vxsim-filters FOLDER\n");
        return 2;
    }
    try {
        vxsim::WriteSimulatedFilterFiles(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vxsim-filters: %s\n", e.what());
        return 1;
    }
    return 0;
}
