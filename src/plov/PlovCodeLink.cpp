// Resolving jump targets to addresses and shortening the long jumps whose distance fits a byte.
#include "plov/PlovCode.h"

#include "plov/HexText.h"


namespace vx {

namespace {

bool IsLongJump(const CodeRecord& record)
{
    return record.IsJump && record.Bytes.size() == 3;
}

} // namespace

void TPlovCode::FillElementMap()
{
    int next = -1;
    for (int element = static_cast<int>(FElementMap.size()) - 1; element >= 0; --element) {
        if (FElementMap[element] >= 0) {
            next = FElementMap[element];
            continue;
        }
        FElementMap[element] = next;
        if (next >= 0)
            AppendLog("Nonexisting OriginalIndex moved to next element! (" + std::to_string(element) + "=" +
                      Hex(static_cast<unsigned>(next), 3) + ")\r\n");
    }
}

// One pass of shortening walks the records in order. A shortened jump moves every later record
// back by a byte; rather than rewriting all of them each time, the records after the walk's
// position owe Shift bytes, paid as the walk reaches them.
struct TPlovCode::SShortenPass {
    std::size_t Index = 0;
    int Shift = 0;
    // The jumps into each element, in record order.
    std::vector<std::vector<std::size_t>> JumpsInto;

    int Address(const std::vector<CodeRecord>& records, std::size_t record) const
    {
        return records[record].Address - (record > Index ? Shift : 0);
    }
};

bool TPlovCode::HasTarget(int element) const
{
    return element >= 0 && element <= FElementCount && FElementMap[element] >= 0;
}

int TPlovCode::TargetAddress(const CodeRecord& record) const
{
    if (!HasTarget(record.TargetElement))
        return FCodeLength - 1;  // the final end of program
    return FRecords[FElementMap[record.TargetElement]].Address + record.TargetOffset;
}

int TPlovCode::TargetAddress(const CodeRecord& record, const SShortenPass& pass) const
{
    if (!HasTarget(record.TargetElement))
        return FCodeLength - 1;
    return pass.Address(FRecords, FElementMap[record.TargetElement]) + record.TargetOffset;
}

void TPlovCode::UpdateJumpOperands()
{
    for (CodeRecord& record : FRecords) {
        if (!record.IsJump)
            continue;
        const int target = TargetAddress(record);
        if (IsLongJump(record)) {
            record.Bytes[1] = static_cast<std::uint8_t>(target & 0xFF);
            record.Bytes[2] = static_cast<std::uint8_t>((target >> 8) & 0xFF);
        } else {
            record.Bytes[1] = static_cast<std::uint8_t>(target - record.Address - 2);
        }
    }
}

bool TPlovCode::ShortenOneJump(std::size_t index, SShortenPass& pass)
{
    CodeRecord& jump = FRecords[index];
    // The target from the addresses as they stand now: jumps shortened earlier in this pass moved it.
    int distance = TargetAddress(jump, pass) - jump.Address - 3;
    if (distance < 0)
        distance += 1;
    if (distance < -127 || distance > 126)
        return false;
    jump.Bytes = {static_cast<std::uint8_t>(jump.Bytes[0] - 1), static_cast<std::uint8_t>(distance)};
    FCodeLength = static_cast<std::uint16_t>(FCodeLength - 1);
    ++pass.Shift;
    AppendLog(" Jump Command at 0x" + Hex(jump.Address, 4) + " changed to short\r\n");

    if (!HasTarget(jump.Element))
        return true;
    const int elementStart = pass.Address(FRecords, FElementMap[jump.Element]);
    for (const std::size_t o : pass.JumpsInto[jump.Element]) {
        CodeRecord& other = FRecords[o];
        if (elementStart + other.TargetOffset > jump.Address && other.TargetOffset > 0) {
            other.TargetOffset = static_cast<std::uint8_t>(other.TargetOffset - 1);
            AppendLog(" Offset for jump command at 0x" + Hex(static_cast<unsigned>(pass.Address(FRecords, o)), 4) +
                      " moved 1 back!!!\r\n");
        }
    }
    return true;
}

bool TPlovCode::ShortenJumps()
{
    SShortenPass pass;
    pass.JumpsInto.resize(FElementMap.size());
    for (std::size_t i = 0; i < FRecords.size(); ++i)
        if (FRecords[i].IsJump && HasTarget(FRecords[i].TargetElement))
            pass.JumpsInto[FRecords[i].TargetElement].push_back(i);
    bool shortened = false;
    for (std::size_t i = 0; i < FRecords.size(); ++i) {
        pass.Index = i;
        FRecords[i].Address = static_cast<std::uint16_t>(FRecords[i].Address - pass.Shift);
        if (IsLongJump(FRecords[i]) && ShortenOneJump(i, pass))
            shortened = true;
    }
    return shortened;
}

void TPlovCode::Link()
{
    FLog = FLogFile.OpenForLink();
    FillElementMap();
    AppendLog("\r\nProgram without long jumps, and without destinations:\r\n");
    DumpToLog();
    bool shortened = true;
    while (shortened) {
        AppendLog("\r\nUpdating Addresses in jump commands...\r\n");
        UpdateJumpOperands();
        DumpToLog();
        AppendLog("\r\nSearching for replacable long jumps...\r\n");
        shortened = ShortenJumps();
    }
    AppendLog("None found :D");
    FLogFile.Close(FLog);
}

} // namespace vx
