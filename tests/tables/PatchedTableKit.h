#pragma once
// Table units made by patching another unit's rows, checked cell by cell: the cells in which they
// differ from the base rows are exactly the listed ones, with the listed values.
#include "TellingRowKit.h"
#include "params/InitParam.h"

#include <vector>

namespace vxtest {

// The row of the base list that a row of the patched list is made from.
using TBaseRow = int (*)(int list, int row);
int SameRow(int list, int row);

struct TPatch {
    int List;
    int Row;
    TExpectedCell Cell;
};

void ExpectExactlyThesePatches(const vx::ParamListDirectory& patched, const vx::ParamListDirectory& base,
                               TBaseRow baseRow, const std::vector<TPatch>& patches);

// The five plain commanded zero searches of "Zero search mode" from cell first on.
void AddPlainZeroSearches(std::vector<TPatch>& patches, int first);
// "Mode reg. 1" to "Mode reg. 4" as 32-bit fields with list offset 50.
void AddModeRegisters(std::vector<TPatch>& patches);
// Cell 9 of the six output selectors.
void AddOutputSelectorsCellNine(std::vector<TPatch>& patches);
// The filter page's whole limits and the Info scales, kept in Real alone; the Info rows start
// at firstInfo.
void AddRealAloneCells(std::vector<TPatch>& patches, int firstInfo);

} // namespace vxtest
