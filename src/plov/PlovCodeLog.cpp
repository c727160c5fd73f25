// The assembler log: the dumps of Link and the text of every instruction.
#include "plov/PlovCode.h"

#include "plov/HexText.h"


namespace vx {

namespace {

const char* const TypeNames[4] = {"8 bit unsigned", "16 bit unsigned", "16 bit signed", "32 bit signed"};

std::uint8_t Operand(const CodeRecord& record, std::size_t i)
{
    return i < record.Bytes.size() ? record.Bytes[i] : 0;
}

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

std::string TestInputsText(const CodeRecord& record)
{
    const unsigned levels = Operand(record, 1) | (Operand(record, 3) & 0x03) << 8;
    const unsigned mask = Operand(record, 2) | ((Operand(record, 3) >> 2) & 0x03) << 8;
    std::string text = "Test inputs (High order): ";
    for (int input = 9; input >= 0; --input)
        text += (mask >> input & 1) == 0 ? 'D' : (levels >> input & 1) != 0 ? 'H' : 'L';
    return text + " Condition: " + ((Operand(record, 3) & 0x80) != 0 ? "OR" : "AND");
}

std::string LoadImmediateText(const CodeRecord& record)
{
    const int sizeClass = (record.Bytes[0] >> 2) & 0x03;
    std::string text = std::string("Load Immediate IS: ") + (sizeClass == 3 ? "32 bit Signed" : TypeNames[sizeClass]) +
                       " OS: " + TypeNames[record.Bytes[0] & 0x03] + " Value: 0x";
    for (std::size_t i = record.Bytes.size(); i > 1; --i)
        text += Hex(record.Bytes[i - 1], 2);
    return text;
}

std::string JumpText(const CodeRecord& record)
{
    static const char* const Conditions[] = {"Always", "False", "True", ""};
    const std::uint8_t opcode = record.Bytes[0];
    std::string text = std::string("Jump condition: ") + Conditions[(opcode >> 1) & 0x03];
    if ((opcode & 1) != 0)
        return text + " Abs: 0x" + Hex(Operand(record, 2), 2) + Hex(Operand(record, 1), 2);
    const auto distance = static_cast<std::int8_t>(Operand(record, 1));
    const unsigned target = static_cast<std::uint16_t>(record.Address + 2 + distance);
    return text + " Rel: 0x" + Hex(Operand(record, 1), 2) + " (Dec: " + std::to_string(distance) + ", Abs: 0x" +
           Hex(target, 4) + ")";
}

} // namespace

void TPlovCode::AppendLog(std::string_view text)
{
    if (FLog) {
        FLog->write(text.data(), static_cast<std::streamsize>(text.size()));
        return;
    }
    const std::string path = PlovCodeLogPath();
    if (path.empty())
        return;
    std::ofstream log(path, std::ios::binary | std::ios::app);
    log.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void TPlovCode::DumpToLog()
{
    std::string text = "\r\nProgram Dump:\r\nOIn Ele Addr\r\n";
    text.reserve(FRecords.size() * 64);
    for (std::size_t i = 0; i < FRecords.size(); ++i) {
        const CodeRecord& record = FRecords[i];
        const std::string element = std::to_string(record.Element);
        if (element.size() < 3)
            text.append(3 - element.size(), ' ');
        text += element;
        text += ':';
        AppendHex(text, static_cast<unsigned>(i), 3);
        text += ':';
        AppendHex(text, record.Address, 4);
        text += ": ";
        for (std::uint8_t byte : record.Bytes) {
            text += "0x";
            AppendHex(text, byte, 2);
            text += ' ';
        }
        text += DisassembleRecord(record);
        text += "\r\n";
    }
    AppendLog(text);
}

std::string TPlovCode::DisassembleRecord(const CodeRecord& record) const
{
    if (record.Bytes.empty())
        return "";
    const std::uint8_t opcode = record.Bytes[0];
    const std::uint8_t b1 = Operand(record, 1);
    switch (opcode) {
    case 0x00:
        return "End of program";
    case 0x01:
        return "Wait for in position before continuing";
    case 0x02:
        return "Wait for not in position, before continuing";
    case 0x04:
        return TestInputsText(record);
    case 0x05:
        return "Test input " + std::to_string((b1 & 0x0F) + 1) + " Edge: " + std::to_string((b1 >> 5) & 1) +
               " High: " + std::to_string((b1 >> 4) & 1);
    case 0x06:
        return "Clear edge detect on all inputs";
    case 0x07:
        return "Send fastvox command 0x" + Hex(b1, 2);
    case 0x08:
        return "Send fastvox command from stack";
    case 0x09:
        return std::string(b1 < 16 ? "Clear output " : "Set output ") + std::to_string((b1 & 0x07) + 1);
    default:
        break;
    }
    const char* type = TypeNames[opcode & 0x03];
    if (opcode <= 0x1F)
        return "Reserved!";
    if (opcode <= 0x2F)
        return LoadImmediateText(record);
    if (opcode <= 0x3F)
        return std::string("Operator: ") + OperatorName(b1) + " (Size1: " + type +
               ", Size 2: " + TypeNames[(opcode >> 2) & 0x03] + ")";
    if (opcode <= 0x5F)
        return std::string((opcode & 0x08) != 0 ? "Store " : "Load ") + ((opcode & 0x04) != 0 ? "Variable" : "Parameter") +
               " Type: " + type + " Address: 0x" + Hex(b1, 2);
    if (opcode <= 0x7F)
        return std::string((opcode & 0x08) != 0 ? "Store Stack" : "Load Stack") + " Pos: " +
               ((opcode & 0x04) != 0 ? std::string("Top") : "0x" + Hex(b1, 2)) + " Type: " + type;
    if (opcode <= 0x87)
        return "Call/Return";
    if (opcode <= 0x8F)
        return JumpText(record);
    return "Unknown command...";
}

} // namespace vx
