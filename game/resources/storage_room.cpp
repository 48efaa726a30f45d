/*
 * Decides whether a download may be stored without using up the space the player's record needs.
 * HasRoomToStore measures the free space, by the probe if one is set, and compares what is left
 * above RecordReserveBytes with the size asked for.
 */
#include "game/resources/storage_room.h"

#include <fmt/format.h>

#include <system_error>

#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"

namespace game {
namespace {

FreeSpaceProbe& Probe() {
  static FreeSpaceProbe probe;
  return probe;
}

std::optional<std::uintmax_t> FreeBytes(const std::filesystem::path& folder) {
  if (Probe()) return Probe()(folder);
  std::error_code ec;
  const std::filesystem::space_info space = std::filesystem::space(folder, ec);
  // The standard library reports -1 for a figure it cannot determine; taken as a size, it would
  // look like a huge amount of room.
  if (ec || space.available == static_cast<std::uintmax_t>(-1)) return std::nullopt;
  return space.available;
}

// A missing file counts as 0, as the -wal and -journal files need not exist.
std::uintmax_t SizeOr0(const std::filesystem::path& file) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  return ec ? 0 : size;
}

}  // namespace

void SetFreeSpaceProbe(FreeSpaceProbe probe) { Probe() = std::move(probe); }

std::uintmax_t RecordReserveBytes() {
  std::uintmax_t store = 0;
  if (const engine::storage::Preferences* prefs = engine::storage::SharedPreferences()) {
    const std::filesystem::path& db = prefs->file();
    store += SizeOr0(db) + SizeOr0(db.string() + "-wal") + SizeOr0(db.string() + "-journal");
    for (const std::string& key : prefs->Keys()) store += prefs->GetString(key).value_or(std::string()).size();
  }
  // Files of 120000 bytes and text of 30000 reserve 1048576 + 2 * 150000 = 1348576 bytes.
  return kRecordMarginBytes + 2 * store;
}

bool HasRoomToStore(std::uintmax_t bytes, std::string* why) {
  const std::filesystem::path folder = engine::storage::DataFolder();
  const std::optional<std::uintmax_t> free = FreeBytes(folder);
  if (!free) return true;
  const std::uintmax_t reserve = RecordReserveBytes();
  // The first test keeps the unsigned subtraction from wrapping when less than the reserve is
  // free.
  if (*free >= reserve && *free - reserve >= bytes) return true;
  if (why)
    *why = fmt::format("{} has {} bytes free; storing {} bytes would leave less than the {} bytes kept for the "
                       "player's record and its journal",
                       folder.string(), *free, bytes, reserve);
  return false;
}

}  // namespace game
