#pragma once
// A fake main window for the parameter controls: language and string-table texts from maps,
// a window id whose posts are recorded, and the controls it was told about by register.
#include "params/ParamControl.h"
#include "params/ParamHost.h"
#include "platform/qt/MessageWindow.h"

#include <QFont>
#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vxtest {

struct TPost {
    std::uint32_t Code = 0;
    std::intptr_t WParam = 0;
    std::intptr_t LParam = 0;
    std::optional<std::string> Text;  // a text payload
};

class TPostRecorder {
public:
    TPostRecorder();
    vx::WindowId Id() const { return FWindow->Id(); }
    // Delivers what is queued, then gives every post since the last call.
    std::vector<TPost> Take();
    // As Take, only the posts of one code.
    std::vector<TPost> Take(std::uint32_t code);

private:
    std::unique_ptr<vx::TMessageWindow> FWindow;
    std::vector<TPost> FPosts;
};

class TFakeHost : public vx::TParamHost {
public:
    vx::WindowId Window() const override { return Recorder.Id(); }
    std::string GetLangText(int id) const override;
    std::string GetStringTableText(int id) const override;
    QFont CaptionFont() const override;
    vx::CParamControl* FindControlByRegister(int reg) const override;

    TPostRecorder Recorder;
    std::map<int, std::string> LangTexts;
    std::map<int, std::string> StringTable;
    std::map<int, vx::CParamControl*> ControlsByRegister;
};

// Delivers the posted events of the application.
void Drain();

// Simulated user input, delivered at once.
void PressKey(QWidget* widget, int key);
void MousePress(QWidget* widget, QPoint at);
void MouseRelease(QWidget* widget, QPoint at);
void Click(QWidget* widget, QPoint at);
void MouseMove(QWidget* widget, QPoint at);

// Counts the posts of a code.
int CountOf(const std::vector<TPost>& posts, std::uint32_t code);

} // namespace vxtest
