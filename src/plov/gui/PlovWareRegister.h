#pragma once
// The register condition of "Jump according to a register" (from cell 2) and "Wait for a register
// value" (from cell 0): register, operator and a value with its unit.
#include "plov/ProgramElement.h"
#include "plov/gui/RegisterValueDialog.h"

#include <cstddef>

class QComboBox;

namespace vx {

class TPlovWareRegister : public TRegisterValueDialog {
    Q_OBJECT
public:
    // The prompt is not owned and outlives the dialog.
    explicit TPlovWareRegister(IPlovPrompt& prompt, QWidget* parent = nullptr);

    // Not owned: the program's catalogue.
    void SetParmList(CPlovParmList* catalogue);
    void LoadCells(const TElementCells& cells, std::size_t first);
    void SaveCells(TElementCells& cells, std::size_t first);

    QComboBox* Operator() const { return FOperator; }

protected:
    std::string RegisterRefusal() override;
    const CPlovParmList* Catalogue() const override { return FParmList; }

private:
    QComboBox* FOperator = nullptr;
    CPlovParmList* FParmList = nullptr;
};

} // namespace vx
