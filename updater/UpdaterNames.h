#pragma once
// The names the updater shares with the program. The program spells them itself; the tests that
// run both prove that the two agree.
namespace updater {

constexpr const char* ProgramName = "Veltrix";
constexpr const char* NewProgramName = "VeltrixU";
constexpr const char* MutexFileName = "VELTRIX.MUTEX";
// The files placed with VeltrixU, one a line: name, a tab, and its backup's name (empty for a
// new file), relative to the program folder; then the folders made for them, each name ending
// in "/", the deepest first.
constexpr const char* PlacedListName = "VeltrixU.placed";
// In the user data folder ($XDG_DATA_HOME/Veltrix).
constexpr const char* OutcomeFileName = "update-result.txt";

constexpr const char* SetupMimeType = "application/x-halvex-vox";
constexpr const char* MimePackageName = "halvex-vox.xml";
constexpr const char* DesktopEntryName = "halvex-veltrix.desktop";

} // namespace updater
