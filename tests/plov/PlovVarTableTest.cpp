/*
 * Checks a table of variables that share a space of 256 bytes: its fixed system entries, the
 * adding, editing and removing of user variables, and the lookups that must follow these changes.
 * A change that can be refused returns an error text, empty on success, and the tests then look at
 * the list to see what it holds. Where names must also be checked against the registers of a motor
 * family, the table is linked to a catalogue; the other tests use a bare table. Types 0, 1 and 3
 * take one, two and four bytes from their address.
 */
#include "plov/PlovVOXParmListZek.h"
#include "plov/PlovVarTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using vx::TPlovVarTable;

// The tests compare these texts whole, so a change of wording in the table has to be repeated
// here.
const std::string NoRoom = "Unable to find room for new variable.";
const std::string Overlap = "Specified variable location and size would overlap other variables.";
const std::string Outside = "Specified variable location and size do not fit in the variable space (0 to 255).";
const std::string TooLong = "Variable name is too long (at most 255 characters).";

// The links run both ways, by address: the table can ask the catalogue about register names, and
// the catalogue can reach the table's variables. Both objects are members, so the pointers hold
// for as long as this object stays where it is.
struct SLinkedTable {
    explicit SLinkedTable(int family)
    {
        Catalogue.SetMotorType(family);
        Catalogue.SetVarTable(&Variables);
        Variables.SetCatalogue(&Catalogue);
    }
    vx::CPlovVOXParmListZek Catalogue;
    TPlovVarTable Variables;
};

TEST(PlovVarTable, StartsWithTheFifteenSystemVariables)
{
    // No catalogue is linked here, so the system variables come from the table's own constructor.
    const TPlovVarTable table;
    struct SSystem {
        const char* Name;
        int Type;
        // This is the plain location from 0 to 255. Lookups by name return 256 plus this value
        // instead, so Timer 1 at 10 is found as 266.
        int Address;
        int Access;
    };
    // The order counts as well as the values, since the loop compares by index. The spans leave 7
    // to 9 and 22 to 31 free, and Register 3 takes 40 to 43, which makes 44 the first byte after
    // the system variables.
    const SSystem expected[] = {
        {"Inputs", 0, 0, 1}, {"Status bits", 0, 1, 1}, {"Outputs", 0, 2, 3},
        {"Enabled debounce inputs", 0, 3, 3}, {"Input active level", 0, 4, 3}, {"Output active level", 0, 5, 3},
        {"Dedicated output enable", 0, 6, 3}, {"Timer 1", 1, 10, 3}, {"Timer 2", 1, 12, 3},
        {"Timer 3", 1, 14, 3}, {"Timer 4", 1, 16, 3}, {"Tick counter", 3, 18, 3},
        {"Register 1", 3, 32, 3}, {"Register 2", 3, 36, 3}, {"Register 3", 3, 40, 3},
    };
    // A wrong count has to stop the test here, because the loop uses the returned pointers without
    // a null check.
    ASSERT_EQ(table.Count(), 15);
    for (int i = 0; i < 15; ++i) {
        const vx::SVarElem* variable = table.GetVariable(i);
        EXPECT_EQ(variable->Name, expected[i].Name);
        EXPECT_EQ(variable->Type, expected[i].Type) << expected[i].Name;
        EXPECT_EQ(variable->Address, expected[i].Address) << expected[i].Name;
        EXPECT_EQ(variable->Access, expected[i].Access) << expected[i].Name;
        EXPECT_TRUE(variable->System) << expected[i].Name;
        EXPECT_FALSE(variable->AutoPlaced) << expected[i].Name;
        EXPECT_EQ(variable->Group, 0) << expected[i].Name;
    }
    // Indexes just outside the list, at either end, give null instead of a neighbouring entry.
    EXPECT_EQ(table.GetVariable(15), nullptr);
    EXPECT_EQ(table.GetVariable(-1), nullptr);
}

TEST(PlovVarTable, PlacesAndRefusesVariablesAsTheFamily0CatalogueSees)
{
    struct SCase {
        const char* What;
        // Returns the error text of the last change made, which is empty when that change
        // succeeded.
        std::function<std::string(TPlovVarTable&)> Act;
        std::string Error;
        const char* Name;  // the variable to look at afterwards, when it is added
        int Address;
    };
    // Automatic placing begins at 44 even though 7 to 9 are free, and takes the lowest gap that
    // fits. A 16-bit variable at 9 covers 9 and 10 and so meets Timer 1, while an 8-bit one fits.
    // A 32-bit variable may start at 252, covering 252 to 255, but not at 253. Names are compared
    // without regard to case, outer blanks, or blank against underscore, and register names such
    // as "p soll" count as used. "Outputs" at 40 breaks two rules and shows that the name is
    // checked first.
    const SCase cases[] = {
        {"first auto 8-bit", [](auto& t) { return t.AddAuto("Count", 0, 0); }, "", "Count", 44},
        {"first auto 32-bit", [](auto& t) { return t.AddAuto("Big", 3, 0); }, "", "Big", 44},
        {"second auto 32-bit", [](auto& t) { t.AddAuto("Big", 3, 0); return t.AddAuto("Bigger", 3, 0); }, "", "Bigger", 48},
        {"auto fills a gap", [](auto& t) { t.AddAt("High", 0, 0, 45); return t.AddAuto("Low", 0, 0); }, "", "Low", 44},
        {"at 40 on Register 3", [](auto& t) { return t.AddAt("Over", 0, 0, 40); }, Overlap, nullptr, 0},
        {"16-bit at 22", [](auto& t) { return t.AddAt("Free", 1, 0, 22); }, "", "Free", 22},
        {"16-bit at 9 meets Timer 1", [](auto& t) { return t.AddAt("Edge", 1, 0, 9); }, Overlap, nullptr, 0},
        {"8-bit at 9", [](auto& t) { return t.AddAt("Gap", 0, 0, 9); }, "", "Gap", 9},
        {"address by its low byte", [](auto& t) { return t.AddAt("Wrapped", 0, 0, 256 + 50); }, "", "Wrapped", 50},
        {"timer 1", [](auto& t) { return t.AddAuto("timer 1", 0, 0); }, "Variable name (timer 1) already used.", nullptr, 0},
        {"TIMER_1", [](auto& t) { return t.AddAuto("TIMER_1", 0, 0); }, "Variable name (TIMER_1) already used.", nullptr, 0},
        {"p soll", [](auto& t) { return t.AddAuto("p soll", 0, 0); }, "Variable name (p soll) already used.", nullptr, 0},
        {"long register name", [](auto& t) { return t.AddAt(" requested POSITION", 0, 0, 100); },
         "Variable name ( requested POSITION) already used.", nullptr, 0},
        {"name before place", [](auto& t) { return t.AddAt("Outputs", 0, 0, 40); }, "Variable name (Outputs) already used.", nullptr, 0},
        {"32-bit at 253 leaves the space", [](auto& t) { return t.AddAt("Past", 3, 0, 253); }, Outside, nullptr, 0},
        {"32-bit at 254 leaves the space", [](auto& t) { return t.AddAt("Past", 3, 0, 254); }, Outside, nullptr, 0},
        {"16-bit at 255 leaves the space", [](auto& t) { return t.AddAt("Past", 1, 0, 255); }, Outside, nullptr, 0},
        {"32-bit at 252", [](auto& t) { return t.AddAt("Last", 3, 0, 252); }, "", "Last", 252},
        {"8-bit at 255", [](auto& t) { return t.AddAt("End", 0, 0, 255); }, "", "End", 255},
        {"name of 255 characters", [](auto& t) { return t.AddAuto(std::string(255, 'n'), 0, 0); }, "", nullptr, 0},
        {"name of 256 characters", [](auto& t) { return t.AddAuto(std::string(256, 'n'), 0, 0); }, TooLong, nullptr, 0},
        {"edit to a name of 256 characters", [](auto& t) {
             // The variable has to exist first, so that the refused edit can be seen to leave it
             // at 44 under its old name.
             t.AddAuto("Short", 0, 0);
             return t.EditAuto("Short", std::string(256, 'n'), 0, 0);
         }, TooLong, "Short", 44},
    };
    for (const SCase& c : cases) {
        // Each case gets a fresh table, so an address such as 44 does not depend on the cases
        // before it.
        SLinkedTable linked(0);
        TPlovVarTable& table = linked.Variables;
        const int before = table.Count();
        EXPECT_EQ(c.Act(table), c.Error) << c.What;
        if (c.Name != nullptr) {
            const vx::SVarElem* variable = table.FindVariable(c.Name);
            ASSERT_NE(variable, nullptr) << c.What;
            EXPECT_EQ(variable->Address, c.Address) << c.What;
        } else if (!c.Error.empty()) {
            // A refusal must not leave a half-added entry behind. The 255-character name has
            // neither a name to look up nor an error, so for it just the empty error text is
            // checked.
            EXPECT_EQ(table.Count(), before) << c.What;
        }
    }
}

TEST(PlovVarTable, AutoPlacementReportsAFullSpace)
{
    TPlovVarTable table;
    int added = 0;
    std::string error;
    // The loop ends at the first refusal, so the count covers successful additions alone and the
    // names run from v0 upwards.
    while ((error = table.AddAuto("v" + std::to_string(added), 0, 0)).empty())
        ++added;
    EXPECT_EQ(error, NoRoom);
    // 44 to 254: the search never takes the last byte.
    EXPECT_EQ(added, 211);
    // v0 is at 44, so v210 is at 44 + 210 = 254.
    EXPECT_EQ(table.FindVariable("v210")->Address, 254);
    // A variable with a given address may still take byte 255, which shows that the limit belongs
    // to the automatic search and not to the space.
    EXPECT_EQ(table.AddAt("Last byte", 0, 0, 255), "");
}

// CheckOverlap takes a type and an address, and returns 2 when the span meets a listed variable
// and 0 when it is free.
TEST(PlovVarTable, OverlapIsComputedWithoutWrappingRound)
{
    TPlovVarTable table;
    ASSERT_EQ(table.AddAt("End", 0, 0, 255), "");
    // 254 to 257 meets 255; in 8-bit arithmetic the range would end at 1 and miss it.
    EXPECT_EQ(table.CheckOverlap(3, 254), 2);
    // The span 252 to 255 touches the variable at 255 with its last byte, while the 16-bit span
    // 253 to 254 below stops just short of it.
    EXPECT_EQ(table.CheckOverlap(3, 252), 2);
    EXPECT_EQ(table.CheckOverlap(1, 253), 0);
    EXPECT_EQ(table.CheckOverlap(0, 7), 0);
    // The span 6 to 9 meets the system variable at 6 with its first byte, although 7 to 9 are
    // free.
    EXPECT_EQ(table.CheckOverlap(3, 6), 2);
    // Register 3 starts at 40 and takes four bytes, so 43 is its last one.
    EXPECT_EQ(table.CheckOverlap(0, 43), 2);
}

// An edit takes the old entry out and puts the new one at the end of the list. When it is refused,
// the old entry goes back with its values unchanged but also at the end, so indexes held across an
// edit no longer fit.
TEST(PlovVarTable, AnEditEndsLastAndAFailedOneChangesNothing)
{
    SLinkedTable linked(0);
    TPlovVarTable& table = linked.Variables;
    // The three are placed one after the other: First at 44, Second at 45 to 46 and Third at 47.
    ASSERT_EQ(table.AddAuto("First", 0, 0), "");
    ASSERT_EQ(table.AddAuto("Second", 1, 0), "");
    ASSERT_EQ(table.AddAuto("Third", 0, 0), "");

    // Address 40 lies in Register 3, so the place is refused although the name is the variable's
    // own.
    EXPECT_EQ(table.EditAt("First", "First", 0, 0, 40), Overlap);
    const vx::SVarElem* last = table.GetVariable(table.Count() - 1);
    EXPECT_EQ(last->Name, "First");
    EXPECT_EQ(last->Address, 44);
    EXPECT_TRUE(last->AutoPlaced);
    EXPECT_EQ(table.Count(), 18);

    EXPECT_EQ(table.EditAt("Second", "Third", 1, 0, 100), "Variable name (Third) already used.");
    EXPECT_EQ(table.GetVariable(table.Count() - 1)->Name, "Second");

    // The variable's own old place and name are free to take again.
    EXPECT_EQ(table.EditAt("Second", "SECOND", 2, 5, 45), "");
    // The entry is fetched again because the edit replaced it; the earlier pointer must not be
    // used after a change of the list.
    last = table.GetVariable(table.Count() - 1);
    EXPECT_EQ(last->Name, "SECOND");
    EXPECT_EQ(last->Type, 2);
    EXPECT_EQ(last->Group, 5);
    EXPECT_EQ(last->Address, 45);
    // The address was given in the edit, so the mark of automatic placing that the old entry had
    // is gone.
    EXPECT_FALSE(last->AutoPlaced);
    // FindVariable compares exactly, so the old spelling no longer matches SECOND.
    EXPECT_EQ(table.FindVariable("Second"), nullptr);
    EXPECT_EQ(table.Count(), 18);
}

TEST(PlovVarTable, RemovesUserVariablesOnly)
{
    TPlovVarTable table;
    ASSERT_EQ(table.AddAuto("Gone", 0, 0), "");
    ASSERT_EQ(table.AddAuto("Stays", 0, 0), "");
    table.RemoveVariable("Gone");
    EXPECT_EQ(table.FindVariable("Gone"), nullptr);
    // Stays moves up from index 16 to 15 when the entry before it goes.
    EXPECT_EQ(table.IndexOfName("Stays"), 15);
    // Neither call removes anything or reports it: the first names a system variable, and the
    // second differs in case from Stays.
    table.RemoveVariable("Inputs");
    table.RemoveVariable("stays");
    EXPECT_EQ(table.Count(), 16);
    EXPECT_EQ(table.GetVariable(0)->Name, "Inputs");
    EXPECT_EQ(table.AddAuto("Again", 0, 0), "");
    // The byte freed by Gone is the lowest gap again, as Stays keeps 45.
    EXPECT_EQ(table.FindVariable("Again")->Address, 44);
}

TEST(PlovVarTable, LooksNamesUpExactlyOrNormalized)
{
    SLinkedTable linked(0);
    TPlovVarTable& table = linked.Variables;
    // The byte E9 is a small e with acute accent in Latin-1 and C9 its capital, so the lookups
    // below also test upper-casing beyond ASCII.
    ASSERT_EQ(table.AddAt("Caf\xE9 Latte", 1, 0, 60), "");
    EXPECT_EQ(table.IndexOfName("Caf\xE9 Latte"), 15);
    EXPECT_EQ(table.IndexOfName("caf\xE9 latte"), -1);
    EXPECT_EQ(table.FindVariable("Inputs")->Address, 0);
    EXPECT_EQ(table.FindByAddress(60)->Name, "Caf\xE9 Latte");
    // Only a start address matches. Byte 61 belongs to the variable at 60 but begins none, so the
    // first entry of the list is returned.
    EXPECT_EQ(table.FindByAddress(61)->Name, "Inputs");
    EXPECT_EQ(table.FindByName("CAF\xC9_LATTE"), 256 + 60);
    EXPECT_EQ(table.FindByName("  caf\xE9 latte "), 256 + 60);
    // P_SOLL is a register name and no variable, so the result is 0. No variable can yield 0,
    // because the lowest number is 256; IsNameUsed does count register names.
    EXPECT_EQ(table.FindByName("P_SOLL"), 0);
    EXPECT_TRUE(table.IsNameUsed("CAF\xC9_latte"));
    EXPECT_TRUE(table.IsNameUsed("v_soll"));
    EXPECT_FALSE(table.IsNameUsed("Caf\xE9"));
    EXPECT_EQ(table.GetName(256 + 60, true), "CAF\xC9_LATTE");
    EXPECT_EQ(table.GetSizeClass(256 + 60), 1);
    // Number 300 means address 44, where nothing is placed, so the name of the first entry comes
    // back.
    EXPECT_EQ(table.GetName(300, false), "Inputs");

    vx::TStringList writable;
    // Entries are the lookup number and the name: Outputs at 2 gives 258, and the variable at 60
    // gives 316.
    table.FillList(false, false, true, writable);
    // Inputs and Status bits are read only.
    EXPECT_EQ(writable.front(), "258 - Outputs");
    EXPECT_EQ(writable.back(), "316 - Caf\xE9 Latte");
}

// Names and places are looked up through indexes that every change of the list must follow.
TEST(PlovVarTable, LookupsFollowEveryChangeOfTheList)
{
    TPlovVarTable table;
    ASSERT_EQ(table.AddAt("Gone", 1, 0, 50), "");
    // Removal has to free both the name and the bytes 50 to 51, or the second AddAt would be
    // refused.
    table.RemoveVariable("Gone");
    EXPECT_FALSE(table.IsNameUsed("gone"));
    EXPECT_EQ(table.CheckOverlap(1, 50), 0);
    EXPECT_EQ(table.AddAt("GONE", 1, 0, 50), "");

    ASSERT_EQ(table.AddAt("Old", 1, 0, 60), "");
    ASSERT_EQ(table.EditAt("Old", "New", 1, 0, 64), "");
    EXPECT_FALSE(table.IsNameUsed("OLD"));
    EXPECT_EQ(table.CheckOverlap(1, 60), 0);
    EXPECT_EQ(table.FindByName("new"), 256 + 64);
    // A failed edit puts the old variable back where lookups find it.
    ASSERT_EQ(table.EditAt("New", "Gone", 1, 0, 90), "Variable name (Gone) already used.");
    EXPECT_EQ(table.FindByName("NEW"), 256 + 64);
    // New covers 64 to 65 and must be found by its second byte too after the failed edit.
    EXPECT_EQ(table.CheckOverlap(0, 65), 2);

    // Without a catalogue two names may share a firmware name; the first listed answers.
    ASSERT_EQ(table.AddAt("a b", 0, 0, 70), "");
    ASSERT_EQ(table.AddAt("A_B", 0, 0, 71), "");
    EXPECT_EQ(table.FindByName("a_b"), 256 + 70);
    // The second holder of the firmware name A_B has to take over once the first is gone, so the
    // lookup now gives 256 + 71.
    table.RemoveVariable("a b");
    EXPECT_EQ(table.FindByName("a_b"), 256 + 71);
    // The firmware form of "a b" is a name in use now.
    EXPECT_EQ(table.AddAt("a b", 0, 0, 72), "Variable name (a b) already used.");
    EXPECT_EQ(table.FindByName("A B"), 256 + 71);

    TPlovVarTable taken;
    // Taking moves the whole list, system variables included. The source is left empty, and even
    // Inputs then gives 0 there instead of 256.
    taken.TakeVariables(table);
    EXPECT_TRUE(taken.IsNameUsed("new"));
    EXPECT_EQ(taken.CheckOverlap(0, 64), 2);
    EXPECT_FALSE(table.IsNameUsed("new"));
    EXPECT_EQ(table.CheckOverlap(0, 64), 0);
    EXPECT_EQ(table.FindByName("Inputs"), 0);

    // A changed module variable is made again by a reset.
    ASSERT_EQ(taken.EditAt("Timer 1", "Clock", 1, 0, 10), "");
    // The edit renamed Timer 1 and moved it to the end, so the reset must restore its name, its
    // flag and its place at index 7.
    taken.ResetToSystem();
    EXPECT_EQ(taken.Count(), 15);
    EXPECT_FALSE(taken.IsNameUsed("Clock"));
    EXPECT_FALSE(taken.IsNameUsed("New"));
    EXPECT_EQ(taken.FindByName("TIMER_1"), 256 + 10);
    EXPECT_EQ(taken.GetVariable(7)->Name, "Timer 1");
    EXPECT_TRUE(taken.GetVariable(7)->System);
    EXPECT_EQ(taken.CheckOverlap(0, 64), 0);
    // Byte 11 is the second byte of the restored Timer 1.
    EXPECT_EQ(taken.CheckOverlap(0, 11), 2);
}

TEST(PlovVarTable, TheModulesVariablesStayThroughAResetOnEveryFamily)
{
    for (int family : {0, 1, 14, 17}) {
        SLinkedTable linked(family);
        TPlovVarTable& table = linked.Variables;
        // The extra variable shows that a reset drops what the user added, not just that it leaves
        // the system variables alone.
        ASSERT_EQ(table.AddAuto("Mine", 0, 0), "") << family;
        table.ResetToSystem();
        EXPECT_EQ(table.Count(), 15) << family;
        EXPECT_NE(table.FindVariable("Inputs"), nullptr) << family;
        EXPECT_NE(table.FindVariable("Outputs"), nullptr) << family;
        EXPECT_EQ(table.FindVariable("Mine"), nullptr) << family;
    }
    // The register INPUTS of family 17 is why they are put in place without the checks.
    SLinkedTable linked(17);
    // With the list empty, the refusal of Inputs can come from the catalogue alone. It also shows
    // the empty-list results: a null entry and an empty name, as there is no first entry to fall
    // back on.
    linked.Variables.Clear();
    EXPECT_EQ(linked.Variables.AddAt("Inputs", 0, 0, 0), "Variable name (Inputs) already used.");
    EXPECT_EQ(linked.Variables.FindByAddress(0), nullptr);
    EXPECT_EQ(linked.Variables.GetName(256, false), "");
}

} // namespace
