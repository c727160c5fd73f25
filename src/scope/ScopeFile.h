#pragma once
// Scope files: any number of sample sets, each from a "[Scope v0.9]" line to its "[Scope end]"
// line, as Windows-1252 text with lines ended by CR LF. In memory the lines and the sets' texts
// are UTF-8.
#include "link/SampleSetup.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// The most samples one load allocates in all (64 MiB of them).
constexpr std::int64_t MaxLoadedSamples = 16777216;

inline constexpr std::string_view ScopeFileLoadFailure = "Could not load the file\nError: ";
inline constexpr std::string_view ScopeFileSaveFailure = "Could not save the file\nError: ";

// Appends the set's lines.
void WriteSampleSet(const TSampleSet& set, std::vector<std::string>& lines);

// Reads one set from the line after its "[Scope v0.9]" line; returns the index of its
// "[Scope end]" line, or the number of lines when the set's setup lines run to the end. A value
// that does not convert, a sample time or revcount not above 0, a channel with fewer samples
// than the count, a set cut short before its end line, and a channel whose samples would take
// the load past samplesLeft, throw vx::Exception; samplesLeft drops by the samples allocated.
int ReadSampleSet(TSampleSet& set, const std::vector<std::string>& lines, int first, std::int64_t& samplesLeft);

// Why a set cannot carry this name in a scope file (a marker the reader would take, a line
// break); empty when it can.
std::string ScopeNameProblem(std::string_view name);

// Every set of the lines, appended to sets in order. Empty, or the load failure text; the sets
// read before a failure stay.
std::string ReadSampleSets(const std::vector<std::string>& lines, std::vector<std::unique_ptr<TSampleSet>>& sets);

// The lines of a text ended by CR LF, LF or CR.
std::vector<std::string> SplitLines(std::string_view text);

// Reads the file's sets into sets; empty, or the load failure text.
std::string LoadScopeFile(const std::string& path, std::vector<std::unique_ptr<TSampleSet>>& sets);
// Writes the sets to the file; empty, or the save failure text. A text that Windows-1252 cannot
// hold fails before the file is touched.
std::string SaveScopeFile(const std::string& path, const std::vector<const TSampleSet*>& sets);

} // namespace vx
