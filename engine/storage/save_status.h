#pragma once
// Whether the player's progress reaches the disk. Every save of the run reports here, so that a
// run of failures is logged once and then counted (a full disk fails every save), and the game
// can tell the player once per problem.
#include <cstdint>
#include <string>

namespace engine {

enum class SaveHealth {
    Kept,     // saves reach the file
    Failing,  // the last save failed; what it held stays in memory and is retried
    NotKept,  // nothing of this run can be kept: no data folder, or one the game may only read
};

class SaveStatus {
public:
    // A save that did not reach the file. The first of a run of failures is logged in full.
    static void Failed(const std::string& why);
    // A save that reached the file; ends a run of failures with one line giving its count.
    static void Succeeded();
    // This run keeps nothing; logged once.
    static void NotKept(const std::string& why);

    static SaveHealth health();
    static bool progressKept() { return health() == SaveHealth::Kept; }
    // Why progress is not kept (empty while it is).
    static std::string reason();
    // Saves failed since the last one that worked.
    static uint64_t failedSaves();
    // Problems begun this run (each start of a run of failures, or NotKept): a notice shows
    // once for each.
    static uint64_t problems();
    // Logs the count of a run of failures that is still going (the game is closing).
    static void Summarize();
    // A new run of the game (storage opened again, tests).
    static void Reset();
};

}  // namespace engine
