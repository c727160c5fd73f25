// The program editor in the window: docked at the start step, switched with the family, and its
// flags asked by the close question, "Go online again" and the link.
#include "SessionKit.h"
#include "WaitUntil.h"

#include "plov/gui/PlovWare.h"
#include "plov/gui/PlovWareSelectCommand.h"

#include <QGroupBox>
#include <QPushButton>

using namespace vxtest;

namespace {

class ProgrammingSessionTest : public TSessionFixture {
protected:
    ProgrammingSessionTest() { RealForms = true; }
    vx::TPlovWare& Editor() { return Programming->Editor(); }
};

TEST_F(ProgrammingSessionTest, StartUpDocksTheEditorAndTheFamilySwitchReachesIt)
{
    SilentOn(1);
    Start();
    ASSERT_NE(Window->gbPlov, nullptr);
    EXPECT_EQ(Window->gbPlov->title(), "VOX00-Zek Programming sheet");
    EXPECT_EQ(Window->gbPlov->parentWidget(), Window->tsPlov);
    EXPECT_EQ(Editor().parentWidget(), Window->gbPlov);
    EXPECT_FALSE(Editor().isHidden());
    EXPECT_EQ(Window->findChildren<vx::TPlovWare*>().size(), 1u);

    Window->SwitchMotorFamily(17);
    EXPECT_EQ(Editor().MotorFamily(), 17);
    EXPECT_EQ(Editor().ParmList(), &Editor().Program().Catalogue());
    EXPECT_TRUE(Editor().EndlessRelativeBtn()->isHidden());
    EXPECT_FALSE(Editor().RelAbsBtn()->isHidden());
    Window->SwitchMotorFamily(0);
    EXPECT_FALSE(Editor().EndlessRelativeBtn()->isHidden());
}

TEST_F(ProgrammingSessionTest, ClosingAsksOnlyForAModifiedProgram)
{
    SilentOn(1);
    Start();
    Editor().State().SetModified(true);
    Boxes.Answer = vx::brCancel;
    EXPECT_FALSE(Window->FormCloseQuery());
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, Window->MsgText(2091));
    EXPECT_EQ(Boxes.Shown[0].Caption, Window->MsgText(2092));
    Editor().State().SetModified(false);
    EXPECT_TRUE(Window->FormCloseQuery());
    EXPECT_EQ(Boxes.Shown.size(), 1u);
}

TEST_F(ProgrammingSessionTest, GoOnlineAgainAsksForAnEmptyButModifiedProgram)
{
    SilentOn(1);
    Start();
    ASSERT_TRUE(Editor().ProgramIsEmpty());
    Window->Button1Click();
    EXPECT_TRUE(Modal.MsgDialTexts.empty());
    Editor().State().SetModified(true);
    Window->Button1Click();
    EXPECT_EQ(Modal.MsgDialTexts.size(), 1u);
}

TEST_F(ProgrammingSessionTest, TheEditorKnowsWhenTheMotorIsIdentified)
{
    vxsim::TSimLine& line = MotorOn(1);
    line.Motor()->SetRegister(153, 3);  // Vox140
    Start();
    EXPECT_FALSE(Editor().MotorConnected());
    ASSERT_TRUE(WaitOnline());
    EXPECT_TRUE(WaitUntil([&] { return Editor().MotorConnected(); }, 20000));
}

} // namespace
