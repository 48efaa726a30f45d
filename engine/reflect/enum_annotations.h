#pragma once
// Constant annotations attached to enumeration values: a registry value
// carrying its file name, a resource kind carrying its folder and extension.
// Each annotated enumeration specialises EnumAnnotations beside itself:
//
//   template <>
//   struct engine::reflect::EnumAnnotations<game::EnumDataTables> {
//     using Annotation = game::EnumClassValue;
//     static std::span<const engine::reflect::Annotated<game::EnumDataTables, Annotation>> Table();
//   };
//
// and FindAnnotation<A>(value) answers the annotation of type A attached to
// the value, or null for a value that carries none (or another type).
#include <span>
#include <type_traits>

namespace engine::reflect {

template <class E, class A>
struct Annotated {
  E value;
  A annotation;
};

// Primary template: an enumeration without annotations.
template <class E>
struct EnumAnnotations;

template <class E>
concept AnnotatedEnum = std::is_enum_v<E> && requires {
  typename EnumAnnotations<E>::Annotation;
  { EnumAnnotations<E>::Table() };
};

template <class A, class E>
const A* FindAnnotation(E value) {
  if constexpr (!AnnotatedEnum<E>) {
    return nullptr;
  } else if constexpr (!std::is_same_v<A, typename EnumAnnotations<E>::Annotation>) {
    return nullptr;
  } else {
    for (const auto& entry : EnumAnnotations<E>::Table())
      if (entry.value == value) return &entry.annotation;
    return nullptr;
  }
}

}  // namespace engine::reflect
