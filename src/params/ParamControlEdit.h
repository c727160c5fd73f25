#pragma once
// Kind 1: one register as a number in user units with its unit text; with an entry box and
// up/down buttons where the row allows it. Rows without an entry box are status displays that
// ask for cyclic reads. The number handling lives in TEditModel.
#include "params/ClickLabel.h"
#include "params/EditModel.h"
#include "params/UpDownButtons.h"
#include "params/ParamControl.h"

#include <QPointer>

#include <QLineEdit>

namespace vx {


class CParamControlEdit : public CParamControl {
public:
    CParamControlEdit(QWidget* parent, TParamHost& host, const InitParamRow& row, int x, int y);
    ~CParamControlEdit() override;

    void Create(const InitParamRow& row) override;
    void UpdateDisplay() override;
    void SetValue(std::int32_t value) override;
    void SetScale(double scale) override;
    void Rescale(double factor) override;
    void SetLimitFactor(double factor) override;
    QPoint Layout(bool visible, int x, int y) override;
    std::string GetValueText() const override;
    bool WritesRegister() const override { return true; }

    void SetControlsEnabled(bool enabled);

    // The user's actions, as the widgets report them.
    void EntryConfirmed();
    void Step(bool up);
    void ToggleUnits();
    void RequestRead();

    const TEditModel& Model() const { return *FModel; }
    int EditFlags() const { return FModel->Row().Flags; }
    double LimitFactor() const { return FModel->LimitFactor(); }
    const std::string& LimitText() const { return FLimitText; }
    QLineEdit* Entry() const { return FEntry; }
    TClickLabel* ValueLabel() const { return FValueLabel; }
    TClickLabel* CaptionLabel() const { return FCaptionLabel; }
    TClickLabel* UnitLabel() const { return FUnitLabel; }
    TUpDownButtons* UpDown() const { return FUpDown; }

private:
    QString TranslatedUnit(const std::string& unit) const;
    void ShowUnit();
    void SyncValue() { FValue = FModel->Value(); }

    std::unique_ptr<TEditModel> FModel;
    QPointer<TClickLabel> FUnitLabel;
    QPointer<TClickLabel> FValueLabel;
    QPointer<QLineEdit> FEntry;
    QPointer<TUpDownButtons> FUpDown;
    QPointer<TClickLabel> FCaptionLabel;
    QString FUserUnit, FMotorUnit;
    std::string FLimitText;
};

} // namespace vx
