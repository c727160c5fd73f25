#pragma once
// The files of the program folder that a program update hands over: the running program, the
// new executable the package brings, and the updater that swaps the two.
namespace vx {

constexpr const char* ProgramFileName = "Veltrix";
constexpr const char* NewProgramFileName = "VeltrixU";
constexpr const char* UpdaterFileName = "Updater";
// In the program folder: the files an update placed beside the new executable, with their
// backups, which the updater deletes after the swap or puts back when the swap fails.
constexpr const char* PlacedListFileName = "VeltrixU.placed";
// The updater's outcome, in the user data folder: "applied", or "not applied: " and the reason.
constexpr const char* UpdateOutcomeFileName = "update-result.txt";

} // namespace vx
