// vx-plov catalogue --family F: prints the family's register and unit rows as JSON lines.
// vx-plov compile, image, load and describe: a program source compiled, built into a transfer image,
// an image read back, a source's rows as the editor shows them (ProgramCommands.h).
#include "CatalogueDump.h"
#include "ProgramCommands.h"

#include <charconv>
#include <cstring>
#include <iostream>
#include <optional>

namespace {

int Usage()
{
    std::cerr << "usage: vx-plov catalogue --family F   (the motor family number, e.g. 0)\n"
                 "       vx-plov compile|image|load|describe ...   (vx-plov compile alone prints their usage)\n";
    return 2;
}

std::optional<int> ParseFamily(const char* text)
{
    const char* end = text + std::strlen(text);
    int family = 0;
    const auto result = std::from_chars(text, end, family);
    if (text == end || result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return family;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "compile") == 0)
        return vx::RunCompile(argc - 2, argv + 2);
    if (argc >= 2 && std::strcmp(argv[1], "image") == 0)
        return vx::RunImage(argc - 2, argv + 2);
    if (argc >= 2 && std::strcmp(argv[1], "load") == 0)
        return vx::RunLoad(argc - 2, argv + 2);
    if (argc >= 2 && std::strcmp(argv[1], "describe") == 0)
        return vx::RunDescribe(argc - 2, argv + 2);
    if (argc != 4 || std::strcmp(argv[1], "catalogue") != 0 || std::strcmp(argv[2], "--family") != 0)
        return Usage();
    const std::optional<int> family = ParseFamily(argv[3]);
    if (!family)
        return Usage();
    const vx::SCatalogueTables* tables = vx::CatalogueTablesOfFamily(*family);
    if (tables == nullptr) {
        std::cerr << "vx-plov: no register catalogue for family " << *family << '\n';
        return 1;
    }
    vx::DumpCatalogue(std::cout, *family, *tables);
    return std::cout.good() ? 0 : 1;
}
