#pragma once
// The engine's few file operations, each done one way: a whole file read with a size limit,
// a write that replaces a file only once the new bytes are on the disk, a move into place,
// and keeping a file the game cannot read aside, under one name scheme, instead of
// overwriting it.
#include "engine/core/result.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// The whole of `file`, at most `maxBytes` of it. `what` names it in the messages ("script":
// "<file>: cannot read the script: No such file or directory"). A pipe is read as it comes,
// to the same limit.
Result<std::string> ReadWholeFile(const std::filesystem::path& file, uint64_t maxBytes, std::string_view what);

// Writes `bytes` to a new file beside `file`, flushes it to the disk and renames it over
// `file`, then flushes the folder: a reader sees the old file or the new one, never a part,
// and a failed write leaves the old file as it was.
Result<> WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes);

// Renames `from` to `to` and flushes the folder, so the rename survives a power cut.
// `IfThere::Keep` never replaces what stands at `to` (the move fails with EEXIST).
enum class IfThere { Keep, Replace };
Result<> MoveIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to, IfThere ifThere);

// Renames `from` to `to`, never over what stands at `to` (EEXIST then); the message is the
// system's reason alone, for the caller to place.
Result<> RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// Where a file the game cannot read is kept: `<name>.unreadable-<UTC time of the wall clock>`
// beside it, numbered `.1`, `.2`, … while that is taken (by the name itself or, for a file
// with companions, by the name with any of their suffixes: "-wal", …).
std::filesystem::path AsideName(const std::filesystem::path& file, std::initializer_list<std::string_view> companions = {});

// Moves `file` to its AsideName, never over anything; the answer is where it went, the
// message the system's reason.
Result<std::filesystem::path> MoveAside(const std::filesystem::path& file);

}  // namespace engine
