// The second process of the settings tests: "write" stores the shared values, "check" reads
// them and prints every difference. Exit code 0 when all went well.
#include "SharedSettings.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s write|check\n", argv[0]);
        return 2;
    }
    vx::TSettingsStore store("Software\\Halvex\\Veltrix");
    if (std::strcmp(argv[1], "write") == 0) {
        vxtest::WriteSharedSettings(store);
        return store.Flush() ? 0 : 1;
    }
    if (std::strcmp(argv[1], "check") == 0) {
        const auto faults = vxtest::CheckSharedSettings(store);
        for (const auto& fault : faults)
            std::printf("%s\n", fault.c_str());
        return faults.empty() ? 0 : 1;
    }
    return 2;
}
