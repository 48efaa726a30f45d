#pragma once
// Every scene node and component is an Object with a slot in one registry.
// A Ref<T> names an object by slot and generation: once the object is gone the
// generation moves on and the Ref answers null instead of dangling. Anything
// that may outlive a node (callbacks, routines, waiting receivers) holds a Ref.
#include <cstddef>
#include <cstdint>

namespace engine {

struct ObjectId {
  std::uint32_t index = 0;  // 0 is never used, so a default id is "no object"
  std::uint32_t generation = 0;
  constexpr bool operator==(const ObjectId&) const = default;
};

class Object;

namespace detail {
// The registry's slots, where Resolve reads them: every Ref resolves
// through here, many times a tick, so the look-up is inlined at each use.
struct ObjectSlot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};
inline const ObjectSlot* object_slots = nullptr;
inline std::size_t object_slot_count = 0;
}  // namespace detail

class Object {
 public:
  Object();
  // A copy is a new object with a slot of its own.
  Object(const Object&);
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  ObjectId object_id() const { return id_; }

  // Resolves an id to its live object, or null once it has been destroyed.
  // Slot 0 holds no object, so the default id answers null too.
  static Object* Resolve(ObjectId id) {
    if (id.index >= detail::object_slot_count) return nullptr;
    const detail::ObjectSlot& slot = detail::object_slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
  }
  // Live objects, for leak checks in tests.
  static std::size_t LiveCount();

 private:
  ObjectId id_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: a null Ref reads naturally
  Ref(T* object) : id_(object ? object->object_id() : ObjectId{}) {}  // NOLINT
  Ref(T& object) : id_(object.object_id()) {}                          // NOLINT

  T* get() const { return static_cast<T*>(Object::Resolve(id_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  // True for a Ref that once named an object which has since been destroyed.
  bool IsGone() const { return id_.index != 0 && get() == nullptr; }
  bool IsSet() const { return id_.index != 0; }
  void Reset() { id_ = {}; }
  ObjectId id() const { return id_; }
  bool operator==(const Ref& o) const { return id_ == o.id_; }

 private:
  ObjectId id_;
};

}  // namespace engine
