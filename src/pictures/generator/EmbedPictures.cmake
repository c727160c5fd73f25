# Writes OUTPUT, a C++ source of the picture resource table, from LIST, whose lines are
# "<id> <file>" with the files beside it.
get_filename_component(folder ${LIST} DIRECTORY)
file(STRINGS ${LIST} lines)
set(arrays "")
set(entries "")
foreach(line IN LISTS lines)
  string(REPLACE " " ";" fields "${line}")
  list(GET fields 0 id)
  list(GET fields 1 name)
  file(READ ${folder}/${name} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
  string(APPEND arrays "const std::uint8_t Picture${id}[] = {\n${bytes}};\n")
  string(APPEND entries "    {${id}, Picture${id}, sizeof Picture${id}},\n")
endforeach()
file(WRITE ${OUTPUT}.new "// Generated from the drawn pictures; do not edit.
#include \"pictures/PictureTable.h\"

#include <cstdint>

namespace vx {

namespace {

${arrays}
constexpr TPictureResource Entries[] = {
${entries}};

} // namespace

const TPictureTable& ProgramPictures()
{
    static const TPictureTable table(Entries);
    return table;
}

} // namespace vx
")
file(RENAME ${OUTPUT}.new ${OUTPUT})
