#pragma once
// The motor and module selection dialog as the window's selection peer: the model preset goes
// to the dialog, Execute shows it modally.
#include "ui/SessionPeers.h"

#include <memory>

class QWidget;

namespace vx {

class TfrmMotorModuleSelection;

class TSelectionDialogPeer : public IModuleSelectionDialog {
public:
    explicit TSelectionDialogPeer(QWidget* parent);
    ~TSelectionDialogPeer() override;

    void SetMotorCode(int code) override;
    void SetModuleType(int type) override;
    bool Execute() override;
    std::uint32_t SelectionResult() const override;
    bool ModuleChanged() const override;
    int LastModuleType() const override;
    void Close() override;
    std::string ModuleText() const override;
    TfrmMotorModuleSelection& Dialog() const { return *FDialog; }

private:
    TfrmMotorModuleSelection* FDialog;
};

} // namespace vx
