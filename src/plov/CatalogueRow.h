#pragma once
// The rows of the register catalogue and the size classes of registers and variables.
#include <cstdint>

namespace vx {

// The operand width the code generator emits for a register or a program variable.
enum SizeClass : int {
    scUnsigned8 = 0,
    scUnsigned16 = 1,
    scSigned16 = 2,
    scSigned32 = 3,
};

// The bytes an operand of the size class takes.
int SizeClassBytes(int sizeClass);
// 0 unsigned 16-bit; 1, 3 and 4 signed 16-bit (4 fixed point); 2, 5 and 6 signed 32-bit
// (5 fixed point); anything else unsigned 16-bit.
int SizeClassOfDataType(int dataType);
bool IsDataType32Bit(int dataType);

// List flag bits of a catalogue row and of a variable's access.
constexpr int lfReadable = 1;
constexpr int lfWritable = 2;

// Texts are Windows-1252 bytes.
struct CatalogueRow {
    int Register;           // only the low 16 bits count
    const char* ShortName;  // the firmware's identifier
    const char* LongName;
    int DataType;
    int UnitGroup;          // 0: the register has no units
    float Scale;            // shown value = register value * unit factor / Scale
    int ListFlags;
};

struct UnitRow {
    int UnitGroup;          // compared as one byte
    const char* UnitName;
    float Factor;
};

} // namespace vx
