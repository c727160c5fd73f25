/*
 * Fills the version record from the build's version macros; a beta build also sets bit 0 of the
 * flags.
 */
#include "ui/ProductInfo.h"

namespace vx {

TFixedFileInfo GetFixedFileInfo()
{
    TFixedFileInfo info;
    info.FileMajor = VX_VERSION_MAJOR;
    info.FileMinor = VX_VERSION_MINOR;
    info.FileRelease = VX_VERSION_RELEASE;
    info.FileBuild = VX_VERSION_BUILD;
    info.ProductMajor = VX_VERSION_MAJOR;
#ifdef VX_BETA_BUILD
    info.FileFlags = 1;
#endif
    return info;
}

} // namespace vx
