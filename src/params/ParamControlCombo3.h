#pragma once
// Kind 22: a drop-down list with two option sets, each with its own field; the main window
// chooses the set by the fitted module.
#include "params/ParamControlCombo2.h"

#include <string>
#include <utility>
#include <vector>

namespace vx {

class CParamControlCombo3 : public CParamControlCombo2 {
public:
    using CParamControlCombo2::CParamControlCombo2;

    void Create(const InitParamRow& row) override;
    // Set 0 or 1: its items, values and field; any other set leaves the list empty.
    void SelectOptionSet(int set);

private:
    void TranslateSecondSet(const InitParamRow& row);

    struct TOptionSet {
        std::vector<std::pair<int, int>> Pairs;
        std::vector<std::string> Texts;
        int BitShift = 0;
        int BitWidth = 0;
    };
    TOptionSet FOptionSets[2];
};

} // namespace vx
