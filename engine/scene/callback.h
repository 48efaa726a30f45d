#pragma once
// Callbacks with an identity, and ordered lists of them: a button's press,
// release and click handlers, a tween's finished handlers, a slider's change
// handlers.
//
// A callback is one of:
//   - a method of a scene object, `Callback(this, &Hint::Close)`: it runs only
//     while the object lives, and equals any other callback for the same
//     object, method and argument;
//   - a method bound in scene data (a registered method, optionally with a
//     node argument), made by the scene loader with `Callback::Bound`;
//   - a function, `Callback::Function(fn, "hint.close")`: equal to another
//     function with the same non-empty key; without a key it equals only
//     copies of itself.
//
// A list keeps the order callbacks were added in, and adding a callback equal
// to one already listed does nothing: a one-shot callback added twice before
// it runs runs once. When a component is cloned, its lists keep the method
// callbacks (pointed at the copies by the clone remap) and drop the
// functions, which may have captured the original.
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace engine {

class Callback {
 public:
  Callback() = default;

  template <class T, class R>
    requires std::is_base_of_v<Object, T>
  Callback(T* object, R (T::*method)());

  // A method that takes a node, called with `argument` (null once it is gone).
  template <class T, class R>
    requires std::is_base_of_v<Object, T>
  Callback(T* object, R (T::*method)(Node*), Node* argument);

  static Callback Function(std::function<void()> function, std::string key = {});

  // A method of `target` reached through a plain function: `identity` tells
  // one bound method from another (the scene loader passes its method entry).
  using BoundInvoke = void (*)(Component& target, Node* argument);
  static Callback Bound(Component& target, const void* identity, BoundInvoke invoke, Node* argument);

  bool IsSet() const { return thunk_ != nullptr || function_ != nullptr; }
  // False once the object of a method callback is gone.
  bool IsAlive() const;
  // Runs it; false (and nothing runs) when it is not set or its object is gone.
  bool Invoke() const;
  // Same callback: same kind, object, method, argument or key.
  bool operator==(const Callback& other) const;
  // Method callbacks survive a clone of their component; functions do not.
  bool persistent() const { return function_ == nullptr; }
  // Points the object and the argument at their copies.
  void Remap(const CloneMap& map);

  Object* target() const { return target_.get(); }
  Node* argument() const { return argument_.get(); }
  const std::string& key() const { return key_; }

 private:
  using Thunk = void (*)(const Callback& self, Object& target, Node* argument);
  static constexpr std::size_t kMethodBytes = 2 * sizeof(void*);

  template <class M>
  void StoreMethod(M method) {
    static_assert(sizeof(M) <= kMethodBytes, "member function pointer larger than expected");
    std::memcpy(method_.data(), &method, sizeof(M));
  }
  template <class M>
  M LoadMethod() const {
    M method;
    std::memcpy(&method, method_.data(), sizeof(M));
    return method;
  }

  Ref<Object> target_;
  Ref<Node> argument_;
  Thunk thunk_ = nullptr;
  const void* identity_ = nullptr;
  BoundInvoke bound_ = nullptr;
  alignas(void*) std::array<unsigned char, kMethodBytes> method_{};
  std::shared_ptr<const std::function<void()>> function_;
  std::string key_;
};

class CallbackList {
 public:
  struct Entry {
    Callback callback;
    bool one_shot = false;
  };

  CallbackList() = default;
  // Copies keep the persistent entries only (see the file comment).
  CallbackList(const CallbackList& other);
  CallbackList& operator=(const CallbackList& other);
  CallbackList(CallbackList&&) = default;
  CallbackList& operator=(CallbackList&&) = default;

  // Appends `callback` unless an equal one is listed (then false). A one-shot
  // entry leaves the list just before it runs.
  bool Add(Callback callback, bool one_shot = false);
  // The list becomes this one callback.
  void Set(Callback callback);
  bool Remove(const Callback& callback);
  bool Contains(const Callback& callback) const;
  void Clear() { entries_.clear(); }
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  const std::vector<Entry>& entries() const { return entries_; }

  // Runs the entries listed when the call began, in order. An entry removed by
  // an earlier one does not run; one added meanwhile waits for the next call;
  // entries whose object is gone are dropped.
  void Invoke();
  void Remap(const CloneMap& map);

 private:
  std::vector<Entry> entries_;
};

// ---------------------------------------------------------------------------

template <class T, class R>
  requires std::is_base_of_v<Object, T>
Callback::Callback(T* object, R (T::*method)()) : target_(static_cast<Object*>(object)) {
  StoreMethod(method);
  thunk_ = [](const Callback& self, Object& target, Node*) {
    if (auto* typed = dynamic_cast<T*>(&target)) (typed->*(self.LoadMethod<R (T::*)()>()))();
  };
}

template <class T, class R>
  requires std::is_base_of_v<Object, T>
Callback::Callback(T* object, R (T::*method)(Node*), Node* argument)
    : target_(static_cast<Object*>(object)), argument_(argument) {
  StoreMethod(method);
  thunk_ = [](const Callback& self, Object& target, Node* arg) {
    if (auto* typed = dynamic_cast<T*>(&target)) (typed->*(self.LoadMethod<R (T::*)(Node*)>()))(arg);
  };
}

}  // namespace engine
