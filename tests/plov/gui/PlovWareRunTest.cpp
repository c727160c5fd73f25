/*
 * Feeds the editor status reports of the module and checks what it shows and which requests it
 * sends. RunReport packs a state, a checksum and a code address into reply bytes, ShowModuleStatus
 * takes them in, and the tests then read labels, buttons, pointer and scroll position. The
 * fixture's event sink gathers the requests, which the button tests compare in order. A program is
 * compiled before a report is meant to match it, because the match is made against the checksum of
 * the generated code.
 */
#include "CellWriter.h"
#include "EditorFixture.h"

#include "link/ProgramModuleReply.h"
#include "plov/PlovWareTexts.h"

#include <QTimer>

#include <tuple>
#include <vector>

namespace vxtest {
namespace {

using TRunEvent = std::tuple<int, int, int>;

// Both words go in with the low byte first: checksum 600 is 0x0258, so byte 4 becomes 0x58 and
// byte 5 becomes 0x02. Byte 3 keeps the value that the reply starts with.
vx::ProgramModuleReply RunReport(int state, std::uint16_t checksum = 0, std::uint16_t address = 0)
{
    vx::ProgramModuleReply reply;
    reply.Bytes[0] = static_cast<std::uint8_t>(state);
    reply.Bytes[1] = static_cast<std::uint8_t>(address & 0xFF);
    reply.Bytes[2] = static_cast<std::uint8_t>(address >> 8);
    reply.Bytes[4] = static_cast<std::uint8_t>(checksum & 0xFF);
    reply.Bytes[5] = static_cast<std::uint8_t>(checksum >> 8);
    return reply;
}

class EditorRun : public EditorTest {
protected:
    EditorRun()
    {
        Editor->SetMotorType(0);
        // The sink appends to the fixture's Events, so a test with several steps clears the list
        // between them.
        Editor->SetEventSink([this](vx::TPlovEvent event, int a, int b) { Events.emplace_back(event, a, b); });
        std::vector<std::uint8_t> record(102, 0);
        // The size is stored low byte first: 0x00 and 0xFA make 0xFA00.
        record[2] = 0x00;
        record[3] = 0xFA;  // 64000 bytes
        record[5] = 0x11;
        Editor->SetModuleInfo(record);
    }

    // The empty relative + absolute program compiled: 19 bytes, checksum 600.
    void Compile()
    {
        // The assertion below returns from this helper only; the calling test carries on after it.
        Editor->State().GenerateCode();
        ASSERT_NE(Editor->State().Code(), nullptr);
    }

    // The first code address of a program element.
    int AddressOf(int element) const
    {
        const vx::TPlovCode* code = Editor->State().Code();
        // The counter is an int because a 16-bit one would wrap from 0xFFFF to 0 and never end the
        // loop. Searching upward makes the first hit the lowest address of the element.
        for (int address = 0; address < 0x10000; ++address) {
            // ElementOfAddress counts the elements from 1 and the program from 0, so element 30 is
            // found as 31.
            if (code->ElementOfAddress(static_cast<std::uint16_t>(address)) == element + 1)
                return address;
        }
        // This failure does not stop the test, which goes on with address 0.
        ADD_FAILURE() << "no address for element " << element;
        return 0;
    }

    bool Enabled(QPushButton* button) const { return button->isEnabled(); }
    // Gives one digit for each button, so "00110" means that just Stop and Pause are enabled.
    std::string Buttons() const
    {
        std::string shown;
        for (QPushButton* button : {Editor->TransferButton(), Editor->StartButton(), Editor->StopButton(),
                                    Editor->PauseButton(), Editor->SingleStepButton()})
            shown += button->isEnabled() ? '1' : '0';
        return shown;
    }

    std::vector<TRunEvent> Events;
};

TEST_F(EditorRun, ReportsLeaveTheirLabelsButtonsAndPointer)
{
    struct Report {
        int State;
        std::uint16_t Checksum;
    };
    struct Case {
        const char* Name;
        bool Compiled;
        std::vector<Report> Reports;
        bool Transferred;
        const char* Status;
        // Transfer, Start, Stop, Pause, Single Step enabled.
        const char* Buttons;
        const char* Pause;
    };
    // The compiled program has checksum 600. After state 12 it counts as transferred even with a
    // reported 5, and state 7 keeps it so, but a state 0 with the same 5 ends it. Reports with 600
    // count as transferred in the running, paused and unknown states, while the 9 in the single
    // step case does not.
    const Case cases[] = {
        {"download ended", true, {{12, 5}}, true, "Status: Checksum error uploading program!", "01000", "&Pause"},
        {"stopped after the download", true, {{12, 5}, {7, 5}}, true, "Status: Stopped", "01000", "&Pause"},
        {"stopped again", true, {{12, 5}, {7, 5}, {7, 5}}, true, "Status: Stopped", "01000", "&Pause"},
        {"passive after it", true, {{12, 5}, {7, 5}, {0, 5}}, false, "Status: Passive", "11000", "&Pause"},
        {"flash checksum error without a program", false, {{11, 0}}, false, "Status: Passive", "11000", "&Pause"},
        {"flash checksum error with a program", true, {{11, 0}}, false, "Status: Flash Checksum Error", "11000",
         "&Pause"},
        {"state 13 has a built-in text", false, {{13, 0}}, false, "Status: State 13", "11000", "&Pause"},
        {"unknown state", true, {{19, 600}}, true, "Status: Unknown", "01000", "&Pause"},
        {"running", true, {{1, 600}}, true, "Status: Running", "00110", "&Pause"},
        {"paused", true, {{3, 600}}, true, "Status: Paused", "00111", "&Resume"},
        {"paused, not transferred", true, {{2, 9}}, false, "Status: Single Step", "10110", "&Resume"},
        {"no connection", true, {{1, 600}, {112, 0}}, false, "Status: Unknown", "00000", "&Pause"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // One editor serves all the cases, and cases without code follow compiled ones, so the
        // earlier program has to go first.
        Editor->ResetProgram();
        Program().SetProgramMode(vx::pmRelativeAbsolute);
        Layout(800, HeightForRows(5));
        if (c.Compiled)
            Compile();
        for (const Report& report : c.Reports)
            Editor->ShowModuleStatus(RunReport(report.State, report.Checksum));
        EXPECT_EQ(Editor->ProgramTransferred(), c.Transferred);
        EXPECT_EQ(Editor->DebugInfoLabel()->text().toStdString(), c.Status);
        EXPECT_EQ(Buttons(), c.Buttons);
        EXPECT_EQ(Editor->PauseButton()->text().toStdString(), c.Pause);
        // State 112 is the lost connection: the program no longer counts as transferred, yet the
        // label that says so stays hidden.
        const bool linkDown = c.Reports.back().State == 112;
        EXPECT_EQ(Editor->TransferedLabel()->isVisibleTo(Editor.get()), !c.Transferred && !linkDown);
        if (c.Reports.back().State == 19)
            EXPECT_FALSE(Editor->DebugPointer()->isVisibleTo(Editor.get()));
        // Every other state than the passive and the running ones holds the pointer.
        const int last = c.Reports.back().State;
        // State 112 is exempt as well, and so is state 11 without code, which the editor shows as
        // Passive.
        EXPECT_EQ(Editor->HoldPointer(), last != 0 && last != 1 && last != 2 && last != 3 && last != 112 &&
                                             !(last == 11 && !c.Compiled));
    }
}

TEST_F(EditorRun, ChecksumLabelShowsTheModulesChecksumAndTheProgramSize)
{
    Layout(800, HeightForRows(5));
    Compile();
    // The report carries checksum 0, but after a download the label shows the 600 of the compiled
    // program.
    Editor->ShowModuleStatus(RunReport(12));
    EXPECT_EQ(Editor->CHSLabel()->text(), "Module Checksum: 600");
    EXPECT_EQ(Editor->CHSLabel()->toolTip(), "Max program size: 64000 byte\nUsed prg. memory: 19 byte");
    EXPECT_EQ(Editor->TransferedLabel()->toolTip(), Editor->CHSLabel()->toolTip());
    // In state 0 the label shows the reported value. 0xFFFF must come out as 65535, not as a
    // negative number.
    Editor->ShowModuleStatus(RunReport(0, 0xFFFF));
    EXPECT_EQ(Editor->CHSLabel()->text(), "Module Checksum: 65535");
    const QLabel* chs = Editor->CHSLabel();
    EXPECT_EQ(Editor->TransferedLabel()->pos(), QPoint(chs->x() + chs->width() + 7, chs->y()));
    EXPECT_TRUE(Editor->TransferedLabel()->isVisibleTo(Editor.get()));
    // The whole text on one line: a wrapped label is cut at its height.
    EXPECT_GE(chs->width(), chs->fontMetrics().horizontalAdvance(chs->text()));
    EXPECT_FALSE(chs->wordWrap());
}

TEST_F(EditorRun, PauseSendsContinueUntilARunningOrStoppedReport)
{
    Layout(800, HeightForRows(5));
    Compile();
    // State 3 enables the Pause button and turns it into Resume. Without an enabled button the
    // clicks below would do nothing.
    Editor->ShowModuleStatus(RunReport(3, 600));
    Editor->PauseButton()->click();
    // A second paused report changes nothing, so the next click sends peContinue again. Only the
    // running report at the third step makes the button send pePause.
    Editor->ShowModuleStatus(RunReport(3, 600));
    Editor->PauseButton()->click();
    Editor->ShowModuleStatus(RunReport(1, 600));
    Editor->PauseButton()->click();
    Editor->ShowModuleStatus(RunReport(3, 600));
    Editor->ShowModuleStatus(RunReport(0, 600));
    EXPECT_FALSE(Editor->Paused());
    EXPECT_EQ(Events, (std::vector<TRunEvent>{{vx::peContinue, 0, 0}, {vx::peContinue, 0, 0}, {vx::pePause, 0, 0}}));
    Events.clear();
    // The handler is called directly because the passive report has disabled the Stop button, and
    // a click on a disabled button has no effect.
    Editor->StopButtonClick();
    EXPECT_EQ(Events, (std::vector<TRunEvent>{{vx::peStop, 0, 0}, {vx::peStopped, 0, 0}}));
}

TEST_F(EditorRun, PointerFollowsTheExecutingRowWhenTheModuleHoldsTheProgram)
{
    // Forty elements in a view of twenty rows keep element 30 out of sight at first.
    for (std::uint16_t index = 0; index < 40; ++index)
        Program().SetElement(index, 8, SCellWriter().Value(100).Cells);
    Layout(800, HeightForRows(20));
    Compile();
    const int checksum = Editor->State().ExpectedChecksum();
    // One past the first address lies inside the element, so the editor has to find the row by
    // address range and not by an exact start.
    const auto address = static_cast<std::uint16_t>(AddressOf(30) + 1);
    ASSERT_EQ(Editor->TopIndex(), 0);

    // A checksum that is off by one is enough to make the program a different one.
    Editor->ShowModuleStatus(RunReport(1, static_cast<std::uint16_t>(checksum + 1), address));
    EXPECT_EQ(Editor->TopIndex(), 0) << "not transferred: the view stays";
    // The pointer is parked just above the view, its lower edge at 0.
    EXPECT_EQ(Editor->DebugPointer()->y(), -Editor->DebugPointer()->height());

    // The running timer stands for a scroll by the user. While it is active the view does not
    // follow, and since row 30 is out of sight the pointer is hidden.
    Editor->MouseScrollTimer()->start();
    Editor->ShowModuleStatus(RunReport(1, static_cast<std::uint16_t>(checksum), address));
    EXPECT_EQ(Editor->TopIndex(), 0) << "the user's scroll holds the view";
    EXPECT_FALSE(Editor->DebugPointer()->isVisibleTo(Editor.get()));

    Editor->MouseScrollTimer()->stop();
    Editor->ShowModuleStatus(RunReport(1, static_cast<std::uint16_t>(checksum), address));
    // The executing row becomes the top row, though only elements 30 to 39 are left to fill the
    // view.
    EXPECT_EQ(Editor->TopIndex(), 30);
    EXPECT_TRUE(Editor->DebugPointer()->isVisibleTo(Editor.get()));
    // The pointer is centred in a row of 28 pixels: 14 minus half its height of 16 gives y = 6.
    EXPECT_EQ(Editor->DebugPointer()->pos(), QPoint(40, 28 / 2 - 16 / 2));

    // A row inside the view is not scrolled to the top.
    Editor->ShowModuleStatus(RunReport(1, static_cast<std::uint16_t>(checksum),
                                       static_cast<std::uint16_t>(AddressOf(33))));
    EXPECT_EQ(Editor->TopIndex(), 30);
    // Element 33 is the fourth row when 30 is on top, so y is 3 * 28 + 6 = 90.
    EXPECT_EQ(Editor->DebugPointer()->y(), 3 * 28 + 28 / 2 - 16 / 2);
}

TEST_F(EditorRun, StartAsksToTransferAProgramTheModuleLacks)
{
    Layout(800, HeightForRows(5));
    // The scripted answer is No: the start request still goes out, but without a transfer before
    // it.
    Prompt = TScriptedPrompt({false});
    Editor->StartButtonClick();
    EXPECT_EQ(Events, (std::vector<TRunEvent>{{vx::peStart, 0, 0}}));
    ASSERT_EQ(Prompt.Texts.size(), 1u);
    EXPECT_EQ(Prompt.Texts[0], Editor->State().Text(vx::txStartUntransferred));

    Events.clear();
    Prompt = TScriptedPrompt({true});
    // The No above generated no code, so the code found after the next start comes from the Yes.
    EXPECT_EQ(Editor->State().Code(), nullptr);
    Editor->StartButtonClick();
    EXPECT_NE(Editor->State().Code(), nullptr) << "Yes generates the code";
    EXPECT_EQ(Events, (std::vector<TRunEvent>{{vx::peTransfer, 0, 0}, {vx::peStart, 0, 0}}));

    // Once the module holds it, Start starts without a question.
    Events.clear();
    // A passive report with the expected checksum is what tells the editor that the module holds
    // the program.
    Editor->ShowModuleStatus(RunReport(0, static_cast<std::uint16_t>(Editor->State().ExpectedChecksum())));
    Editor->StartButton()->click();
    EXPECT_EQ(Events, (std::vector<TRunEvent>{{vx::peStart, 0, 0}}));
}

TEST_F(EditorRun, SingleStepSendsTheCodeRangeOfTheExecutingElement)
{
    for (std::uint16_t index = 0; index < 3; ++index)
        Program().SetElement(index, 8, SCellWriter().Value(100).Cells);
    Layout(800, HeightForRows(5));
    Editor->SingleStepButtonClick();
    EXPECT_TRUE(Events.empty()) << "no code, nothing to step";

    Compile();
    // The step is asked for from inside element 1, yet the event must carry the element's whole
    // range, starting at its first address.
    const auto address = static_cast<std::uint16_t>(AddressOf(1) + 1);
    // State 3 enables the Single Step button, and the address in the report selects the element to
    // step.
    Editor->ShowModuleStatus(RunReport(3, static_cast<std::uint16_t>(Editor->State().ExpectedChecksum()), address));
    std::uint16_t first = 0;
    std::uint16_t last = 0;
    Editor->State().Code()->ElementAddressRange(address, first, last);
    EXPECT_EQ(first, AddressOf(1));
    EXPECT_LT(first, last);
    Editor->SingleStepButton()->click();
    EXPECT_EQ(Events, (std::vector<TRunEvent>{{vx::peSingleStep, first, last}}));
}

} // namespace
} // namespace vxtest
