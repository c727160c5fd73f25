#pragma once
// The named variables of a program in the module's 256-byte variable space: the fifteen the
// module provides and the user's own. Refusals come back as a message text, empty for success.
#include "plov/PlovParmListEx.h"
#include "plov/NameIndex.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

class TByteStream;

struct SVarElem {
    std::string Name;         // Windows-1252 bytes as typed
    int Type = 0;             // also its size class: 0 u8, 1 u16, 2 i16, 3 i32
    std::uint8_t Group = 0;
    std::uint8_t Address = 0; // first byte in the variable space
    bool System = false;
    bool AutoPlaced = false;
    int Access = 3;           // lfReadable, lfWritable
};

// What a load could not take over.
struct SVarLoadResult {
    std::vector<std::string> LeftOut;  // names of the variables whose addition failed, in order
    bool Truncated = false;            // the stream ended inside the table
    // "Variables left out: " and the names, comma-separated; empty when none was left out.
    std::string LeftOutMessage() const;
};

class TPlovVarTable : public CPlovParmListEx {
public:
    static constexpr int Capacity = 256;
    static constexpr int MaxNameLength = 255;

    TPlovVarTable();
    ~TPlovVarTable();
    TPlovVarTable(const TPlovVarTable&) = delete;
    TPlovVarTable& operator=(const TPlovVarTable&) = delete;

    // Not owned; its names cannot be variable names.
    void SetCatalogue(const CPlovParmListEx* catalogue) { FCatalogue = catalogue; }

    void Clear();
    void ResetToSystem();
    // Takes over the other table's variables, which is left empty; the catalogue link stays.
    void TakeVariables(TPlovVarTable& other);
    int Count() const { return static_cast<int>(FVariables.size()); }
    // Null for an index past the end.
    const SVarElem* GetVariable(int index) const;

    std::string AddVariable(std::string_view name, int type, std::uint8_t group, std::uint8_t address, bool system,
                            bool autoPlaced, int access);
    std::string AddAuto(std::string_view name, int type, std::uint8_t group);
    std::string AddAt(std::string_view name, int type, std::uint8_t group, int address);
    // System variables stay.
    void RemoveVariable(std::string_view name);
    // The variable ends up last in the list, changed on success and unchanged on failure.
    std::string EditVariable(std::string_view oldName, std::string_view newName, int type, std::uint8_t group,
                             std::uint8_t address, bool system, bool autoPlaced, int access);
    std::string EditAuto(std::string_view oldName, std::string_view newName, int type, std::uint8_t group);
    std::string EditAt(std::string_view oldName, std::string_view newName, int type, std::uint8_t group, int address);

    // Exact comparison, case included; -1 when no variable has the name.
    int IndexOfName(std::string_view name) const;
    const SVarElem* FindVariable(std::string_view name) const;
    // The first variable at the address, else the first entry ("Inputs"); null only when empty.
    const SVarElem* FindByAddress(std::uint8_t address) const;
    bool IsNameUsed(std::string_view name) const;
    // 2 when a variable of the type at the address would share a byte with one in the list, else 0.
    int CheckOverlap(int type, std::uint8_t address) const;

    // The user variables in the variable sub-format, version 1.
    void SaveVariables(TByteStream& stream) const;
    // Replaces the user variables by those of the stream; a variable whose addition fails is
    // left out and named in the result.
    SVarLoadResult LoadVariables(TByteStream& stream);

    // Trimmed of blanks, upper case, each blank an underscore: the name as firmware text.
    static std::string NormalizeVariableName(std::string_view name);

    int GetSizeClass(std::uint16_t reg) const override;
    std::uint8_t IndexToAddress(std::uint16_t reg) const override;
    bool IsVariable(std::uint16_t reg) const override;
    int ToRegisterNumber(std::uint8_t number, bool variable) const override;
    void FillList(bool readable, bool shortNames, bool numbered, TStringList& list) const override;
    std::string GetName(std::uint16_t reg, bool firmwareName) const override;
    int GetRegisterNumber(std::uint8_t number, bool variable) const override;
    std::uint16_t FindByName(std::string_view name) const override;

private:
    void AddSystemVariables();
    // The error text of placing the new variable, empty when it has its place.
    std::string Place(SVarElem& variable) const;
    // Every change of the list goes through these, so that the name indexes follow it.
    void Append(std::unique_ptr<SVarElem> variable);
    std::unique_ptr<SVarElem> Detach(int index);
    // Lists the variable in the name indexes and the byte counts (step 1) or takes it out (-1).
    void List(const SVarElem& variable, int step);
    void ClearLists();
    bool LeadsWithSystemVariables() const;

    std::vector<std::unique_ptr<SVarElem>> FVariables;
    // Under the hash of the upper case of their names (IsNameUsed) and of their firmware names
    // (FindByName).
    TNameIndex<SVarElem> FByUpperName;
    TNameIndex<SVarElem> FByFirmwareName;
    // How many variables take each byte of the variable space.
    std::array<std::uint16_t, 256> FCoverCount{};
    const CPlovParmListEx* FCatalogue = nullptr;
};

} // namespace vx
