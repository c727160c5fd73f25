/*
 * Keeps the program's variables in a 256-byte space, checks names and places before one is added,
 * and answers catalogue questions about them. The list owns the variables; two name indexes and a
 * count per byte mirror it, and Append and Detach update all of them through List. An addition
 * runs from AddVariable through Place to Append, so a refused variable leaves the table as it was.
 * An edit takes the old variable out first and puts it back when the new one is refused.
 */
#include "plov/PlovVarTable.h"

#include "plov/CatalogueRow.h"
#include "plov/NameText.h"

#include <algorithm>
#include <utility>

namespace vx {

namespace {

const char* const NoRoomText = "Unable to find room for new variable.";
const char* const OverlapText = "Specified variable location and size would overlap other variables.";
const char* const OutsideText = "Specified variable location and size do not fit in the variable space (0 to 255).";
const char* const TooLongText = "Variable name is too long (at most 255 characters).";

std::string NameUsedText(std::string_view name)
{
    return "Variable name (" + std::string(name) + ") already used.";
}

// The variable space is 256 bytes; the range is computed in int, so nothing wraps round.
bool FitsVariableSpace(int type, int address)
{
    // The last byte used must be 255 at most: a four-byte variable fits at 252 and not at 253.
    return address >= 0 && address + SizeClassBytes(type) - 1 <= 255;
}

// Access holds the bits that FillList tests for reading and writing.
struct SSystemVariable {
    const char* Name;
    int Type;
    std::uint8_t Address;
    int Access;
};

// The order counts: LeadsWithSystemVariables compares this table with the start of the list, entry
// by entry. The last entry takes bytes 40 to 43, so with the system variables in place an
// automatic search finds its first free byte at 44.
constexpr SSystemVariable SystemVariables[] = {
    {"Inputs", 0, 0, 1},
    {"Status bits", 0, 1, 1},
    {"Outputs", 0, 2, 3},
    {"Enabled debounce inputs", 0, 3, 3},
    {"Input active level", 0, 4, 3},
    {"Output active level", 0, 5, 3},
    {"Dedicated output enable", 0, 6, 3},
    {"Timer 1", 1, 10, 3},
    {"Timer 2", 1, 12, 3},
    {"Timer 3", 1, 14, 3},
    {"Timer 4", 1, 16, 3},
    {"Tick counter", 3, 18, 3},
    {"Register 1", 3, 32, 3},
    {"Register 2", 3, 36, 3},
    {"Register 3", 3, 40, 3},
};

} // namespace

std::string SVarLoadResult::LeftOutMessage() const
{
    if (LeftOut.empty())
        return {};
    std::string text = "Variables left out: ";
    // The separator goes before each name but the first.
    for (std::size_t i = 0; i < LeftOut.size(); ++i)
        text += (i == 0 ? "" : ", ") + LeftOut[i];
    return text;
}

TPlovVarTable::TPlovVarTable()
{
    FVariables.reserve(Capacity);
    FByUpperName.Reserve(Capacity);
    FByFirmwareName.Reserve(Capacity);
    AddSystemVariables();
}

TPlovVarTable::~TPlovVarTable() = default;

// Put in place directly: once the catalogue is linked, register names such as "INPUTS" would
// refuse the module's own variables.
void TPlovVarTable::AddSystemVariables()
{
    for (const SSystemVariable& system : SystemVariables) {
        auto variable = std::make_unique<SVarElem>();
        variable->Name = system.Name;
        variable->Type = system.Type;
        variable->Address = system.Address;
        variable->System = true;
        variable->Access = system.Access;
        Append(std::move(variable));
    }
}

bool TPlovVarTable::LeadsWithSystemVariables() const
{
    // A shorter list cannot match, and the loop below would read past its end.
    if (FVariables.size() < std::size(SystemVariables))
        return false;
    for (std::size_t i = 0; i < std::size(SystemVariables); ++i) {
        const SSystemVariable& system = SystemVariables[i];
        const SVarElem& variable = *FVariables[i];
        // Every field is compared, so a system variable that was edited or moved makes the answer
        // false and the set is built anew.
        if (variable.Name != system.Name || variable.Type != system.Type || variable.Group != 0 ||
            variable.Address != system.Address || !variable.System || variable.AutoPlaced ||
            variable.Access != system.Access)
            return false;
    }
    return true;
}

// Step is 1 to enter a variable and -1 to take it out. Hashes and range are computed from the
// variable each time, so its name, type and address must not change while it is listed, or the
// removal would miss the old entries.
void TPlovVarTable::List(const SVarElem& variable, int step)
{
    if (step > 0) {
        FByUpperName.Add(UpperCaseHash(variable.Name), &variable);
        FByFirmwareName.Add(NormalizedNameHash(variable.Name), &variable);
    } else {
        FByUpperName.Remove(UpperCaseHash(variable.Name), &variable);
        FByFirmwareName.Remove(NormalizedNameHash(variable.Name), &variable);
    }
    // Every variable lies in the space: placing refuses one that does not fit.
    const int last = std::min(variable.Address + SizeClassBytes(variable.Type) - 1, 255);
    // A count and not a flag, because automatically placed variables that bring their own address
    // are not checked for overlap. If two cover byte 50 its count is 2, and removing one leaves 1,
    // still taken.
    for (int address = variable.Address; address <= last; ++address) {
        std::uint16_t& count = FCoverCount[static_cast<std::size_t>(address)];
        count = static_cast<std::uint16_t>(count + step);
    }
}

void TPlovVarTable::Append(std::unique_ptr<SVarElem> variable)
{
    // The indexes keep the address of the variable itself, which stays the same when its owning
    // pointer moves into the list.
    List(*variable, 1);
    FVariables.push_back(std::move(variable));
}

// The index must be valid. Ownership passes to the caller, so the variable is still alive while
// List reads it to undo its entries.
std::unique_ptr<SVarElem> TPlovVarTable::Detach(int index)
{
    std::unique_ptr<SVarElem> variable = std::move(FVariables[static_cast<std::size_t>(index)]);
    FVariables.erase(FVariables.begin() + index);
    List(*variable, -1);
    return variable;
}

void TPlovVarTable::Clear()
{
    FVariables.clear();
    // The indexes still point at the variables just destroyed, so they must be emptied with the
    // list.
    ClearLists();
}

void TPlovVarTable::ClearLists()
{
    FByUpperName.Clear();
    FByFirmwareName.Clear();
    FCoverCount.fill(0);
}

void TPlovVarTable::ResetToSystem()
{
    // Every load starts here: system variables that still lead the list as made are kept.
    if (LeadsWithSystemVariables()) {
        // Destroys just the variables after the system ones. The indexes are then emptied and
        // filled again from those kept, which drops the pointers to the destroyed ones.
        FVariables.resize(std::size(SystemVariables));
        ClearLists();
        for (const auto& variable : FVariables)
            List(*variable, 1);
        return;
    }
    Clear();
    AddSystemVariables();
}

void TPlovVarTable::TakeVariables(TPlovVarTable& other)
{
    // The variables themselves do not move in memory, so the pointers inside the moved indexes
    // stay valid. The link to the catalogue is not taken over.
    FVariables = std::move(other.FVariables);
    FByUpperName = std::move(other.FByUpperName);
    FByFirmwareName = std::move(other.FByFirmwareName);
    FCoverCount = other.FCoverCount;
    // The byte counts were copied, not moved, so the other table must be cleared to match its
    // empty list. It is left without system variables as well.
    other.Clear();
}

const SVarElem* TPlovVarTable::GetVariable(int index) const
{
    // Accepts the -1 of IndexOfName, so FindVariable gives null for an unknown name.
    if (index < 0 || index >= Count())
        return nullptr;
    return FVariables[static_cast<std::size_t>(index)].get();
}

// Returns an empty text when the variable may be added, else the reason for the refusal. It
// changes the variable just when it finds an address for it.
std::string TPlovVarTable::Place(SVarElem& variable) const
{
    const int type = variable.Type;
    // A fixed address is checked for name, then fit, then overlap, and the first failure is
    // reported.
    if (!variable.AutoPlaced) {
        if (IsNameUsed(variable.Name))
            return NameUsedText(variable.Name);
        if (!FitsVariableSpace(type, variable.Address))
            return OutsideText;
        return CheckOverlap(type, variable.Address) != 0 ? OverlapText : "";
    }
    std::string error;
    // For automatic placing, address 0 asks for a search; the first free place wins.
    if (variable.Address == 0) {
        // Addresses below 32 belong to the module; the search stops one short of the end.
        const int size = SizeClassBytes(type);
        for (int address = 32; address < 256 - size; ++address) {
            if (CheckOverlap(type, static_cast<std::uint8_t>(address)) == 0) {
                variable.Address = static_cast<std::uint8_t>(address);
                break;
            }
        }
        // The search starts at 32, so an address that is still 0 means nothing was free.
        if (variable.Address == 0)
            error = NoRoomText;
    } else if (!FitsVariableSpace(type, variable.Address)) {
        // A place that comes with the variable (from a file) is kept unchecked, but must fit.
        error = OutsideText;
    }
    // Checked last, so a used name replaces a placing error in the message.
    if (IsNameUsed(variable.Name))
        error = NameUsedText(variable.Name);
    return error;
}

std::string TPlovVarTable::AddVariable(std::string_view name, int type, std::uint8_t group, std::uint8_t address,
                                       bool system, bool autoPlaced, int access)
{
    if (name.size() > static_cast<std::size_t>(MaxNameLength))
        return TooLongText;
    // Entries are addressed by one byte.
    if (Count() >= Capacity)
        return NoRoomText;
    auto variable = std::make_unique<SVarElem>();
    variable->Name = std::string(name);
    variable->Type = type;
    variable->Group = group;
    variable->Address = address;
    variable->System = system;
    variable->AutoPlaced = autoPlaced;
    variable->Access = access;
    // On an error the new variable is simply destroyed; nothing has been listed yet.
    std::string error = Place(*variable);
    if (error.empty())
        Append(std::move(variable));
    return error;
}

std::string TPlovVarTable::AddAuto(std::string_view name, int type, std::uint8_t group)
{
    // Address 0 together with automatic placing starts the search in Place.
    return AddVariable(name, type, group, 0, false, true, 3);
}

std::string TPlovVarTable::AddAt(std::string_view name, int type, std::uint8_t group, int address)
{
    return AddVariable(name, type, group, static_cast<std::uint8_t>(address & 0xFF), false, false, 3);
}

void TPlovVarTable::RemoveVariable(std::string_view name)
{
    const int index = IndexOfName(name);
    // An unknown name and a system variable are both passed over without a message.
    if (index >= 0 && !FVariables[static_cast<std::size_t>(index)]->System)
        Detach(index);
}

std::string TPlovVarTable::EditVariable(std::string_view oldName, std::string_view newName, int type,
                                        std::uint8_t group, std::uint8_t address, bool system, bool autoPlaced,
                                        int access)
{
    std::unique_ptr<SVarElem> old;
    const int index = IndexOfName(oldName);
    // The old variable goes out first, so that its own name and bytes do not count against the new
    // one. A two-byte variable at 44 can thus grow to four bytes in place if 46 and 47 are free.
    // An unknown old name makes the edit a plain addition.
    if (index >= 0)
        old = Detach(index);
    std::string error = AddVariable(newName, type, group, address, system, autoPlaced, access);
    // The refused edit puts the old variable back, but at the end of the list, so indexes taken
    // before the call may no longer fit.
    if (!error.empty() && old)
        Append(std::move(old));
    return error;
}

std::string TPlovVarTable::EditAuto(std::string_view oldName, std::string_view newName, int type, std::uint8_t group)
{
    return EditVariable(oldName, newName, type, group, 0, false, true, 3);
}

std::string TPlovVarTable::EditAt(std::string_view oldName, std::string_view newName, int type, std::uint8_t group,
                                  int address)
{
    return EditVariable(oldName, newName, type, group, static_cast<std::uint8_t>(address & 0xFF), false, false, 3);
}

int TPlovVarTable::IndexOfName(std::string_view name) const
{
    // Compares with case, unlike IsNameUsed: a name can be refused as used and still not be found
    // here.
    for (std::size_t i = 0; i < FVariables.size(); ++i)
        if (FVariables[i]->Name == name)
            return static_cast<int>(i);
    return -1;
}

const SVarElem* TPlovVarTable::FindVariable(std::string_view name) const
{
    return GetVariable(IndexOfName(name));
}

const SVarElem* TPlovVarTable::FindByAddress(std::uint8_t address) const
{
    // Matches the first byte of a variable alone. With "Register 1" at 32, address 33 does not
    // find it and gets the first variable of the list, unless another starts there. Null comes
    // back just for an empty table.
    for (const auto& variable : FVariables)
        if (variable->Address == address)
            return variable.get();
    return FVariables.empty() ? nullptr : FVariables.front().get();
}

bool TPlovVarTable::IsNameUsed(std::string_view name) const
{
    // The hash narrows the search and the comparison decides, since different names can share a
    // hash.
    if (FByUpperName.First(UpperCaseHash(name),
                           [name](const SVarElem& variable) { return EqualsIgnoringCase(variable.Name, name); }))
        return true;
    // A variable whose name, ignoring case, is the firmware form of this one.
    if (FByUpperName.First(NormalizedNameHash(name),
                           [name](const SVarElem& variable) { return NormalizesTo(name, variable.Name); }))
        return true;
    if (FCatalogue == nullptr)
        return false;
    // The catalogue is asked for the name as typed and in its firmware form, so a variable cannot
    // take the name of a register in either.
    return FCatalogue->FindByName(name) != 0 || FCatalogue->FindByName(NormalizeVariableName(name)) != 0;
}

int TPlovVarTable::CheckOverlap(int type, std::uint8_t address) const
{
    // Cut off at 255 to stay inside the array of counts; whether the variable fits is for
    // FitsVariableSpace to say.
    const int last = std::min(address + SizeClassBytes(type) - 1, 255);
    for (int taken = address; taken <= last; ++taken)
        if (FCoverCount[static_cast<std::size_t>(taken)] != 0)
            return 2;
    return 0;
}

std::string TPlovVarTable::NormalizeVariableName(std::string_view name)
{
    return NormalizedName(name);
}

int TPlovVarTable::GetSizeClass(std::uint16_t reg) const
{
    const SVarElem* variable = FindByAddress(IndexToAddress(reg));
    return variable ? variable->Type : scUnsigned16;
}

std::uint8_t TPlovVarTable::IndexToAddress(std::uint16_t reg) const
{
    // Undoes ToRegisterNumber: the variable at 32 is register 288, and the low byte of 288 is 32.
    return static_cast<std::uint8_t>(reg & 0xFF);
}

bool TPlovVarTable::IsVariable(std::uint16_t) const
{
    return true;
}

int TPlovVarTable::ToRegisterNumber(std::uint8_t number, bool) const
{
    return number + 256;
}

void TPlovVarTable::FillList(bool readable, bool shortNames, bool numbered, TStringList& list) const
{
    const int wanted = readable ? lfReadable : lfWritable;
    for (const auto& variable : FVariables) {
        // Inputs has access 1 and Outputs 3, so the two can differ in which lists offer them.
        if ((variable->Access & wanted) == 0)
            continue;
        std::string item = numbered ? std::to_string(ToRegisterNumber(variable->Address, true)) + " - " : std::string();
        item += shortNames ? NormalizeVariableName(variable->Name) : variable->Name;
        list.push_back(std::move(item));
    }
}

std::string TPlovVarTable::GetName(std::uint16_t reg, bool firmwareName) const
{
    const SVarElem* variable = FindByAddress(IndexToAddress(reg));
    if (variable == nullptr)
        return {};
    return firmwareName ? NormalizeVariableName(variable->Name) : variable->Name;
}

int TPlovVarTable::GetRegisterNumber(std::uint8_t number, bool variable) const
{
    return ToRegisterNumber(number, variable);
}

std::uint16_t TPlovVarTable::FindByName(std::string_view name) const
{
    // Both names are compared in normalized form, so differences that normalizing removes do not
    // matter.
    const SVarElem* found = FByFirmwareName.First(
        NormalizedNameHash(name), [name](const SVarElem& variable) { return NormalizeAlike(variable.Name, name); });
    // Variables are numbered from 256, so 0 is free to mean not found, even for the variable at
    // address 0.
    return found ? static_cast<std::uint16_t>(ToRegisterNumber(found->Address, true)) : 0;
}

} // namespace vx
