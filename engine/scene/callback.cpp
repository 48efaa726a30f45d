/*
 * Implements callbacks that can be compared, and the lists that run them. A callback holds either
 * a shared function or a thunk with a reference to its target, and Invoke tries the function
 * first. The lists rely on equality throughout: to refuse duplicates, to remove an entry, and to
 * find during a run whether an entry is still listed.
 */
#include "engine/scene/callback.h"

#include <algorithm>

namespace engine {

Callback Callback::Function(std::function<void()> function, std::string key) {
  Callback c;
  // An empty function is not stored, so the callback stays unset and Add refuses it.
  if (function) c.function_ = std::make_shared<const std::function<void()>>(std::move(function));
  c.key_ = std::move(key);
  return c;
}

Callback Callback::Bound(Component& target, const void* identity, BoundInvoke invoke, Node* argument) {
  Callback c;
  c.target_ = static_cast<Object*>(&target);
  c.argument_ = argument;
  c.identity_ = identity;
  c.bound_ = invoke;
  // The lambda captures nothing, so that it converts to a plain function pointer; it reads bound_
  // from the callback passed in. If the cast fails, nothing is called.
  c.thunk_ = [](const Callback& self, Object& object, Node* arg) {
    if (auto* component = dynamic_cast<Component*>(&object)) self.bound_(*component, arg);
  };
  return c;
}

bool Callback::IsAlive() const {
  if (function_) return true;
  return thunk_ != nullptr && target_.get() != nullptr;
}

bool Callback::Invoke() const {
  if (function_) {
    // Hold the function: it may clear the list that holds this callback.
    const auto keep = function_;
    (*keep)();
    return true;
  }
  if (thunk_ == nullptr) return false;
  Object* target = target_.get();
  if (target == nullptr) return false;
  thunk_(*this, *target, argument_.get());
  return true;
}

bool Callback::operator==(const Callback& other) const {
  if (function_ || other.function_) {
    if (!function_ || !other.function_) return false;
    // One key is enough to decide by key, so a keyed function never equals a keyless one. Without
    // keys the shared pointers are compared, which match only between copies.
    if (!key_.empty() || !other.key_.empty()) return key_ == other.key_;
    return function_ == other.function_;
  }
  return thunk_ == other.thunk_ && identity_ == other.identity_ && bound_ == other.bound_ &&
         method_ == other.method_ && target_.id() == other.target_.id() && argument_.id() == other.argument_.id();
}

void Callback::Remap(const CloneMap& map) {
  map.Remap(target_);
  map.Remap(argument_);
}

CallbackList::CallbackList(const CallbackList& other) {
  for (const auto& e : other.entries_)
    if (e.callback.persistent()) entries_.push_back(e);
}

CallbackList& CallbackList::operator=(const CallbackList& other) {
  // Without this check, assigning a list to itself would clear it before copying.
  if (this == &other) return *this;
  entries_.clear();
  for (const auto& e : other.entries_)
    if (e.callback.persistent()) entries_.push_back(e);
  return *this;
}

bool CallbackList::Add(Callback callback, bool one_shot) {
  if (!callback.IsSet() || Contains(callback)) return false;
  entries_.push_back({std::move(callback), one_shot});
  return true;
}

void CallbackList::Set(Callback callback) {
  entries_.clear();
  if (callback.IsSet()) entries_.push_back({std::move(callback), false});
}

bool CallbackList::Remove(const Callback& callback) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.callback == callback; });
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}

bool CallbackList::Contains(const Callback& callback) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.callback == callback; });
}

void CallbackList::Invoke() {
  std::erase_if(entries_, [](const Entry& e) { return !e.callback.IsAlive(); });
  // Callbacks may add to or remove from entries_ while they run, so the loop walks a copy.
  const std::vector<Entry> snapshot = entries_;
  for (const Entry& e : snapshot) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& x) { return x.callback == e.callback; });
    if (it == entries_.end()) continue;  // removed by an earlier callback
    // Read from the live entry, as an earlier callback may have removed this one and added it
    // again with another flag.
    const bool one_shot = it->one_shot;
    // Erased before the call, so the callback can add itself again for the next run; while still
    // listed, it would be refused as a duplicate.
    if (one_shot) entries_.erase(it);
    e.callback.Invoke();
  }
}

void CallbackList::Remap(const CloneMap& map) {
  for (auto& e : entries_) e.callback.Remap(map);
}

}  // namespace engine
