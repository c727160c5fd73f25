#pragma once
// The operators of the calculator and the comparison (their value is the bytecode's operator
// byte) and the kinds of a calculator operation.
namespace vx {

enum EOperator : int {
    opAdd = 0,
    opSubtract = 1,
    opMultiply = 2,
    opDivide = 3,
    opGreater = 32,
    opLess = 33,
    opGreaterOrEqual = 34,
    opLessOrEqual = 35,
    opEqual = 36,
    opNotEqual = 37,
    opConvertSize = 51,
};

enum CalcOperationType : int {
    cotLoadImm = 0,
    cotOperator = 1,
    cotLoadReg = 2,
    cotStoreReg = 3,
    cotLoadVar = 4,
    cotStoreVar = 5,
};

} // namespace vx
