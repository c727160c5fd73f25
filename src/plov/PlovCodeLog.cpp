// The assembler log: the dumps of Link and the text of every instruction.
#include "plov/PlovCode.h"

#include "plov/HexText.h"


namespace vx {

namespace {

// Indexed by a two-bit size field, so callers mask the opcode with 0x03 first and the index stays
// within 0 to 3.
const char* const TypeNames[4] = {"8 bit unsigned", "16 bit unsigned", "16 bit signed", "32 bit signed"};

// Byte 0 is the opcode and the operands follow it. A byte the record does not have reads as 0, so
// a shortened record still gives a line of text.
std::uint8_t Operand(const CodeRecord& record, std::size_t i)
{
    return i < record.Bytes.size() ? record.Bytes[i] : 0;
}

// The operator byte comes in bands that start at multiples of 16, each with its own table: 34 is
// Comparison[34 - 32], "Greater than or equal". A value in a gap between bands gives an empty
// text.
const char* OperatorName(std::uint8_t op)
{
    static const char* const Arithmetic[] = {"Addition", "Subtract", "Multiplication", "Division",
                                             "Binary OR", "Binary AND", "Binary XOR", "MOD"};
    static const char* const Logical[] = {"AND", "OR", "XOR", "Not", "Not Zero"};
    static const char* const Comparison[] = {"Greater than", "Less than", "Greater than or equal",
                                             "Less than or equal", "Equal", "Not equal"};
    static const char* const Unary[] = {"Increment", "Decrement", "Negation", "Convert Size", "Binary Not"};
    if (op <= 7)
        return Arithmetic[op];
    if (op >= 16 && op <= 20)
        return Logical[op - 16];
    if (op >= 32 && op <= 37)
        return Comparison[op - 32];
    if (op >= 48 && op <= 52)
        return Unary[op - 48];
    if (op == 64)
        return "Shift left";
    if (op == 65)
        return "Shift right";
    return "";
}

// Prints ten letters, input 9 first: D where the mask bit is clear, else H or L from the level
// bit. Operands 05 07 00 give levels 5 and mask 7, so the text is DDDDDDDHLH with condition AND.
void AppendTestInputs(std::string& text, const CodeRecord& record)
{
    // Ten bits do not fit in one byte: byte 3 holds bits 8 and 9 of the levels in its bits 0 and
    // 1, and those of the mask in its bits 2 and 3.
    const unsigned levels = Operand(record, 1) | (Operand(record, 3) & 0x03) << 8;
    const unsigned mask = Operand(record, 2) | ((Operand(record, 3) >> 2) & 0x03) << 8;
    text += "Test inputs (High order): ";
    for (int input = 9; input >= 0; --input)
        text += (mask >> input & 1) == 0 ? 'D' : (levels >> input & 1) != 0 ? 'H' : 'L';
    text += " Condition: ";
    text += (Operand(record, 3) & 0x80) != 0 ? "OR" : "AND";
}

// Needs a record with at least its opcode; AppendDisassembly returns early on an empty one. Opcode
// 0x25 with operands 34 12 has 1 in both size fields, 16 bit unsigned, and the value 0x1234.
void AppendLoadImmediate(std::string& text, const CodeRecord& record)
{
    const int sizeClass = (record.Bytes[0] >> 2) & 0x03;
    text += "Load Immediate IS: ";
    text += sizeClass == 3 ? "32 bit Signed" : TypeNames[sizeClass];
    text += " OS: ";
    text += TypeNames[record.Bytes[0] & 0x03];
    text += " Value: 0x";
    // The value is stored low byte first, so it is printed from the last byte down to byte 1; the
    // opcode at 0 is left out.
    for (std::size_t i = record.Bytes.size(); i > 1; --i)
        AppendHex(text, record.Bytes[i - 1], 2);
}

void AppendJump(std::string& text, const CodeRecord& record)
{
    // The two-bit condition can also be 3; the empty fourth entry keeps that index inside the
    // table.
    static const char* const Conditions[] = {"Always", "False", "True", ""};
    const std::uint8_t opcode = record.Bytes[0];
    text += "Jump condition: ";
    text += Conditions[(opcode >> 1) & 0x03];
    if ((opcode & 1) != 0) {
        // The absolute target is stored low byte first, so byte 2 is printed before byte 1.
        text += " Abs: 0x";
        AppendHex(text, Operand(record, 2), 2);
        AppendHex(text, Operand(record, 1), 2);
        return;
    }
    // The operand is a signed distance: 0xFE is -2, not 254.
    const auto distance = static_cast<std::int8_t>(Operand(record, 1));
    // The distance counts from the end of the two-byte jump. At address 0x0010 a distance of -2
    // gives 0x0010, a jump to itself. The cast wraps the sum to 16 bits.
    const unsigned target = static_cast<std::uint16_t>(record.Address + 2 + distance);
    text += " Rel: 0x";
    AppendHex(text, Operand(record, 1), 2);
    text += " (Dec: ";
    text += std::to_string(distance);
    text += ", Abs: 0x";
    AppendHex(text, target, 4);
    text += ')';
}

// The text of one instruction, appended: the dumps hold one for every record, several times.
void AppendDisassembly(std::string& text, const CodeRecord& record)
{
    if (record.Bytes.empty())
        return;
    const std::uint8_t opcode = record.Bytes[0];
    const std::uint8_t b1 = Operand(record, 1);
    // Single opcodes are handled here and return; the rest, 0x03 among them, go on to the range
    // tests below.
    switch (opcode) {
    case 0x00:
        text += "End of program";
        return;
    case 0x01:
        text += "Wait for in position before continuing";
        return;
    case 0x02:
        text += "Wait for not in position, before continuing";
        return;
    case 0x04:
        AppendTestInputs(text, record);
        return;
    case 0x05:
        // The low four bits hold the input counted from 0, bit 4 the level and bit 5 the edge
        // flag: 0x32 prints input 3, Edge 1, High 1.
        text += "Test input " + std::to_string((b1 & 0x0F) + 1) + " Edge: " + std::to_string((b1 >> 5) & 1) +
                " High: " + std::to_string((b1 >> 4) & 1);
        return;
    case 0x06:
        text += "Clear edge detect on all inputs";
        return;
    case 0x07:
        text += "Send fastvox command 0x";
        AppendHex(text, b1, 2);
        return;
    case 0x08:
        text += "Send fastvox command from stack";
        return;
    case 0x09:
        // Values from 16 up set the output and lower ones clear it; the low three bits pick output
        // 1 to 8. 0x12 prints "Set output 3".
        text += b1 < 16 ? "Clear output " : "Set output ";
        text += static_cast<char>('1' + (b1 & 0x07));
        return;
    default:
        break;
    }
    const char* type = TypeNames[opcode & 0x03];
    // Each branch tests just its upper bound, so the ranges must stay in ascending order.
    if (opcode <= 0x1F) {
        text += "Reserved!";
    } else if (opcode <= 0x2F) {
        AppendLoadImmediate(text, record);
    } else if (opcode <= 0x3F) {
        text += "Operator: ";
        text += OperatorName(b1);
        text += " (Size1: ";
        text += type;
        text += ", Size 2: ";
        text += TypeNames[(opcode >> 2) & 0x03];
        text += ')';
    } else if (opcode <= 0x5F) {
        // Bit 3 chooses store or load, bit 2 variable or parameter, and the low two bits the type:
        // 0x4D is a store to a 16 bit unsigned variable.
        text += (opcode & 0x08) != 0 ? "Store " : "Load ";
        text += (opcode & 0x04) != 0 ? "Variable" : "Parameter";
        text += " Type: ";
        text += type;
        text += " Address: 0x";
        AppendHex(text, b1, 2);
    } else if (opcode <= 0x7F) {
        text += (opcode & 0x08) != 0 ? "Store Stack" : "Load Stack";
        text += " Pos: ";
        // With bit 2 set the position is the top of the stack, and no operand is printed.
        if ((opcode & 0x04) != 0) {
            text += "Top";
        } else {
            text += "0x";
            AppendHex(text, b1, 2);
        }
        text += " Type: ";
        text += type;
    } else if (opcode <= 0x87) {
        text += "Call/Return";
    } else if (opcode <= 0x8F) {
        AppendJump(text, record);
    } else {
        text += "Unknown command...";
    }
}

} // namespace

void TPlovCode::AppendLog(std::string_view text)
{
    // An open log stream is used as it is. Without one the file is opened for this one piece of
    // text and closed on return; an empty path drops the text.
    if (FLog) {
        FLog->write(text.data(), static_cast<std::streamsize>(text.size()));
        return;
    }
    const std::string path = PlovCodeLogPath();
    if (path.empty())
        return;
    // Binary mode keeps the "\r\n" of the callers as written, and append mode keeps what earlier
    // calls wrote.
    std::ofstream log(path, std::ios::binary | std::ios::app);
    log.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void TPlovCode::DumpToLog()
{
    // Written in pieces that stay in the cache: a dump of a large program runs to megabytes.
    constexpr std::size_t PieceBytes = 16384;
    std::string text = "\r\nProgram Dump:\r\nOIn Ele Addr\r\n";
    // The limit is tested after a line is added, so the extra 256 bytes leave room for the line
    // that crosses it.
    text.reserve(PieceBytes + 256);
    for (std::size_t i = 0; i < FRecords.size(); ++i) {
        const CodeRecord& record = FRecords[i];
        const std::string element = std::to_string(record.Element);
        // Pads the element number to three columns; a longer number is printed in full.
        if (element.size() < 3)
            text.append(3 - element.size(), ' ');
        text += element;
        text += ':';
        AppendHex(text, static_cast<unsigned>(i), 3);
        text += ':';
        AppendHex(text, record.Address, 4);
        text += ": ";
        for (std::uint8_t byte : record.Bytes) {
            static constexpr char Digits[] = "0123456789ABCDEF";
            const char bytePiece[] = {'0', 'x', Digits[byte >> 4], Digits[byte & 0x0F], ' '};
            text.append(bytePiece, sizeof bytePiece);
        }
        AppendDisassembly(text, record);
        text += "\r\n";
        // Tested between records, so a piece ends with a whole line.
        if (text.size() >= PieceBytes) {
            AppendLog(text);
            text.clear();
        }
    }
    // Writes what the last full piece left over.
    AppendLog(text);
}

// Gives the same text as the dump, without the element, index, address and byte columns or the
// line end.
std::string TPlovCode::DisassembleRecord(const CodeRecord& record) const
{
    std::string text;
    AppendDisassembly(text, record);
    return text;
}

} // namespace vx
