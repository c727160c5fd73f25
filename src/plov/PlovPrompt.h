#pragma once
// What the programming library says to the user and asks of them. The editor window gives the
// platform's message boxes; tests give a scripted prompt.
#include <string>

class QPrinter;

namespace vx {

enum class EPlovButtons {
    YesNo,
    OkCancel,
};

class IPlovPrompt {
public:
    virtual ~IPlovPrompt() = default;
    // A plain message box with its OK button.
    virtual void ShowMessage(const std::string& text) = 0;
    // True for Yes or OK.
    virtual bool Ask(const std::string& text, const std::string& caption, EPlovButtons buttons) = 0;
    // The print dialog on the printer: true when the user chose to print. A printer error while
    // it runs is thrown as a std::exception. Without a printing face, printing is cancelled.
    virtual bool ChoosePrinter(QPrinter& printer) { return false; }
};

} // namespace vx
