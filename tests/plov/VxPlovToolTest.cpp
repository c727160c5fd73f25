/*
 * Runs the built tool as a child process and checks its exit code, its standard output and, where
 * it matters, its error text. Exit code 0 means done, 1 means that the input or the request was
 * refused, and 2 means that the arguments were wrong. The catalogue tests need no files; the
 * fixture for the other commands writes each source into a temporary directory and collects the
 * errors in a file beside it. The JSON row writers are also called directly, for text and floats
 * that need special care.
 */
#include "CatalogueDump.h"
#include "CellWriter.h"
#include "SourceFixture.h"

#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <charconv>
#include <cstdio>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

struct SRun {
    // Stays -1 when the pipe cannot be opened, and is -1 again when the shell does not exit
    // normally, so it never passes for one of the tool's own codes.
    int ExitCode = -1;
    std::string Out;
};

// Stderr goes to the file when one is named.
SRun RunTool(const std::string& arguments, const std::string& errors = "/dev/null")
{
    SRun run;
    // The arguments go to the shell as they stand, so callers put file names in single quotes
    // themselves. The paths used here must not contain a single quote.
    const std::string command = std::string("'") + VX_PLOV_TOOL + "' " + arguments + " 2>'" + errors + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    std::array<char, 4096> buffer{};
    std::size_t read;
    // Reads to the end of the output before pclose; closing the pipe earlier could end the tool by
    // a broken pipe and change its exit code.
    while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.Out.append(buffer.data(), read);
    const int status = pclose(pipe);
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Counts lines, not occurrences: a line that holds the text twice adds one.
int CountLines(const std::string& text, const std::string& containing)
{
    std::istringstream lines(text);
    int count = 0;
    for (std::string line; std::getline(lines, line);)
        count += line.find(containing) != std::string::npos ? 1 : 0;
    return count;
}

TEST(VxPlovTool, PrintsTheCatalogueOfAFamily)
{
    struct SCase {
        int Family;
        int RegisterRows;
        int UnitRows;
    };
    for (const SCase& c : {SCase{0, 110, 16}, SCase{14, 146, 17}, SCase{1, 147, 17}, SCase{17, 132, 17}}) {
        const SRun run = RunTool("catalogue --family " + std::to_string(c.Family));
        EXPECT_EQ(run.ExitCode, 0) << c.Family;
        EXPECT_EQ(CountLines(run.Out, "\"table\": "), c.RegisterRows) << c.Family;
        EXPECT_EQ(CountLines(run.Out, "\"units\": "), c.UnitRows) << c.Family;
        // Every row names its family, so for family 0 the count is 110 + 16 = 126. The comma after
        // the number keeps family 1 from matching 14 or 17.
        EXPECT_EQ(CountLines(run.Out, "{\"family\": " + std::to_string(c.Family) + ", "), c.RegisterRows + c.UnitRows);
    }
    const SRun first = RunTool("catalogue --family 0");
    EXPECT_EQ(first.Out.substr(0, first.Out.find('\n')),
              "{\"family\": 0, \"table\": \"A\", \"row\": 0, \"register\": 1, \"short\": \"PROG_VERSION\", \"long\": "
              "\"Firmware version\", \"datatype\": 0, \"group\": 0, \"scale\": 1, \"flags\": 1}");
}

TEST(VxPlovTool, RefusesAFamilyWithoutTablesAndBadArguments)
{
    const SRun none = RunTool("catalogue --family 5");
    EXPECT_EQ(none.ExitCode, 1);
    EXPECT_EQ(none.Out, "");
    // The number must be plain decimal, so 0x1 is refused like x, and a second number after the
    // family is refused as well.
    for (const char* arguments : {"", "catalogue", "catalogue --family", "catalogue --family x", "catalogue --family 0x1",
                                  "catalogue --family 1 2", "tables --family 0", "catalogue --motor 0"}) {
        const SRun bad = RunTool(arguments);
        EXPECT_EQ(bad.ExitCode, 2) << arguments;
        EXPECT_EQ(bad.Out, "") << arguments;
    }
}

TEST(VxPlovTool, WritesRowsAsJsonWithShortestFloats)
{
    const vx::CatalogueRow row{13, "KV\"OUT\\", "Gain \xB5V\x01", 5, 0, 1.0f / 65536, 3};
    EXPECT_EQ(vx::RegisterRowJson(14, "B", 12, row),
              "{\"family\": 14, \"table\": \"B\", \"row\": 12, \"register\": 13, \"short\": \"KV\\\"OUT\\\\\", "
              "\"long\": \"Gain \xC2\xB5V\\u0001\", \"datatype\": 5, \"group\": 0, \"scale\": 0.000015258789, \"flags\": 3}");
    const vx::UnitRow unit{3, "RPM", 0.47680664f};
    EXPECT_EQ(vx::UnitRowJson(0, "U0", 4, unit),
              "{\"family\": 0, \"units\": \"U0\", \"row\": 4, \"group\": 3, \"name\": \"RPM\", \"factor\": 0.47680664}");
    for (float value : {0.16666667f, 1.0f / 4096, 62.499996f, -0.0625f, 0.0016666667f}) {
        const std::string text = vx::JsonFloat(value);
        float back = 0;
        // The parse must use up the whole text and give back the identical float, so the
        // comparison is exact on purpose.
        const auto result = std::from_chars(text.data(), text.data() + text.size(), back);
        EXPECT_EQ(result.ptr, text.data() + text.size()) << text;
        EXPECT_EQ(back, value) << text;
    }
    EXPECT_EQ(vx::JsonFloat(1.0f / 8192), "0.00012207031");
}

class VxPlovCompile : public testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& content) const
    {
        const std::string path = (Dir / name).string();
        // The temporary stream is closed at the end of this statement, so the content is in the
        // file before the tool opens it.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // Holds the errors of the latest run only, since the shell's redirection empties the file each
    // time.
    std::string Errors() const
    {
        std::ifstream in(Dir / "errors.txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    SRun Compile(const std::string& arguments) const { return RunTool("compile " + arguments, (Dir / "errors.txt").string()); }

    // Members are built in this order, so Runtime exists before Env takes its path, and Env is
    // destroyed first. The tool inherits the variable, which puts its log under Runtime.
    vxtest::TTempDir Dir;
    vxtest::TTempDir Runtime;
    vxtest::TScopedEnv Env{"XDG_RUNTIME_DIR", Runtime.Str()};
};

TEST_F(VxPlovCompile, PrintsTheCodeOfASource)
{
    const std::string empty = "17 00 00 00 00 00 01 00 00 00";
    // The checksum is the sum of the 19 code bytes, 600 here.
    const std::string expected = "{\"mode\": 1, \"rows\": 1, \"code\": \"077520004C03200248252002480220004C0600\", "
                                 "\"checksum\": 600, \"log\": \"" +
                                 (Runtime / "veltrix" / "PlovWare!.Log").string() + "\"}\n";
    const SRun hex = Compile("--family 0 --hex '" + Write("empty.hex", empty + "\n") + "'");
    EXPECT_EQ(hex.ExitCode, 0) << Errors();
    EXPECT_EQ(hex.Out, expected);
    // The length is given because the zero bytes would otherwise end the string after the first
    // byte.
    const SRun binary = Compile("'" + Write("empty.plov", std::string("\x17\0\0\0\0\0\x01\0\0\0", 10)) + "' --family 0");
    EXPECT_EQ(binary.ExitCode, 0) << Errors();
    EXPECT_EQ(binary.Out, expected);
}

TEST_F(VxPlovCompile, AnswersQuestionsNoUnlessTold)
{
    // An endless program for a stepper family.
    const std::string file = Write("endless.hex", "17 00 01 00 00 00 01 00 00 00");
    // Differs from the empty program only in its third byte, 01. Compiling it raises a question;
    // without --yes the answer is no, which ends in exit code 1 and no output.
    const SRun declined = Compile("--family 17 --hex '" + file + "'");
    EXPECT_EQ(declined.ExitCode, 1);
    EXPECT_EQ(declined.Out, "");
    EXPECT_NE(Errors().find("This program is in Endless Relative mode"), std::string::npos);
    EXPECT_TRUE(Errors().ends_with("vx-plov: no code was generated\n")) << Errors();
    const SRun accepted = Compile("--family 17 --yes --hex '" + file + "'");
    EXPECT_EQ(accepted.ExitCode, 0);
    EXPECT_TRUE(accepted.Out.starts_with("{\"mode\": 1, \"rows\": 1, \"code\": \"0775")) << accepted.Out;
}

TEST_F(VxPlovCompile, ExitsWithTheReasonWhenASourceDoesNotCompile)
{
    struct SCase {
        const char* Name;
        std::string Content;
        std::string Error;
    };
    const SCase cases[] = {
        {"a cut source", "17 00 00 00", "vx-plov: The program source is damaged (header).\n"},
        {"a digit that is not hexadecimal", "17 0G", " is not hexadecimal digit pairs\n"},
        {"an odd number of digits", "17 0", " is not hexadecimal digit pairs\n"},
    };
    for (const SCase& c : cases) {
        const SRun run = Compile("--family 0 --hex '" + Write("source.hex", c.Content) + "'");
        EXPECT_EQ(run.ExitCode, 1) << c.Name;
        EXPECT_EQ(run.Out, "") << c.Name;
        const std::string errors = Errors();
        EXPECT_TRUE(errors.ends_with(c.Error)) << c.Name << ": " << errors;
    }
    const SRun missing = Compile("--family 0 '" + (Dir / "none.plov").string() + "'");
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_NE(Errors().find("cannot read"), std::string::npos);

    // This source compiles, so the failures below come from the arguments alone.
    const std::string file = Write("empty.hex", "17 00 00 00 00 00 01 00 00 00");
    for (const std::string& arguments : {std::string(), "'" + file + "'", "--family x '" + file + "'", std::string("--family 0"),
                                         "--family 0 --hexx '" + file + "'", "--family 0 '" + file + "' '" + file + "'"}) {
        const SRun bad = Compile(arguments);
        EXPECT_EQ(bad.ExitCode, 2) << arguments;
        EXPECT_NE(Errors().find("usage: vx-plov compile"), std::string::npos) << arguments;
    }
}

TEST_F(VxPlovCompile, BuildsAndReadsTransferImages)
{
    const std::string source = Write("empty.hex", "17 00 00 00 00 00 01 00 00 00");
    // The image starts with its own length, low byte first: 2A 00 is 42. Block A1 has length 13 00
    // (19), the checksum 58 02 (600) and the code; block A2 has length 0A 00 (10), the sum 18 00
    // (24) and the source bytes. AF ends it. The block lengths leave out the two sum bytes.
    const std::string image = "2A00A113005802077520004C03200248252002480220004C0600A20A00180017000000000001000000AF";
    const SRun built = RunTool("image --family 0 --flash 64000 --hex '" + source + "'");
    EXPECT_EQ(built.ExitCode, 0);
    EXPECT_EQ(built.Out, "{\"image\": \"" + image + "\", \"length\": 42}\n");
    // The image is 42 bytes long, and a flash size of exactly 42 is already too small.
    EXPECT_EQ(RunTool("image --family 0 --flash 42 --hex '" + source + "'").ExitCode, 1) << "does not fit";
    // Setting 2 leaves out the source block, 1 + 2 + 2 + 10 = 15 bytes, so 27 remain.
    EXPECT_EQ(RunTool("image --family 0 --flash 64000 --setting 2 --hex '" + source + "'").Out,
              "{\"image\": \"1B00A113005802077520004C03200248252002480220004C0600AF\", \"length\": 27}\n");

    const SRun loaded = RunTool("load --module-version 11 --hex '" + Write("image.hex", image) + "'");
    EXPECT_EQ(loaded.ExitCode, 0);
    EXPECT_EQ(loaded.Out,
              "{\"blocks\": [{\"tag\": \"A1\", \"length\": 19}, {\"tag\": \"A2\", \"length\": 10}, "
              "{\"tag\": \"AF\", \"length\": 0}], \"mode\": 1, \"source\": \"17000000000001000000\", \"messages\": []}\n");
    // Unlike a failed compile, a refused load still prints its JSON, with the blocks met so far, a
    // null source and the messages.
    const SRun refused = RunTool("load --module-version 11 --hex '" + Write("bad.hex", "04 00 5A AF") + "'");
    EXPECT_EQ(refused.ExitCode, 1);
    EXPECT_EQ(refused.Out, "{\"blocks\": [{\"tag\": \"5A\", \"length\": 0}], \"mode\": 0, \"source\": null, "
                           "\"messages\": [\"Unknown block Type - 0x5A\\r\\n\\r\\nAborting Upload.\\r\\nTry updating Veltrix.\"]}\n");

    for (const std::string& arguments :
         {"image --family 0 '" + source + "'", "image --family 0 --flash 64000 --setting 3 '" + source + "'",
          "image --flash 64000 '" + source + "'", "load '" + source + "'", "load --module-version 1G '" + source + "'",
          "load --module-version 11 --family 0 '" + source + "'"}) {
        const SRun bad = RunTool(arguments, (Dir / "errors.txt").string());
        EXPECT_EQ(bad.ExitCode, 2) << arguments;
        EXPECT_NE(Errors().find("usage: vx-plov compile"), std::string::npos) << arguments;
    }
}

TEST_F(VxPlovCompile, DescribesEachRowOfASource)
{
    vx::CGraphicProgram program;
    vxtest::LinkCatalogue(program);
    program.SetProgramMode(vx::pmRelativeAbsolute);
    // Elements and jump targets count from 0, the printed rows from 1, so target 2 reads as "Jump
    // to 3". Element 1 is never set and still gets its own line, without text.
    program.SetElement(0, 1, vxtest::SCellWriter().Target(2).Cells);
    program.SetElement(2, 8, vxtest::SCellWriter().Value(12.5).Cells);
    const vxtest::Bytes source = vxtest::SaveBytes(program);
    const SRun run = RunTool("describe --family 0 '" + Write("rows.plov", std::string(source.begin(), source.end())) + "'");
    EXPECT_EQ(run.ExitCode, 0) << Errors();
    EXPECT_EQ(run.Out, "1: Jump to 3\n2: \n3: Wait 12.5 ms\n");

    const std::string cut = Write("cut.hex", "17 00 00 00");
    const SRun damaged = RunTool("describe --family 0 --hex '" + cut + "'", (Dir / "errors.txt").string());
    EXPECT_EQ(damaged.ExitCode, 1);
    EXPECT_EQ(Errors(), "vx-plov: The program source is damaged (header).\n");
    // The same damaged file gives 2 instead of 1 here, as the missing family is an argument error.
    EXPECT_EQ(RunTool("describe '" + cut + "'").ExitCode, 2);
}

} // namespace
