/*
 * Gives every Object a slot on construction, copies included, and takes it back on destruction.
 * Freed slots are reused, told apart by their generation. The registry's vector owns the slots,
 * while the inlined look-up reads a published pointer and count that must follow the vector as it
 * grows.
 */
#include "engine/scene/object.h"

#include <vector>

namespace engine {
namespace {

using Slot = detail::ObjectSlot;

// Where Object::Resolve finds the slots: told again whenever they grow.
void Publish(const std::vector<Slot>& slots) {
  detail::object_slots = slots.data();
  detail::object_slot_count = slots.size();
}

struct Registry {
  Registry() { Publish(slots); }
  // Objects that outlive the registry at exit resolve nothing.
  ~Registry() { detail::object_slot_count = 0; }
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 stays empty
  std::vector<std::uint32_t> free;
  std::size_t live = 0;

  ObjectId Add(Object* object) {
    std::uint32_t index;
    if (!free.empty()) {
      index = free.back();
      free.pop_back();
    } else {
      index = static_cast<std::uint32_t>(slots.size());
      slots.emplace_back();
      // Growing may move the storage, and look-ups would go on reading the old one.
      Publish(slots);
    }
    slots[index].object = object;
    ++live;
    return {index, slots[index].generation};
  }

  void Remove(ObjectId id) {
    if (id.index == 0 || id.index >= slots.size()) return;
    Slot& slot = slots[id.index];
    if (slot.generation != id.generation) return;
    slot.object = nullptr;
    // With slot 3 at generation 1, an id {3, 1} held elsewhere stops matching here; the next
    // object in the slot gets {3, 2}.
    ++slot.generation;
    free.push_back(id.index);
    --live;
  }
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

Object::Object() : id_(TheRegistry().Add(this)) {}
Object::Object(const Object&) : id_(TheRegistry().Add(this)) {}
Object::~Object() { TheRegistry().Remove(id_); }

std::size_t Object::LiveCount() { return TheRegistry().live; }

}  // namespace engine
