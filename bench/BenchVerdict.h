// The last line of every benchmark: its figure, its goal and whether the goal was met, so that a
// miss is seen in a list of many (scripts/bench prints these lines).
#pragma once

#include <cstdio>
#include <string>

namespace vxbench {

// "<figure> (goal <goal>): goal met" or "... goal missed". Returns met, so main can end with it.
inline bool PrintVerdict(const std::string& figure, const std::string& goal, bool met)
{
    std::printf("%s (goal %s): %s\n", figure.c_str(), goal.c_str(), met ? "goal met" : "goal missed");
    std::fflush(stdout);
    return met;
}

// For a benchmark that could not measure at all.
inline int PrintNoFigure(const std::string& what, const std::string& goal)
{
    PrintVerdict(what + ": no figure", goal, false);
    return 1;
}

inline std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace vxbench
