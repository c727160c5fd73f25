// The third pass over a setup file's lines: parameter values into the controls, the program
// line, and the keys of the module group the file names.
#include "setupfile/SetupFileReader.h"

#include "modules/CyclicRegisters.h"
#include "platform/Errors.h"
#include "setupfile/HexStreamText.h"
#include "setupfile/SetupFileLines.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace vx {

namespace {

constexpr std::size_t MaxValueLength = 100;
constexpr std::size_t MaxProgramLength = 10'000'000;
// Register 6 holds bits from several keys, so EthernetKey reads it back before each write.
constexpr std::uint32_t OptionsRegister = 6;

// The line being read, for the errors.
struct TLine {
    // Borrowed from the caller's vector, so a TLine must not outlive the lines.
    const std::string& Text;
    int Number;

    [[noreturn]] void Fail(const std::string& reason) const { throw TSetupReadError(reason, Number, Text); }
};

// Sixteen-bit rows take a word written signed or unsigned: -1 and 65535 pass, 65536 does not. For
// a field the cast turns -1 into 4294967295, so the one comparison also refuses small negative
// numbers unless the field is 32 bits wide.
bool Fits(const TLoadKind& kind, std::int64_t value)
{
    switch (kind.Kind) {
    case TLoadKind::Plain16: return value >= -32768 && value <= 65535;
    case TLoadKind::Field: return static_cast<std::uint32_t>(value) <= kind.FieldMax;
    case TLoadKind::Plain32: return value >= INT32_MIN && value <= INT32_MAX;
    case TLoadKind::ReadOnly: break;
    }
    return false;
}

// Registers count from 1 and lie high byte first: register 6 starts at (6 - 1) * 4 = 20, and
// 0x01020304 is stored as 1, 2, 3, 4. The caller must keep n at 1 or more and within the block.
void PutRegister(TEthernetBlock& block, int n, std::uint32_t value)
{
    const auto at = static_cast<std::size_t>(n - 1) * 4;
    for (std::size_t i = 0; i < 4; ++i)
        block[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// An address field as the writer stores it ("192.168.  0. 10"): the blanks around each group go.
std::string WithoutBlanks(std::string_view text)
{
    std::string plain;
    std::copy_if(text.begin(), text.end(), std::back_inserter(plain), [](char c) { return c != ' '; });
    return plain;
}

// The controls that may still take a line, by caption: built once per load, so that a line
// finds its control without comparing its name with every caption. A control is found by its
// caption and by its caption without trailing blanks, letter case aside; of several with one
// caption the first in creation order that has taken no line yet.
class TCaptionIndex {
public:
    TCaptionIndex(const TSetupValuesContext& context, const ISetupControls& controls)
        : FTaken(static_cast<std::size_t>(controls.Count()), false)
    {
        for (int i = 0; i < controls.Count(); ++i) {
            // A filter row of a file for another model never takes a line of this load.
            if (!context.ModelMatches && IsFilterRegister(context.Family, controls.Register(i)))
                continue;
            const std::string& caption = controls.Caption(i);
            std::string_view trimmed = caption;
            while (!trimmed.empty() && trimmed.back() == ' ')
                trimmed.remove_suffix(1);
            FLists[LowerText(caption)].Indices.push_back(i);
            // A caption with trailing blanks is filed under both spellings. The test keeps a
            // caption without them from standing twice in one list.
            if (trimmed.size() != caption.size())
                FLists[LowerText(trimmed)].Indices.push_back(i);
        }
    }

    // The control that takes a line of that name, or -1; it takes no further line.
    int Take(std::string_view name, const std::string& alternative)
    {
        // Both names are looked up before a control is taken, and the lower index wins: 7 for the
        // name and 4 for the alternative gives 4, while control 7 stays free for a later line.
        int first = Front(LowerText(name));
        if (!alternative.empty()) {
            const int other = Front(LowerText(alternative));
            if (other >= 0 && (first < 0 || other < first))
                first = other;
        }
        // Marked by control and not by list, because a control may stand in two lists and must
        // drop out of both.
        if (first >= 0)
            FTaken[static_cast<std::size_t>(first)] = true;
        return first;
    }

private:
    struct TList {
        std::vector<int> Indices;  // ascending
        std::size_t Next = 0;      // those before it have taken a line
    };

    // Returns the next free index without taking it, or -1 for an unknown caption or a used-up
    // list. With indices 2 and 5 and control 2 taken, Next moves to 1 and the result is 5.
    int Front(const std::string& key)
    {
        const auto it = FLists.find(key);
        if (it == FLists.end())
            return -1;
        TList& list = it->second;
        while (list.Next < list.Indices.size() && FTaken[static_cast<std::size_t>(list.Indices[list.Next])])
            ++list.Next;
        return list.Next < list.Indices.size() ? list.Indices[list.Next] : -1;
    }

    std::unordered_map<std::string, TList> FLists;
    std::vector<bool> FTaken;
};

// Carries state from line to line, namely the controls taken and the two filter sums, so one
// object serves one pass and needs the lines in file order. The context, controls and values are
// held by reference and must outlive it.
class TValuesPass {
public:
    TValuesPass(const TSetupValuesContext& context, ISetupControls& controls, TSetupValues& values)
        : FContext(context), FControls(controls), FValues(values), FCaptions(context, controls)
    {
    }

    void Line(const TLine& line)
    {
        std::size_t equals = line.Text.find('=');
        if (equals == std::string::npos)
            return;
        std::string_view name = LineName(line.Text);
        // For an old caption the search for '=' starts behind the caption, so that an '=' within
        // it does not split the line.
        if (const std::size_t old = OldCaptionLength(FContext.Family, line.Text)) {
            name = std::string_view(line.Text).substr(0, old);
            equals = line.Text.find('=', old);
        }
        const std::string_view after = std::string_view(line.Text).substr(equals + 1);
        // The header gates only the parameters; the program and the module keys are read without
        // it.
        if (FContext.HeaderFound)
            Parameter(line, name, after.substr(0, MaxValueLength));
        if (name == "VOX00-ZEK Data")
            Program(line, after.substr(0, MaxProgramLength));
        switch (FContext.ModuleKeys) {
        case TModuleKeys::Dmx: DmxKey(line, name, after.substr(0, MaxValueLength)); break;
        case TModuleKeys::Ethernet:
            if (FContext.Online)
                EthernetPageKey(line, name, after.substr(0, MaxValueLength));
            else
                EthernetKey(name, after.substr(0, MaxValueLength));
            break;
        case TModuleKeys::DeviceNet: DeviceNetKey(name, after.substr(0, MaxValueLength)); break;
        case TModuleKeys::None: break;
        }
    }

private:
    void Parameter(const TLine& line, std::string_view name, std::string_view value)
    {
        // The control counts as taken even if it is read-only or its value is skipped below, so a
        // second line with this caption goes on to the next control.
        const int index = FCaptions.Take(name, AlternativeCaption(FContext.Family, name));
        if (index < 0)
            return;
        const TLoadKind kind = FControls.Kind(index);
        // A read-only control takes nothing and has nothing to write back.
        if (kind.Kind != TLoadKind::ReadOnly) {
            // The file's bus address is loaded only with consent, but its register is marked as
            // loaded either way.
            const bool busAddress = FContext.ProfiBusAddress && LowerText(name) == "motor address";
            if (!busAddress || FContext.UseBusAddress)
                Load(line, index, kind, value);
            const int reg = FControls.Register(index);
            // After Load, because the conversion reads the new value back from the control.
            if (FContext.ConvertOldFilter)
                ConvertOldFilter(index, reg);
            if (reg >= 0 && reg < static_cast<int>(FValues.RegisterLoaded.size()))
                FValues.RegisterLoaded.set(static_cast<std::size_t>(reg));
        }
    }

    void Load(const TLine& line, int index, const TLoadKind& kind, std::string_view value)
    {
        // Text and range are checked before the control sees the value, and the control's own
        // Exception becomes a line error too, so the user learns which line was refused.
        const std::optional<std::int64_t> number = StrictNumber(value);
        if (!number)
            line.Fail("value is no number");
        if (!Fits(kind, *number))
            line.Fail("value does not fit its parameter");
        try {
            FControls.Load(index, value);
        } catch (const Exception& error) {
            line.Fail(error.what());
        }
    }

    // The old filter's coefficients become the new filter's sums: each value the sum of its
    // group's values so far, less 4096 for the first group and 256 for the second.
    void ConvertOldFilter(int index, int reg)
    {
        // Values 1000 and 500 take the first sum from 4096 to 3096 and 2596, and the controls get
        // -3096 and -2596. Each result depends on the rows before it, so the order of the lines
        // matters. Register 101 belongs to neither group.
        if (reg >= 97 && reg <= 100) {
            FFilterSum1 -= FControls.Value(index);
            FControls.SetValue(index, static_cast<std::int32_t>(-FFilterSum1));
        } else if (reg >= 102 && reg <= 105) {
            FFilterSum2 += FControls.Value(index);
            FControls.SetValue(index, static_cast<std::int32_t>(FFilterSum2));
        }
    }

    void Program(const TLine& line, std::string_view text)
    {
        // The bytes were decoded by an earlier pass and already stand in FValues.Program; only the
        // mark is still to be set.
        if (FContext.ProgramDecoded) {
            FValues.ProgramFound = true;
            return;
        }
        try {
            FValues.Program = HexTextToStream(TrimmedBlanks(text));
        } catch (const Exception& error) {
            line.Fail(error.what());
        }
        FValues.ProgramFound = true;
    }

    void DmxKey(const TLine& line, std::string_view name, std::string_view value)
    {
        TDmxValues& dmx = FValues.Dmx;
        const std::int64_t number = NumberOrZero(value);
        // The mask keeps the low three bits: 9 becomes 1.
        if (name == "FS_Baudrate")
            dmx.Baudrate = static_cast<int>(number & 7);
        else if (name == "FS_Address")
            dmx.Address = static_cast<std::int32_t>(number);
        else if (name == "FS_GroupID")
            dmx.GroupId = static_cast<std::int32_t>(number);
        const auto keys = DmxKeys();
        const auto key = std::find_if(keys.begin(), keys.end(), [&](const TDmxKey& k) { return name == k.Key; });
        if (key == keys.end())
            return;
        // One byte takes 0 to 255, two bytes a signed or unsigned word; other sizes have no range
        // test here.
        const bool fits = key->Size == 1 ? number >= 0 && number <= 255
                        : key->Size == 2 ? number >= -32768 && number <= 65535
                                         : true;
        if (!fits)
            line.Fail("value does not fit its DMX field");
        dmx.Block.Write(key->Offset, key->Size, number);
        // The marks tell ApplyModuleDialogs which parts the file named, so that it leaves the
        // other lists and boxes alone.
        if (key->Offset == SFSModuleSettings::ModeAt)
            dmx.ModeLoaded = true;
        else if (key->Offset == SFSModuleSettings::OptionsAt)
            dmx.OptionsLoaded = true;
        const auto& fields = FSEntryFields();
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i].Offset == key->Offset)
                dmx.EntriesLoaded.set(i);
    }

    void EthernetKey(std::string_view name, std::string_view value)
    {
        TEthernetBlock& block = FValues.ModuleBlock;
        const auto number = static_cast<std::uint32_t>(NumberOrZero(value));
        // Bits are added and not cleared, so the option keys may come in any order and a 0 changes
        // nothing.
        auto option = [&](std::uint32_t bits) { PutRegister(block, OptionsRegister, BlockRegister(block, OptionsRegister) | bits); };
        static constexpr std::pair<const char*, int> Addresses[] = {{"IPAddr", 3}, {"SubNetMask", 4}, {"DefGate", 5}};
        static constexpr std::pair<const char*, int> Numbers[] = {{"StationAlias", 9}, {"PollDivision", 8}, {"ModbusTCPTimeout", 10}};
        static constexpr std::pair<const char*, int> Options[] = {
            {"useDHCP", 10}, {"EthErrorHandlingSelection", 0}, {"PowerUpBlankNameSelection", 2},
            {"MirrorRegsEthernetModbusTCP", 5}, {"EtherCatDSP402", 3}, {"Use8RW_IO", 6}};
        // PutRegister stores the high byte first, so the swap puts the lowest byte of the parsed
        // address first in the block. Text that does not parse leaves the register as it was.
        for (auto [key, reg] : Addresses) {
            std::uint32_t address = 0;
            if (name == key && FContext.ParseAddress && FContext.ParseAddress(WithoutBlanks(value), &address))
                PutRegister(block, reg, SwapBytes32(address));
        }
        for (auto [key, reg] : Numbers)
            if (name == key)
                PutRegister(block, reg, number);
        // The number is shifted whole: useDHCP with 1 adds 1 << 10 = 1024, and a 2 in
        // EthErrorHandlingSelection sets bit 1.
        for (auto [key, bit] : Options)
            if (name == key)
                option(number << bit);
        if (name == "UseeZekIO" && static_cast<std::int32_t>(number) > 0)
            option(3u << 8);
        // Inputs 1 to 8 go to registers 16 to 23, outputs 1 to 8 to registers 24 to 31. The file
        // gives a list index; the block gets that item's word value.
        for (int k = 1; k <= 8; ++k) {
            if (name == "CyclicInput" + std::to_string(k))
                PutRegister(block, 15 + k, CyclicRegister(FContext.CyclicReadItems, number));
            else if (name == "CyclicOutput" + std::to_string(k))
                PutRegister(block, 23 + k, CyclicRegister(FContext.CyclicWriteItems, number));
        }
    }

    // With a motor the page takes the keys as they stand; only the error handling's number
    // must be one.
    void EthernetPageKey(const TLine& line, std::string_view name, std::string_view value)
    {
        // These names repeat those of EthernetKey; a key added there reaches the page only if it
        // is added here too.
        static constexpr const char* Keys[] = {
            "IPAddr", "SubNetMask", "DefGate", "useDHCP", "EthErrorHandlingSelection", "StationAlias", "PollDivision",
            "PowerUpBlankNameSelection", "ModbusTCPTimeout", "MirrorRegsEthernetModbusTCP", "EtherCatDSP402",
            "Use8RW_IO", "UseeZekIO"};
        bool known = std::find(std::begin(Keys), std::end(Keys), name) != std::end(Keys);
        for (int k = 1; k <= 8 && !known; ++k)
            known = name == "CyclicInput" + std::to_string(k) || name == "CyclicOutput" + std::to_string(k);
        if (!known || (name == "IPAddr" && !FContext.LoadIpAddress))
            return;
        if (name == "EthErrorHandlingSelection" && !StrictNumber(value))
            line.Fail("value is no number");
        // Copied, because name and value point into the line's text.
        FValues.EthernetPage.emplace_back(std::string(name), std::string(value));
    }

    // The register of a word list's item; an index outside the list takes item 0.
    static std::uint32_t CyclicRegister(const std::vector<std::string>& items, std::uint32_t number)
    {
        // As signed, 4294967295 counts as -1. With five items, 4 takes the last one and 7 falls
        // back to item 0; an empty list gives 0.
        const auto index = static_cast<std::int32_t>(number);
        if (items.empty())
            return 0;
        const std::size_t at = index < 0 || static_cast<std::size_t>(index) >= items.size() ? 0 : static_cast<std::size_t>(index);
        return static_cast<std::uint32_t>(CyclicWordValue(items[at]));
    }

    void DeviceNetKey(std::string_view name, std::string_view value)
    {
        const auto number = static_cast<std::int32_t>(NumberOrZero(value));
        // Without consent NodeId stays unset and the dialog keeps its node; a 0 from the file does
        // count as set.
        if (name == "DeviceNetNodeId" && FContext.LoadNodeId)
            FValues.DeviceNet.NodeId = number;
        else if (name == "DeviceNetBaudRate")
            FValues.DeviceNet.BaudRate = number;
    }

    const TSetupValuesContext& FContext;
    ISetupControls& FControls;
    TSetupValues& FValues;
    TCaptionIndex FCaptions;
    std::int64_t FFilterSum1 = 4096;
    std::int64_t FFilterSum2 = -256;
};

} // namespace

// Read-only wins over a bit field. A field's largest value is its mask moved down: mask 0x00F0
// with shift 4 gives 15. Shifting by a count outside 0 to 31 is undefined in C++, so such a field
// gets the maximum 0.
TLoadKind LoadKindOf(bool readOnly, bool bitField, std::uint32_t mask, int bitShift)
{
    if (readOnly)
        return {TLoadKind::ReadOnly};
    if (bitField)
        return {TLoadKind::Field, bitShift >= 0 && bitShift < 32 ? mask >> bitShift : 0};
    return {mask <= 0xFFFF ? TLoadKind::Plain16 : TLoadKind::Plain32};
}

// Stops with TSetupReadError at the first bad line; what was read before it stays in the controls
// and in values. CheckWhole therefore runs this pass first with controls that take nothing. Lines
// count from 1, since ShowReadError reads 0 as no line.
void ReadSetupValues(const std::vector<std::string>& lines, const TSetupValuesContext& context,
                     ISetupControls& controls, TSetupValues& values)
{
    TValuesPass pass(context, controls, values);
    for (std::size_t i = 0; i < lines.size(); ++i)
        pass.Line(TLine{lines[i], static_cast<int>(i + 1)});
}

} // namespace vx
