// The big servos' status panels on their own tables, offscreen, with the recording queue in
// place of the protocol thread: what the panel polls and reads, what it shows, where its lamps
// stand and what their clicks write, the error list and the status bits.
#include "FamilyPagesKit.h"
#include "LampPictures.h"
#include "link/ProgramModuleReply.h"

#include "params/ExpandCollapseState.h"
#include "params/LampImageList.h"
#include "params/ParamBitLamps3.h"
#include "params/ParamControlBitList.h"
#include "params/ParamControlBitStrView.h"
#include "params/ParamControlBitView.h"
#include "params/ParamControlEdit.h"
#include "params/ParamControlInfo.h"
#include "params/TickerMemo.h"
#include "platform/Numbers.h"
#include "platform/WindowMessages.h"
#include "tables/ProgramStrings.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace vx;
using namespace vxtest;

namespace {

// The test parameter is the motor family number, handed to the base fixture, so each test body
// runs once on every family listed at the instantiation. The helpers address status controls by
// their row in the status list; ControlOf turns that row into the window's control index, so a
// test names rows and not positions on the page.
class StatusPanel : public TFamilyPages, public testing::WithParamInterface<int> {
protected:
    StatusPanel() : TFamilyPages(GetParam())
    {
        Window->pcParams->resize(800, 600);
        Window->resize(1000, 800);  // between 770 and 900: the error group keeps its state
    }

    // Sets the connection and module fields before UpdateMotorIdentity runs, then reports the
    // startup mode. Several tests call it repeatedly on one window to move from module to module,
    // so a test must not assume a freshly built window after it.
    void Identify(int module, int startMode = 2)
    {
        Window->FOnline = true;
        Window->FModuleType = module;
        Window->UpdateMotorIdentity();
        ReportStartupMode(startMode);
    }

    CParamControl* StatusControl(int row) const { return Window->Control(ControlOf(Lists->Status(), row)); }
    // The cast gives null when the row holds another kind of control. A test that is not certain
    // of its row asserts on the pointer before using it.
    CParamBitLamps3* Lamps(int row) const { return dynamic_cast<CParamBitLamps3*>(StatusControl(row)); }
    CParamControlBitStrView* ErrorList() const { return dynamic_cast<CParamControlBitStrView*>(StatusControl(36)); }
    CParamControlBitList* StatusBits() const { return dynamic_cast<CParamControlBitList*>(StatusControl(38)); }
    // "Process input" is also a heading of the Advanced page: the rows are found with their register.
    const CParamControlEdit* ValueRow(int reg, const char* caption) const
    {
        return dynamic_cast<const CParamControlEdit*>(Window->FindControlByRegisterAndCaption(reg, caption));
    }
    // A missing row yields a text such as "no Edit Temperature" instead of a null dereference, so
    // a comparison fails with the caption in its message and the remaining cases still run.
    std::string ValueText(int reg, const char* caption) const
    {
        const auto* edit = ValueRow(reg, caption);
        return edit ? edit->ValueLabel()->text().toStdString() : "no Edit " + std::string(caption);
    }
    // The writes of the motor's and the module's registers, in order.
    std::vector<TQueueCall> TakeWrites()
    {
        // Takes the whole recording, so polls, reads and program module commands are dropped along
        // with the call. A test that needs those has to take the queue itself, as the eZek test
        // does.
        std::vector<TQueueCall> writes;
        for (const TQueueCall& call : Queue.Take())
            if (call.Op == "write" || call.Op == "module")
                writes.push_back(call);
        return writes;
    }

    // Press and release go straight to the widget at the same point, the press with the left
    // button held and the release with none. Drain then lets work posted by the click finish
    // before the caller looks at the queue.
    static void ClickAt(QWidget* widget, QPoint at)
    {
        const QPointF local(at);
        const QPointF global(widget->mapToGlobal(at));
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &release);
        Drain();
    }
    void ClickLamp(int row, int bit) { ClickAt(Lamps(row)->Image(), LampRect(*Lamps(row), bit).center()); }
};

std::string StatusFamilyName(const testing::TestParamInfo<int>& info)
{
    return "Family" + std::to_string(info.param);
}

// The fields after the value are the width, the replace field and a last field of 255. Writes are
// 4 wide even to register 113, which the panel polls 2 wide.
TQueueCall StatusWrite(int reg, int value) { return {"write", reg, value, 4, 0, 255}; }

} // namespace

// The poll list is the status list's: its read-only rows below 256, each as wide as its field.
TEST_P(StatusPanel, ThePollListAfterASwitchHoldsTheStatusRegisters)
{
    std::map<int, int> polled;
    for (const TQueueCall& call : Queue.Of("poll")) {
        EXPECT_EQ(call.Replace, 0) << call;
        // Rows can share a register, as the lamp rows on 106 do, so one register may be polled
        // more than once. The map starts a new register at 0 and keeps the widest request.
        polled[call.Reg] = std::max(polled[call.Reg], call.Width);
    }
    // Three registers of width 2 and the twenty below of width 4 make the 23 entries. Registers
    // 256 and 257 must not appear: they are filled from the program module's status block.
    std::map<int, int> expected = {{2, 2}, {106, 2}, {113, 2}};
    for (const int reg : {10, 11, 16, 18, 20, 21, 24, 25, 27, 29, 35, 163, 169, 170, 198, 218, 220, 223, 225, 226})
        expected[reg] = 4;
    EXPECT_EQ(polled, expected);
    EXPECT_EQ(polled.size(), 23u);
}

TEST_P(StatusPanel, TheInitialReadsTakeEveryBoundRegisterOnceAtItsWidth)
{
    // Drops what the construction of the window recorded, so that the calls examined below come
    // from QueueInitialReads alone.
    Queue.Take();
    Window->QueueInitialReads();
    const auto calls = Queue.Take();
    const auto image = std::find_if(calls.begin(), calls.end(), [](const TQueueCall& c) { return c.Op == "image"; });
    const auto end = std::find_if(calls.begin(), calls.end(), [](const TQueueCall& c) { return c.Op == "endimage"; });
    ASSERT_NE(image, calls.end());
    ASSERT_NE(end, calls.end());
    // After the image: 17, 19 and the family's own register, then the sweep.
    ASSERT_GT(end - image, 4);
    // Four calls are skipped: the image call itself and the three reads behind it. The length
    // check above guarantees that image + 4 still lies before end.
    const std::vector<TQueueCall> sweep(image + 4, end);
    std::map<int, int> widths;
    for (const TQueueCall& call : sweep) {
        ASSERT_EQ(call.Op, "read") << call;
        EXPECT_EQ(widths.count(call.Reg), 0u) << "twice: " << call;
        EXPECT_LT(call.Reg, 256) << call;
        widths[call.Reg] = call.Width;
    }
    EXPECT_EQ(widths.size(), 155u);
    // Comparing the complete sets catches both a narrow register that became 4 wide and a wide one
    // that became 2. Family 14 alone adds 89 to 92; the total of 155 registers is the same for all
    // the families.
    std::set<int> narrow = {2, 23, 36, 37, 42, 106, 113, 156, 211, 222, 236};
    if (GetParam() == 14)
        narrow.insert({89, 90, 91, 92});
    std::set<int> readNarrow;
    for (const auto& [reg, width] : widths) {
        EXPECT_TRUE(width == 2 || width == 4) << reg;
        if (width == 2)
            readNarrow.insert(reg);
    }
    EXPECT_EQ(readNarrow, narrow);
    // The Info rows of the Filter parameters page are read with the others, 4 bytes each.
    for (const int reg : {1, 35, 172, 186, 187, 188, 189, 198, 199, 204, 205, 206}) {
        const auto& bound = Window->RegisterControls(reg);
        EXPECT_TRUE(std::any_of(bound.begin(), bound.end(), [](const CParamControl* c) {
            return dynamic_cast<const CParamControlInfo*>(c) != nullptr;
        })) << reg;
        // A register that the sweep left out would come back from the map as 0 and fail here as
        // well.
        EXPECT_EQ(widths[reg], 4) << reg;
    }
    // The registers beyond the image come once more from the motor.
    std::vector<TQueueCall> again;
    for (auto it = end + 1; it != calls.end(); ++it)
        if (it->Op == "read")
            again.push_back(*it);
    const std::vector<TQueueCall> expectedAgain = {{"read", 225, 0, 4, -1, 255}, {"read", 226, 0, 4, -1, 255},
                                                   {"read", 227, 0, 4, -1, 255}, {"read", 228, 0, 4, -1, 255},
                                                   {"read", 236, 0, 2, -1, 255}};
    EXPECT_EQ(again, expectedAgain);
}

TEST_P(StatusPanel, TheModeAndValueRowsShowTheirReadings)
{
    auto* mode = dynamic_cast<CParamControlBitView*>(Window->FindControlByCaption("Actual mode"));
    ASSERT_NE(mode, nullptr);
    // 0x02FF2828 is palette-relative blue.
    EXPECT_EQ(mode->ValueLabel()->palette().color(QPalette::WindowText), QColor(0x28, 0x28, 0xFF));
    // The spaces around each name are part of the shown text. Values 0, 7 and 31 all read as
    // Passive, so the view has to cope with numbers that are not consecutive modes.
    for (const auto& [value, text] : std::map<int, std::string>{
             {0, "  Passive  "}, {7, "  Passive  "}, {24, "  Gear(Follow)  "}, {26, "  Quick index search  "}, {31, "  Passive  "}}) {
        Report(2, value);
        EXPECT_EQ(mode->ValueLabel()->text().toStdString(), text) << value;
    }

    // No averaging: each reading shows as it comes, where an average would lag behind.
    const CParamControlEdit* velocity = ValueRow(11, "Actual velocity");
    ASSERT_NE(velocity, nullptr);
    const double scale = velocity->GetScale();
    // The check below depends on this bound. With a scale above 0.3, a raw step of 4 moves the
    // shown value by more than 1, so successive readings always round to different numbers; with a
    // much smaller scale a lagging average could round to the same text unnoticed.
    ASSERT_GT(scale, 0.3);
    for (const int raw : {10000, 10004, 10008, 10012}) {
        Report(11, raw);
        EXPECT_EQ(ValueText(11, "Actual velocity"), std::to_string(RoundHalfAway(raw * scale))) << raw;
    }

    struct TValueCase {
        const char* Caption;
        int Reg;
        int Raw;
        const char* Shown;
    };
    const bool vox402 = GetParam() == 46;
    // Both signs of the bus voltage show the same positive text, and family 46 differs from the
    // others in scale and in its decimal place. The process values start at 4.00 for a raw 0 and
    // reach 20.00 at 52428. An analogue input reaches 10.00 at 2047, so 1000 gives 1000 * 10 /
    // 2047 = 4.885, shown as 4.89.
    const TValueCase cases[] = {
        {"Bus voltage", 198, vox402 ? 4740 : 366, vox402 ? "409.0" : "325"},
        {"Bus voltage", 198, vox402 ? -4740 : -366, vox402 ? "409.0" : "325"},
        {"Process input", 220, 0, "4.00"},
        {"Process input", 220, 52428, "20.00"},
        {"Process output", 223, 0, "4.00"},
        {"Process output", 223, 52428, "20.00"},
        {"Analogue input AIN1", 170, 1000, "4.89"},
        {"Analogue input AIN2", 218, 2047, "10.00"},
        {"Actual position", 10, -123456, "-123456"},
        {"Temperature", 29, 1000, "122"},
    };
    for (const TValueCase& c : cases) {
        Report(c.Reg, c.Raw);
        EXPECT_EQ(ValueText(c.Reg, c.Caption), c.Shown) << c.Caption << " " << c.Raw;
    }
}

TEST_P(StatusPanel, TheEncoderRowsAreNeverShownYetPolled)
{
    const auto* position = Window->FindControlByRegisterAndCaption(226, "P_ABSENC");
    const auto* offset = Window->FindControlByRegisterAndCaption(225, "P_OFFS");
    ASSERT_TRUE(position && offset);
    // The rows must stay hidden even when the queue reports an absolute encoder. That registers
    // 225 and 226 are polled all the same is checked by the poll list test.
    Queue.AbsEncoderFitted = true;
    for (const int module : {0, 50, 51, 52}) {
        Identify(module, 0);
        EXPECT_FALSE(Shown(IndexOf(position))) << module;
        EXPECT_FALSE(Shown(IndexOf(offset))) << module;
    }
}

// The lamp columns stand side by side after "I/O management"; the row break then starts the
// next line at x 15.
TEST_P(StatusPanel, TheShownLampColumnsStandSideBySide)
{
    struct TLampsCase {
        int Module;
        std::vector<int> Rows;
    };
    for (const TLampsCase& c : {TLampsCase{0, {20}}, TLampsCase{50, {21, 24, 25}}, TLampsCase{51, {20, 22, 23}},
                                TLampsCase{3, {20, 26, 27}}, TLampsCase{57, {20, 22, 23}}}) {
        SCOPED_TRACE("module " + std::to_string(c.Module));
        Identify(c.Module);
        std::vector<int> shown;
        // All ten candidate rows are collected, not just the expected ones, so a column that
        // appears in addition fails the test as surely as one that is missing.
        for (int row = 20; row <= 29; ++row)
            if (Shown(ControlOf(Lists->Status(), row)))
                shown.push_back(row);
        ASSERT_EQ(shown, c.Rows);
        const QWidget* first = Lamps(c.Rows.front())->Image();
        EXPECT_EQ(first->x(), 5 + 10) << "the panel's column, 10 pixels in";
        for (std::size_t i = 1; i < c.Rows.size(); ++i) {
            const QWidget* left = Lamps(c.Rows[i - 1])->Image();
            const QWidget* right = Lamps(c.Rows[i])->Image();
            EXPECT_EQ(right->x(), left->x() + left->width() + 20) << "row " << c.Rows[i];
            EXPECT_EQ(right->y(), first->y()) << "row " << c.Rows[i];
        }
        if (c.Module == 51) {
            // The lamps' line (the pictures stand 10 below it), the break's gap, 119, the gap.
            const auto* process = dynamic_cast<CParamControlEdit*>(Window->FindControlByRegisterAndCaption(220, "Process input"));
            ASSERT_NE(process, nullptr);
            // For example, lamp pictures at y 100 put the caption at 100 - 10 + 5 + 119 + 5 = 219.
            EXPECT_EQ(process->CaptionLabel()->pos(), QPoint(15, first->y() - 10 + 5 + 119 + 5));
        }
    }
}

// The highest bit is the top lamp; inputs show images 0 and 1, outputs 2 and 3; "---" is blank.
TEST_P(StatusPanel, TheLampsDrawTheirBitsFromTheTop)
{
    ASSERT_NE(LampImageList, nullptr);
    // The expected pictures are taken by index from 0 to 3, so the list has to hold exactly these
    // four before any lamp is compared.
    ASSERT_EQ(LampImageList->Count(), 4);
    struct TPictureCase {
        int Row;
        int Reg;
        int Value;
        int Shift;
        int LitImage;
        std::set<int> BlankBits;
    };
    // Shift picks the part of the register that belongs to the row. Rows 20 and 21 take the high
    // byte of register 106: 0x8100 >> 8 leaves 0x81, with bits 0 and 7 set. Row 24 reads the low
    // end, where 0x21 sets bits 0 and 5.
    const TPictureCase cases[] = {
        {20, 106, 0x8100, 8, 0, {2, 3}}, {21, 106, 0x8100, 8, 0, {3}}, {24, 106, 0x21, 0, 0, {}},
        {26, 106, 0x10, 0, 0, {}},       {25, 113, 0x01, 0, 2, {}},    {27, 113, 0x02, 0, 2, {}},
    };
    for (const TPictureCase& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.Row));
        Report(c.Reg, c.Value);
        const CParamBitLamps3* lamps = Lamps(c.Row);
        ASSERT_NE(lamps, nullptr);
        ASSERT_EQ(lamps->Geometry().ImageHeight, LampImageList->Height());
        for (int bit = 0; bit < lamps->Geometry().BitWidth; ++bit) {
            const bool lit = ((c.Value >> c.Shift) >> bit) & 1;
            // The dark picture follows the lit one in the list, so an input shows 0 when lit and 1
            // when dark, an output 2 and 3. A blank bit gets the empty picture whatever its value
            // is.
            const QImage expected = c.BlankBits.count(bit) ? BlankLamp() : LampListImage(lit ? c.LitImage : c.LitImage + 1);
            EXPECT_EQ(DrawnLamp(*lamps, bit), expected) << "bit " << bit;
        }
    }
}

struct TOutputCase {
    const char* Name;
    int Module;
    int Row;
    std::vector<TQueueCall> Writes;
};

void PrintTo(const TOutputCase& c, std::ostream* out) { *out << c.Name; }

// A click on O1 of each output row with register 113 at 0x01 (module lamps at 0).
const TOutputCase OutputCases[] = {
    {"fast I/O module, row 25", 50, 25, {StatusWrite(113, 1), StatusWrite(113, 0)}},
    {"fast I/O module, fieldbus row 27", 50, 27, {StatusWrite(113, 1), StatusWrite(113, 0)}},
    {"module 57, program module row 23", 57, 23, {StatusWrite(113, 1), StatusWrite(113, 1)}},
    {"Ethernet module 52, row 29", 52, 29, {{"module", 0x70000, 1, 4, 0, 0}}},
    {"Ethernet module 56, row 29", 56, 29, {{"module", 0x70000, 1, 4, 0, 0}}},
    {"Ethernet module, row 25", 53, 25, {{"module", 0x70000, 0, 4, 0, 0}}},
    {"no module, row 25", 0, 25, {}},
    {"fieldbus module 3, row 27", 3, 27, {}},
    {"process module 51, row 23", 51, 23, {}},
    {"program module 4, row 23", 4, 23, {}},
};

// Adds nothing to the fixture; the separate type gives the output cases their own suite, which is
// why it needs its own instantiation further down.
class StatusOutputs : public StatusPanel {};

TEST_P(StatusOutputs, AClickOnAnOutputLampWritesWhereTheModuleTakesIt)
{
    // The rows of a family share the cases: each is run on the three tables.
    for (const TOutputCase& c : OutputCases) {
        SCOPED_TRACE(c.Name);
        Identify(c.Module);
        // Every case starts again from 0x01, whatever the case before it did. The queue only
        // records here, so the clicks themselves never change the register the window knows.
        Report(113, 0x01);
        Queue.Take();
        ClickLamp(c.Row, 0);
        // With module 50 the click writes register 113 as it stands and then with the clicked bit
        // turned over, 1 then 0. On row 23 with module 57 the second write is still 1, because the
        // clicked lamp belongs to the module. The Ethernet modules get a single module write
        // instead, and an empty list means the click writes nothing.
        EXPECT_EQ(TakeWrites(), c.Writes);
    }
}

TEST_P(StatusPanel, OutputTwoOfTheFastIoModuleIsSetThenClearedAsRegister113Comes)
{
    Identify(50);
    Report(113, 0x01);
    Queue.Take();
    ClickLamp(25, 1);
    // The first write repeats the reported value and the second carries the change: 0x01 with bit
    // 1 turned over is 0x03. From 0x03 the same click goes back to 0x01, so bit 0 must survive
    // both.
    EXPECT_EQ(TakeWrites(), (std::vector<TQueueCall>{StatusWrite(113, 0x01), StatusWrite(113, 0x03)}));
    // The lamp waits for the register.
    EXPECT_EQ(Lamps(25)->GetFieldValue(), 0x01u);
    // Still the dark output picture: the click alone does not change the drawing, which follows
    // only once 0x03 is reported.
    EXPECT_EQ(DrawnLamp(*Lamps(25), 1), LampListImage(3));
    Report(113, 0x03);
    EXPECT_EQ(DrawnLamp(*Lamps(25), 1), LampListImage(2));
    // Set: the click asks for it to be cleared.
    ClickLamp(25, 1);
    EXPECT_EQ(TakeWrites(), (std::vector<TQueueCall>{StatusWrite(113, 0x03), StatusWrite(113, 0x01)}));
}

// The output click also tells the program module, whose command goes out only on the older
// command set: without eZek, or with the program module 4 fitted.
TEST_P(StatusPanel, AnOutputClickReachesTheProgramModuleOnlyWithoutEZek)
{
    for (const bool ezek : {false, true}) {
        SCOPED_TRACE(ezek ? "eZek" : "older commands");
        // The command set is chosen before Identify, so the identity update and the click both run
        // under it.
        Display.EZek = ezek;
        Identify(50);
        Report(113, 0x01);
        Queue.Take();
        ClickLamp(25, 1);
        std::vector<TQueueCall> program;
        for (const TQueueCall& call : Queue.Take())
            if (call.Op == "zekcommand" || call.Op == "ezekcommand")
                program.push_back(call);
        // The command carries 0x02, the clicked output alone, and not the 0x03 that goes to
        // register 113 from the same click.
        const std::vector<TQueueCall> expected = ezek ? std::vector<TQueueCall>{}
                                                      : std::vector<TQueueCall>{{"zekcommand", vx::psOutputs, 0x02, 0}};
        EXPECT_EQ(program, expected);
    }
}

// The program module's status block feeds the pseudo registers of rows 22 and 23.
TEST_P(StatusPanel, TheProgramModulesStatusWordFeedsRegisters256And257)
{
    Identify(57);
    vx::ProgramModuleReply block;
    // Byte 6 reaches row 22 unchanged. Row 23 takes the upper half of byte 7, so 0xA0 >> 4 shows
    // as 0x0A.
    block.Bytes[6] = 0x5C;
    block.Bytes[7] = 0xA0;
    auto payload = std::make_unique<vx::TPayloadOf<vx::ProgramModuleReply>>(block);
    // The payload moves into the message, so the block must be filled in completely before this
    // point; changing it afterwards has no effect on what the window receives.
    vx::TMessage message{vx::WM_VX_PROGMODULEINFO, 1, 0, std::move(payload), 0};
    Window->Dispatch(message);
    Drain();
    ASSERT_NE(Lamps(22), nullptr);
    ASSERT_NE(Lamps(23), nullptr);
    EXPECT_EQ(Lamps(22)->GetFieldValue(), 0x5Cu);
    EXPECT_EQ(Lamps(23)->GetFieldValue(), 0x0Au);
}

// Every pixel of a drawn output lamp switches that lamp's output, and nothing else does.
TEST_P(StatusPanel, EveryPixelOfAnOutputLampHitsItsOwnBit)
{
    Identify(50);
    // Register 113 stays at 0 for the whole test because nothing answers the writes. Each click
    // therefore sets its bit again instead of clearing it, and the expected value is simply 1 <<
    // bit.
    Report(113, 0);
    Queue.Take();
    CParamBitLamps3* lamps = Lamps(25);
    for (int bit = 0; bit < 6; ++bit) {
        const QRect lamp = LampRect(*lamps, bit);
        // Walks down the lamp's centre column; QRect's bottom is the last row inside the
        // rectangle, hence the <=. An error of one pixel in the hit test shows at the edge between
        // two lamps, where the neighbour's bit would be written.
        for (int y = lamp.top(); y <= lamp.bottom(); ++y) {
            ClickAt(lamps->Image(), QPoint(lamp.center().x(), y));
            const auto writes = TakeWrites();
            ASSERT_FALSE(writes.empty()) << "bit " << bit << ", y " << y;
            // The last write is the one that counts, as the first only repeats the register's
            // present value.
            EXPECT_EQ(writes.back(), StatusWrite(113, 1 << bit)) << "bit " << bit << ", y " << y;
        }
    }
}

TEST_P(StatusPanel, ClicksOnInputLampsAndBesideTheLampsDoNothing)
{
    Identify(50);
    Report(113, 0x01);
    // Sets the low six bits of register 106 and leaves its high byte at 0, so row 24 is clicked
    // with its lamps lit and row 21 with its bits clear. Neither state may lead to a write.
    Report(106, 0x3F);
    Queue.Take();
    for (const int row : {21, 24})
        for (int bit = 0; bit < Lamps(row)->Geometry().BitWidth; ++bit)
            ClickLamp(row, bit);
    // On the name, and below the last lamp.
    const CParamBitLamps3* outputs = Lamps(25);
    ClickAt(outputs->Image(), LampRect(*outputs, 1).center() + QPoint(outputs->Geometry().ImageWidth + 10, 0));
    ClickAt(outputs->Image(), QPoint(2, outputs->Image()->height() - 1));
    EXPECT_TRUE(TakeWrites().empty());
}

TEST_P(StatusPanel, TheErrorListListsTheTextsOfTheSetErrorBits)
{
    Window->SetTextSources({}, [](int id) { return std::string(ProgramString(id)); });
    // The family is left and entered again so that the panel is built anew with the text source
    // just set. The order matters: a source set after the switch would come too late for the rows.
    Window->SwitchMotorFamily(-1);
    Switch(GetParam());
    Identify(0);
    struct TErrorCase {
        std::uint32_t Value;
        std::vector<std::string> Lines;
        std::vector<int> HelpIds;  // 0: no pop-up text
        bool Ticker;
    };
    // Where a bit has a pop-up text, its id is 8200 plus the bit number: bit 20 gives 8220, bit 27
    // gives 8227. Bits 21 to 23 have a line but no pop-up, and bits 28 and 29 have no line. The
    // ticker runs with four lines and stands still with three. 0x00004470 holds only motor status
    // bits, which must not appear as errors.
    const TErrorCase cases[] = {
        {0x00100001, {"Overload", "PWM Locked"}, {8200, 8220}, false},
        {0, {}, {}, false},
        {1u << 28, {}, {}, false},
        {0x3u << 28, {}, {}, false},
        {0x00E00000, {"MODBUS Com. Error", "Current loop error", "Slave Error"}, {0, 0, 0}, false},
        {0x08E00000, {"MODBUS Com. Error", "Current loop error", "Slave Error", "Safe torque off STO"}, {0, 0, 0, 8227}, true},
        {0x08600000, {"MODBUS Com. Error", "Current loop error", "Safe torque off STO"}, {0, 0, 8227}, false},
        {0x0000000F, {"Overload", "Follow Error", "Function Error", "Regenerative overload"}, {8200, 8201, 8202, 8203}, true},
        {0x0000000E, {"Follow Error", "Function Error", "Regenerative overload"}, {8201, 8202, 8203}, false},
        {0x00004470, {}, {}, false},
    };
    for (const TErrorCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.Value);
        Report(35, static_cast<std::int32_t>(c.Value));
        Drain();
        const CParamControlBitStrView* list = ErrorList();
        std::vector<std::string> lines;
        for (const std::string& line : list->List().Lines())
            lines.push_back(line);
        // Both sides are sorted because the order of the lines is not under test here; only the
        // set of texts is.
        std::sort(lines.begin(), lines.end());
        std::vector<std::string> expected = c.Lines;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(lines, expected);
        if (!c.HelpIds.empty()) {
            ASSERT_EQ(list->List().HelpTexts().size(), c.HelpIds.size());
            for (std::size_t i = 0; i < c.HelpIds.size(); ++i) {
                const auto& line = list->List().Lines()[i];
                // The position of the line in the case's own list selects its help id, so the
                // pop-up texts are checked against the right line whatever order the control uses.
                const auto at = std::find(c.Lines.begin(), c.Lines.end(), line) - c.Lines.begin();
                const int id = c.HelpIds[static_cast<std::size_t>(at)];
                EXPECT_EQ(list->List().HelpTexts()[i], id ? std::string(ProgramString(id)) : std::string()) << line;
            }
        }
        EXPECT_EQ(list->Ticker()->isActive(), c.Ticker);
    }
}

TEST_P(StatusPanel, ANewErrorOpensTheFoldedListAndTheLastOneGoingLaysOutAgain)
{
    Identify(0);
    const int list = ControlOf(Lists->Status(), 36);
    // 700 lies below the range from 770 to 900 in which the error group keeps its state, so here
    // the layout decides on the folding itself. In ExpandCollapseState 1 means folded and 0 open.
    Window->resize(1000, 700);
    Window->LayoutControls(-1);
    ASSERT_EQ(ExpandCollapseState[88], 1) << "a low window folds the empty list";
    ASSERT_FALSE(Shown(list));
    Report(35, 1 << 8);
    Drain();
    EXPECT_EQ(ExpandCollapseState[88], 0);
    EXPECT_TRUE(Shown(list));
    // The list empties: the layout that follows folds it again on the low window.
    Report(35, 0);
    Drain();
    EXPECT_EQ(ExpandCollapseState[88], 1);
    EXPECT_FALSE(Shown(list));
}

TEST_P(StatusPanel, TheErrorTextsComeFromTheLanguageLibraryWhereItHasThem)
{
    // The library source knows only one text. Of the two bits set below, bit 0 takes its line from
    // there and bit 1 falls back to the built-in one; this test also fixes the order, lowest bit
    // first.
    Window->SetTextSources([](int id) { return id == 40058 ? std::string("Surcharge") : std::string(); }, {});
    Window->SwitchMotorFamily(-1);
    Switch(GetParam());
    Report(35, 0x3);
    EXPECT_EQ(ErrorList()->List().Lines(), (std::vector<std::string>{"Surcharge", "Follow Error"}));
}

TEST_P(StatusPanel, TheStatusBitsFollowTheirBitsOfRegister35)
{
    Window->SetTextSources({}, [](int id) { return std::string(ProgramString(id)); });
    Window->SwitchMotorFamily(-1);
    Switch(GetParam());
    const std::vector<std::pair<int, std::string>> bits = {
        {4, "Motor in position"},      {5, "Motor accelerating"},
        {6, "Motor decelerating"},     {10, "Intermediate power DC voltage low"},
        {14, "Supervision of position limits disabled"}, {19, "Mains AC voltage"},
        {20, "Driver stage disabled"}};
    const CParamControlBitList* status = StatusBits();
    ASSERT_NE(status, nullptr);
    ASSERT_EQ(status->Labels().size(), bits.size());
    for (std::size_t i = 0; i < bits.size(); ++i) {
        const QLabel* label = status->Labels()[i];
        EXPECT_EQ(label->text().toStdString(), bits[i].second);
        // The tooltip ids count the labels, not the bits: the first label, for bit 4, has 8060 and
        // the seventh, for bit 20, has 8066. Inserting a label would shift the ids of those below
        // it.
        EXPECT_EQ(label->toolTip().toStdString(), std::string(ProgramString(8060 + static_cast<int>(i))));
        if (i > 0)
            EXPECT_GT(label->y(), status->Labels()[i - 1]->y()) << "in this order from the top";
    }
    // 0x001844F0 sets all seven listed bits and also bit 7, which has no label. The labels stay in
    // place and are only enabled or greyed, so 0 must disable every one and 0xFFFFFFFF enable
    // every one.
    for (const std::uint32_t value : {0x00100001u, 0x00000010u, 0x001844F0u, 0u, 0xFFFFFFFFu}) {
        Report(35, static_cast<std::int32_t>(value));
        for (std::size_t i = 0; i < bits.size(); ++i)
            EXPECT_EQ(status->Labels()[i]->isEnabled(), ((value >> bits[i].first) & 1u) != 0)
                << std::hex << value << " " << bits[i].second;
    }
}

// Each number becomes the constructor's family argument and part of the test's name, for example
// Family14.
INSTANTIATE_TEST_SUITE_P(Tables, StatusPanel, testing::Values(14, 46, 6, 22, 38), StatusFamilyName);
INSTANTIATE_TEST_SUITE_P(Tables, StatusOutputs, testing::Values(14, 46, 6, 22, 38), StatusFamilyName);

// With an Ethernet module the save waits, on a clock the test steps, while the status rows say
// the motor moves, either way round, and gives up after 20 s.
TEST_P(StatusPanel, SaveInMotorWithAnEthernetModuleWaitsForTheMotorToStand)
{
    // Captions can repeat on other pages. This fixes that a search by caption alone finds the
    // status rows, the ones that the reports below change.
    ASSERT_EQ(Window->FindControlByCaption("Actual velocity"), StatusControl(3));
    ASSERT_EQ(Window->FindControlByCaption("Actual mode"), StatusControl(2));
    Window->FModuleType = 52;
    struct TSaveCase {
        int Velocity;
        int Mode;
        int StopsAfterMs;  // the motor stands after that long; 0: never
        bool Saved;
    };
    // A raw velocity of 10 counts as standing in both directions and 500 as moving, while modes 1
    // and 24 count as moving even at velocity 0. The last case starts out moving and stops after
    // 15 s, within the limit, so it must still save.
    const TSaveCase cases[] = {
        {-500, 0, 0, false}, {500, 0, 0, false}, {0, 1, 0, false}, {0, 24, 0, false},
        {10, 0, 0, true},    {-10, 0, 0, true},  {-500, 0, 15000, true},
    };
    std::uint32_t now = 70000;
    std::uint32_t start = 0;
    const TSaveCase* current = nullptr;
    // Each question for the time moves the clock on by 250 ms, so no real time passes and 20 s
    // take 80 questions. The same function plays the motor: once the case's time is over it
    // reports velocity and mode 0 from inside the wait. Without a current case it only counts.
    Window->SetTickSource([&] {
        now += 250;
        if (current && current->StopsAfterMs && now - start >= static_cast<std::uint32_t>(current->StopsAfterMs)) {
            Report(11, 0);
            Report(2, 0);
        }
        return now;
    });
    for (const TSaveCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "velocity " << c.Velocity << ", mode " << c.Mode << ", stops after "
                                        << c.StopsAfterMs);
        Report(11, c.Velocity);
        Report(2, c.Mode);
        Queue.Take();
        Boxes.Shown.clear();
        start = now;
        current = &c;
        Window->Saveinmotor1Click();
        // The click returns only after the save was queued or given up, so from here on the clock
        // must no longer report for this case.
        current = nullptr;
        EXPECT_EQ(Queue.Of("ethsave").size(), c.Saved ? 1u : 0u);
        if (c.Saved) {
            EXPECT_TRUE(Boxes.Shown.empty());
            if (c.StopsAfterMs)
                EXPECT_GE(now - start, static_cast<std::uint32_t>(c.StopsAfterMs));
        } else {
            ASSERT_EQ(Boxes.Shown.size(), 1u);
            EXPECT_EQ(Boxes.Shown[0].Text, Window->MsgText(2023));
            EXPECT_GT(now - start, 20000u);
            // The clock moves in steps of 250 ms, so the end of the wait cannot be met to the
            // millisecond. The first step past the limit is 20250, and the bound leaves room for a
            // few more.
            EXPECT_LT(now - start, 21000u);
        }
    }
}

// The test positions are entry boxes that no poll feeds: they show what registers 49 and 51
// hold whenever a read or a write through any of their controls brings a value.
TEST_P(StatusPanel, TheTestPositionsFollowTheirRegistersThroughTheOtherControls)
{
    for (const TQueueCall& call : Queue.Of("poll"))
        EXPECT_TRUE(call.Reg != 49 && call.Reg != 51) << call;
    // From here the queue sends written values back to the window as if the motor had answered.
    // Without that echo the positions would go on showing the last reported value after a write.
    Queue.EchoTo = Window->Window();
    for (const auto& [row, reg, caption] : {std::tuple{1, 49, "Position 1 (P1)"}, std::tuple{2, 51, "Position 2 (P2)"}}) {
        SCOPED_TRACE(caption);
        auto* test = dynamic_cast<CParamControlEdit*>(Window->Control(ControlOf(Lists->Test(), row)));
        ASSERT_NE(test, nullptr);
        ASSERT_EQ(test->Register(), reg);
        ASSERT_NE(test->Entry(), nullptr);
        EXPECT_EQ(test->Parent(), Window->paTestControls);
        Report(reg, 67000000);
        EXPECT_EQ(test->ValueLabel()->text().toStdString(), "67000000");

        // Written through the Registers page's row of the same caption, which comes first.
        auto* page = dynamic_cast<CParamControlEdit*>(Window->FindControlByRegisterAndCaption(reg, caption));
        ASSERT_NE(page, nullptr);
        // The two must be different controls on the same register; otherwise the test would not
        // show that a write through one updates the other.
        ASSERT_NE(page, test);
        ASSERT_NE(page->Entry(), nullptr);
        Queue.Take();
        page->Entry()->setText("-1234");
        PressKey(page->Entry(), Qt::Key_Return);
        Drain();
        EXPECT_EQ(Queue.Of("write"), (std::vector<TQueueCall>{StatusWrite(reg, -1234)}));
        // The test box was not touched: it shows -1234 because the echoed value goes to the
        // register's other controls too.
        EXPECT_EQ(test->ValueLabel()->text().toStdString(), "-1234");

        // Its own entry writes all 32 bits, to the limit and not beyond.
        for (const auto& [typed, written] : {std::pair{"-67000000", std::optional<int>(-67000000)},
                                             std::pair{"67000001", std::optional<int>()}}) {
            // 67000000 is the limit in size for both signs. A value one above it is refused, not
            // cut down to the limit, so no write at all may appear.
            Queue.Take();
            test->Entry()->setText(typed);
            PressKey(test->Entry(), Qt::Key_Return);
            Drain();
            const auto writes = Queue.Of("write");
            if (written)
                EXPECT_EQ(writes, (std::vector<TQueueCall>{StatusWrite(reg, *written)})) << typed;
            else
                EXPECT_TRUE(writes.empty()) << typed;
        }
    }
    Queue.EchoTo = NoWindow;
}
