/*
 * Holds the fixed tables of the motor models and builds the register lists an offline motor starts
 * from. FindModel leads from a model code to its family, number and menu item; StartUpModel goes
 * the other way, from a family to one code. OfflineDefaults chooses by family, then by model where
 * that matters, and leaves the work to a list builder in the unnamed namespace. The model and menu
 * tables are built once, on first use, and only read afterwards, while each register list is built
 * afresh for its caller.
 */
#include "mainwindow/MotorModels.h"

#include "mainwindow/MotorFamilies.h"

#include <algorithm>
#include <map>

namespace vx {

namespace {

const std::vector<TModelInfo>& Models()
{
    // Several codes may share a family, a number or a menu item, but each code occurs once, which
    // FindModel relies on because it stops at the first match.
    static const std::vector<TModelInfo> models = [] {
        std::vector<TModelInfo> m = {
            {1, 0, 50, "miVOX50"}, {2, 0, 95, "miVOX95"}, {3, 0, 140, "miVOX140"}, {4, 0, 141, "miVOX141"},
            {12, 14, 400, "miVOX400"}, {13, 14, 400, "miVOX400B"}, {14, 6, 800, "miVOX800"},
            {15, 6, 800, "miVOX800B"}, {16, 46, 402, "miVOX402"}, {17, 46, 402, "miVOX402B"},
            {18, 22, 1500, "miVOX1500"}, {22, 22, 1500, "miVOX1500B"}, {24, 38, 3000, "miVOX3000"},
            {25, 38, 3000, "miVOX3000B"},
            {64, 1, 75, "miDUL75"}, {65, 1, 231, "miRUK231"}, {66, 1, 232, "miRUK232"},
            {67, 1, 234, "miRUK234"}, {68, 1, 230, "miRUK230"}, {69, 1, 233, "miRUK233"},
            {80, 17, 85, "miDUL85"}, {81, 17, 340, "miRUK340"}, {82, 17, 341, "miRUK341"},
            {83, 17, 342, "miRUK342"}, {84, 17, 343, "miRUK343"}, {85, 17, 344, "miDUL85"},
            {86, 17, 345, "miDUL85"}, {90, 17, 430, "miRUK430"}, {91, 17, 431, "miRUK431"},
            {92, 17, 432, "miRUK432"}, {100, 17, 511, "miRUK511"}, {101, 17, 512, "miRUK512"},
            {102, 17, 513, "miRUK513"},
        };
        // The WZ models come in pairs (with and without the P option) and tick nothing.
        const int wz[][3] = {{40, 70, 301}, {42, 78, 302}, {44, 86, 303}, {46, 94, 401},
                             {48, 102, 501}, {50, 110, 502}, {52, 118, 503}, {54, 126, 505}};
        // Each row yields two codes with the same family and number: {40, 70, 301} adds 40 and 41.
        // Together the rows fill codes 40 to 55 without a gap.
        for (const auto& pair : wz)
            for (int p = 0; p < 2; ++p)
                m.push_back({pair[0] + p, pair[1], pair[2], ""});
        return m;
    }();
    return models;
}

TRegisterValues Pairs(std::initializer_list<std::pair<std::int32_t, std::int32_t>> pairs)
{
    return TRegisterValues(pairs);
}

// Both ends are included, so 65 to 72 adds eight entries. Nothing checks for registers already in
// the list; an overlapping range would list them twice.
void Fill(TRegisterValues& list, int first, int last, std::int32_t value)
{
    for (int r = first; r <= last; ++r)
        list.emplace_back(r, value);
}

// The model-independent part of family 0. It shares no register with SmallServoFilters, so neither
// list overrides the other.
TRegisterValues SmallServoCommon()
{
    TRegisterValues l = Pairs({{5, 210}, {6, 61}, {7, 1023}, {13, 256}, {14, 256}, {15, 125}, {17, 2200},
                               {19, 600}, {33, 5}, {34, 3}, {36, 40979}, {40, 65431}, {41, 512}});
    Fill(l, 65, 72, 210);
    Fill(l, 73, 76, 61);
    Fill(l, 77, 80, 1023);
    Fill(l, 81, 84, 256);
    Fill(l, 85, 88, 10);
    l.insert(l.end(), {{89, 256}, {127, 205}, {156, 255}});
    return l;
}

// The model must be 1 to 4, since it picks the row unchecked; OfflineDefaults tests the range
// first. Model 3 reads row 2, so register 93 gets 898 and register 126 gets 1152.
TRegisterValues SmallServoFilters(int model)
{
    // Column i of a value row belongs to register i of this array, so both must keep the same
    // order and length.
    static const int registers[20] = {93, 94, 95, 96, 97, 98, 99, 100, 101, 102,
                                      103, 104, 105, 106, 107, 108, 109, 110, 111, 126};
    static const int values[4][20] = {
        {1083, 205, 65524, 0, 5143, 1436, 63618, 64971, 256, 10313, 47689, 7790, 0, 5238, 62562, 1713, 2383, 592, 65200, 896},
        {1146, 177, 65504, 0, 4810, 1987, 63518, 64853, 256, 10031, 48251, 7510, 0, 997, 65172, 4282, 65350, 1258, 64534, 1613},
        {898, 199, 0, 0, 5258, 1246, 63652, 65012, 256, 10468, 47394, 7930, 0, 2572, 64721, 2955, 1141, 835, 64957, 1152},
        {818, 169, 65528, 0, 4940, 1772, 63557, 64899, 256, 10498, 47336, 7958, 0, 1320, 65199, 4579, 65053, 1265, 64527, 1564},
    };
    TRegisterValues l;
    for (int i = 0; i < 20; ++i)
        l.emplace_back(registers[i], values[model - 1][i]);
    return l;
}

// One list serves both stepper families: the flag swaps the values that differ, such as register 5
// with 10000 for family 17 and 250 otherwise.
TRegisterValues StepperDefaults(bool family17)
{
    TRegisterValues l = Pairs({{5, family17 ? 10000 : 250}, {6, family17 ? 1000 : 131}, {7, 511}, {8, 500},
                               {9, 128}, {13, family17 ? 1000 : 100}, {32, 10000}, {39, 0},
                               {40, family17 ? -5000 : 65486}, {41, 128}});
    Fill(l, 65, 72, family17 ? 10000 : 250);
    Fill(l, 73, 76, family17 ? 1000 : 131);
    Fill(l, 77, 80, 511);
    // For family 1 these two registers are absent from the list, not set to 0. Adding them at this
    // point keeps the registers in ascending order.
    if (family17)
        l.insert(l.end(), {{107, 1617168953}, {111, 100}});
    l.insert(l.end(), {{125, 255}, {132, 8}, {136, family17 ? 5 : 167}, {146, 1}, {147, 15}, {150, 254}});
    return l;
}

// Unlike the shorter lists above, this one names every register from 2 to 231 except 203, which
// makes 229 entries. The map lets the steps set registers in any order before the last loop reads
// them out in ascending order.
TRegisterValues BigServoDefaults(bool counts8000)
{
    std::map<int, std::int32_t> v = {
        {5, 277}, {6, 18}, {7, 1023}, {13, 65536}, {14, 2000}, {15, 500}, {17, 100000}, {19, 2322},
        {33, 100}, {34, 3}, {36, 32}, {38, -10000}, {39, 9}, {40, -138}, {41, 341}, {121, 10000},
        {122, -20000}, {123, 13200}, {124, -3200}, {125, 256}, {127, 7691}, {128, -240}, {129, 2299},
        {130, -118}, {133, 21018}, {134, 30495}, {135, 3501}, {136, 10522}, {139, 12802}, {140, -10096},
        {155, 9849154}, {157, 1}, {173, 216269}, {175, 3300}, {202, 254}, {204, 4711}, {205, 1},
        {206, 305419896}, {212, 1}, {213, 1}, {227, 65535},
    };
    for (int r = 77; r <= 80; ++r) v[r] = 1023;
    for (int r = 81; r <= 84; ++r) v[r] = 65536;
    for (int r = 85; r <= 88; ++r) v[r] = 100;
    // register: 8192-count value, 8000-count value
    const int differing[][3] = {{31, 690, 600}, {144, 103545, 80413}, {145, -15133, 5439},
                                {146, 39423, 26883}, {147, 24657, 38135}, {148, 909, 950},
                                {149, -654, -694}, {172, 350, 286}, {174, 920, 1280},
                                {186, 1645, 0}, {187, 1645, 0}, {188, 393, 256}, {189, 393, 256},
                                {199, 1595, 1645}};
    // Register 31 gets 600 with counts8000 and 690 without.
    for (const auto& d : differing)
        v[d[0]] = counts8000 ? d[2] : d[1];
    TRegisterValues l;
    // A register missing from the map is still listed, with 0: register 4 goes out as 0, register
    // 5 as 277.
    for (int r = 2; r <= 231; ++r) {
        if (r == 203)
            continue;
        const auto it = v.find(r);
        l.emplace_back(r, it == v.end() ? 0 : it->second);
    }
    return l;
}

} // namespace

// Hands out a copy, so changing the result leaves the table as it is.
std::optional<TModelInfo> FindModel(int code)
{
    const auto& models = Models();
    const auto it = std::find_if(models.begin(), models.end(), [code](const TModelInfo& m) { return m.Code == code; });
    if (it == models.end())
        return std::nullopt;
    return *it;
}

bool IsStepperModel(int code)
{
    // An unknown code gives an empty optional, which ends the test before the family is read and
    // counts as no stepper.
    const auto model = FindModel(code);
    return model && IsStepperFamily(model->Family);
}

// Name equals the Item of the models that tick the entry. Codes 85 and 86 have no entry of their
// own and share the one of code 80 through "miDUL85". The order is not that of the codes, so an
// index says nothing about the code.
const std::vector<TOfflineMenuItem>& OfflineMenuItems()
{
    static const std::vector<TOfflineMenuItem> items = {
        {"miVOX50", "VOX50", " VOX50", 1},
        {"miVOX95", "VOX95", " VOX95", 2},
        {"miVOX140", "VOX140", " VOX140", 3},
        {"miVOX141", "VOX141", " VOX141", 4},
        {"miVOX400", "VOX400", " VOX400", 12},
        {"miVOX400B", "VOX400 (with brake)", " VOX400 -D5/D6", 13},
        {"miVOX402", "VOX402", " VOX402", 16},
        {"miVOX402B", "VOX402 (with brake)", " VOX402 -D5/D6", 17},
        {"miVOX800", "VOX800", " VOX800", 14},
        {"miVOX800B", "VOX800 (with brake)", " VOX800 -D5/D6", 15},
        {"miVOX1500", "VOX1500", " VOX1500", 18},
        {"miVOX1500B", "VOX1500 (with brake)", " VOX1500 -D5/D6", 22},
        {"miVOX3000", "VOX3000", " VOX3000", 24},
        {"miVOX3000B", "VOX3000 (with brake)", " VOX3000 -D5/D6", 25},
        {"miDUL75", "DUL75", " DUL75", 64},
        {"miRUK230", "RUK230", " RUK230", 68},
        {"miRUK231", "RUK231", " RUK231", 65},
        {"miRUK232", "RUK232", " RUK232", 66},
        {"miRUK233", "RUK233", " RUK233", 69},
        {"miRUK234", "RUK234", " RUK234", 67},
        {"miDUL85", "DUL85", " DUL85", 80},
        {"miRUK340", "RUK340", " RUK340", 81},
        {"miRUK341", "RUK341", " RUK341", 82},
        {"miRUK342", "RUK342", " RUK342", 83},
        {"miRUK343", "RUK343", " RUK343", 84},
        {"miRUK430", "RUK430", " RUK430", 90},
        {"miRUK431", "RUK431", " RUK431", 91},
        {"miRUK432", "RUK432", " RUK432", 92},
        {"miRUK511", "RUK511", " RUK511", 100},
        {"miRUK512", "RUK512", " RUK512", 101},
        {"miRUK513", "RUK513", " RUK513", 102},
    };
    return items;
}

// Each code returned stands in Models() under the same family, so FindModel leads back to it:
// family 14 gives 12, and code 12 has family 14. A change in either table must keep this.
std::optional<int> StartUpModel(int family)
{
    switch (family) {
    case 0: return 3;
    case 1: return 64;
    case 6: return 14;
    case 14: return 12;
    case 17: return 80;
    case 22: return 18;
    case 38: return 24;
    case 46: return 16;
    case 70: return 40;
    case 78: return 42;
    case 86: return 44;
    case 94: return 46;
    case 102: return 48;
    case 110: return 50;
    case 118: return 52;
    case 126: return 54;
    default: return std::nullopt;
    }
}

// The model is not compared with the family it belongs to: for a big servo the model alone decides
// between the two lists.
TRegisterValues OfflineDefaults(int family, int model)
{
    // The common list and the filters are separate answers. Model 2 returns just its 20 filter
    // registers, so the full set takes a second call with model 0.
    if (family == 0) {
        if (model == 0)
            return SmallServoCommon();
        if (model >= 1 && model <= 4)
            return SmallServoFilters(model);
        return {};
    }
    if (IsBigServoFamily(family)) {
        // Code 12 is an 8192-count model, so model 0 gets that list.
        if (model == 0)
            model = 12;
        if (model == 14 || model == 15 || model == 46 || model == 47)
            return BigServoDefaults(true);
        // Codes in the gaps, such as 19 or 23, get an empty list.
        const bool counts8192 = (model >= 12 && model <= 13) || (model >= 16 && model <= 18) || model == 22 ||
                                model == 24 || model == 25 || (model >= 40 && model <= 45) ||
                                (model >= 48 && model <= 55);
        return counts8192 ? BigServoDefaults(false) : TRegisterValues{};
    }
    if (family == 1)
        return model >= 64 && model <= 69 ? StepperDefaults(false) : TRegisterValues{};
    // Here the model is ignored, so model 0 also gets the list, while family 1 returns nothing for
    // it.
    if (family == 17)
        return StepperDefaults(true);
    return {};
}

} // namespace vx
