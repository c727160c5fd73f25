#pragma once
// The base of the program commands that keep their state as a class and convert it to and from
// an element's cells.
#include "plov/ProgramElement.h"

#include <cstdint>

namespace vx {

class CPlovParmListEx;
class TPlovCode;

class CPlovCommand {
public:
    virtual int GetCommandID() const = 0;
    // Not owned.
    virtual void SetParmList(CPlovParmListEx* catalogue) = 0;
    // From cell 0. False when the state does not fit in the cells.
    virtual bool Save(TElementCells& cells) const = 0;
    // From cell 0. False when the cells run out before the command's data ends.
    virtual bool Load(const TElementCells& cells) = 0;
    // Emits the command's bytecode into the record (the element's Index + 1).
    virtual bool Compile(TPlovCode* code, std::uint16_t recordNumber, const TElementCells& cells,
                         CPlovParmListEx* catalogue) = 0;
    virtual ~CPlovCommand() = default;

protected:
    CPlovCommand() = default;
    CPlovCommand(const CPlovCommand&) = default;
    CPlovCommand& operator=(const CPlovCommand&) = default;
};

} // namespace vx
