#include "ui/ModalRun.h"

namespace vx {

namespace {
TModalHook& Hook()
{
    static TModalHook hook;
    return hook;
}
} // namespace

int RunModal(QDialog& dialog)
{
    if (Hook()) {
        // A copy: the hook may replace itself.
        const TModalHook hook = Hook();
        return hook(dialog);
    }
    return dialog.exec();
}

TModalHook SetModalHook(TModalHook hook)
{
    TModalHook former = std::move(Hook());
    Hook() = std::move(hook);
    return former;
}

} // namespace vx
