#pragma once
// The base of the parameter controls. One object binds one motor register (or a field of it)
// to the few widgets it makes and places itself; it reaches the rest of the program only by
// posting messages to the main window.
//
// Two phases: the constructor chain takes the common cells (an intermediate level runs its own
// creation at the end of its constructor), then the factory calls Create of the object's own
// kind, which builds the widgets and ends by asking to be bound to its register.
#include "params/ControlId.h"
#include "params/InitParam.h"
#include "params/ParamHost.h"
#include "platform/Messages.h"

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

class CParamControl {
public:
    CParamControl(QWidget* parent, TParamHost& host, const InitParamRow& row, int x, int y);
    virtual ~CParamControl();
    CParamControl(const CParamControl&) = delete;
    CParamControl& operator=(const CParamControl&) = delete;

    virtual int GetHeight() const { return FHeight; }
    virtual void UpdateDisplay() {}
    virtual void Create(const InitParamRow& row) = 0;
    virtual void SetValue(std::int32_t value) {}
    virtual std::int32_t GetValue() const { return static_cast<std::int32_t>(static_cast<std::uint32_t>(FValue) & FMask); }
    // The setup-file line (Windows-1252), empty when the control is not savable.
    virtual std::string GetSaveLine() const;
    // Raises vx::Exception when the text is no integer; the value is then unchanged.
    virtual void LoadFromText(std::string_view text);
    virtual void SetScale(double scale) {}
    virtual double GetScale() const { return FScale; }
    virtual void Rescale(double factor) {}
    virtual void SetLimitFactor(double factor) {}
    // Places the widgets and returns where the next control goes.
    virtual QPoint Layout(bool visible, int x, int y) { return QPoint(x, y); }
    // Posts WM_VX_MODIFIED (0, 1) on every call, then returns and clears the user-changed flag.
    virtual bool TakeModified();
    // The shown value as text (the Edit's value label); empty for the other kinds.
    virtual std::string GetValueText() const { return {}; }
    // The kinds through which the user sets the register: only they put bits into its writes.
    // The others only show what the motor reports.
    virtual bool WritesRegister() const { return false; }

    TControlId Id() const { return FId; }
    int ControlCode() const { return FControlCode; }
    // The row's caption as the table holds it (Windows-1252): the setup-file and look-up key.
    const std::string& Caption() const { return FCaption; }
    int Register() const { return FRegister; }
    // The lamps move voltage controls to other registers.
    void SetRegister(int reg) { FRegister = reg; }
    int CaptionId() const { return FCaptionId; }
    int GroupCaptionId() const { return FGroupCaptionId; }
    int HintId() const { return FHintId; }
    std::uint32_t Visibility() const { return FVisibility; }
    void SetVisibility(std::uint32_t visibility) { FVisibility = visibility; }
    std::uint32_t Mask() const { return FMask; }
    bool Savable() const { return FSavable; }
    bool Modified() const { return FModified; }
    std::int32_t StoredValue() const { return FValue; }
    // A change whose write the window has not taken yet: a value arriving meanwhile is older
    // than it and must not replace it.
    bool WritePending() const { return FWritePending; }
    void WriteTaken() { FWritePending = false; }
    QWidget* Parent() const { return FParent; }
    int StartX() const { return FX; }
    int StartY() const { return FY; }
    // The widgets this control made, in creation order (for tests and the debug report).
    std::vector<QWidget*> OwnedWidgets() const;

    // The live control of that id, or null when it is gone (or never existed).
    static CParamControl* FindById(TControlId id);

protected:
    void Post(std::uint32_t code, std::intptr_t wParam, std::intptr_t lParam,
              std::unique_ptr<TPayload> payload = nullptr) const;
    void PostBind() const;
    void PostBind(int reg) const;
    // Asks the window to write the register with the value the controls now hold.
    void PostWrite(std::intptr_t extra = 0);
    // A cyclic read of reg (width 2 or 4); replaces names the register whose read it takes over.
    void PostPoll(int reg, int width, int replaces = 0) const;
    // Width of the poll request of a bit kind: 4 when the mask reaches above bit 15.
    int MaskWidth() const { return FMask < 0x10000u ? 2 : 4; }

    // Puts the widget on the control's parent and records it; the control frees what is still
    // alive when it goes (a page's sheet may have taken widgets with it already).
    void AttachControl(QWidget* widget);
    // Gives the widget the hint text HintId + offset of the program's string table.
    void ApplyHint(QWidget* widget, int offset) const;

    // The caption to show: the language text of CaptionId when not empty, else Caption.
    QString CaptionText() const;
    // The language text of an id when it is not empty, else the fallback.
    QString LangTextOr(int id, const QString& fallback) const;
    // The row caption for the screen.
    QString RowCaption() const;
    int TextWidth(const QString& text) const { return FHost.CanvasTextWidth(text); }

    TParamHost& FHost;
    int FControlCode = 0;
    std::string FCaption;
    std::vector<QPointer<QWidget>> FOwnedControls;
    int FRegister = 0;
    int FCaptionId = 0;
    int FGroupCaptionId = 0;
    std::int32_t FValue = 0;
    int FHeight = 0;
    std::uint32_t FVisibility = 0;
    std::uint32_t FMask = 0xFFFF;
    int FHintId = 0;
    bool FModified = false;
    bool FWritePending = false;
    QPointer<QWidget> FParent;
    int FX = 0, FY = 0;
    WindowId FWindow = NoWindow;
    bool FSavable = false;
    double FScale = 1.0;

private:
    TControlId FId;
};

// A UTF-8 text for a widget.
inline QString Gui(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// The setup-file line of a caption and a value: the caption filled with blanks to 25
// characters (at most 24 blanks), " = ", the value in signed decimal.
std::string FormatSaveLine(const std::string& caption, long long value);

} // namespace vx
