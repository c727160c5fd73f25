/*
 * Builds a main window on in-memory parameter tables and records what it asks of its queue and
 * message boxes. The fixture fills the tables, connects the window to the recording objects and
 * gives it a function that looks a family up when it is switched to. Tests then feed messages in
 * through Send and Report, which run the handlers at once, and call Drain for what those handlers
 * post. The results are read from the recorded calls and from the controls found by register and
 * caption.
 */
#include "MainWindowTestKit.h"

#include "params/EditModel.h"
#include "platform/WindowMessages.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <ostream>

using namespace vx;

namespace vxtest {

// GoogleTest finds this operator through the namespace of TQueueCall and uses it in failure
// messages. The address takes part in the comparison but is not printed.
std::ostream& operator<<(std::ostream& out, const TQueueCall& call)
{
    return out << call.Op << "(reg " << call.Reg << ", value " << call.Value << ", width " << call.Width
               << ", replace " << call.Replace << ")";
}

void TRecordingQueue::QueueReadRegister(int address, int reg, int replaceRegister, bool cyclic, int width)
{
    // The arguments come in another order than the fields: replaceRegister goes to Replace and
    // width to Width. A cyclic read is told from a single one by its operation name alone.
    Calls.push_back({cyclic ? "poll" : "read", reg, 0, width, replaceRegister, address});
}

void TRecordingQueue::QueueWriteRegister(int address, int reg, int value, int width)
{
    Calls.push_back({"write", reg, value, width, 0, address});
    // The echo is posted, not sent, so the window handles the report when messages are next
    // processed and not inside the code that queued the write.
    if (EchoTo != NoWindow)
        PostMessage(EchoTo, WM_VX_REGVALUE, reg, value);
}

void TRecordingQueue::QueueWriteModuleRegister(int address, std::uint32_t moduleId, int value, int width)
{
    // The module's id takes the place of the register number.
    Calls.push_back({"module", static_cast<int>(moduleId), value, width, 0, address});
}

std::vector<TQueueCall> TRecordingQueue::Of(const std::string& op) const
{
    // Copies the matching calls in their order and leaves the record as it is, unlike Take.
    std::vector<TQueueCall> calls;
    for (const auto& call : Calls)
        if (call.Op == op)
            calls.push_back(call);
    return calls;
}

std::vector<TQueueCall> TRecordingQueue::Take()
{
    std::vector<TQueueCall> calls;
    // The swap leaves the record empty, so the next Take returns just the calls made after this
    // one.
    calls.swap(Calls);
    return calls;
}

int TRecordingBoxes::Show(const std::string& text, const std::string& caption, TBoxIcon icon, TBoxButtons)
{
    // Recorded before the callback runs, so that code acting while the box is open already finds
    // it in Shown, and a box opened from there is listed after it.
    Shown.push_back({text, caption, icon});
    if (WhileOpen) {
        // The function is moved to a local first, so the callback may set WhileOpen anew or open
        // another box without replacing the function that is running.
        auto whileOpen = std::move(WhileOpen);
        whileOpen();
    }
    return Answer;
}

ParamListDirectory TTestTable::Directory() const
{
    // The directory holds counts and raw pointers into the three vectors. The table must outlive
    // it, and adding rows afterwards calls for a new directory.
    ParamListDirectory directory;
    directory.Lists[plPages] = {static_cast<int>(Pages.size()), Pages.data()};
    directory.Lists[plStatus] = {static_cast<int>(Status.size()), Status.data()};
    directory.Lists[plTest] = {static_cast<int>(Test.size()), Test.data()};
    return directory;
}

InitParamRow PageRow(const char* caption)
{
    // Type 9 begins a page; the rows after it go on that page's sheet.
    return MakeRow(9, 0xFFFF, caption, 0, 1, 0);
}

InitParamRow EditRow(const char* caption, int reg, int flags, double scale, std::uint32_t visibility)
{
    // The limits of plus and minus 1e9 are wide enough to stay out of the way of the values tests
    // enter.
    return MakeRow(1, visibility, caption, 0, reg, 0, "RPM", "Cts/Smp", flags, -1e9, 1e9, scale, 0);
}

InitParamRow CheckBoxRow(const char* caption, int reg, int shift, std::uint32_t visibility)
{
    // The shift picks the bit, so two rows on register 36 with the shifts 0 and 1 show its two
    // lowest bits.
    return MakeRow(7, visibility, caption, 0, 0, reg, 0, shift, 1);
}

InitParamRow HeadingRow(const char* caption, int group)
{
    // Headings and column breaks share type 3 and differ in the number before the group: 1 is a
    // heading, 2 a break.
    return MakeRow(3, 0xFFFF, caption, 0, 1, group, 0);
}

InitParamRow ColumnBreakRow()
{
    return MakeRow(3, 0xFFFF, "", 0, 2, 0, 0);
}

InitParamRow ErrorListRow(std::uint32_t visibility)
{
    // The row ends in pairs of a code and its text: 0 reads "No error" and 1 reads "Overload".
    return MakeRow(15, visibility, "Error List", 0, 0, 35, 0, 0, 16, 0, 2, 0, "No error", 1, "Overload");
}

void Drain()
{
    // A handled message can post another, such as the relayout after a collapse, so a single round
    // would not be enough. Three rounds cover short chains and still end if something keeps
    // posting.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

void PressKey(QWidget* widget, int key)
{
    // sendEvent delivers at once and straight to the widget, so no focus or shown window is
    // needed. It does not take ownership, which is why the events can live on the stack.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

namespace {

constexpr int Editable = 1 | efEditable;

TTestTable SmallServoTable()
{
    TTestTable t;
    // Some registers have several controls on purpose: 5 has an edit and a plain display, 36 two
    // check boxes and an edit. Limit A and Limit B belong to group 3 through their top byte.
    // Register 4103 lies outside the 0 to 255 that the sweep tests list.
    t.Pages = {PageRow("Main"),
               EditRow("Max velocity", 5, Editable, 0.476837158203125),
               EditRow("Velocity shown", 5, 1, 0.476837158203125),
               EditRow("Acceleration", 6, Editable, 1.0),
               CheckBoxRow("Bit 0", 36, 0),
               CheckBoxRow("Bit 1", 36, 1),
               EditRow("Control word", 36, Editable, 1.0),
               EditRow("Start mode", 37, Editable, 1.0),
               HeadingRow("Limits", 3),
               EditRow("Limit A", 20, Editable, 1.0, (3u << 24) | 0xFFFF),
               EditRow("Limit B", 21, Editable, 1.0, (3u << 24) | 0xFFFF),
               HeadingRow("Other", 4),
               EditRow("Other A", 22, Editable, 1.0, (4u << 24) | 0xFFFF),
               ColumnBreakRow(),
               EditRow("After break", 23, Editable, 1.0),
               EditRow("Scaled", 16, Editable, 1.0),
               EditRow("Module outputs", 4103, Editable, 1.0),
               PageRow("Second"),
               EditRow("Second page row", 24, Editable, 1.0)};
    t.Status = {PageRow("DummyPage"), EditRow("Actual velocity", 11, 1, 1.0)};
    t.Test = {PageRow("DummyPage"), EditRow("Test value", 41, Editable, 1.0)};
    return t;
}

TTestTable BigServoTable()
{
    constexpr int wide = 2 | efEditable | efLimitFactor;
    TTestTable t;
    // Registers 30 and 28 have a visible row and one with visibility 0, so look-ups need the
    // caption as well. Most rows are 32-bit; Narrow, Output word and the analogue input keep the
    // 16-bit flag 1.
    t.Pages = {PageRow("Servo"),
               EditRow("Max velocity", 5, wide, 1.0),
               EditRow("Acceleration", 6, wide, 1.0),
               EditRow("Zero search velocity", 40, wide, 1.0),
               EditRow("At velocity window", 33, 2 | efEditable, 1.0),
               EditRow("Position/Rot. table -Max.", 30, 2 | efEditable, 1.0),
               EditRow("Position/Rot. table -Min.", 28, 2 | efEditable, 1.0),
               EditRow("Rotary table pos. max", 30, 2, 1.0, 0),
               EditRow("Rotary table pos. min", 28, 2, 1.0, 0),
               EditRow("Rotary position", 25, 2, 1.0, 0),
               EditRow("Rotation counts", 27, 2, 1.0, 0),
               CheckBoxRow("Motor resolution", 39, 21),
               EditRow("Table mode", 39, 2 | efEditable, 1.0),
               EditRow("Analogue input AIN1", 170, 1, 1.0),
               EditRow("Encoder position", 226, 2, 1.0),
               EditRow("Register 224", 224, 2, 1.0),
               EditRow("Narrow", 50, 1 | efEditable, 1.0),
               EditRow("Output word", 113, 1 | efEditable, 1.0),
               EditRow("S-curve", 156, 2 | efEditable, 1.0),
               HeadingRow("Errors", 7),
               ErrorListRow((7u << 24) | 0xFFFF)};
    t.Status = {PageRow("DummyPage"), EditRow("Actual velocity", 11, 2, 1.0)};
    t.Test = {PageRow("DummyPage")};
    return t;
}

TTestTable StepperTable(bool family17)
{
    TTestTable t;
    // The rows are 16-bit, so a 4-byte read of them in the family 17 sweep comes from the family
    // and not from the controls.
    t.Pages = {PageRow("Stepper"),
               EditRow("Input 1", 139, 1 | efEditable, 1.0),
               EditRow("Input 2", 141, 1 | efEditable, 1.0),
               EditRow("Current", 7, 1 | efEditable, 1.0),
               EditRow("Start mode", 37, 1 | efEditable, 1.0),
               EditRow("Low word", 30, 1 | efEditable, 1.0)};
    if (family17)
        t.Pages.push_back(EditRow("Zero search crawl velocity", 242, 1 | efEditable, 1.0));
    t.Status = {PageRow("DummyPage")};
    t.Test = {PageRow("DummyPage")};
    return t;
}

} // namespace

TWindowFixture::TWindowFixture()
{
    Tables[0] = SmallServoTable();
    Tables[14] = BigServoTable();
    Tables[6] = BigServoTable();
    Tables[1] = StepperTable(false);
    Tables[17] = StepperTable(true);
    Window = std::make_unique<TfrmVeltrix>();
    // The height of 800 lies between the limits at which the error list folds and opens, and the
    // page width of 800 is enough for two columns.
    Window->resize(1000, 800);
    Window->pcParams->resize(800, 600);
    Window->SetComQueue(&Queue);
    TSessionPeers peers;
    peers.Scope = &Scope;
    peers.FilterSelector = &Filter;
    peers.ProgramEditor = &Editor;
    peers.Display = &Display;
    peers.Boxes = &Boxes;
    peers.SelectionDialog = &Selection;
    Window->SetPeers(peers);
    Window->SetFamilyTables([this](int family) -> const ParamListDirectory* {
        // The map is shared by the fixtures of the process, but an entry is rebuilt on each
        // request, so it points to the current fixture's rows and includes rows a test has added.
        // Map entries keep their address, so the pointer stays valid when other families are
        // added.
        static std::map<int, ParamListDirectory> directories;
        const auto it = Tables.find(family);
        if (it == Tables.end())
            return nullptr;
        directories[family] = it->second.Directory();
        return &directories[family];
    });
    Window->SetOtherMessageHandler([this](TMessage& message) {
        // Keeps the code and the two parameters; the other fields are reset, so no pointer of the
        // original message outlives its dispatch.
        OtherMessages.push_back(TMessage{message.Code, message.WParam, message.LParam, nullptr, 0});
    });
}

TWindowFixture::~TWindowFixture()
{
    // The window goes first, while the queue, peers and tables it points to still exist. The
    // messages left over are then delivered before the next test starts.
    Window.reset();
    Drain();
}

void TWindowFixture::Switch(int family)
{
    Window->SwitchMotorFamily(family);
    Drain();
}

void TWindowFixture::Report(int reg, std::int32_t value)
{
    Send(WM_VX_REGVALUE, reg, value);
}

void TWindowFixture::Send(std::uint32_t code, std::intptr_t wParam, std::intptr_t lParam)
{
    // Dispatch runs the handler before it returns, so its direct effects can be checked at once;
    // what the handler posts waits for Drain.
    TMessage message{code, wParam, lParam, nullptr, 0};
    Window->Dispatch(message);
}

CParamControl* TWindowFixture::Find(int reg, const char* caption) const
{
    return Window->FindControlByRegisterAndCaption(reg, caption);
}

} // namespace vxtest
