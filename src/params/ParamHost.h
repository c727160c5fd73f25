#pragma once
// What a parameter control needs of the main window: the window its messages go to, the texts
// of the language library and of the program's string table, and the canvas on which captions
// are measured. The main window implements it; tests give a fake.
#include "platform/Messages.h"

#include <QFont>
#include <QString>

#include <string>

namespace vx {

class CParamControl;

class TParamHost {
public:
    virtual ~TParamHost() = default;

    // The main window: target of every message a control posts.
    virtual WindowId Window() const = 0;
    // The language library's text of an id (UTF-8), empty when the library has none.
    virtual std::string GetLangText(int id) const = 0;
    // The program's own string table (hints from 8000, warnings from 20000), empty when none.
    virtual std::string GetStringTableText(int id) const = 0;
    // The main window's font, on whose canvas check boxes, radio buttons and labels measure
    // their captions.
    virtual QFont CaptionFont() const = 0;
    // The first control bound to the register, or null (the lamps' voltage texts).
    virtual CParamControl* FindControlByRegister(int reg) const = 0;

    // Width of a text on the main window's canvas.
    virtual int CanvasTextWidth(const QString& text) const;
    // Hands a control's message to its window: posted, unless the host takes it at once.
    virtual void PostFromControl(WindowId window, std::uint32_t code, std::intptr_t wParam, std::intptr_t lParam,
                                 std::unique_ptr<TPayload> payload);
};

} // namespace vx
