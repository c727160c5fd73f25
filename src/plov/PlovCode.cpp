/*
 * Collects the bytecode of one program as a list of records and answers questions about the
 * result. Emitters build their bytes and hand them to AddRecord, which assigns the next address;
 * those that touch the module's stack also update FTypeStack, from which AutoType takes operand
 * types. Jumps go in with empty operands, so a program with jumps has its final code, checksum and
 * block only after Link. Once a record is refused for size, FFailed stays set and later records
 * are refused too.
 */
#include "plov/PlovCode.h"

#include "platform/Errors.h"
#include "platform/Paths.h"

#include <algorithm>

namespace vx {

namespace {

constexpr std::size_t MaxCodeLength = 0xFFFF;
constexpr std::uint8_t ProgramBlockMark = 0xA1;

// Counts the opcode itself, so EmitMisc can cut its four bytes down to what the instruction uses.
std::size_t MiscLength(std::uint8_t opcode)
{
    switch (opcode) {
    case 4:
        return 4;
    case 5:
    case 7:
    case 9:
        return 2;
    default:
        return 1;
    }
}

void AppendLittleEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value, std::size_t count)
{
    // Example: 0x012C with a count of 2 gives 2C 01.
    for (std::size_t i = 0; i < count; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

} // namespace

std::string PlovCodeLogPath()
{
    try {
        return PrivateTempDir() + "/PlovWare!.Log";
    } catch (const Exception&) {
        return {};  // the log is for diagnosis only; code is made without it
    }
}

// The map has a slot for each element from 0 to elementCount, -1 meaning no code yet. A negative
// count still leaves the slot of element 0.
TPlovCode::TPlovCode(std::int16_t elementCount, const ProgramSetup& setup, int motorFamily)
    : FLogFile(PlovCodeLogPath()),
      FElementMap(static_cast<std::size_t>(std::max<int>(elementCount, 0)) + 1, -1),
      FElementCount(elementCount),
      FSetup(setup),
      FMotorFamily(motorFamily)
{
}

TPlovCode::~TPlovCode() = default;

int TPlovCode::ImmediateSizeClass(std::int32_t value)
{
    if (value >= 0 && value <= 255)
        return 0;
    if (value >= -32768 && value <= 32767)
        return 2;
    return 3;
}

int TPlovCode::AddRecord(std::int16_t element, std::vector<std::uint8_t> bytes)
{
    // FCodeLength never passes MaxCodeLength, so the subtraction cannot wrap. Example: at 65534
    // bytes one more byte fits, but two set FFailed.
    if (FFailed || bytes.size() > MaxCodeLength - FCodeLength) {
        FFailed = true;
        return -1;
    }
    CodeRecord record;
    record.Element = element;
    record.Address = FCodeLength;
    FCodeLength = static_cast<std::uint16_t>(FCodeLength + bytes.size());
    record.Bytes = std::move(bytes);
    const int index = static_cast<int>(FRecords.size());
    // Only the element's first record enters the map, because offsets within an element count from
    // there.
    if (element >= 0 && static_cast<std::size_t>(element) < FElementMap.size() && FElementMap[element] < 0)
        FElementMap[element] = index;
    FRecords.push_back(std::move(record));
    return index;
}

int TPlovCode::Pop()
{
    // An empty type stack answers with type 3, the class of four byte immediates.
    if (FTypeStack.empty())
        return 3;
    const int type = FTypeStack.back();
    FTypeStack.pop_back();
    return type;
}

int TPlovCode::Top() const
{
    return FTypeStack.empty() ? 3 : FTypeStack.back();
}

std::uint8_t TPlovCode::OffsetInElement(std::int16_t element) const
{
    if (element >= 0 && static_cast<std::size_t>(element) < FElementMap.size()) {
        const int first = FElementMap[element];
        // An element without code will start at the next byte, hence 0.
        return first < 0 ? 0 : static_cast<std::uint8_t>(FCodeLength - FRecords[first].Address);
    }
    // Elements outside the map are searched for; the first match is where the element starts.
    for (const CodeRecord& record : FRecords)
        if (record.Element == element)
            return static_cast<std::uint8_t>(FCodeLength - record.Address);
    return 0;
}

void TPlovCode::EmitMisc(std::int16_t element, std::uint8_t opcode, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3)
{
    const std::uint8_t all[4] = {opcode, b1, b2, b3};
    AddRecord(element, std::vector<std::uint8_t>(all, all + MiscLength(opcode)));
    // Both input tests leave a result of type 0 for the jump that follows.
    if (opcode == 4 || opcode == 5)
        Push(0);
}

void TPlovCode::EmitLoadImmediate(std::int16_t element, std::int32_t value, int type)
{
    // The size class sets the operand's length, the type only the low two opcode bits and the
    // entry on FTypeStack. Example: 300 with AutoType gives 2A 2C 01, while 5 with type 1 gives 21
    // 05.
    const int sizeClass = ImmediateSizeClass(value);
    if (type == AutoType)
        type = sizeClass;
    std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(0x20 + sizeClass * 4 + (type & 3))};
    AppendLittleEndian(bytes, static_cast<std::uint32_t>(value), sizeClass == 0 ? 1 : sizeClass == 3 ? 4 : 2);
    AddRecord(element, std::move(bytes));
    Push(type & 3);
}

void TPlovCode::EmitMathOp(std::int16_t element, std::uint8_t op, int type1, int type2)
{
    // Operators below 48 take two operands, except moNotZero. The second operand was pushed last,
    // so it is popped first.
    if (op < 48 && op != moNotZero) {
        const int top = Pop();
        if (type2 == AutoType)
            type2 = top;
    } else if (op != moConvertSize) {
        // moConvertSize keeps type2 as the type it converts to; for the other operators with one
        // operand the argument is dropped.
        type2 = 0;
    }
    const int top = Pop();
    if (type1 == AutoType)
        type1 = top;
    type1 &= 3;
    type2 &= 3;
    // Arithmetic keeps the wider type and tests leave type 0. Example: moAdd with type 2 on top of
    // type 3 emits 3B 00 and leaves type 3.
    if (op <= 7)
        Push(std::max(type1, type2));
    else if ((op >= 16 && op <= 20) || (op >= 32 && op <= 37))
        Push(0);
    else if (op >= 48 && op <= 51)
        Push(type2);
    else
        Push(type1);
    AddRecord(element, {static_cast<std::uint8_t>(0x30 + type2 * 4 + type1), op});
}

void TPlovCode::EmitLoadStore(std::int16_t element, bool store, bool variable, std::uint8_t number, int type,
                              bool extra)
{
    if (store) {
        // Top must be read before Pop removes the value being stored.
        if (type == AutoType)
            type = Top();
        Pop();
    } else {
        if (type == AutoType)
            type = 3;
        // A register is not loaded as type 0; type 2 takes its place.
        if (!variable && type == 0)
            type = 2;
        Push(type & 3);
    }
    // Example: storing type 1 in variable 16 gives 4D 10.
    const int opcode = 0x40 + (extra ? 16 : 0) + (store ? 8 : 0) + (variable ? 4 : 0) + (type & 3);
    AddRecord(element, {static_cast<std::uint8_t>(opcode), number});
}

void TPlovCode::EmitStackLoadStore(std::int16_t element, bool store, bool top, std::uint8_t position, int type,
                                   bool extra)
{
    // This holds for a load too: it repeats the type of the current top, as the copy in
    // EmitMoveChangeVelocity needs.
    if (type == AutoType)
        type = Top();
    if (store)
        Pop();
    else
        Push(type & 3);
    const int opcode = 0x60 + (extra ? 16 : 0) + (store ? 8 : 0) + (top ? 4 : 0) + (type & 3);
    std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(opcode)};
    if (!top)
        bytes.push_back(position);
    AddRecord(element, std::move(bytes));
}

void TPlovCode::EmitJump(std::int16_t element, int kind, std::int16_t targetElement, std::uint8_t offset)
{
    // Starts in the three byte form, 89, 8B or 8D by kind. Link fills in the address, or takes one
    // off the opcode and stores a one byte distance.
    const int index = AddRecord(element, {static_cast<std::uint8_t>(0x89 + 2 * kind), 0x00, 0x00});
    if (index >= 0) {
        FRecords[index].IsJump = true;
        FRecords[index].TargetElement = targetElement;
        FRecords[index].TargetOffset = offset;
    }
    // A conditional jump consumes the value it tests.
    if (kind == jkIfFalse || kind == jkIfTrue)
        Pop();
}

void TPlovCode::EmitEndOfProgram(std::int16_t element)
{
    // Must be the last record, since Link sends jumps without a target element to the last byte of
    // the code.
    AddRecord(element, {0x00});
}

void TPlovCode::EmitRaw(std::int16_t element, const std::uint8_t* bytes, std::size_t count)
{
    // FTypeStack is left alone, so AutoType is unreliable after raw bytes that push or pop.
    AddRecord(element, std::vector<std::uint8_t>(bytes, bytes + count));
}

std::vector<std::uint8_t> TPlovCode::GetCode() const
{
    std::vector<std::uint8_t> code;
    code.reserve(FCodeLength);
    for (const CodeRecord& record : FRecords)
        code.insert(code.end(), record.Bytes.begin(), record.Bytes.end());
    return code;
}

std::uint16_t TPlovCode::GetChecksum() const
{
    std::uint16_t sum = 0;
    for (const CodeRecord& record : FRecords)
        for (std::uint8_t byte : record.Bytes)
            sum = static_cast<std::uint16_t>(sum + byte);
    return sum;
}

std::vector<std::uint8_t> TPlovCode::GetProgramBlock() const
{
    // Example: the code 07 76 00 gives A1 03 00 7D 00 07 76 00.
    std::vector<std::uint8_t> block = {ProgramBlockMark};
    AppendLittleEndian(block, FCodeLength, 2);
    AppendLittleEndian(block, GetChecksum(), 2);
    const std::vector<std::uint8_t> code = GetCode();
    block.insert(block.end(), code.begin(), code.end());
    return block;
}

int TPlovCode::ElementOfAddress(std::uint16_t address) const
{
    for (const CodeRecord& record : FRecords)
        if (address >= record.Address && address < record.Address + record.Bytes.size())
            return record.Element;
    return -1;
}

void TPlovCode::ElementAddressRange(std::uint16_t address, std::uint16_t& first, std::uint16_t& last) const
{
    first = 0;
    last = 0;
    const int element = ElementOfAddress(address);
    if (element < 0)
        return;
    bool found = false;
    for (const CodeRecord& record : FRecords) {
        // The range is the element's first unbroken run of records and ends one byte before the
        // next element's code.
        if (record.Element == element && !found) {
            first = record.Address;
            found = true;
        } else if (found && record.Element != element) {
            last = static_cast<std::uint16_t>(record.Address - 1);
            return;
        }
    }
    last = static_cast<std::uint16_t>(FCodeLength - 1);
}

void TPlovCode::SetJumpTarget(std::size_t record, std::int16_t element, std::uint8_t offset)
{
    // A caller notes FRecords.size() before emitting its jump; if AddRecord refused that jump, the
    // index lies past the end.
    if (record >= FRecords.size())
        return;
    FRecords[record].TargetElement = element;
    FRecords[record].TargetOffset = offset;
}

} // namespace vx
