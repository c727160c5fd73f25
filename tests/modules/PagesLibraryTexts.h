#pragma once
// Puts texts into the module pages as a language library would: a library built from the
// texts, opened, and applied to the targets the pages register.
#include "StringLibraryBuilder.h"
#include "TempDir.h"
#include "modules/ModulePages.h"
#include "ui/LanguageLibrary.h"
#include "ui/LanguageTargets.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace vxtest {

inline testing::AssertionResult ApplyLibraryTexts(vx::TModulePages& pages, const std::map<unsigned, std::string>& texts)
{
    TTempDir folder;
    const auto dll = folder.Path() / "QZ_Test.dll";
    std::string error;
    if (!BuildStringLibrary(dll, texts, error))
        return testing::AssertionFailure() << error;
    vx::TLanguageLibrary library;
    if (!library.Open(dll.string()))
        return testing::AssertionFailure() << "the library does not open";
    vx::TLanguageTargets targets;
    pages.RegisterTexts(targets);
    targets.Apply(library);
    return testing::AssertionSuccess();
}

} // namespace vxtest
