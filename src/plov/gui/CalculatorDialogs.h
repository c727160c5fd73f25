#pragma once
// The editor's dialogs of calculator, operation, remark, comparison, FastVOX and binary rows,
// created once with the editor. The calculator and the comparison edit the editor's current
// commands and take its catalogue at every family switch.
#include <functional>
#include <memory>

namespace vx {

class IPlovPrompt;
class TPlovWare;
class TPlovWareBinaryCommand;
class TPlovWareCalculator;
class TPlovWareCalculatorOpDlg;
class TPlovWareComment;
class TPlovWareComparison;
class TPlovWareFastVOX;

class TCalculatorDialogs {
public:
    // The prompt and the editor are not owned and outlive the dialogs.
    TCalculatorDialogs(TPlovWare& editor, IPlovPrompt& prompt);
    ~TCalculatorDialogs();
    TCalculatorDialogs(const TCalculatorDialogs&) = delete;
    TCalculatorDialogs& operator=(const TCalculatorDialogs&) = delete;

    TPlovWareCalculator& Calculator() { return *FCalculator; }
    TPlovWareCalculatorOpDlg& CalculatorOperation() { return *FOperation; }
    TPlovWareComment& Comment() { return *FComment; }
    TPlovWareComparison& Comparison() { return *FComparison; }
    TPlovWareFastVOX& FastVOX() { return *FFastVOX; }
    TPlovWareBinaryCommand& BinaryCommand() { return *FBinaryCommand; }

private:
    std::unique_ptr<TPlovWareCalculatorOpDlg> FOperation;
    std::unique_ptr<TPlovWareCalculator> FCalculator;
    std::unique_ptr<TPlovWareComment> FComment;
    std::unique_ptr<TPlovWareComparison> FComparison;
    std::unique_ptr<TPlovWareFastVOX> FFastVOX;
    std::unique_ptr<TPlovWareBinaryCommand> FBinaryCommand;
};

} // namespace vx
