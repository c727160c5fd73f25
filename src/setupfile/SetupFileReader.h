#pragma once
// Reading a setup file: its bytes into lines, the section lines, the questions the file raises
// and the parameter, program and module lines. Plain logic on the file's bytes, no widgets: the
// window's controls and the user's answers come in through the interfaces below, so that tests
// and the fuzz target drive it without a screen. Every text is Windows-1252, as the captions.
#include "modules/EthernetBlockTexts.h"
#include "modules/FSModuleSettings.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vx {

// A line that ends the load: its number (1 on) and its text, and the reason in words;
// LineNumber 0 when the file as a whole failed. Code is the system's error number when the
// system refused (the file cannot be opened or read), else 0.
class TSetupReadError : public std::runtime_error {
public:
    TSetupReadError(const std::string& reason, int lineNumber, std::string line, int code = 0)
        : std::runtime_error(reason), LineNumber(lineNumber), Line(std::move(line)), Code(code) {}
    int LineNumber;
    std::string Line;
    int Code;
};

// The bytes of a setup file; throws TSetupReadError (line 0) when it cannot be opened or read,
// and at once for anything but a regular file (a FIFO would block the reader for good).
std::string ReadSetupFileBytes(const std::string& fileName);

// Every setup file ends with its module type line (module sections may follow it) and a line
// end after its last line; a file without them was cut short, or is none. Throws
// TSetupReadError naming the last line.
void CheckSetupFileComplete(std::string_view bytes, const std::vector<std::string>& lines);

// The file's lines: CR LF, LF and CR each end a line; a final line end adds no empty line. A
// UTF-8 or UTF-16 byte-order mark decodes the text by it (characters outside Windows-1252 become
// '?'); without one the bytes are Windows-1252 already.
std::vector<std::string> SetupFileLinesOf(std::string_view bytes);

// The strict number: leading blanks and a sign, then digits and nothing after them, within
// -2^31 to 2^32 - 1. Nothing when the text is none.
std::optional<std::int64_t> StrictNumber(std::string_view text);
// The same number or 0.
std::int64_t NumberOrZero(std::string_view text);

// The current caption of a caption of an older program version, by motor family; empty when
// the name has none.
std::string AlternativeCaption(int family, std::string_view name);
// The length of a former caption that holds an "=" of its own and that the line begins with,
// followed by the line's "="; 0 for any other line. Such a line's name runs past its first "=".
std::size_t OldCaptionLength(int family, std::string_view line);
// A control's caption matches a line's name, or the name's alternative, case ignored.
bool CaptionMatches(const std::string& caption, std::string_view name, const std::string& alternative);
std::string LowerText(std::string_view text);

// The registers of the motion filter, left out of a file made for another model or filter.
bool IsFilterRegister(int family, int reg);

// Pass 1: the section lines and the position-backup line.
struct TSetupSections {
    bool HeaderFound = false;
    int FileModel = 0;
    int FileFilterType = 1;
    int FileModuleType = 0;
    int FileEthernetType = 0;
    bool DmxSeen = false, EthernetSeen = false, DeviceNetSeen = false;
    bool PositionBackupOff = true;
    // Byte 0 of the module record: the module type the last module section named.
    int ModuleTypeByte = 0;
};
// Throws TSetupReadError for an empty line and for a section line whose number is missing,
// is no number or lacks its closing "]".
TSetupSections ScanSections(const std::vector<std::string>& lines);

// The text before the first "=" without its trailing blanks and control characters, or the
// whole line when it holds no "=".
std::string_view LineName(std::string_view line);
// The text without its leading and trailing blanks.
std::string TrimmedBlanks(std::string_view text);

// Pass 2: the questions of the lines that need no motor, each asked every time its line
// occurs; the last answer counts.
class ISetupQuestions {
public:
    virtual ~ISetupQuestions() = default;
    virtual bool UseBusAddress() = 0;
    virtual bool UseNodeId() = 0;
    virtual bool UseIpAddress() = 0;
    // Informs only: the file's encoder offset goes to a motor with an absolute encoder.
    virtual void EncoderOffsetWarning() = 0;
};
struct TSetupAnswers {
    bool UseBusAddress = false;
    bool LoadNodeId = false;
    bool LoadIpAddress = false;
};
struct TQuestionConditions {
    // The module is a ProfiBus module of version 3.00 or later, whose "motor address" the
    // file may set.
    bool ProfiBusAddress = false;
    // A motor is connected, and it has an absolute encoder.
    bool Online = false;
    bool AbsEncoder = false;
};
TSetupAnswers AskQuestions(const std::vector<std::string>& lines, const TSetupSections& sections,
                           const TQuestionConditions& conditions, ISetupQuestions& questions);

// How a file fits the connected motor, and the boxes that say so.
struct TConnectedMotor {
    int Family = 0;
    int ModelCode = 0;
    // The 13-bit firmware number.
    int FirmwareVersion = 0;
    int ModuleType = 0;
};
struct TMotorFit {
    // False: no parameter is loaded or written.
    bool HeaderFound = false;
    // False: the filter registers are left out.
    bool ModelMatches = true;
    bool FirmwareFilterMismatch = false;
    bool ConvertOldFilter = false;
    bool EthernetTypeMismatch = false;
};
TMotorFit CheckMotorFit(const TConnectedMotor& motor, const TSetupSections& sections);
// The information boxes of a fit in the order they show: language text and caption ids.
struct TFitBox {
    int Text = 0, Caption = 0;
    bool operator==(const TFitBox&) const = default;
};
std::vector<TFitBox> FitBoxes(const TMotorFit& fit);

// What a control can take from a file.
struct TLoadKind {
    enum TKind { ReadOnly, Plain16, Plain32, Field } Kind = Plain16;
    // For a field: its largest value.
    std::uint32_t FieldMax = 0;
};

// The window's parameter controls, in creation order.
class ISetupControls {
public:
    virtual ~ISetupControls() = default;
    virtual int Count() const = 0;
    virtual const std::string& Caption(int index) const = 0;
    virtual int Register(int index) const = 0;
    virtual TLoadKind Kind(int index) const = 0;
    // The value's text has been checked to fit the control.
    virtual void Load(int index, std::string_view value) = 0;
    virtual std::int32_t Value(int index) const = 0;
    virtual void SetValue(int index, std::int32_t value) = 0;
};

// Which group of module keys a file's lines fill: the one its module type names, else the first
// section seen of DMX, Ethernet and DeviceNet.
enum class TModuleKeys { None, Dmx, Ethernet, DeviceNet };
TModuleKeys ModuleKeyGroup(const TSetupSections& sections);

struct TSetupValuesContext {
    int Family = 0;
    bool HeaderFound = false;
    bool ModelMatches = true;
    // The old filter's registers become the new filter's as they are loaded.
    bool ConvertOldFilter = false;
    // With a motor the Ethernet keys go to the page (TSetupValues::EthernetPage), the IP
    // address only when LoadIpAddress.
    bool Online = false;
    bool LoadIpAddress = false;
    bool ProfiBusAddress = false;
    bool UseBusAddress = false;
    bool LoadNodeId = false;
    TModuleKeys ModuleKeys = TModuleKeys::None;
    // The program line was decoded by an earlier pass over the same lines: the values already
    // hold its bytes, and the line only marks the program found.
    bool ProgramDecoded = false;
    // The items "%i - %s" of the Ethernet module's read and write word lists.
    std::vector<std::string> CyclicReadItems, CyclicWriteItems;
    // A dotted address (no blanks) into its number, first group in the low byte; false for
    // none. Without it no address is stored.
    std::function<bool(const std::string&, std::uint32_t*)> ParseAddress;
};

// The DMX keys' values; the block starts as the FS dialog's.
struct TDmxValues {
    SFSModuleSettings Block;
    std::optional<int> Baudrate, Address, GroupId;
    // The entry fields (FSEntryFields order) whose key the file held, the mode and the options.
    std::bitset<FSEntryFieldCount> EntriesLoaded;
    bool ModeLoaded = false, OptionsLoaded = false;
};

struct TDeviceNetValues {
    std::optional<int> NodeId, BaudRate;
};

struct TSetupValues {
    std::bitset<300> RegisterLoaded;
    bool ProgramFound = false;
    std::vector<std::uint8_t> Program;
    TDmxValues Dmx;
    TEthernetBlock ModuleBlock{};
    // With a motor: the Ethernet keys as they stand in the file, in file order (name, value).
    std::vector<std::pair<std::string, std::string>> EthernetPage;
    TDeviceNetValues DeviceNet;
};

// Pass 3 over the lines that hold "=": parameters (only with HeaderFound), the program line and
// the module keys, into values (which keeps what was read before an error). Throws
// TSetupReadError for a value that is no number or does not fit its control or field, and for
// a damaged program line.
void ReadSetupValues(const std::vector<std::string>& lines, const TSetupValuesContext& context,
                     ISetupControls& controls, TSetupValues& values);

// Mask and kind of a control into what a file line may hold.
TLoadKind LoadKindOf(bool readOnly, bool bitField, std::uint32_t mask, int bitShift);

} // namespace vx
