// The setup-file reader on arbitrary bytes: the lines, the sections, the questions and the
// values over a few controls, in every module-key group. Whatever the file, a control only
// takes a value that fits it, a read-only control takes none and marks no register, and a
// damaged file ends with the reader's own error.
#include "modules/CyclicRegisters.h"
#include "setupfile/SetupFileReader.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Reads one input as a setup file four times over, each time with fresh controls and values, and
// aborts when the reader breaks a rule. The lines, sections and answers are worked out once, in
// that order, and a failed scan ends the input before any question is asked. The range checks sit
// inside the controls' Load, so they run while the reader is at work. The input's first two bytes
// also steer the run: they pick the answers and two of the context's flags.
class TFuzzControls : public vx::ISetupControls {
public:
    struct TControl {
        std::string Caption;
        int Register;
        vx::TLoadKind Kind;
        std::int64_t Value = 0;
    };
    // Two controls share a caption but differ in register and kind, so the caption alone does not
    // identify one. The read-only one holds register 1, which the check after each read tests.
    TControl Controls[5] = {{"Max velocity", 5, {vx::TLoadKind::Plain16}},
                            {"Max velocity", 6, {vx::TLoadKind::Plain32}},
                            {"I3 Active level", 36, {vx::TLoadKind::Field, 7}},
                            {"Serial", 1, {vx::TLoadKind::ReadOnly}},
                            {"Motor address", 299, {vx::TLoadKind::Plain16}}};

    int Count() const override { return 5; }
    const std::string& Caption(int i) const override { return Controls[i].Caption; }
    int Register(int i) const override { return Controls[i].Register; }
    vx::TLoadKind Kind(int i) const override { return Controls[i].Kind; }
    void Load(int i, std::string_view value) override
    {
        const auto number = vx::StrictNumber(value);
        const vx::TLoadKind kind = Controls[i].Kind;
        if (!number || kind.Kind == vx::TLoadKind::ReadOnly)
            std::abort();
        // Signed and unsigned readings of 16 bits both pass: -1 and 65535 are taken, 65536 aborts.
        if (kind.Kind == vx::TLoadKind::Plain16 && (*number < -32768 || *number > 65535))
            std::abort();
        // The cast makes a negative number large, so -1 becomes 4294967295 and fails the upper
        // bound too.
        if (kind.Kind == vx::TLoadKind::Field && static_cast<std::uint32_t>(*number) > kind.FieldMax)
            std::abort();
        Controls[i].Value = *number;
    }
    std::int32_t Value(int i) const override { return static_cast<std::int32_t>(Controls[i].Value); }
    void SetValue(int i, std::int32_t value) override { Controls[i].Value = value; }
};

// Answers come from the seed's bits, lowest first, through one counter shared by the three
// questions, so the order of asking decides which bit answers. Seed 5 (binary 101) gives yes, no,
// yes, then no up to the eighth; the ninth starts again at bit 0.
class TFuzzQuestions : public vx::ISetupQuestions {
public:
    explicit TFuzzQuestions(std::uint8_t seed) : FSeed(seed) {}
    bool UseBusAddress() override { return (FSeed >> (FAsked++ & 7)) & 1; }
    bool UseNodeId() override { return (FSeed >> (FAsked++ & 7)) & 1; }
    bool UseIpAddress() override { return (FSeed >> (FAsked++ & 7)) & 1; }
    void EncoderOffsetWarning() override {}

private:
    std::uint8_t FSeed;
    unsigned FAsked = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), data ? size : 0);
    const std::vector<std::string> lines = vx::SetupFileLinesOf(bytes);
    vx::TSetupSections sections;
    try {
        sections = vx::ScanSections(lines);
    } catch (const vx::TSetupReadError& error) {
        if (error.LineNumber < 1 || static_cast<std::size_t>(error.LineNumber) > lines.size())
            std::abort();
        return 0;
    }
    TFuzzQuestions questions(size > 0 ? data[0] : 0);
    const vx::TSetupAnswers answers = vx::AskQuestions(lines, sections, {true, true, true}, questions);
    for (const vx::TModuleKeys keys : {vx::ModuleKeyGroup(sections), vx::TModuleKeys::Dmx, vx::TModuleKeys::Ethernet,
                                       vx::TModuleKeys::DeviceNet}) {
        vx::TSetupValuesContext context;
        context.HeaderFound = true;
        context.ProfiBusAddress = true;
        context.UseBusAddress = answers.UseBusAddress;
        context.LoadNodeId = answers.LoadNodeId;
        context.ModuleKeys = keys;
        context.Online = size > 1 && (data[1] & 1);
        context.ConvertOldFilter = size > 1 && (data[1] & 2);
        context.LoadIpAddress = answers.LoadIpAddress;
        context.CyclicReadItems = vx::CyclicRegisterList(0, true);
        context.CyclicWriteItems = vx::CyclicRegisterList(0, false);
        // Takes any text but an empty one and gives its length as the address, so "abc" becomes 3.
        context.ParseAddress = [](const std::string& text, std::uint32_t* out) {
            *out = static_cast<std::uint32_t>(text.size());
            return !text.empty();
        };
        TFuzzControls controls;
        vx::TSetupValues values;
        try {
            vx::ReadSetupValues(lines, context, controls, values);
        } catch (const vx::TSetupReadError& error) {
            if (error.LineNumber < 1 || static_cast<std::size_t>(error.LineNumber) > lines.size())
                std::abort();
        }
        // Checked after a failed read too: values lives outside the try, so registers marked
        // before the error still count.
        if (values.RegisterLoaded.test(1))
            std::abort();
    }
    return 0;
}
