#pragma once
// File-system steps that the storage topic needs to be safe against a crash
// or a full disk half-way: writing a whole file atomically and moving a file
// to a name without ever replacing what is there.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine::storage {

// Writes `content` to a temporary file beside `target`, flushes it to disk,
// renames it over `target` and syncs the folder. On failure `target` is left
// as it was, the temporary file is removed and *error says what failed.
// A failed folder sync (the new content is in place, but a power cut could
// still bring back the old) is logged as a warning, or handed to *warning
// when given (a thread other than the main one must not log).
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view content, std::string* error,
                         std::string* warning = nullptr);

enum class MoveResult { kMoved, kTargetExists, kFailed };

// Renames `from` to `to` unless `to` already exists (checked atomically
// where the file system allows it). kFailed comes with *error.
MoveResult MoveNoReplace(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error);

}  // namespace engine::storage
