/*
 * Takes the mask and scale from the row, then binds a savable value that has no widget.
 */
#include "params/ParamControlInfo.h"

#include "params/EditModel.h"

namespace vx {

void CParamControlInfo::Create(const InitParamRow& row)
{
    FMask = DataKindMask(row[6].Int & efDataKindMask);
    FScale = row[7].Real;
    FSavable = true;
    PostBind();
}

} // namespace vx
