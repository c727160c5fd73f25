// The boot settings of each loader kind: the baud rate its boot loader listens at, the sync
// byte and its answer, and the command that sends the running firmware into its boot loader.
#include "update/VoxLoadCore.h"

namespace vx {

namespace {

// Wake commands of the module types.
constexpr int WakeRxModule = 0x33;
constexpr int WakeProfiBus = 0x42;
constexpr int WakeProgrammableRx = 0x60;
constexpr int WakeCanOpen = 0x21;
constexpr int WakeDeviceNet = 0x71;
constexpr int WakeRs485Dmx = 0x81;

// Kind 1: the Rx modules answer to the wake command of the module actually fitted.
int Kind1EnterBootCommand(int target, int moduleType)
{
    switch (target) {
    case 1: return moduleType == 4 ? WakeProgrammableRx : WakeRxModule;
    case 2: return WakeProfiBus;
    case 4: return moduleType == 1 ? WakeRxModule : WakeProgrammableRx;
    default: return 0;
    }
}

} // namespace

void TVoxLoadCore::SetLoaderKind(int kind)
{
    FLoaderKind = kind;
    struct SBoot { int Baud, Sync, Reply, Enter; };
    auto set = [this](SBoot boot) {
        FBootBaud = boot.Baud;
        FSyncByte = boot.Sync;
        FSyncReply = boot.Reply;
        FEnterBootCommand = boot.Enter;
    };
    switch (kind) {
    case 0: set({57600, 0x4C, 0x5A, 0x56}); break;
    case 1: set({38400, 0x5C, 0x4A, Kind1EnterBootCommand(FTarget, FModuleType)}); break;
    case 2: set({19200, 0x6C, 0x6A, 0x57}); break;
    case 3:
        set({19200, 0x7C, 0x7A, FEnterBootCommand});
        if (FTarget == 3)
            FEnterBootCommand = WakeCanOpen;
        else if (FTarget == 5)
            FEnterBootCommand = WakeDeviceNet;
        else if (FTarget == 6)
            FEnterBootCommand = WakeRs485Dmx;
        break;
    case 4: set({19200, 0x8C, 0x8A, 0x57}); break;
    case 6: FBootBaud = 115200; break;
    case 8: set({19200, 0, 0, 0}); break;
    default: set({19200, 0x7C, 0x7A, 0x57}); break; // 5, 7 and the unknown kinds
    }
}

} // namespace vx
