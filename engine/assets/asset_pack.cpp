/*
 * Turns archive bytes into a pack of named entries and back, and decodes entries into shared
 * resources on request. Decode checks the header and the whole table through Reader before it
 * copies a data block, so a refused archive yields no half-filled pack. Load looks in the cache
 * first, then hands the entry's bytes to DecodeResource and stores what succeeded. After Unload
 * the bytes are gone and Load answers from the cache alone.
 */
#include "engine/assets/asset_pack.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "engine/storage/relative_name.h"

namespace engine::assets {
namespace {

constexpr std::string_view kMagic = "MMPACK01";
constexpr std::uint32_t kMaxEntries = 4096;
constexpr std::size_t kMaxNameBytes = 255;

// A cursor over borrowed bytes: pos_ never passes the end, and a failed Take leaves it where it
// was. The views it hands out point into the caller's buffer and live no longer than that.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool Take(std::size_t n, std::string_view& out) {
    // Comparing with what is left, instead of adding n to pos_, keeps a huge n from wrapping
    // round.
    if (bytes_.size() - pos_ < n) return false;
    out = bytes_.substr(pos_, n);
    pos_ += n;
    return true;
  }
  template <class T>
  bool Number(T& out) {
    std::string_view raw;
    if (!Take(sizeof(T), raw)) return false;
    out = 0;
    // Lowest byte first, whatever the machine's own order: the bytes 01 02 read as a u16 give 1 +
    // 2 * 256 = 513. The unsigned char step keeps bytes from 0x80 up from turning negative.
    for (std::size_t i = 0; i < sizeof(T); ++i)
      out = static_cast<T>(out | (static_cast<T>(static_cast<unsigned char>(raw[i])) << (8 * i)));
    return true;
  }
  std::size_t left() const { return bytes_.size() - pos_; }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

template <class T>
void PutNumber(std::string& out, T value) {
  for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::unique_ptr<AssetPack> AssetPack::Decode(std::string_view bytes, std::string* error) {
  auto fail = [error](std::string why) -> std::unique_ptr<AssetPack> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  Reader in(bytes);
  std::string_view magic;
  if (!in.Take(kMagic.size(), magic) || magic != kMagic) return fail("not a packed-asset archive (no MMPACK01 header)");
  std::uint32_t count = 0;
  std::uint32_t main = 0;
  if (!in.Number(count) || !in.Number(main)) return fail("the archive's header is cut short");
  if (count == 0 || count > kMaxEntries)
    return fail(fmt::format("the archive holds {} entries (1 to {} allowed)", count, kMaxEntries));
  if (main >= count) return fail(fmt::format("the main asset {} is not among the {} entries", main, count));

  struct Head {
    std::string name;
    std::uint32_t size;
  };
  std::vector<Head> heads;
  std::unordered_set<std::string> seen;
  // At most 4096 sizes below 2^32 are added, which stays under 2^44, so 64 bits cannot overflow.
  std::uint64_t total = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint16_t name_size = 0;
    std::string_view name;
    std::uint32_t size = 0;
    if (!in.Number(name_size) || !in.Take(name_size, name) || !in.Number(size))
      return fail(fmt::format("the archive's table is cut short at entry {}", i));
    std::string why;
    if (name_size > kMaxNameBytes)
      return fail(fmt::format("entry {}: the name is longer than {} bytes", i, kMaxNameBytes));
    if (name.find('\\') != std::string_view::npos)
      return fail(fmt::format("entry {}: backslashes are not allowed in names", i));
    if (!storage::IsSafeRelativeName(name, &why)) return fail(fmt::format("entry {}: refused name: {}", i, why));
    if (!seen.insert(std::string(name)).second)
      return fail(fmt::format("entry {}: the name \"{}\" appears twice", i, name));
    total += size;
    heads.push_back({std::string(name), size});
  }
  // The match must be exact: sizes 10 and 5 need 15 bytes left, no more and no fewer. This is also
  // why the Take calls below need no check of their own.
  if (total != in.left())
    return fail(fmt::format("the entries announce {} bytes of data but {} follow the table", total, in.left()));

  auto pack = std::make_unique<AssetPack>();
  for (auto& head : heads) {
    std::string_view data;
    in.Take(head.size, data);
    pack->entries_.push_back({std::move(head.name), std::string(data)});
  }
  // Read from the pack, since the names in heads have been moved out by now.
  pack->main_name_ = pack->entries_[main].name;
  return pack;
}

// Checks nothing itself; the casts keep the low bits, so counts and name lengths must fit their
// fields, and Decode's limits must hold for the result to be readable again.
std::string AssetPack::Encode(const std::vector<Entry>& entries, std::size_t main_index) {
  std::string out(kMagic);
  PutNumber(out, static_cast<std::uint32_t>(entries.size()));
  PutNumber(out, static_cast<std::uint32_t>(main_index));
  for (const Entry& e : entries) {
    PutNumber(out, static_cast<std::uint16_t>(e.name.size()));
    out += e.name;
    PutNumber(out, static_cast<std::uint32_t>(e.data.size()));
  }
  for (const Entry& e : entries) out += e.data;
  return out;
}

const AssetPack::Entry* AssetPack::Find(std::string_view name) const {
  const auto it = std::find_if(entries_.begin(), entries_.end(), [name](const Entry& e) { return e.name == name; });
  return it == entries_.end() ? nullptr : &*it;
}

std::shared_ptr<const Resource> AssetPack::Load(std::string_view name) {
  // Comes before the unloaded_ test, so objects kept by Unload(false) can still be had. Failures
  // are not stored: asking again decodes again.
  if (const auto it = loaded_.find(std::string(name)); it != loaded_.end()) return it->second;
  const Entry* entry = Find(name);
  if (entry == nullptr || unloaded_) return nullptr;
  std::string error;
  std::shared_ptr<Resource> resource = DecodeResource(entry->name, entry->data, &error);
  if (!resource) return nullptr;
  loaded_.emplace(entry->name, resource);
  return resource;
}

void AssetPack::Unload(bool unload_taken) {
  // Swapping with a temporary gives the memory back, which clear() need not do. The names stay, so
  // Find still works but shows empty data; unloaded_ stops Load from decoding that as a real,
  // empty entry.
  for (Entry& e : entries_) std::string().swap(e.data);
  unloaded_ = true;
  if (unload_taken) loaded_.clear();
}

}  // namespace engine::assets
