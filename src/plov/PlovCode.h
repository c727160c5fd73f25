#pragma once
// The assembler of one program for the program module's stack bytecode: emitters append one
// instruction record each, element by element, while a stack of operand types mirrors the
// module's evaluation stack; Link resolves the jumps and shortens those that fit one byte.
#include "plov/AssemblerLogFile.h"
#include "plov/ProgramSetup.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

struct CodeRecord {
    std::int16_t Element = 0;
    std::vector<std::uint8_t> Bytes;  // its length is the record's length
    std::uint16_t Address = 0;
    bool IsJump = false;
    std::int16_t TargetElement = -1;
    std::uint8_t TargetOffset = 0;  // from the target element's first code byte
};

enum EMathOperator : std::uint8_t {
    moAdd = 0,
    moGreater = 32,
    moLess = 33,
    moEqual = 36,
    moNotZero = 20,
    moConvertSize = 51,
};

enum EJumpKind : int {
    jkAlways = 0,
    jkIfFalse = 1,
    jkIfTrue = 2,
};

constexpr int AutoType = 4;

class TPlovCode {
public:
    // Elements 0 to elementCount; the log is truncated.
    explicit TPlovCode(std::int16_t elementCount, const ProgramSetup& setup = {}, int motorFamily = 0);
    ~TPlovCode();
    TPlovCode(const TPlovCode&) = delete;
    TPlovCode& operator=(const TPlovCode&) = delete;

    // 0 for 0 to 255, 2 for -32768 to -1 and 256 to 32767, else 3.
    static int ImmediateSizeClass(std::int32_t value);

    void EmitMisc(std::int16_t element, std::uint8_t opcode, std::uint8_t b1 = 0, std::uint8_t b2 = 0,
                  std::uint8_t b3 = 0);
    void EmitLoadImmediate(std::int16_t element, std::int32_t value, int type);
    void EmitMathOp(std::int16_t element, std::uint8_t op, int type1, int type2);
    void EmitLoadStore(std::int16_t element, bool store, bool variable, std::uint8_t number, int type,
                       bool extra = false);
    void EmitStackLoadStore(std::int16_t element, bool store, bool top, std::uint8_t position, int type,
                            bool extra = false);
    void EmitJump(std::int16_t element, int kind, std::int16_t targetElement, std::uint8_t offset);
    void EmitEndOfProgram(std::int16_t element);
    void EmitRaw(std::int16_t element, const std::uint8_t* bytes, std::size_t count);

    void EmitGoto(std::int16_t el, std::int16_t target);
    void EmitTestInput(std::int16_t el, std::uint8_t flags, std::uint8_t input);
    void EmitTestInputs(std::int16_t el, bool anyOf, std::uint16_t levels, std::uint16_t mask);
    void EmitInputJump(std::int16_t el, std::int16_t target, std::uint8_t input, std::uint8_t flags);
    void EmitInputsJump(std::int16_t el, std::int16_t target, bool anyOf, std::uint16_t levels, std::uint16_t mask);
    void EmitWaitInput(std::int16_t el, std::uint8_t input, std::uint8_t flags);
    void EmitWaitInputs(std::int16_t el, bool anyOf, std::uint16_t levels, std::uint16_t mask);
    void EmitFastCommand(std::int16_t el, std::uint8_t command);
    void EmitOutput(std::int16_t el, bool set, std::uint8_t output);
    void EmitStartTimer(std::int16_t el, int timer, std::int32_t value);
    void EmitWaitTimer(std::int16_t el, int timer);
    void EmitWaitMode(std::int16_t el, std::int32_t value);
    void EmitSetRegister(std::int16_t el, std::uint8_t reg, std::int32_t value);
    void EmitSetVariable(std::int16_t el, std::uint8_t address, std::int32_t value);
    void EmitSetMode(std::int16_t el, std::int32_t value);
    void EmitSetStartMode(std::int16_t el, std::int32_t value);
    void EmitWaitInPosition(std::int16_t el);
    void EmitWaitInPositionEndless(std::int16_t el);
    // kind 0 low, 1 high, 2 low pulse, 3 high pulse; pulse in ms.
    void EmitSetOutput(std::int16_t el, std::uint8_t output, int kind, std::int32_t pulse);
    void EmitSavePosition(std::int16_t el, int n);
    void EmitSetPosition(std::int16_t el, bool fromRegister, std::int32_t value);
    void EmitMoveRelative(std::int16_t el, std::int32_t distance, std::int32_t acceleration, std::int32_t velocity,
                          bool fromRegister);
    void EmitMoveAbsolute(std::int16_t el, std::int32_t position, std::int32_t acceleration, std::int32_t velocity,
                          bool fromRegister);
    void EmitMoveChangeVelocity(std::int16_t el, std::int32_t distance, std::int32_t acceleration,
                                std::int32_t velocity, bool fromRegister, std::int32_t changeDistance,
                                std::int32_t newVelocity, bool changeFromRegister = false);
    void EmitMoveToSensor(std::int16_t el, std::int32_t safety, bool fromRegisterSafety, std::int32_t acceleration,
                          std::int32_t velocity, std::int32_t offset, bool fromRegister, std::uint8_t input,
                          std::uint8_t flags);
    void EmitEndlessPrologue();

    void Link();

    std::vector<std::uint8_t> GetCode() const;
    // 0xA1, code length, checksum (both least significant byte first), the code.
    std::vector<std::uint8_t> GetProgramBlock() const;
    std::uint16_t GetChecksum() const;
    // -1 at or past the end.
    int ElementOfAddress(std::uint16_t address) const;
    // Both 0 when the address holds no element.
    void ElementAddressRange(std::uint16_t address, std::uint16_t& first, std::uint16_t& last) const;
    void SetJumpTarget(std::size_t record, std::int16_t element, std::uint8_t offset);

    void AppendLog(std::string_view text);
    void DumpToLog();
    std::string DisassembleRecord(const CodeRecord& record) const;

    const std::vector<CodeRecord>& Records() const { return FRecords; }
    std::uint16_t CodeLength() const { return FCodeLength; }
    std::int16_t ElementCount() const { return FElementCount; }
    bool IsEndless() const { return FEndless; }
    // Code that would pass 65535 bytes was left out.
    bool Failed() const { return FFailed; }
    const ProgramSetup& Setup() const { return FSetup; }
    int MotorFamily() const { return FMotorFamily; }

private:
    // The new record's index, or -1 when the code would grow past 65535 bytes.
    int AddRecord(std::int16_t element, std::vector<std::uint8_t> bytes);
    void Push(int type) { FTypeStack.push_back(type); }
    // 3 from an empty stack.
    int Pop();
    int Top() const;
    // Where the next byte lies, counted from the element's first code byte.
    std::uint8_t OffsetInElement(std::int16_t element) const;
    void EmitValue(std::int16_t el, std::int32_t value, bool fromRegister);
    std::uint8_t NewPositionRegister() const;

    void FillElementMap();
    struct SShortenPass;
    bool HasTarget(int element) const;
    int TargetAddress(const CodeRecord& record) const;
    int TargetAddress(const CodeRecord& record, const SShortenPass& pass) const;
    void UpdateJumpOperands();
    bool ShortenOneJump(std::size_t index, SShortenPass& pass);
    bool ShortenJumps();

    TAssemblerLogFile FLogFile;
    std::unique_ptr<std::ofstream> FLog;
    std::vector<CodeRecord> FRecords;
    std::vector<int> FElementMap;
    std::uint16_t FCodeLength = 0;
    std::int16_t FElementCount = 0;
    std::vector<int> FTypeStack;
    bool FEndless = false;
    ProgramSetup FSetup;
    int FMotorFamily = 0;
    bool FFailed = false;
};

// "PlovWare!.Log" in the private temporary folder; empty when that folder cannot be had.
std::string PlovCodeLogPath();

} // namespace vx
