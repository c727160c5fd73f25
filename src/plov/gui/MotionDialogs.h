#pragma once
// The editor's dialogs of inputs, outputs and motion, created once with the editor: input
// condition, outputs, move, set and save position, zero search and wait time. The move dialog
// docks the output dialog and asks the input dialog for its sensor condition.
#include <memory>

namespace vx {

class IPlovPrompt;
class TPlovWare;
class TPlovWareInput;
class TPlovWareMove;
class TPlovWareOutput;
class TPlovWarePosition;
class TPlovWareWaitTime;
class TPlovWareZeroSearch;

class TMotionDialogs {
public:
    // The prompt and the editor are not owned and outlive the dialogs. Every family switch of
    // the editor reaches them from then on.
    TMotionDialogs(TPlovWare& editor, IPlovPrompt& prompt);
    ~TMotionDialogs();
    TMotionDialogs(const TMotionDialogs&) = delete;
    TMotionDialogs& operator=(const TMotionDialogs&) = delete;

    TPlovWareInput& Input() { return *FInput; }
    TPlovWareOutput& Output() { return *FOutput; }
    TPlovWareMove& Move() { return *FMove; }
    TPlovWarePosition& Position() { return *FPosition; }
    TPlovWareZeroSearch& ZeroSearch() { return *FZeroSearch; }
    TPlovWareWaitTime& WaitTime() { return *FWaitTime; }

private:
    std::unique_ptr<TPlovWareInput> FInput;
    std::unique_ptr<TPlovWareOutput> FOutput;
    std::unique_ptr<TPlovWareMove> FMove;
    std::unique_ptr<TPlovWarePosition> FPosition;
    std::unique_ptr<TPlovWareZeroSearch> FZeroSearch;
    std::unique_ptr<TPlovWareWaitTime> FWaitTime;
};

} // namespace vx
