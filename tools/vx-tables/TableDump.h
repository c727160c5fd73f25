#pragma once
// One JSON object a row: {"family": F, "list": L, "row": N, "cells": [[column, text, override,
// int, real, ref], ...]} with only the cells that are not empty; texts as UTF-8, ref as the name
// of what the cell refers to, or null.
#include "JsonText.h"
#include "params/InitParam.h"

#include <ostream>
#include <string>
#include <string_view>

namespace vx {

bool IsEmptyCell(const InitParam& cell);

// The name of what a Ref cell points to; empty for an address the tables do not use.
std::string_view CellRefName(const void* ref);

std::string RowJson(int family, std::string_view list, int rowIndex, const InitParamRow& row);

// Every row of every list of the directory, one line each. Returns the number of rows written.
int DumpParamLists(std::ostream& out, int family, const ParamListDirectory& lists);

} // namespace vx
