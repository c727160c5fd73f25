#pragma once
// The message boxes the small dialogs raise go through one hook, so that a test can answer
// them in place of the user.
#include <functional>
#include <string>

class QWidget;

namespace vx {

enum class TPromptKind { Message, YesNo, OkCancel };
enum class TPromptIcon { None, Information, Warning, Question };

// How a box looks: its icon, and whether No (or Cancel) is the default button.
struct SPromptStyle {
    TPromptIcon Icon = TPromptIcon::None;
    bool NoIsDefault = false;
};

// Returns true for Yes or OK.
using TPromptHook = std::function<bool(TPromptKind kind, const std::string& text, const std::string& caption)>;

bool ShowPrompt(QWidget* parent, TPromptKind kind, const std::string& text, const std::string& caption = {});
bool ShowPrompt(QWidget* parent, TPromptKind kind, const std::string& text, const std::string& caption,
                SPromptStyle style);
// Returns the hook it replaced; an empty hook shows real message boxes again.
TPromptHook SetPromptHook(TPromptHook hook);

} // namespace vx
