#pragma once
// dynamic_cast for components, with the answer kept per type. Whether a
// component's type is a T, and where the T sits in an object of it, depend
// on the type alone; a scene asks the same few questions of the same few
// dozen types every tick (the widget or panel on each node up a tree, the
// contact listeners of a pin, the clip areas over a button), and a cast that
// fails walks the whole class tree. Scene objects live on the main thread,
// and so do these tables.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "engine/scene/component.h"

namespace engine {
namespace detail {

// Types seen by one cast, by the address of their type_info (one per type in
// a program; a second one from another shared library only gets an entry of
// its own): open addressing, never shrunk, never freed, so that it can be
// read until the very end of the program.
class CastTable {
 public:
  static constexpr std::ptrdiff_t kNotOne = PTRDIFF_MIN;

  // The offset from a component of `type` to its T (kNotOne: it is none), or
  // false for a type not seen yet.
  bool Find(const std::type_info* type, std::ptrdiff_t& offset) const {
    if (size_ == 0) return false;
    for (std::size_t i = Home(type);; i = (i + 1) & (capacity_ - 1)) {
      const Entry& e = entries_[i];
      if (e.type == type) {
        offset = e.offset;
        return true;
      }
      if (e.type == nullptr) return false;
    }
  }
  void Add(const std::type_info* type, std::ptrdiff_t offset);

 private:
  struct Entry {
    const std::type_info* type;
    std::ptrdiff_t offset;
  };
  std::size_t Home(const std::type_info* type) const {
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(type) >> 3) * 0x9E3779B97F4A7C15ULL >> 32) &
           (capacity_ - 1);
  }
  void Place(Entry e);

  Entry* entries_ = nullptr;
  std::size_t capacity_ = 0;  // a power of two, kept at most half full
  std::size_t size_ = 0;
};

template <class T>
inline CastTable cast_table{};

}  // namespace detail

// What dynamic_cast<T*>(component) answers, null for null.
template <class T>
T* ComponentAs(Component* component) {
  if (component == nullptr) return nullptr;
  using Plain = std::remove_cv_t<T>;
  detail::CastTable& table = detail::cast_table<Plain>;
  const std::type_info* type = &typeid(*component);
  char* const object = reinterpret_cast<char*>(component);
  std::ptrdiff_t offset = 0;
  if (!table.Find(type, offset)) {
    Plain* cast = dynamic_cast<Plain*>(component);
    offset = cast != nullptr ? reinterpret_cast<char*>(cast) - object : detail::CastTable::kNotOne;
    table.Add(type, offset);
  }
  return offset == detail::CastTable::kNotOne ? nullptr : reinterpret_cast<Plain*>(object + offset);
}

template <class T>
const T* ComponentAs(const Component* component) {
  return ComponentAs<const T>(const_cast<Component*>(component));
}

}  // namespace engine
