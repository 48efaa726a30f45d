#include "engine/scene/component_cast.h"

namespace engine::detail {

void CastTable::Place(Entry e) {
  std::size_t i = Home(e.type);
  while (entries_[i].type != nullptr) i = (i + 1) & (capacity_ - 1);
  entries_[i] = e;
}

void CastTable::Add(const std::type_info* type, std::ptrdiff_t offset) {
  if (2 * (size_ + 1) > capacity_) {
    // Grown, never freed: a table is read until the program ends and
    // holds a few dozen types at most.
    Entry* const old = entries_;
    const std::size_t old_capacity = capacity_;
    capacity_ = capacity_ == 0 ? 16 : 2 * capacity_;
    entries_ = new Entry[capacity_]();
    for (std::size_t i = 0; i < old_capacity; ++i)
      if (old[i].type != nullptr) Place(old[i]);
    delete[] old;
  }
  Place({type, offset});
  ++size_;
}

}  // namespace engine::detail
