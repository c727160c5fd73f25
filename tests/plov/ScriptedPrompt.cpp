/*
 * Each text is recorded before an answer is looked up, so a question with none left still shows in
 * Texts, fails the test and counts as No.
 */
#include "ScriptedPrompt.h"

#include <gtest/gtest.h>

namespace vxtest {

void TScriptedPrompt::ShowMessage(const std::string& text)
{
    Texts.push_back(text);
}

bool TScriptedPrompt::Ask(const std::string& text, const std::string& caption, vx::EPlovButtons)
{
    Texts.push_back(text);
    if (FAnswers.empty()) {
        ADD_FAILURE() << "a question without a scripted answer: " << caption << ": " << text;
        return false;
    }
    const bool answer = FAnswers.front();
    FAnswers.pop_front();
    return answer;
}

} // namespace vxtest
