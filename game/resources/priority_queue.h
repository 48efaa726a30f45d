#pragma once
// A small priority queue for the download jobs: the smallest priority number
// leaves first, equal priorities leave in the order they came in. Entries are
// kept sorted by (priority, serial number), which also gives positional
// access in leaving order, removal of one item from anywhere and moving an
// item to another priority.
//
// Lookups that find nothing answer an empty optional. Items are compared with
// == (for the loader's shared job pointers that is identity).
#include <algorithm>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace game {

template <class T>
class Pair {
 public:
  Pair(T first, T second) : First(std::move(first)), Second(std::move(second)) {}

  T First;
  T Second;

  bool Equals(const Pair& other) const { return First == other.First && Second == other.Second; }
  bool operator==(const Pair& other) const { return Equals(other); }
  // The hash of First XOR the hash of Second; an integer hashes to itself.
  std::int64_t GetHashCode() const { return HashOf(First) ^ HashOf(Second); }

 private:
  static std::int64_t HashOf(const T& value) {
    if constexpr (std::is_integral_v<T>) {
      return static_cast<std::int64_t>(value);
    } else {
      return static_cast<std::int64_t>(std::hash<T>{}(value));
    }
  }
};

template <class T>
struct PairComparer {
  // -1 when x's First is smaller, 1 when larger, else the comparison of the
  // Second values (negative, zero or positive).
  int Compare(const Pair<T>& x, const Pair<T>& y) const {
    if (x.First < y.First) return -1;
    if (y.First < x.First) return 1;
    if (x.Second < y.Second) return -1;
    if (y.Second < x.Second) return 1;
    return 0;
  }
  bool operator()(const Pair<T>& x, const Pair<T>& y) const { return Compare(x, y) < 0; }
};

template <class T>
class PriorityQueue {
 public:
  using Key = Pair<std::int32_t>;

  PriorityQueue() = default;
  PriorityQueue(const PriorityQueue&) = delete;
  PriorityQueue& operator=(const PriorityQueue&) = delete;
  ~PriorityQueue() { Clear(); }

  void Enqueue(T item, std::int32_t priority) {
    Key key(priority, serialNumber);
    ++serialNumber;
    // Binary search for the place; every key is new, so there is never a tie.
    const auto at = std::upper_bound(_list.begin(), _list.end(), key, [](const Key& k, const Entry& e) {
      return PairComparer<std::int32_t>{}(k, e.key);
    });
    _list.insert(at, Entry{key, std::move(item)});
  }

  std::optional<T> Dequeue() {
    if (_list.empty()) return std::nullopt;
    T item = std::move(_list.front().item);
    _list.erase(_list.begin());
    return item;
  }

  // Removes the first entry (in leaving order) that holds `specificValue`.
  std::optional<T> Dequeue(const T& specificValue) {
    const auto it = FindValue(specificValue);
    if (it == _list.end()) return std::nullopt;
    T item = std::move(it->item);
    _list.erase(it);
    return item;
  }

  std::optional<T> Front() const {
    if (_list.empty()) return std::nullopt;
    return _list.front().item;
  }

  std::optional<T> Item(std::int32_t index) const {
    if (index < 0 || index >= Count()) return std::nullopt;
    return _list[static_cast<std::size_t>(index)].item;
  }

  // Moves the item to `priority`, behind everything already queued there
  // (even when the priority stays the same).
  void Reinsert(const T& specificValue, std::int32_t priority) {
    const auto it = FindValue(specificValue);
    if (it == _list.end()) return;
    T item = std::move(it->item);
    _list.erase(it);
    Enqueue(std::move(item), priority);
  }

  std::optional<Key> GetKey(std::int32_t index) const {
    if (index < 0 || index >= Count()) return std::nullopt;
    return _list[static_cast<std::size_t>(index)].key;
  }

  std::int32_t Count() const { return static_cast<std::int32_t>(_list.size()); }

  // Serial numbers go on where they stopped.
  void Clear() { _list.clear(); }

 private:
  struct Entry {
    Key key;
    T item;
  };
  auto FindValue(const T& value) {
    return std::find_if(_list.begin(), _list.end(), [&](const Entry& e) { return e.item == value; });
  }

  std::vector<Entry> _list;
  std::int32_t serialNumber = 1;
};

}  // namespace game
