#pragma once
// What a component type shows to scene data, declared once beside the class:
// its bindable fields and its bindable methods. The scene loader, the clone
// remap and the registry read these tables; plain values go through the
// engine's reflection (engine/reflect), so a field converts from JSON exactly
// as a data-table record member does.
//
// Short form, after the class, in its namespace:
//
//   class Spinner : public engine::Component {
//     MARBLE_COMPONENT(Spinner)
//    public:
//     float speed = 1;
//     engine::Ref<engine::ui::Label> caption;     // a path in scene data
//     engine::CallbackList onDone;            // bindings in scene data
//     void Stop();
//     void Pick(engine::Node* item);              // bound with a node argument
//   };
//   MARBLE_SCENE_COMPONENT(Spinner, (speed, caption, onDone), (Stop, Pick))
//
// A class whose base declares fields of its own (every tween, every widget)
// names the base, and the base's fields come first:
//
//   MARBLE_SCENE_COMPONENT_BASED(TweenCount, engine::tween::Tween, (uiText, from, to), ())
//
// Long form, for properties (getter and setter) or overloaded methods:
//
//   constexpr auto MarbleSceneComponent(const Label*) {
//     using namespace engine::scenedata;
//     return Describe<Label>(
//         Fields(PropertyOf<Label, &Label::text, &Label::set_text>("text"),
//                FieldOf<Label, &Label::fontSize>("fontSize")),
//         Methods(MethodOf<static_cast<void (Label::*)()>(&Label::Refresh)>("Refresh")));
//   }
//
// Field kinds, found from the member's type:
//   values      anything the reflection describes: numbers, bool, std::string,
//               enumerations, records, std::vector of those, Vec2/Vec3/Color
//   references  engine::Ref<engine::Node>, engine::Ref<C> for a component
//               class C, and std::vector of either: paths in scene data
//   events      engine::CallbackList: control bindings in scene data
//
// Then register the type: `engine::scenedata::ComponentRegistry::Global().Add<Spinner>()`.
#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/reflect/type_descriptor.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scenedata/value_codecs.h"
#include "engine/scene/callback.h"

namespace engine::scenedata {

enum class FieldKind : std::uint8_t { Value, Reference, ReferenceList, Events };

// How a reference field (Ref<T> or std::vector<Ref<T>>) finds and keeps its target.
struct RefAccess {
  std::string_view target_type;  // "Node" or the component type's name, for messages
  // The object on `node` the field wants: the node itself or its T; null when none.
  Object* (*pick)(Node& node) = nullptr;
  // Stores `target` (already picked, or null) at `index` (0 for a single Ref).
  void (*assign)(void* field, std::size_t index, Object* target) = nullptr;
  void (*resize)(void* field, std::size_t count) = nullptr;  // lists only
  void (*remap)(void* field, const CloneMap& map) = nullptr;
};

struct ComponentField {
  std::string_view name;
  FieldKind kind = FieldKind::Value;
  reflect::Field value{};           // Value: the reflected member or property
  const RefAccess* ref = nullptr;   // Reference, ReferenceList
  void* (*address)(void* component) = nullptr;  // Reference, ReferenceList, Events
};

struct MethodInfo {
  std::string_view name;
  bool takes_node = false;
  void (*invoke)(Component& target, Node* argument) = nullptr;
};

template <std::size_t F, std::size_t M>
struct ComponentTable {
  std::array<ComponentField, F> fields;
  std::array<MethodInfo, M> methods;
};

// Marks the start of a macro-built list (the entries each begin with a comma).
struct ListStart {};
inline constexpr ListStart kListStart{};

namespace detail {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsRefList : std::false_type {};
template <class T, class A>
struct IsRefList<std::vector<Ref<T>, A>> : std::true_type {
  using Target = T;
};

template <class T>
constexpr std::string_view TargetName() {
  if constexpr (std::is_same_v<T, Node>) {
    return "Node";
  } else if constexpr (requires { T::kTypeName; }) {
    return T::kTypeName;
  } else {
    return "component";
  }
}

template <class T>
Object* Pick(Node& node) {
  if constexpr (std::is_same_v<T, Node>) {
    return &node;
  } else {
    static_assert(std::is_base_of_v<Component, T>, "a reference field names a node or a component");
    return node.GetComponent<T>();
  }
}

template <class T>
T* AsTarget(Object* object) {
  return object != nullptr ? dynamic_cast<T*>(object) : nullptr;
}

template <class T>
inline constexpr RefAccess kRefAccess{
    TargetName<T>(),
    &Pick<T>,
    [](void* field, std::size_t, Object* target) { *static_cast<Ref<T>*>(field) = Ref<T>(AsTarget<T>(target)); },
    nullptr,
    [](void* field, const CloneMap& map) { map.Remap(*static_cast<Ref<T>*>(field)); },
};

template <class T>
inline constexpr RefAccess kRefListAccess{
    TargetName<T>(),
    &Pick<T>,
    [](void* field, std::size_t index, Object* target) {
      (*static_cast<std::vector<Ref<T>>*>(field))[index] = Ref<T>(AsTarget<T>(target));
    },
    [](void* field, std::size_t count) { static_cast<std::vector<Ref<T>>*>(field)->resize(count); },
    [](void* field, const CloneMap& map) {
      for (auto& r : *static_cast<std::vector<Ref<T>>*>(field)) map.Remap(r);
    },
};

template <class F>
struct MethodTraits;
template <class C, class R>
struct MethodTraits<R (C::*)()> {
  using Class = C;
  static constexpr int kArgs = 0;
};
template <class C, class R>
struct MethodTraits<R (C::*)(Node*)> {
  using Class = C;
  static constexpr int kArgs = 1;
  static constexpr bool kByPointer = true;
};
template <class C, class R>
struct MethodTraits<R (C::*)(Node&)> {
  using Class = C;
  static constexpr int kArgs = 1;
  static constexpr bool kByPointer = false;
};
template <class C, class R>
struct MethodTraits<R (C::*)() const> : MethodTraits<R (C::*)()> {};
template <class C, class R>
struct MethodTraits<R (C::*)(Node*) const> : MethodTraits<R (C::*)(Node*)> {};
template <class C, class R>
struct MethodTraits<R (C::*)(Node&) const> : MethodTraits<R (C::*)(Node&)> {};

}  // namespace detail

// A data member of `Owner` (possibly declared in a base class).
template <class Owner, auto Member>
constexpr ComponentField FieldOf(std::string_view name) {
  using Value = typename reflect::detail::MemberPointer<decltype(Member)>::Value;
  ComponentField f;
  f.name = name;
  if constexpr (detail::IsRef<Value>::value) {
    f.kind = FieldKind::Reference;
    f.ref = &detail::kRefAccess<typename detail::IsRef<Value>::Target>;
  } else if constexpr (detail::IsRefList<Value>::value) {
    f.kind = FieldKind::ReferenceList;
    f.ref = &detail::kRefListAccess<typename detail::IsRefList<Value>::Target>;
  } else if constexpr (std::is_same_v<Value, CallbackList>) {
    f.kind = FieldKind::Events;
  } else {
    f.kind = FieldKind::Value;
    f.value = reflect::FieldOf<Owner, Member>(name);
    return f;
  }
  f.address = [](void* object) -> void* { return &(static_cast<Owner*>(object)->*Member); };
  return f;
}

// A value property: `V (Owner::*)() const` and `void (Owner::*)(V)`.
template <class Owner, auto Getter, auto Setter>
constexpr ComponentField PropertyOf(std::string_view name) {
  ComponentField f;
  f.name = name;
  f.kind = FieldKind::Value;
  f.value = reflect::PropertyOf<Owner, Getter, Setter>(name);
  return f;
}

// A method without arguments, or with one node argument (Node* or Node&).
// Its result, if any, is dropped.
template <auto Method>
constexpr MethodInfo MethodOf(std::string_view name) {
  using Traits = detail::MethodTraits<decltype(Method)>;
  using C = typename Traits::Class;
  MethodInfo m;
  m.name = name;
  m.takes_node = Traits::kArgs == 1;
  m.invoke = [](Component& target, Node* argument) {
    auto* object = dynamic_cast<C*>(&target);
    if (object == nullptr) return;
    if constexpr (Traits::kArgs == 0) {
      (object->*Method)();
    } else if constexpr (Traits::kByPointer) {
      (object->*Method)(argument);
    } else {
      if (argument != nullptr) (object->*Method)(*argument);
    }
  };
  return m;
}

template <class... F>
  requires(std::is_same_v<F, ComponentField> && ...)
constexpr std::array<ComponentField, sizeof...(F)> Fields(F... fields) {
  return {fields...};
}
template <class... F>
  requires(std::is_same_v<F, ComponentField> && ...)
constexpr std::array<ComponentField, sizeof...(F)> Fields(ListStart, F... fields) {
  return {fields...};
}
template <class... M>
  requires(std::is_same_v<M, MethodInfo> && ...)
constexpr std::array<MethodInfo, sizeof...(M)> Methods(M... methods) {
  return {methods...};
}
template <class... M>
  requires(std::is_same_v<M, MethodInfo> && ...)
constexpr std::array<MethodInfo, sizeof...(M)> Methods(ListStart, M... methods) {
  return {methods...};
}

template <class E, std::size_t A, std::size_t B>
constexpr std::array<E, A + B> Join(const std::array<E, A>& a, const std::array<E, B>& b) {
  std::array<E, A + B> out{};
  for (std::size_t i = 0; i < A; ++i) out[i] = a[i];
  for (std::size_t i = 0; i < B; ++i) out[A + i] = b[i];
  return out;
}

template <class T, std::size_t F, std::size_t M>
constexpr ComponentTable<F, M> Describe(const std::array<ComponentField, F>& fields,
                                        const std::array<MethodInfo, M>& methods) {
  return {fields, methods};
}

// A base class declares its part of its subclasses' tables with
//   template <class T> constexpr auto MarbleSceneBase(const Base*, const T*)
// returning Describe<T>(...) over its own members (written FieldOf<T, &Base::x>).
template <class Base, class T>
constexpr auto BaseTable() {
  return MarbleSceneBase(static_cast<const Base*>(nullptr), static_cast<const T*>(nullptr));
}

template <class T, std::size_t BF, std::size_t BM, std::size_t F, std::size_t M>
constexpr ComponentTable<BF + F, BM + M> DescribeBased(const ComponentTable<BF, BM>& base,
                                                       const std::array<ComponentField, F>& fields,
                                                       const std::array<MethodInfo, M>& methods) {
  return {Join(base.fields, fields), Join(base.methods, methods)};
}

template <class T>
concept HasSceneTable = requires { MarbleSceneComponent(static_cast<const T*>(nullptr)); };

template <class T>
inline constexpr auto kSceneTable = MarbleSceneComponent(static_cast<const T*>(nullptr));

}  // namespace engine::scenedata

#define MARBLE_SCENE_UNPAREN(...) __VA_ARGS__
#define MARBLE_SCENE_CALL(macro, ...) macro(__VA_ARGS__)
#define MARBLE_SCENE_FIELD_ENTRY(type, member) , ::engine::scenedata::FieldOf<type, &type::member>(#member)
#define MARBLE_SCENE_METHOD_ENTRY(type, method) , ::engine::scenedata::MethodOf<&type::method>(#method)
#define MARBLE_SCENE_FIELD_LIST(Type, ...) \
  ::engine::scenedata::Fields(::engine::scenedata::kListStart MARBLE_REFLECT_FOR_EACH(MARBLE_SCENE_FIELD_ENTRY, Type, __VA_ARGS__))
#define MARBLE_SCENE_METHOD_LIST(Type, ...) \
  ::engine::scenedata::Methods(::engine::scenedata::kListStart MARBLE_REFLECT_FOR_EACH(MARBLE_SCENE_METHOD_ENTRY, Type, __VA_ARGS__))

// MARBLE_SCENE_COMPONENT(Type, (field, ...), (Method, ...)): either list may be ().
#define MARBLE_SCENE_COMPONENT(Type, FIELDS, METHODS)                                         \
  [[maybe_unused]] constexpr auto MarbleSceneComponent(const Type*) {                         \
    return ::engine::scenedata::Describe<Type>(                                               \
        MARBLE_SCENE_CALL(MARBLE_SCENE_FIELD_LIST, Type, MARBLE_SCENE_UNPAREN FIELDS),         \
        MARBLE_SCENE_CALL(MARBLE_SCENE_METHOD_LIST, Type, MARBLE_SCENE_UNPAREN METHODS));      \
  }

// MARBLE_SCENE_COMPONENT_BASED(Type, Base, (field, ...), (Method, ...)): Base's
// fields and methods come first.
#define MARBLE_SCENE_COMPONENT_BASED(Type, Base, FIELDS, METHODS)                             \
  [[maybe_unused]] constexpr auto MarbleSceneComponent(const Type*) {                         \
    return ::engine::scenedata::DescribeBased<Type>(                                          \
        ::engine::scenedata::BaseTable<Base, Type>(),                                         \
        MARBLE_SCENE_CALL(MARBLE_SCENE_FIELD_LIST, Type, MARBLE_SCENE_UNPAREN FIELDS),         \
        MARBLE_SCENE_CALL(MARBLE_SCENE_METHOD_LIST, Type, MARBLE_SCENE_UNPAREN METHODS));      \
  }
