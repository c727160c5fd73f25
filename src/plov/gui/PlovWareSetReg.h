#pragma once
// "Set register": a motor register or program variable and the value, with its unit, that the
// element writes into it. Numbers above 255 (the variables) keep their high byte in cell 12,
// marked by 0x44 0xBB in cells 10 and 11.
#include "plov/ProgramElement.h"
#include "plov/gui/RegisterValueDialog.h"

#include <cstdint>

namespace vx {

class CPlovParmList2;

class TPlovWareSetReg : public TRegisterValueDialog {
    Q_OBJECT
public:
    static constexpr std::uint8_t MarkerLow = 0x44;
    static constexpr std::uint8_t MarkerHigh = 0xBB;

    // The prompt is not owned and outlives the dialog.
    explicit TPlovWareSetReg(IPlovPrompt& prompt, QWidget* parent = nullptr);

    // Not owned: the program's catalogue with its variables.
    void SetParmList(CPlovParmList2* catalogue);
    void LoadCells(const TElementCells& cells);
    void SaveCells(TElementCells& cells);
    // The register number the cells hold, with or without the marker.
    static std::uint16_t StoredRegister(const TElementCells& cells);

protected:
    std::string RegisterRefusal() override;
    const CPlovParmList* Catalogue() const override;

private:
    CPlovParmList2* FParmList = nullptr;
};

} // namespace vx
