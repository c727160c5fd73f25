/*
 * Checks how the register catalogue answers for a motor family: names, sizes, scales, units and
 * lists. SetMotorType loads the family's tables, and the later lookups read from them. The first
 * test asks single questions of a new catalogue each time; the others keep one catalogue and
 * follow what survives a change of family. Two kinds of state matter there: the tables, which stay
 * when a family brings none, and the selected unit, which is kept per unit group and not per
 * register.
 */
#include "plov/PlovVOXParmList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <variant>

namespace {

using vx::CPlovVOXParmList;
using TValue = std::variant<std::string, double, int, bool>;

CPlovVOXParmList CatalogueOf(int family)
{
    CPlovVOXParmList catalogue;
    catalogue.SetMotorType(family);
    return catalogue;
}

// Makes a real string for the variant. A bare literal is a pointer, which some language versions
// would turn into the bool alternative of TValue.
std::string Text(const char* text)
{
    return text;
}

TEST(PlovVOXParmList, AnswersTheLookupsOfEachFamily)
{
    // Variants are equal only if they hold the same alternative, so an int 1 does not match a
    // double 1.0. Expected values must therefore have the exact type of the answer, and register
    // numbers are widened with int{} before they are returned.
    struct SCase {
        int Family;
        const char* What;
        std::function<TValue(const CPlovVOXParmList&)> Get;
        TValue Expected;
    };
    // A scale is the factor of the unit divided by the factor of the register: for register 12 in
    // RPM, 0.47680664 / 0.0625 = 7.62890625. If the unit does not exist, the register's own factor
    // comes back, 0.0625 for register 12 and 1.0 for register 5. Sizes depend on the family as
    // well as the number: register 13 has class 2 in family 0 and class 3 in family 14. Where a
    // number has two rows, the expected name, unit and scale are those of the first.
    const SCase cases[] = {
        // A register without a row.
        {0, "GetRegisterName(300)", [](auto& c) -> TValue { return c.GetRegisterName(300); }, Text("Register 300")},
        {0, "GetName(300, long)", [](auto& c) -> TValue { return c.GetName(300, false); }, Text("Register 300")},
        {0, "GetName(300, firmware)", [](auto& c) -> TValue { return c.GetName(300, true); }, Text("REG_300")},
        {0, "GetSizeClass(300)", [](auto& c) -> TValue { return c.GetSizeClass(300); }, 1},
        {0, "Is32Bit(300)", [](auto& c) -> TValue { return c.Is32Bit(300); }, false},
        {0, "GetScale(300, -1)", [](auto& c) -> TValue { return c.GetScale(300, -1); }, 1.0},
        {0, "GetUnitName(300, 0)", [](auto& c) -> TValue { return c.GetUnitName(300, 0); }, Text("")},
        {0, "GetUnitList(300)", [](auto& c) -> TValue {
             // The 9 must be overwritten. List size and selection are folded into one number, so 0
             // * 100 + 0 = 0 proves both an empty list and a reset selection; an untouched
             // argument would give 9.
             std::uint8_t selected = 9;
             const auto units = c.GetUnitList(300, selected);
             return static_cast<int>(units.size()) * 100 + selected;
         }, 0},
        // Register numbers count by their low 16 bits.
        {0, "GetRegisterName(65536 + 3)", [](auto& c) -> TValue { return c.GetRegisterName(static_cast<std::uint16_t>(65536 + 3)); }, Text("Requested position")},
        // Scales from the 32-bit floats of the tables.
        {0, "GetScale(5, 1)", [](auto& c) -> TValue { return c.GetScale(5, 1); }, 1.0},
        {0, "GetScale(12, 0)", [](auto& c) -> TValue { return c.GetScale(12, 0); }, 7.62890625},
        {0, "GetScale(12, 0) from floats", [](auto& c) -> TValue { return c.GetScale(12, 0); },
         static_cast<double>(0.47680664f) / static_cast<double>(0.0625f)},
        {0, "GetScale(8, 0)", [](auto& c) -> TValue { return c.GetScale(8, 0); }, -16.0},
        {0, "GetScale(13, -1), no units", [](auto& c) -> TValue { return c.GetScale(13, -1); }, 1.0},
        {0, "GetScale(5, 7), no such unit", [](auto& c) -> TValue { return c.GetScale(5, 7); }, 1.0},
        {0, "GetScale(12, 2), no such unit", [](auto& c) -> TValue { return c.GetScale(12, 2); }, 0.0625},
        {0, "GetUnitName(12, 0)", [](auto& c) -> TValue { return c.GetUnitName(12, 0); }, Text("RPM")},
        {0, "GetUnitName(12, 2)", [](auto& c) -> TValue { return c.GetUnitName(12, 2); }, Text("")},
        {6, "GetScale(5, 0)", [](auto& c) -> TValue { return c.GetScale(5, 0); }, static_cast<double>(0.36056334f)},
        {14, "GetScale(5, 0)", [](auto& c) -> TValue { return c.GetScale(5, 0); }, static_cast<double>(0.35211262f)},
        {14, "GetScale(29, 0), TempC", [](auto& c) -> TValue { return c.GetScale(29, 0); }, 1.0},
        // Sizes by data type.
        {0, "GetSizeClass(3)", [](auto& c) -> TValue { return c.GetSizeClass(3); }, 3},
        {0, "Is32Bit(3)", [](auto& c) -> TValue { return c.Is32Bit(3); }, true},
        {0, "GetSizeClass(13), fixed point", [](auto& c) -> TValue { return c.GetSizeClass(13); }, 2},
        {0, "GetSizeClass(1), unsigned", [](auto& c) -> TValue { return c.GetSizeClass(1); }, 1},
        {14, "GetSizeClass(13), fixed point", [](auto& c) -> TValue { return c.GetSizeClass(13); }, 3},
        {14, "Is32Bit(13)", [](auto& c) -> TValue { return c.Is32Bit(13); }, true},
        {1, "GetSizeClass(7)", [](auto& c) -> TValue { return c.GetSizeClass(7); }, 2},
        // Names, trimmed and ignoring case.
        {0, "FindByName(\" p_soll \")", [](auto& c) -> TValue { return int{c.FindByName(" p_soll ")}; }, 3},
        {0, "FindByName(\"\\tREQUESTED position\\n\")", [](auto& c) -> TValue { return int{c.FindByName("\tREQUESTED position\n")}; }, 3},
        {0, "FindByName of no row", [](auto& c) -> TValue { return int{c.FindByName("Flux capacitor")}; }, 0},
        {0, "FindByName(\"\")", [](auto& c) -> TValue { return int{c.FindByName("")}; }, 0},
        // Numbers that occur twice are found by number as their first row, by name as either.
        {0, "GetRegisterName(151)", [](auto& c) -> TValue { return c.GetRegisterName(151); }, Text("Supply voltage")},
        {0, "FindByName(\"DC Supply voltage\")", [](auto& c) -> TValue { return int{c.FindByName("DC Supply voltage")}; }, 151},
        {0, "GetUnitName(151, 0), first row", [](auto& c) -> TValue { return c.GetUnitName(151, 0); }, Text("Volt")},
        {0, "GetScale(151, 0), first row", [](auto& c) -> TValue { return c.GetScale(151, 0); }, static_cast<double>(0.053710938f)},
        {14, "GetName(93, firmware)", [](auto& c) -> TValue { return c.GetName(93, true); }, Text("MODE4")},
        {14, "FindByName(\"HWI1\")", [](auto& c) -> TValue { return int{c.FindByName("HWI1")}; }, 93},
        {14, "GetSizeClass(93), MODE4 row", [](auto& c) -> TValue { return c.GetSizeClass(93); }, 2},
        {14, "GetName(241, firmware)", [](auto& c) -> TValue { return c.GetName(241, true); }, Text("SAMPLE5")},
        {14, "FindByName(\"MDB_CRC_ERRS\")", [](auto& c) -> TValue { return int{c.FindByName("MDB_CRC_ERRS")}; }, 241},
        {14, "GetRegisterName(105)", [](auto& c) -> TValue { return c.GetRegisterName(105); }, Text("VOX00 module type")},
        {1, "FindByName(\"SSI_Setup\")", [](auto& c) -> TValue { return int{c.FindByName("SSI_Setup")}; }, 107},
        {1, "GetName(135, firmware)", [](auto& c) -> TValue { return c.GetName(135, true); }, Text("INPUT_FILT_MASK ")},
        {17, "GetName(136, firmware)", [](auto& c) -> TValue { return c.GetName(136, true); }, Text("INPUT_FILT_CNT ")},
        {0, "GetName(156, firmware)", [](auto& c) -> TValue { return c.GetName(156, true); }, Text("Motor addr")},
        // The plain catalogue answers every number itself.
        {0, "IndexToAddress(258)", [](auto& c) -> TValue { return int{c.IndexToAddress(258)}; }, 2},
        {0, "IsVariable(258)", [](auto& c) -> TValue { return c.IsVariable(258); }, false},
        {0, "ToRegisterNumber(7, variable)", [](auto& c) -> TValue { return c.ToRegisterNumber(7, true); }, 7},
        {0, "GetRegisterNumber(7, variable)", [](auto& c) -> TValue { return c.GetRegisterNumber(7, true); }, 7},
    };
    for (const SCase& c : cases) {
        // A new catalogue for each case keeps a unit choice or a table from reaching the next one.
        const CPlovVOXParmList catalogue = CatalogueOf(c.Family);
        EXPECT_EQ(c.Get(catalogue), c.Expected) << "family " << c.Family << ": " << c.What;
    }
}

TEST(PlovVOXParmList, SelectedUnitsBelongToTheGroupAndOutliveFamilySwitches)
{
    CPlovVOXParmList catalogue = CatalogueOf(0);
    std::uint8_t selected = 9;
    EXPECT_EQ(catalogue.GetUnitList(5, selected), (vx::TStringList{"RPM", "Cnts/Sample"}));
    // Starting from 9 shows that GetUnitList writes the selection; the value is an index into the
    // list it returns.
    EXPECT_EQ(selected, 0);

    catalogue.SetSelectedUnit(5, 1);
    // Unit -1 stands for the selected unit, here index 1 after the call above.
    EXPECT_EQ(catalogue.GetUnitName(5, -1), "Cnts/Sample");
    EXPECT_EQ(catalogue.GetScale(5, -1), 1.0);
    // Every velocity register shares the choice.
    EXPECT_EQ(catalogue.GetSelectedUnit(12), 1);
    // The choice was made through register 5 but scales register 12 too: 1.0 / 0.0625 = 16.
    EXPECT_EQ(catalogue.GetScale(12, -1), 16.0);
    EXPECT_EQ(catalogue.GetUnitList(40, selected).size(), 2u);
    EXPECT_EQ(selected, 1);
    // Another group keeps its own.
    EXPECT_EQ(catalogue.GetSelectedUnit(3), 0);
    // A register without units has nothing to choose.
    catalogue.SetSelectedUnit(13, 1);
    EXPECT_EQ(catalogue.GetSelectedUnit(13), 0);

    // Family 17 has one velocity unit; rows of group 0 are never offered.
    catalogue.SetMotorType(17);
    // The choice of 1 survives the switch although this family offers only unit 0. Asking for the
    // selected unit then finds none, which gives an empty name and scale 1.0 instead of falling
    // back to RPM.
    EXPECT_EQ(catalogue.GetSelectedUnit(5), 1);
    EXPECT_EQ(catalogue.GetUnitName(5, -1), "");
    EXPECT_EQ(catalogue.GetScale(5, -1), 1.0);
    EXPECT_EQ(catalogue.GetUnitList(5, selected), (vx::TStringList{"RPM"}));
    // The reported selection can lie past the end of the returned list, so it has to be compared
    // with the list size before it is used as an index.
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(catalogue.GetUnitName(5, 0), "RPM");
    // The table holds 32-bit floats. 0.01f widened to double differs from the double 0.01, so the
    // expected value takes the same route.
    EXPECT_EQ(catalogue.GetScale(5, 0), static_cast<double>(0.01f));

    // Back in family 0 index 1 names a unit again, without a new call of SetSelectedUnit.
    catalogue.SetMotorType(0);
    EXPECT_EQ(catalogue.GetUnitName(5, -1), "Cnts/Sample");
}

TEST(PlovVOXParmList, AFamilyWithoutTablesKeepsThePreviousOnes)
{
    CPlovVOXParmList fresh;
    // Before the first SetMotorType there are no rows: lookups give their defaults and lists stay
    // empty.
    EXPECT_TRUE(fresh.Registers().empty());
    EXPECT_TRUE(fresh.Units().empty());
    EXPECT_EQ(fresh.FindByName("P_SOLL"), 0);
    EXPECT_EQ(fresh.GetRegisterName(3), "Register 3");
    EXPECT_TRUE(fresh.GetRegisterList(true).empty());

    CPlovVOXParmList catalogue = CatalogueOf(0);
    catalogue.SetMotorType(5);
    // The motor type changes even though no tables were found for it, so GetMotorType may say 5
    // while the rows are still those of family 0.
    EXPECT_EQ(catalogue.GetMotorType(), 5);
    EXPECT_EQ(catalogue.Registers().size(), 110u);
    EXPECT_EQ(catalogue.Units().size(), 16u);
    EXPECT_EQ(catalogue.GetRegisterName(151), "Supply voltage");

    catalogue.SetMotorType(1);
    EXPECT_EQ(catalogue.GetMotorType(), 1);
    EXPECT_EQ(catalogue.Registers().size(), 147u);
    // Register 151 has another meaning in family 1, which shows that the rows were replaced and
    // not merged.
    EXPECT_EQ(catalogue.GetRegisterName(151), "Motor type");
}

bool Holds(const vx::TStringList& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

bool HoldsRegister(const vx::TStringList& list, int reg)
{
    // The separator belongs to the prefix: with it, register 1 matches "1 - Firmware version" but
    // neither 17 nor 151.
    const std::string prefix = std::to_string(reg) + " - ";
    // Searching backwards from position 0 can only match at the start of the item, so a number
    // inside a name does not count.
    return std::any_of(list.begin(), list.end(), [&](const std::string& item) { return item.rfind(prefix, 0) == 0; });
}

TEST(PlovVOXParmList, ListsOfferTheRowsOfTheirListFlagsInTableOrder)
{
    const CPlovVOXParmList catalogue = CatalogueOf(0);
    const vx::TStringList readable = catalogue.GetRegisterList(true);
    const vx::TStringList writable = catalogue.GetRegisterList(false);
    EXPECT_TRUE(Holds(readable, "1 - Firmware version"));
    EXPECT_FALSE(HoldsRegister(readable, 17));
    // Register 22 appears in the writable list only, so neither list contains the other.
    EXPECT_FALSE(HoldsRegister(readable, 22));
    EXPECT_TRUE(Holds(writable, "22 - Maximum following error"));
    EXPECT_FALSE(HoldsRegister(writable, 1));
    // Table order, not number order: P_NEW (163) stands between P_SOLL and V_SOLL.
    ASSERT_GE(readable.size(), 5u);
    EXPECT_EQ(readable[2], "3 - Requested position");
    EXPECT_EQ(readable[3], "163 - New requested position");
    EXPECT_EQ(readable[4], "5 - Requested velocity");
    // Both rows of 151 are offered, by their own names.
    EXPECT_TRUE(Holds(readable, "151 - Supply voltage"));
    EXPECT_TRUE(Holds(readable, "151 - DC Supply voltage"));

    // FillList appends and does not clear. The entry already present moves the rows by one, so
    // readable[2] is found again as filled[3], this time with its firmware name.
    vx::TStringList filled{"kept"};
    catalogue.FillList(true, true, true, filled);
    EXPECT_EQ(filled.size(), readable.size() + 1);
    EXPECT_EQ(filled[0], "kept");
    EXPECT_EQ(filled[3], "3 - P_SOLL");
    vx::TStringList plain;
    // The first argument picks the readable or the writable rows. With the other two false, the
    // items are long names without a number in front.
    catalogue.FillList(false, false, false, plain);
    EXPECT_EQ(plain.size(), writable.size());
    EXPECT_TRUE(Holds(plain, "Maximum following error"));
    EXPECT_FALSE(Holds(plain, "Firmware version"));
}

} // namespace
