// The registration files: the Exec line's quoting of the program path, the paths it refuses,
// and the default-application line merged into an existing mimeapps.list.
#include "Registration.h"

#include <gtest/gtest.h>

namespace vxtest {
namespace {

// Two layers of escaping apply. Inside the quotes, a double quote, dollar sign, backtick or
// backslash gets a backslash in front; then the desktop file's string rules double every
// backslash. A dollar sign thus ends up behind two backslashes, and a single backslash becomes
// four.
TEST(Registration, TheExecPathIsQuotedAndEscapedTwice)
{
    struct TCase {
        const char* Path;
        const char* Quoted;
    };
    // The expected values are raw strings, so their backslashes stand exactly as in the file. A
    // percent sign is doubled because a single one begins a field code, even in the middle of a
    // path.
    const TCase cases[] = {
        {"/opt/vx/Veltrix", R"("/opt/vx/Veltrix")"},
        {"/opt/my vx/Veltrix", R"("/opt/my vx/Veltrix")"},
        {"/opt/a\"b/Veltrix", R"("/opt/a\\"b/Veltrix")"},
        {"/opt/$HOME/Veltrix", R"("/opt/\\$HOME/Veltrix")"},
        {"/opt/`id`/Veltrix", R"("/opt/\\`id\\`/Veltrix")"},
        {"/opt/a\\b/Veltrix", R"("/opt/a\\\\b/Veltrix")"},
        {"/opt/100%/Veltrix", R"("/opt/100%%/Veltrix")"},
        {"/opt/%f/Veltrix", R"("/opt/%%f/Veltrix")"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Path);
        EXPECT_EQ(updater::QuotedExecPath(c.Path).value_or("refused"), c.Quoted);
        // The final %f lies outside the quotes and stays single: it is the real field code, which
        // the desktop replaces with the opened file.
        EXPECT_EQ(updater::DesktopEntry(c.Path).value_or(""),
                  std::string("[Desktop Entry]\nType=Application\nName=Veltrix\nExec=") + c.Quoted +
                      " %f\nMimeType=application/x-halvex-vox;\n");
    }
}

TEST(Registration, APathThatCannotStandInAnExecLineIsRefused)
{
    // An equals sign, line feed, carriage return, tab and DEL are each refused. The last literal
    // is split because "\x7fb" would be read as one longer hex escape.
    for (const char* path : {"/opt/a=b/Veltrix", "/opt/a\nb/Veltrix", "/opt/a\rb/Veltrix", "/opt/a\tb/Veltrix",
                             "/opt/a\x7f" "b/Veltrix"}) {
        SCOPED_TRACE(path);
        // Both functions have to refuse, so that no entry is written around a path that could not
        // be quoted.
        EXPECT_FALSE(updater::QuotedExecPath(path));
        EXPECT_FALSE(updater::DesktopEntry(path));
    }
}

// Only these fragments are looked for, so the layout around them may change freely.
TEST(Registration, TheMimePackageDeclaresTheTypeItsGlobAndComment)
{
    const std::string package = updater::MimePackage();
    EXPECT_NE(package.find("<mime-type type=\"application/x-halvex-vox\">"), std::string::npos);
    EXPECT_NE(package.find("<glob pattern=\"*.vox\"/>"), std::string::npos);
    EXPECT_NE(package.find("<comment>VOX Setup file</comment>"), std::string::npos);
}

TEST(Registration, TheDefaultLineJoinsMimeAppsAndKeepsEveryOtherLine)
{
    // The line ends in its own line feed, so the expected texts below can be joined without adding
    // one.
    const std::string ours = "application/x-halvex-vox=halvex-veltrix.desktop\n";
    struct TCase {
        const char* Name;
        std::string Before, After;
    };
    // Our line goes to the end of its section, ahead of any section that follows, or takes the
    // place of an earlier choice, even one written with spaces around the equals sign. The same
    // key in another section is left alone. A new section is set off by a blank line, except in an
    // empty file.
    const TCase cases[] = {
        {"empty", "", "[Default Applications]\n" + ours},
        {"section missing", "[Added Associations]\na/b=x.desktop\n",
         "[Added Associations]\na/b=x.desktop\n\n[Default Applications]\n" + ours},
        {"section last", "[Default Applications]\ntext/plain=ed.desktop\n",
         "[Default Applications]\ntext/plain=ed.desktop\n" + ours},
        {"section first", "[Default Applications]\ntext/plain=ed.desktop\n[Added Associations]\na/b=x.desktop\n",
         "[Default Applications]\ntext/plain=ed.desktop\n" + ours + "[Added Associations]\na/b=x.desktop\n"},
        {"former choice replaced",
         "# mine\n[Default Applications]\napplication/x-halvex-vox = other.desktop\ntext/plain=ed.desktop\n",
         "# mine\n[Default Applications]\n" + ours + "text/plain=ed.desktop\n"},
        {"same key elsewhere kept", "[Added Associations]\napplication/x-halvex-vox=other.desktop\n",
         "[Added Associations]\napplication/x-halvex-vox=other.desktop\n\n[Default Applications]\n" + ours},
        {"no final line feed", "[Default Applications]\ntext/plain=ed.desktop",
         "[Default Applications]\ntext/plain=ed.desktop\n" + ours},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(updater::WithDefaultApplication(c.Before), c.After);
        // Writing it again changes nothing.
        EXPECT_EQ(updater::WithDefaultApplication(c.After), c.After);
    }
}

} // namespace
} // namespace vxtest
