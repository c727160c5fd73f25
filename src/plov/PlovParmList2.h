#pragma once
#include "plov/PlovParmList.h"
#include "plov/PlovParmListEx.h"

namespace vx {

// Both faces of a register catalogue in one.
class CPlovParmList2 : public CPlovParmList, public CPlovParmListEx {
protected:
    CPlovParmList2() = default;
    CPlovParmList2(const CPlovParmList2&) = default;
    CPlovParmList2& operator=(const CPlovParmList2&) = default;
    ~CPlovParmList2() = default;
};

} // namespace vx
