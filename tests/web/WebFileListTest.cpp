// The list files and the addresses built from them.
#include "ui/LanguageLibrary.h"
#include "web/ContainerFileName.h"
#include "web/WebAddress.h"
#include "web/WebFileList.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

struct TListCase {
    const char* What;
    std::string Text;
    Names Expected;
};

TEST(WebFileListTest, SplitsTrimsAndKeepsPlainNames)
{
    // 95 characters and ".vaf" make 99, so a cut at 100 characters keeps one more of "1234", the
    // "1". With five blanks after the 95, the cut removes "tail" and trimming then leaves the 95.
    const std::string x95 = std::string(95, 'x');
    const std::string long120 = std::string(120, 'l');
    // The blank after \x1f is needed: a hex escape takes every hex digit that follows, so "\x1fb"
    // would swallow the b of the name.
    const std::vector<TListCase> cases = {
        {"CR LF", "a.vaf\r\nb.vaf", {"a.vaf", "b.vaf"}},
        {"blanks and controls", " \t a.vaf \x01\r\n\x1f b.vaf ", {"a.vaf", "b.vaf"}},
        {"empty entries", "\n\n \r\na.vaf\n\n", {"a.vaf"}},
        {"nothing", "", {}},
        {"only breaks", "\n\r\n", {}},
        {"last line cut before trimming", "a\n" + x95 + ".vaf1234", {"a", x95 + ".vaf1"}},
        {"trimmed after the cut", "a\n" + x95 + "     tail", {"a", x95}},
        {"a single line is the last line", long120, {std::string(100, 'l')}},
        {"a line before the final LF is the last line", long120 + "\n", {std::string(100, 'l')}},
        {"earlier lines are not cut", long120 + "\nb", {long120, "b"}},
        {"paths and drives dropped", "../a.vaf\nsub/b.vaf\nsub\\c.vaf\nC:d.vaf\n..\n.\ne.vaf", {"e.vaf"}},
        {"inner control character dropped", "a\x01.vaf\nb\x7f.vaf\nc.vaf", {"c.vaf"}},
        {"inner blanks kept", "new fw 2.vaf", {"new fw 2.vaf"}},
    };
    for (const TListCase& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(vx::WebFileList(c.Text), c.Expected);
    }
}

// One text goes through both filters. Upper and lower case are both taken, "qz_.dll" passes with
// nothing between prefix and ending, and names neither reader takes, such as "QZ_x.txt", appear in
// no list.
TEST(WebFileListTest, EachListKeepsTheNamesItsReaderTakes)
{
    const std::string text = "a.vaf\nB.VAF2\nx.exe\nQZ_German_1_00.dll\nqz_.dll\nQZ_x.txt\nreadme.txt";
    EXPECT_EQ(vx::WebFileList(text, vx::IsContainerFileName), (Names{"a.vaf", "B.VAF2"}));
    EXPECT_EQ(vx::WebFileList(text, vx::IsLanguageFileName), (Names{"QZ_German_1_00.dll", "qz_.dll"}));
}

TEST(WebAddressTest, JoinsWithExactlyOneSlash)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"https://h.example", "https://h.example/firmwares/ZADoru/"},
        {"https://h.example/", "https://h.example/firmwares/ZADoru/"},
        {"https://h.example///", "https://h.example/firmwares/ZADoru/"},
        {"https://h.example/updates/", "https://h.example/updates/firmwares/ZADoru/"},
        {"", ""},
    };
    // Each server is joined with the folder both with and without a leading slash, and both must
    // give the same address. An empty server stays empty and does not become a bare path.
    for (const auto& [server, expected] : cases) {
        SCOPED_TRACE(server);
        EXPECT_EQ(vx::JoinUrl(server, vx::FirmwareFolder), expected);
        EXPECT_EQ(vx::JoinUrl(server, std::string("/") + vx::FirmwareFolder), expected);
    }
}

TEST(WebAddressTest, PercentEncodesEverythingButUnreservedBytes)
{
    EXPECT_EQ(vx::PercentEncoded("Az09-._~"), "Az09-._~");
    EXPECT_EQ(vx::PercentEncoded("a b#?%&+.vaf"), "a%20b%23%3F%25%26%2B.vaf");
    // Encoding works byte by byte: the two UTF-8 bytes of one letter become two escapes, in
    // upper-case hex.
    EXPECT_EQ(vx::PercentEncoded("\xc3\xbc\x7f"), "%C3%BC%7F");
}

} // namespace
