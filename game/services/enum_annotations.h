#pragma once
// Constant annotations attached to enumeration values.
//
// An enumeration opts in by specialising EnumAnnotations with a table named
// kEntries: any iterable of entries that have a `value` and an `annotation`.
// A value may appear more than once (several annotations); a value that is
// not in the table has none. The annotation type is either one record type,
// or a std::variant of several when an enumeration mixes kinds:
//
//   enum class Fruit { Apple, Pear };
//   struct FruitLabel { std::string_view text; };
//   template <>
//   struct game::EnumAnnotations<Fruit> {
//     static constexpr std::array kEntries{
//         game::EnumAnnotation<Fruit, FruitLabel>{Fruit::Apple, {"apple"}},
//     };
//   };
//
// The table must be static storage (constexpr or static inline const): the
// lookups in CommonFunction hand out pointers into it.
//
// The primary template is declared and never defined, so looking up an
// enumeration whose specialisation is not in sight fails to compile instead
// of silently answering "no annotation" in one file and something else in
// another. An enumeration without annotations specialises with an empty table.
#include <type_traits>
#include <variant>

namespace game {

template <class E, class A>
struct EnumAnnotation {
  E value;
  A annotation;
};

template <class E>
struct EnumAnnotations;

namespace enum_annotations_detail {

template <class V>
struct IsVariant : std::false_type {};
template <class... Ts>
struct IsVariant<std::variant<Ts...>> : std::true_type {};

// The annotation as a T, or null when it is of another type. A derived
// annotation type counts as its base, as an attribute lookup would.
template <class T, class A>
const T* As(const A& annotation) {
  if constexpr (std::is_convertible_v<const A*, const T*>) {
    return &annotation;
  } else if constexpr (IsVariant<A>::value) {
    return std::visit(
        [](const auto& held) -> const T* {
          if constexpr (std::is_convertible_v<decltype(&held), const T*>) {
            return &held;
          } else {
            return nullptr;
          }
        },
        annotation);
  } else {
    return nullptr;
  }
}

}  // namespace enum_annotations_detail

template <class E>
concept AnnotatedEnum = std::is_enum_v<E> && requires {
  EnumAnnotations<E>::kEntries;
};

}  // namespace game
