#pragma once
// One-line texts of the calculator and comparison commands, for the dialogs' captions and the
// editor's rows.
#include "plov/ProgramElement.h"

#include <string>

namespace vx {

class CCalcCmd;
class CPlovParmListEx;

// The target's name, " = " and the expression of the operations before the first store, with
// "( a op b )" for each operator; empty without a store. A missing operand reads "?".
std::string BuildExpressionText(const CCalcCmd& command, bool shortNames);
// A calculator element's cells, with long names.
std::string DescribeCalculatorCells(const TElementCells& cells, const CPlovParmListEx* catalogue);
// "If A >= B jump to 5" of a comparison element's cells.
std::string DescribeComparisonCells(const TElementCells& cells, const CPlovParmListEx* catalogue);

} // namespace vx
