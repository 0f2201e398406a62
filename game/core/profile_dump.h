#pragma once
#include <iosfwd>

namespace game {
// `dump profile`: one JSON object with "User1" (field → value), "caught" (template key → record
// fields, for each template with a catch date), "timers" ([{"key", "time"}]) and "prefs".
void DumpProfile(std::ostream& out);
void RegisterProfileDump();
}  // namespace game
