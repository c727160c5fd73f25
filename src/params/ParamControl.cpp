/*
 * Keeps controls findable by id and carries their requests to the main window. The constructor
 * reads the shared cells of the row and enters the object in a map of live controls; the
 * destructor takes it out, so a message can carry an id instead of a pointer and FindById gives
 * null once the control is gone. Requests to bind, poll and write all pass through Post, which
 * adds the window id stored at construction. Widgets given to AttachControl belong to the control
 * and are deleted with it.
 */
#include "params/ParamControl.h"

#include "platform/Errors.h"
#include "platform/Numbers.h"
#include "platform/WindowMessages.h"
#include "platform/Windows1252.h"

#include <unordered_map>

namespace vx {

namespace {

// The live controls by id; GUI thread only.
std::unordered_map<TControlId, CParamControl*>& LiveControls()
{
    static std::unordered_map<TControlId, CParamControl*> controls;
    return controls;
}

} // namespace

std::string FormatSaveLine(const std::string& caption, long long value)
{
    std::string line = caption;
    // A 10-character caption gets 15 blanks, an empty one 24, and one of 25 or more none; a long
    // caption is not cut.
    const std::size_t blanks = caption.size() >= 25 ? 0 : std::min<std::size_t>(24, 25 - caption.size());
    line.append(blanks, ' ');
    line += " = ";
    line += FormatInt(value);
    return line;
}

CParamControl::CParamControl(QWidget* parent, TParamHost& host, const InitParamRow& row, int x, int y)
    : FHost(host), FId(NewControlId())
{
    FControlCode = row[colControlCode].Int;
    FVisibility = RowVisibility(row);
    FCaption = std::string(row[colCaption].Text);
    FCaptionId = row[colCaptionId].Int;
    // The two row layouts keep the register and hint id in different cells, and FGroupCaptionId
    // stays 0 in the first.
    if (IsRegisterLayout(FControlCode)) {
        FRegister = row[colRegister].Int;
        FHintId = row[colHintId].Int;
    } else {
        FGroupCaptionId = row[colGroupCaptionId].Int;
        FRegister = row[colBitRegister].Int;
        FHintId = row[colBitHintId].Int;
    }
    FWindow = host.Window();
    FParent = parent;
    FX = x;
    FY = y;
    LiveControls()[FId] = this;
}

CParamControl::~CParamControl()
{
    LiveControls().erase(FId);
    // A widget already deleted by its Qt parent reads as null through its QPointer, and deleting
    // null does nothing.
    for (auto& widget : FOwnedControls)
        delete widget.data();
    FOwnedControls.clear();
}

CParamControl* CParamControl::FindById(TControlId id)
{
    const auto& controls = LiveControls();
    const auto it = controls.find(id);
    return it == controls.end() ? nullptr : it->second;
}

std::vector<QWidget*> CParamControl::OwnedWidgets() const
{
    std::vector<QWidget*> widgets;
    for (const auto& widget : FOwnedControls)
        if (widget)
            widgets.push_back(widget.data());
    return widgets;
}

std::string CParamControl::GetSaveLine() const
{
    if (!FSavable)
        return {};
    return FormatSaveLine(FCaption, FValue);
}

void CParamControl::LoadFromText(std::string_view text)
{
    const std::optional<long long> value = ParseInt(text);
    // The text is parsed in 64 bits so that 2147483648, one above INT32_MAX, is refused here
    // instead of wrapping to a negative value in the cast.
    if (!value || *value < INT32_MIN || *value > INT32_MAX)
        throw Exception("'" + std::string(text) + "' is not a valid integer value");
    FValue = static_cast<std::int32_t>(*value);
    FModified = true;
}

bool CParamControl::TakeModified()
{
    Post(WM_VX_MODIFIED, 0, 1);
    const bool modified = FModified;
    FModified = false;
    return modified;
}

void CParamControl::Post(std::uint32_t code, std::intptr_t wParam, std::intptr_t lParam,
                         std::unique_ptr<TPayload> payload) const
{
    FHost.PostFromControl(FWindow, code, wParam, lParam, std::move(payload));
}

void CParamControl::PostWrite(std::intptr_t extra)
{
    FWritePending = true;
    Post(WM_VX_WRITEREG, FRegister, extra);
}

void CParamControl::PostBind() const
{
    PostBind(FRegister);
}

void CParamControl::PostBind(int reg) const
{
    Post(WM_VX_BINDCONTROL, reg, static_cast<std::intptr_t>(FId));
}

void CParamControl::PostPoll(int reg, int width, int replaces) const
{
    // Packs two numbers into one parameter: a register below 65536 fills the low 16 bits and the
    // width sits above them, so register 5 with width 4 goes out as 5 + 262144 = 262149.
    Post(WM_VX_POLLREG, static_cast<std::intptr_t>(reg) + (static_cast<std::intptr_t>(width) << 16), replaces);
}

void CParamControl::AttachControl(QWidget* widget)
{
    if (!widget)
        return;
    if (widget->parentWidget() != FParent.data())
        widget->setParent(FParent.data());
    FOwnedControls.emplace_back(widget);
}

void CParamControl::ApplyHint(QWidget* widget, int offset) const
{
    const int id = FHintId + offset;
    if (id == 0 || !widget)
        return;
    const std::string text = FHost.GetStringTableText(id);
    if (!text.empty())
        widget->setToolTip(Gui(text));
}

QString CParamControl::RowCaption() const
{
    return Gui(DecodeWindows1252(FCaption));
}

QString CParamControl::LangTextOr(int id, const QString& fallback) const
{
    if (id == 0)
        return fallback;
    const std::string text = FHost.GetLangText(id);
    return text.empty() ? fallback : Gui(text);
}

QString CParamControl::CaptionText() const
{
    return LangTextOr(FCaptionId, RowCaption());
}

} // namespace vx
