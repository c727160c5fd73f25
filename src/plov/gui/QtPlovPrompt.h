#pragma once
// The programming library's messages and questions as the session's message boxes.
#include "plov/PlovPrompt.h"

namespace vx {

class IMessageBoxes;

class TQtPlovPrompt : public IPlovPrompt {
public:
    // Not owned; outlives the prompt.
    explicit TQtPlovPrompt(IMessageBoxes& boxes) : FBoxes(boxes) {}
    void ShowMessage(const std::string& text) override;
    bool Ask(const std::string& text, const std::string& caption, EPlovButtons buttons) override;
    // The platform's print dialog.
    bool ChoosePrinter(QPrinter& printer) override;

private:
    IMessageBoxes& FBoxes;
};

} // namespace vx
