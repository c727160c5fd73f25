#pragma once
// The scope as the main window reaches it while the scope window is not there: the family and
// the settings go to the sample setup dialog, the motor's values are not kept.
#include "ui/SessionPeers.h"

#include <QPointer>

#include <functional>
#include <memory>

class QWidget;

namespace vx {

class TfrmSampleSetup;
class TLanguageTargets;

class TScopeStandIn : public IScopeView {
public:
    explicit TScopeStandIn(TfrmSampleSetup& dialog);
    ~TScopeStandIn() override;

    // Creates the sample setup dialog under the window (which frees it) and the stand-in that
    // reaches it; the dialog's language ids join dialogTexts after the ones already there.
    static std::unique_ptr<TScopeStandIn> Create(QWidget& window, std::function<void(TLanguageTargets&)>& dialogTexts);

    void SetMotorType(int family) override;
    void LoadSampleSetup(TSettingsStore& settings) override;
    void SaveSampleSetup(TSettingsStore& settings) override;

    TfrmSampleSetup* Dialog() const;

private:
    QPointer<TfrmSampleSetup> FDialog;
};

} // namespace vx
