/*
 * Writes calculator and comparison commands as one-line formulas. The calculator's operations are
 * in postfix order, so ExpressionText runs them on a stack of strings instead of numbers and
 * returns at the first store. The two Describe functions load the cells into a temporary command
 * first, while BuildExpressionText takes a command already filled and uses its own catalogue.
 */
#include "plov/ExpressionText.h"

#include "plov/CalcCmd.h"
#include "plov/CellNumber.h"
#include "plov/CompCmd.h"
#include "plov/PlovParmListEx.h"
#include "plov/RealText.h"

#include <vector>

namespace vx {

namespace {

const char* CalculatorOperatorText(std::int32_t op)
{
    static const char* const Texts[] = {"+", "-", "*", "/"};
    // Both bounds are checked because the number comes from a stored value and may be negative.
    return op >= 0 && op < 4 ? Texts[op] : "";
}

const char* ComparisonOperatorText(int op)
{
    switch (op) {
    case opGreater: return ">";
    case opLess: return "<";
    case opGreaterOrEqual: return ">=";
    case opLessOrEqual: return "<=";
    case opEqual: return "=";
    case opNotEqual: return "<>";
    default: return "";
    }
}

std::string OperandName(const CPlovParmListEx* catalogue, const SCalcOperation& operation, bool variable,
                        bool shortNames)
{
    if (catalogue == nullptr)
        return {};
    // The operand's number is the low byte of its value; the operation type tells whether it is a
    // register or a variable.
    const auto number = static_cast<std::uint8_t>(TruncateToInt32(operation.Value) & 0xFF);
    return catalogue->GetName(static_cast<std::uint16_t>(catalogue->GetRegisterNumber(number, variable)), shortNames);
}

std::string Pop(std::vector<std::string>& stack)
{
    // A missing operand becomes "?", so an incomplete expression still has a text.
    if (stack.empty())
        return "?";
    std::string top = std::move(stack.back());
    stack.pop_back();
    return top;
}

std::string ExpressionText(const CCalcCmd& command, const CPlovParmListEx* catalogue, bool shortNames)
{
    std::vector<std::string> stack;
    for (int i = 0; i < command.GetCount(); ++i) {
        const SCalcOperation& operation = command.GetOperation(i);
        switch (operation.Type) {
        case cotLoadImm:
            stack.push_back(FormatReal(operation.Value));
            break;
        case cotLoadReg:
        case cotLoadVar:
            stack.push_back(OperandName(catalogue, operation, operation.Type == cotLoadVar, shortNames));
            break;
        case cotOperator: {
            // The right operand was pushed last and comes off first; swapping the two pops would
            // turn "( A - B )" into "( B - A )".
            const std::string b = Pop(stack);
            const std::string a = Pop(stack);
            stack.push_back("( " + a + " " + CalculatorOperatorText(TruncateToInt32(operation.Value)) + " " + b + " )");
            break;
        }
        case cotStoreReg:
        case cotStoreVar:
            // Loading A and B, then operator 0 and a store to C, gives "C = ( A + B )". Operations
            // after this store are not read.
            return OperandName(catalogue, operation, operation.Type == cotStoreVar, shortNames) + " = " + Pop(stack);
        default:
            break;
        }
    }
    return {};
}

} // namespace

std::string BuildExpressionText(const CCalcCmd& command, bool shortNames)
{
    return ExpressionText(command, command.GetParmList(), shortNames);
}

std::string DescribeCalculatorCells(const TElementCells& cells, const CPlovParmListEx* catalogue)
{
    CCalcCmd command;
    command.Load(cells);
    return ExpressionText(command, catalogue, false);
}

std::string DescribeComparisonCells(const TElementCells& cells, const CPlovParmListEx* catalogue)
{
    // Loaded without the catalogue, which only reads here: variables are 256 + their address.
    CCompCmd command;
    // The result is not checked: after a failed load, the fields not reached show their defaults,
    // such as register 3.
    command.Load(cells);
    const auto name = [catalogue](std::uint16_t reg) { return catalogue ? catalogue->GetName(reg, false) : std::string(); };
    return "If " + name(command.GetRegisterA()) + " " + ComparisonOperatorText(command.GetOperator()) + " " +
           name(command.GetRegisterB()) + " jump to " + std::to_string(command.GetJumpTarget() + 1);
}

} // namespace vx
