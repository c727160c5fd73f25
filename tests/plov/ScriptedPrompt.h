#pragma once
// A prompt that records every text it is given and answers questions from a list; a question
// beyond the list fails the test.
#include "plov/PlovPrompt.h"

#include <deque>
#include <string>
#include <vector>

namespace vxtest {

class TScriptedPrompt : public vx::IPlovPrompt {
public:
    TScriptedPrompt() = default;
    explicit TScriptedPrompt(std::deque<bool> answers) : FAnswers(std::move(answers)) {}

    void ShowMessage(const std::string& text) override;
    bool Ask(const std::string& text, const std::string& caption, vx::EPlovButtons buttons) override;

    // Messages and questions in the order they came.
    std::vector<std::string> Texts;

private:
    std::deque<bool> FAnswers;
};

} // namespace vxtest
