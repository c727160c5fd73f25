/*
 * Checks the catalogue that also answers for program variables. Numbers below 256 go to the
 * register tables, and numbers from 256 on go to the linked variable table, with 256 taken off to
 * get the address. The link runs both ways and is set up by hand: the catalogue needs the table
 * for its lookups, and the table receives the catalogue. Without a table, the lookups behave like
 * those of the plain catalogue.
 */
#include "plov/PlovVOXParmListZek.h"
#include "plov/PlovVarTable.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The editor's pair: each knows the other.
struct SLinkedCatalogue {
    // Each member is handed the address of the other, so the two have to live together for the
    // whole test.
    explicit SLinkedCatalogue(int family)
    {
        Catalogue.SetMotorType(family);
        Catalogue.SetVarTable(&Variables);
        Variables.SetCatalogue(&Catalogue);
    }
    vx::CPlovVOXParmListZek Catalogue;
    vx::TPlovVarTable Variables;
};

TEST(PlovVOXParmListZek, NumbersFrom256OnAreTheVariables)
{
    SLinkedCatalogue linked(0);
    const vx::CPlovVOXParmListZek& catalogue = linked.Catalogue;
    ASSERT_EQ(linked.Variables.AddAt("Speed", 3, 0, 100), "");

    // Only the low eight bits count: 258 - 256 = 2.
    EXPECT_EQ(catalogue.IndexToAddress(258), 2);
    EXPECT_FALSE(catalogue.IsVariable(255));
    EXPECT_TRUE(catalogue.IsVariable(256));
    EXPECT_EQ(catalogue.GetSizeClass(3), 3);
    EXPECT_EQ(catalogue.GetSizeClass(256 + 10), 1);   // Timer 1
    // Speed was added at address 100 with type 3, and that type is its size class.
    EXPECT_EQ(catalogue.GetSizeClass(256 + 100), 3);
    EXPECT_EQ(catalogue.GetName(3, true), "P_SOLL");
    EXPECT_EQ(catalogue.GetName(256 + 10, true), "TIMER_1");
    EXPECT_EQ(catalogue.GetName(256 + 10, false), "Timer 1");
    // No variable at 44: the first entry answers.
    EXPECT_EQ(catalogue.GetName(300, false), "Inputs");
    EXPECT_EQ(catalogue.GetSizeClass(300), 0);
    EXPECT_EQ(catalogue.ToRegisterNumber(10, true), 266);
    EXPECT_EQ(catalogue.ToRegisterNumber(10, false), 10);
    EXPECT_EQ(catalogue.GetRegisterNumber(100, true), 356);
    EXPECT_EQ(catalogue.GetRegisterNumber(100, false), 100);

    // The catalogue's rows first; a name no row has is looked up among the variables.
    EXPECT_EQ(catalogue.FindByName(" p_soll "), 3);
    EXPECT_EQ(catalogue.FindByName("speed"), 356);
    EXPECT_EQ(catalogue.FindByName("tick counter"), 256 + 18);
    EXPECT_EQ(catalogue.FindByName("Flux capacitor"), 0);

    vx::TStringList list;
    catalogue.FillList(true, true, true, list);
    const auto firmware = std::find(list.begin(), list.end(), "1 - PROG_VERSION");
    const auto inputs = std::find(list.begin(), list.end(), "256 - INPUTS");
    // A user variable has a firmware name as well, its own name in capitals.
    const auto speed = std::find(list.begin(), list.end(), "356 - SPEED");
    ASSERT_NE(firmware, list.end());
    ASSERT_NE(inputs, list.end());
    ASSERT_NE(speed, list.end());
    // The order is registers, then the module's variables, then user variables. Comparing the
    // iterators means something only because the checks above proved that all three were found.
    EXPECT_LT(firmware, inputs);
    EXPECT_LT(inputs, speed);
}

TEST(PlovVOXParmListZek, WithoutAVariableTableTheCatalogueAnswersAlone)
{
    vx::CPlovVOXParmListZek catalogue;
    catalogue.SetMotorType(0);
    EXPECT_EQ(catalogue.GetName(300, true), "REG_300");
    EXPECT_FALSE(catalogue.IsVariable(300));
    EXPECT_EQ(catalogue.FindByName("Inputs"), 0);
    vx::TStringList list;
    catalogue.FillList(true, false, false, list);
    // With no table linked, FillList adds nothing to the register rows.
    EXPECT_EQ(list.size(), catalogue.GetRegisterList(true).size());
}

} // namespace
