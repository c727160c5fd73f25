// The second process of the stored record's test: "save" stores the shared record, "check"
// loads the stored one and compares it byte for byte. Exit code 0 when all went well.
#include "SharedSampleSetup.h"
#include "platform/qt/SettingsStore.h"
#include "scope/SampleSetupStore.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s save|check\n", argv[0]);
        return 2;
    }
    vx::TSettingsStore store("Software\\Halvex\\Veltrix");
    if (std::strcmp(argv[1], "save") == 0) {
        vx::SaveSampleSetup(store, vxtest::SharedSampleSetup());
        return 0;
    }
    if (std::strcmp(argv[1], "check") == 0) {
        vx::SSampleSetup loaded = vx::DefaultSampleSetup();
        if (!vx::LoadSampleSetup(store, loaded)) {
            std::printf("no record loaded\n");
            return 1;
        }
        if (!vxtest::SameBytes(loaded, vxtest::SharedSampleSetup())) {
            std::printf("the loaded record differs\n");
            return 1;
        }
        return 0;
    }
    return 2;
}
