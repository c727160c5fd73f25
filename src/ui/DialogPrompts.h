#pragma once
// The message boxes the small dialogs raise go through one hook, so that a test can answer
// them in place of the user.
#include <functional>
#include <string>

class QWidget;

namespace vx {

enum class TPromptKind { Message, YesNo, OkCancel };

// Returns true for Yes or OK.
using TPromptHook = std::function<bool(TPromptKind kind, const std::string& text, const std::string& caption)>;

bool ShowPrompt(QWidget* parent, TPromptKind kind, const std::string& text, const std::string& caption = {});
// Returns the hook it replaced; an empty hook shows real message boxes again.
TPromptHook SetPromptHook(TPromptHook hook);

} // namespace vx
