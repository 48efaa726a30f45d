#pragma once
// Room in the data folder for what an update stores, after what the player's
// record needs: the record always wins. A table is stored only when the free
// space left afterwards still holds the record's next save with its journal
// (the store's file and log twice over, the record's text twice) and a margin.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace game {

// Free bytes for files at `folder`; nothing when that cannot be told.
using FreeSpaceProbe = std::function<std::optional<std::uintmax_t>(const std::filesystem::path& folder)>;

// Replaces how free space is measured (tests); an empty probe restores the
// file system's own figure.
void SetFreeSpaceProbe(FreeSpaceProbe probe);

// Kept free whatever is stored: always at least this margin.
inline constexpr std::uintmax_t kRecordMarginBytes = 1024 * 1024;

// The bytes kept free for the player's record and its journal.
std::uintmax_t RecordReserveBytes();

// Whether `bytes` more can be stored in the data folder with the record's
// reserve still free. When not, `why` says how much is free and needed.
// Free space that cannot be measured counts as room.
bool HasRoomToStore(std::uintmax_t bytes, std::string* why);

}  // namespace game
