// The Ethernet module's lamp rows of the real status panels: the identity refresh shows them
// with an Ethernet module and hides them again for a motor without one.
#include "PagesFixture.h"

#include "tables/FamilyTables.h"

#include <map>
#include <string>
#include <utility>

namespace {

class EthernetLamps : public vxtest::TPagesFixture, public testing::WithParamInterface<int> {
protected:
    EthernetLamps()
    {
        Window->SetFamilyTables(vx::FamilyParamLists);
        Switch(GetParam());
        Window->FOnline = true;
    }

    bool Shown(const vx::CParamControl* control) const
    {
        for (QWidget* widget : control->OwnedWidgets())
            if (widget->isVisibleTo(control->Parent()))
                return true;
        return false;
    }

    void Identify(int module, int startMode)
    {
        Window->FModuleType = module;
        Window->UpdateMotorIdentity();
        Report(37, startMode);
        vxtest::Drain();
    }
};

} // namespace

TEST_P(EthernetLamps, ShownWithAnEthernetModuleAndHiddenAgainWithout)
{
    const vx::CParamControl* outputs = Window->FindControlByRegisterAndCaption(4103, "Outputs");
    const vx::CParamControl* inputs = Window->FindControlByRegisterAndCaption(4143, "Inputs");
    ASSERT_NE(outputs, nullptr);
    ASSERT_NE(inputs, nullptr);
    ASSERT_EQ(outputs->Parent(), Window->paView);
    for (const int mode : {0, 1, 2, 3, 4, 5, 6, 7, 8, 16, 17, 18, 19, 20, 21, 24, 30}) {
        SCOPED_TRACE("start mode " + std::to_string(mode));
        Identify(52, mode);
        EXPECT_TRUE(Shown(outputs));
        EXPECT_TRUE(Shown(inputs));
    }
    for (const auto& [module, shown] : {std::pair{0, false}, std::pair{56, true}, std::pair{50, false},
                                        std::pair{53, true}, std::pair{3, false}, std::pair{55, true}, std::pair{51, false}}) {
        SCOPED_TRACE("module " + std::to_string(module));
        Identify(module, 2);
        EXPECT_EQ(Shown(outputs), shown);
        EXPECT_EQ(Shown(inputs), shown);
        EXPECT_EQ(outputs->Visibility(), shown ? 0xFFFFFFu : 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Families, EthernetLamps, testing::Values(14, 46, 6, 22, 38, 0),
                         [](const testing::TestParamInfo<int>& info) { return "Family" + std::to_string(info.param); });

// The motor with the Ethernet module is lost and a motor of its family without one is chosen
// offline: its lamps go with it at once.
TEST_P(EthernetLamps, HiddenOfflineForAMotorChosenWithoutTheModule)
{
    const vx::CParamControl* outputs = Window->FindControlByRegisterAndCaption(4103, "Outputs");
    const vx::CParamControl* inputs = Window->FindControlByRegisterAndCaption(4143, "Inputs");
    ASSERT_TRUE(outputs && inputs);
    Identify(52, 2);
    ASSERT_TRUE(Shown(outputs));
    Window->FOnline = false;
    Window->UpdateMotorIdentity();
    const std::map<int, std::uint32_t> modelOf = {{14, 12}, {46, 16}, {6, 14}, {22, 18}, {38, 24}, {0, 3}};
    Selection.Ok = true;
    Selection.Result = modelOf.at(GetParam());
    Window->Selectfileconfiguration1Click();
    ASSERT_EQ(Window->FMotorFamily, GetParam());
    ASSERT_EQ(Window->FModuleType, 0);
    ASSERT_EQ(outputs, Window->FindControlByRegisterAndCaption(4103, "Outputs")) << "the same controls";
    // The window is the program's identity display: the selection's last refresh.
    Window->UpdateMotorIdentity();
    EXPECT_FALSE(Shown(outputs));
    EXPECT_FALSE(Shown(inputs));
}
