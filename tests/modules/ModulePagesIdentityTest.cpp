// The identity display's steps for the module pages: which tabs, menus and labels show online
// and offline, and the Ethernet modules' lamp controls.
#include "PagesFixture.h"

#include "params/ParamControl.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>

using namespace vxtest;

namespace {

// Sets the online state, the hidden pages option and the module type directly on the window and
// then calls UpdateMotorIdentity, so the display step is tested without any module message.
class ModulePagesIdentity : public TPagesFixture {
protected:
    // Returns the names in a fixed order, each followed by a blank, which is why the expected
    // texts end in one. GroupBox1 is no tab, so it is asked for its own hidden state and comes
    // last.
    std::string Shown() const
    {
        std::string names;
        for (QWidget* tab : {Pages->tsProfi, Pages->tsRidaDID, Pages->tsCanOpen, Pages->tsDeviceNet, Pages->tsFS,
                             Pages->tsEthernetModule})
            if (TabShown(tab))
                names += tab->objectName().toStdString() + " ";
        if (!Pages->GroupBox1->isHidden())
            names += "GroupBox1 ";
        return names;
    }
    // Gives a common start in which every module tab is up; GroupBox1 is left as it is.
    void ShowAllTabs()
    {
        for (QWidget* tab : {Pages->tsProfi, Pages->tsRidaDID, Pages->tsCanOpen, Pages->tsDeviceNet, Pages->tsFS,
                             Pages->tsEthernetModule})
            Window->pcParams->setTabVisible(Window->pcParams->indexOf(tab), true);
    }
};

// Going online and offline take different paths. Online, type 2 starts with six tabs and five are
// taken away; offline, the hidden pages option can bring up pages of other modules.
TEST_F(ModulePagesIdentity, TabsByPathModuleAndHiddenPages)
{
    struct TCase {
        bool Online, Hidden;
        int Type;
        const char* Shown;
    };
    // The option counts offline only: online with type 0 it shows nothing, offline with type 0 it
    // shows all six tabs.
    const TCase cases[] = {
        // Online only hides what does not belong to the module (all tabs shown before).
        {true, false, 2, "tsProfi "},
        {true, false, 1, "tsRidaDID "},
        {true, false, 3, "tsCanOpen "},
        {true, false, 5, "tsDeviceNet "},
        {true, false, 6, "tsFS "},
        {true, false, 52, "tsEthernetModule GroupBox1 "},
        {true, false, 56, "tsEthernetModule GroupBox1 "},
        {true, true, 0, ""},
        {true, false, 57, ""},
        // Offline: each page by its type, RidaDID hidden, the information group never.
        {false, false, 2, "tsProfi "},
        {false, false, 1, ""},
        {false, false, 3, "tsCanOpen "},
        {false, false, 5, "tsDeviceNet "},
        {false, false, 6, "tsFS "},
        {false, false, 54, "tsEthernetModule "},
        {false, false, 0, ""},
        // "View Hidden pages" offline shows every module page.
        {false, true, 0, "tsProfi tsRidaDID tsCanOpen tsDeviceNet tsFS tsEthernetModule "},
        {false, true, 3, "tsProfi tsRidaDID tsCanOpen tsDeviceNet tsFS tsEthernetModule "},
    };
    Switch(0);
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Type) + (c.Online ? " online" : " offline") + (c.Hidden ? " hidden" : ""));
        // Must come before the update, since the online path never shows a tab: one hidden by the
        // row before would be missing here.
        ShowAllTabs();
        Window->FOnline = c.Online;
        Window->FShowHiddenPages = c.Hidden;
        Window->FModuleType = c.Type;
        Window->UpdateMotorIdentity();
        EXPECT_EQ(Shown(), c.Shown);
    }
}

// Follows the programming menu and the serial number label through module type, family and hidden
// pages option, each step building on the state the last one left.
TEST_F(ModulePagesIdentity, OfflineMenuAndSerialLabel)
{
    QTabWidget* tabs = Window->pcParams;
    Window->FOnline = false;
    Switch(0);
    Window->FModuleType = 3;
    Window->UpdateMotorIdentity();
    EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(Window->tsPlov)));
    EXPECT_FALSE(Window->zudZek->menuAction()->isVisible());
    EXPECT_FALSE(Pages->Label54->isHidden());
    EXPECT_EQ(Pages->gbPlov->title().toStdString(), Window->MsgText(2065));
    // Only the type changes from 3 to 4, so the menu's return is due to the module and not to the
    // family.
    Window->FModuleType = 4;
    Window->UpdateMotorIdentity();
    EXPECT_TRUE(Window->zudZek->menuAction()->isVisible());

    Switch(17);
    Window->UpdateMotorIdentity();
    EXPECT_TRUE(Pages->Label54->isHidden());
    // Family 17 normally hides the serial number label; this option overrules that.
    Window->FShowHiddenPages = true;
    Window->UpdateMotorIdentity();
    EXPECT_FALSE(Pages->Label54->isHidden());
    EXPECT_TRUE(Window->zudZek->menuAction()->isVisible());
}

// The two lamp controls are found by register and caption, so the test adds matching rows to the
// family's table and looks at the visibility masks of the controls made from them.
TEST_F(ModulePagesIdentity, EthernetModulesShowTheModuleLamps)
{
    TTestTable table = Tables[14];
    table.Pages.push_back(EditRow("Outputs", 4103, 1, 1.0, 0));
    table.Pages.push_back(EditRow("Inputs", 4143, 1, 1.0, 0));
    // Put back before the first Switch(14), so that the rows are there when the controls are
    // looked up.
    Tables[14] = table;
    Window->FOnline = true;
    for (int type : {52, 53, 54, 55, 56, 0, 50}) {
        SCOPED_TRACE(type);
        Switch(14);
        // Looked up anew after each Switch and not kept across it.
        vx::CParamControl* outputs = Window->FindControlByRegisterAndCaption(4103, "Outputs");
        vx::CParamControl* inputs = Window->FindControlByRegisterAndCaption(4143, "Inputs");
        // Stops the test here if a control was not found, before the pointers are used.
        ASSERT_TRUE(outputs && inputs);
        // Both masks start at 0, so a full mask afterwards can only come from the update, and
        // types 0 and 50 must leave it at 0.
        outputs->SetVisibility(0);
        inputs->SetVisibility(0);
        Window->FModuleType = type;
        Window->UpdateMotorIdentity();
        // This split fits the types listed above; 57 is not among them, so nothing is said about
        // it.
        const std::uint32_t expected = type >= 52 ? 0xFFFFFFu : 0u;
        EXPECT_EQ(outputs->Visibility(), expected);
        EXPECT_EQ(inputs->Visibility(), expected);
    }
}

} // namespace
