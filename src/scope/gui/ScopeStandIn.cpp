/*
 * Forwards the motor family and the load and save of settings to the sample setup dialog. The
 * window owns the dialog, so it is held through a guarded pointer and each call does nothing once
 * it is gone.
 */
#include "scope/gui/ScopeStandIn.h"

#include "scope/gui/SampleSetup.h"
#include "ui/LanguageTargets.h"

namespace vx {

TScopeStandIn::TScopeStandIn(TfrmSampleSetup& dialog) : FDialog(&dialog) {}

TScopeStandIn::~TScopeStandIn() = default;

TfrmSampleSetup* TScopeStandIn::Dialog() const
{
    return FDialog;
}

std::unique_ptr<TScopeStandIn> TScopeStandIn::Create(QWidget& window,
                                                     std::function<void(TLanguageTargets&)>& dialogTexts)
{
    auto* dialog = new TfrmSampleSetup(&window);
    QPointer<TfrmSampleSetup> guarded(dialog);
    // The capture takes over the former callback before the assignment replaces it, so calls chain
    // in order of creation.
    dialogTexts = [former = std::move(dialogTexts), guarded](TLanguageTargets& targets) {
        if (former)
            former(targets);
        if (guarded)
            guarded->RegisterTexts(targets);
    };
    return std::make_unique<TScopeStandIn>(*dialog);
}

void TScopeStandIn::SetMotorType(int family)
{
    if (FDialog)
        FDialog->SetMotorType(family);
}

void TScopeStandIn::LoadSampleSetup(TSettingsStore& settings)
{
    if (FDialog)
        FDialog->LoadFromRegistry(settings);
}

void TScopeStandIn::SaveSampleSetup(TSettingsStore& settings)
{
    if (FDialog)
        FDialog->SaveToRegistry(settings);
}

} // namespace vx
