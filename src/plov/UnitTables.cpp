// The unit tables of the catalogue: group, unit name, factor. Rows of group 0 match no register.
#include "plov/CatalogueTables.h"

namespace vx {
namespace {

// Family 0.
constexpr UnitRow U0[] = {
    {1, "RPM/s", 248.32089f},
    {1, "Cnts/Sample^2", 1.0f},
    {2, "Counts", 1.0f},
    {2, "Revs.", 1.0f / 4096},
    {3, "RPM", 0.47680664f},
    {3, "Cnts/Sample", 1.0f},
    {4, "%", 0.29325512f},
    {4, "Unit", 1.0f},
    {5, "Degress", 1.0f},
    {6, "Counts", 1.0f},
    {7, "%", 1.0f},
    {8, "Samples", 1.0f},
    {9, "Volt", 0.053710938f},
    {12, "Volt", 0.009775171f},
    {12, "Unit", 1.0f},
    {15, "%", 0.11111111f},
};

// Families 6 and 94.
constexpr UnitRow U8000[] = {
    {1, "RPM/s", 277.34598f},
    {1, "Cnts/Sample^2", 1.0f},
    {2, "Counts", 1.0f},
    {2, "Revs.", 0.000125f},
    {3, "RPM", 0.36056334f},
    {3, "Cnts/Sample", 1.0f},
    {4, "%", 0.29325512f},
    {4, "Unit", 1.0f},
    {5, "Degress", 1.0f},
    {6, "Counts", 1.0f},
    {7, "%", 1.0f},
    {8, "Samples", 1.0f},
    {9, "Volt", 0.8887978f},
    {12, "Volt", 0.004885198f},
    {12, "Unit", 1.0f},
    {14, "TempC", 1.0f / 8192},
    {15, "%", 0.001f},
};

// The other big servo families.
constexpr UnitRow U8192[] = {
    {1, "RPM/s", 270.84567f},
    {1, "Cnts/Sample^2", 1.0f},
    {2, "Counts", 1.0f},
    {2, "Revs.", 1.0f / 8192},
    {3, "RPM", 0.35211262f},
    {3, "Cnts/Sample", 1.0f},
    {4, "%", 0.29325512f},
    {4, "Unit", 1.0f},
    {5, "Degress", 1.0f},
    {6, "Counts", 1.0f},
    {7, "%", 1.0f},
    {8, "Samples", 1.0f},
    {9, "Volt", 0.8887978f},
    {12, "Volt", 0.004885198f},
    {12, "Unit", 1.0f},
    {14, "TempC", 1.0f / 8192},
    {15, "%", 0.0016666667f},
};

// Family 1.
constexpr UnitRow U1[] = {
    {1, "RPM/s", 9.54f},
    {1, "9.5 RPM/s", 1.0f},
    {2, "Counts", 1.0f},
    {2, "Revs.", 0.000625f},
    {3, "RPM", 1.0f},
    {3, "Step/s", 26.666666f},
    {4, "AMP", 0.005859375f},
    {4, "Unit", 1.0f},
    {7, "%", 1.0f},
    {8, "Samples", 1.0f},
    {10, "ms", 1.0f},
    {11, "Volt", 0.108789064f},
    {11, "Unit", 1.0f},
    {12, "Volt", 0.0048828125f},
    {12, "Unit", 1.0f},
    {13, "cnts/s", 62.499996f},
    {13, "cnts/16ms", 1.0f},
};

// Family 17.
constexpr UnitRow U17[] = {
    {1, "RPM/s", 1.0f},
    {0, "RPM/s", 1.0f},
    {2, "Counts", 1.0f},
    {0, "Revs.", 1.0f},
    {3, "RPM", 0.01f},
    {0, "Step/s", 100.0f},
    {4, "AMP", 0.005859375f},
    {4, "Unit", 1.0f},
    {7, "%", 1.0f},
    {8, "Samples", 1.0f},
    {10, "ms", 1.0f},
    {11, "Volt", 0.108789064f},
    {11, "Unit", 1.0f},
    {12, "Volt", 0.0048828125f},
    {12, "Unit", 1.0f},
    {13, "cnts/s", 62.499996f},
    {13, "cnts/16ms", 1.0f},
};

} // namespace

// The arrays have static storage, so the spans these functions return stay valid for the whole
// run. A group can have several rows, one for each unit it can be shown in: group 2 has Counts at
// 1 and Revs. at 1/4096, so 4096 counts make one revolution.
std::span<const UnitRow> UnitTableU0() { return U0; }
// Here Revs. has the factor 0.000125, which is 1/8000, so 8000 counts make one revolution. Group
// 14 has a row here but none in U0.
std::span<const UnitRow> UnitTableU8000() { return U8000; }
// Has the rows of U8000 in the same order; only the factors of RPM/s, Revs., RPM and the % of
// group 15 differ.
std::span<const UnitRow> UnitTableU8192() { return U8192; }
// The factors of a group must agree with each other: at 0.000625 revolutions a count, 1600 counts
// make one revolution, and 1 RPM is 1600 / 60 = 26.67 Step/s.
std::span<const UnitRow> UnitTableU1() { return U1; }
// Follows U1 row for row, but three rows carry group 0, which leaves groups 1, 2 and 3 with one
// unit each.
std::span<const UnitRow> UnitTableU17() { return U17; }

} // namespace vx
