#pragma once
// A map that enumerates in insertion order and finds by key with one hashed
// lookup: the table manager's tables keep the order of the table file.
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

namespace game {

template <class Key, class Value>
class KeyedTable {
 public:
  using Entry = std::pair<const Key, Value>;

  // Adds the entry unless the key is already there; the first entry of a key stays.
  bool TryAdd(const Key& key, Value value) {
    const auto [it, added] = index_.try_emplace(key, entries_.size());
    if (!added) return false;
    entries_.emplace_back(key, std::move(value));
    return true;
  }

  // Room for `count` entries without growing.
  void reserve(std::size_t count) {
    entries_.reserve(count);
    index_.reserve(count);
  }

  const Value* Find(const Key& key) const {
    const auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }

  // Where the entry of `key` is in insertion order, or -1.
  std::ptrdiff_t IndexOf(const Key& key) const {
    const auto it = index_.find(key);
    return it == index_.end() ? -1 : static_cast<std::ptrdiff_t>(it->second);
  }
  const Value& At(std::size_t index) const { return entries_[index].second; }

  bool Contains(const Key& key) const { return index_.contains(key); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  // In insertion order. Values may be changed in place; keys may not.
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<Key, std::size_t> index_;
};

}  // namespace game
