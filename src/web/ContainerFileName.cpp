/*
 * Judges a file by its name alone, folding A to Z in a copy, so "A.VAF.SIG" is refused too.
 */
#include "web/ContainerFileName.h"

namespace vx {

bool IsContainerFileName(const std::string& name)
{
    std::string folded = name;
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded.find(".vaf") != std::string::npos && !folded.ends_with(".sig");
}

} // namespace vx
