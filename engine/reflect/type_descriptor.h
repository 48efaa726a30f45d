#pragma once
// A small reflection: one constant descriptor per type, and one field table per
// record type, written once beside the struct. The JSON binder and writer, the
// XML reader and the scene loader all walk these tables, so a record's member
// names and their order live in exactly one place.
//
// Declaring a record (at namespace scope, in the record's own namespace):
//
//   struct Coin { std::int32_t value = 0; std::string owner; };
//   MARBLE_RECORD(Coin, value, owner)
//
// A record with a property (getter/setter pair) uses the long form:
//
//   constexpr auto MarbleRecord(const Lamp*) {
//     return engine::reflect::Record("Lamp",
//         engine::reflect::PropertyOf<Lamp, &Lamp::Lit, &Lamp::SetLit>("Lit"),
//         engine::reflect::FieldOf<Lamp, &Lamp::colour>("colour"));
//   }
//
// An enumeration whose values are read or written by name:
//
//   enum class Kind { Facebook, GameFile };
//   MARBLE_ENUM(Kind, Facebook, GameFile)
//
// A type with its own JSON form (a vector, a colour, a node path) declares a
// codec; the binder, the writer and the XML reader then hand its values to it:
//
//   bool ReadVec2(const nlohmann::json& value, Vec2& out, std::string& error);
//   void WriteVec2(const Vec2& value, std::string& out);  // appends JSON text
//   constexpr auto MarbleCustom(const Vec2*) {
//     return engine::reflect::CustomOf<Vec2, &ReadVec2, &WriteVec2>("Vec2");
//   }
//
// Then engine::reflect::TypeOf<Coin>() is the descriptor. Booleans, integers of
// every width, float, double, std::string and std::vector of any described type
// need no declaration.
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine::reflect {

enum class Kind : std::uint8_t {
  Bool,
  SignedInt,
  UnsignedInt,
  Float,   // bits tells float (32) from double (64)
  Text,    // storage is std::string (UTF-8)
  Enum,    // bits and is_signed describe the underlying integer
  Record,  // ordered field table
  Array,   // storage is std::vector of `element`
  Custom,  // a type with its own codec
};

struct TypeDescriptor;

struct EnumEntry {
  std::string_view name;
  std::int64_t value = 0;  // the underlying value (an unsigned 64-bit value keeps its bit pattern)
};

// One member of a record: a plain data member, or a property reached through a
// getter and a setter (bound before the plain members, see the binder).
struct Field {
  std::string_view name;
  const TypeDescriptor* type = nullptr;
  void* (*address)(void* object) = nullptr;                // plain member; null for a property
  void (*get)(const void* object, void* value) = nullptr;  // property: copy into a value of `type`
  void (*set)(void* object, void* value) = nullptr;        // property: moves from a value of `type`

  constexpr bool IsProperty() const { return address == nullptr; }
  void* Address(void* object) const { return address(object); }
  const void* Address(const void* object) const { return address(const_cast<void*>(object)); }
};

// How a custom type reads and writes its JSON form.
struct CustomCodec {
  std::string_view name;
  // Reads `value` into `object` (a live value); false and `error` set when it
  // cannot, and then `object` is unchanged.
  bool (*from_json)(const nlohmann::json& value, void* object, std::string& error) = nullptr;
  // Appends the value's JSON text to `out`.
  void (*to_json)(const void* object, std::string& out) = nullptr;
};

struct TypeDescriptor {
  Kind kind = Kind::Bool;
  std::string_view name;  // "UInt16", "String", the record or enumeration name; see TypeName()
  std::uint8_t bits = 0;  // width of a number or of an enumeration's underlying integer
  bool is_signed = false;
  std::span<const EnumEntry> enumerators;  // Enum: declared values in order
  std::span<const Field> fields;           // Record: declared members in order
  const TypeDescriptor* element = nullptr; // Array: element type

  // Storage of a value of this type, for temporaries the binder fills before
  // it commits them (a failed conversion must leave the target untouched).
  std::size_t size = 0;
  std::size_t align = 0;
  void (*construct)(void* storage) = nullptr;
  void (*destroy)(void* object) = nullptr;
  void (*move_assign)(void* to, void* from) = nullptr;
  // Exchanges two values: a scratch value handed over this way keeps the
  // target's old storage for its next use.
  void (*swap)(void* a, void* b) = nullptr;

  // Scalars: Bool and signed integers (and enumerations over a signed
  // integer) use the signed pair, unsigned ones the unsigned pair, Float the
  // double pair (a 32-bit float is narrowed on store).
  std::int64_t (*load_signed)(const void* object) = nullptr;
  void (*store_signed)(void* object, std::int64_t value) = nullptr;
  std::uint64_t (*load_unsigned)(const void* object) = nullptr;
  void (*store_unsigned)(void* object, std::uint64_t value) = nullptr;
  double (*load_float)(const void* object) = nullptr;
  void (*store_float)(void* object, double value) = nullptr;

  // Arrays.
  std::size_t (*array_size)(const void* object) = nullptr;
  void (*array_resize)(void* object, std::size_t count) = nullptr;
  void* (*array_at)(void* object, std::size_t index) = nullptr;

  // Custom types.
  const CustomCodec* codec = nullptr;

  const void* ArrayAt(const void* object, std::size_t index) const {
    return array_at(const_cast<void*>(object), index);
  }
};

// The readable name of a type for messages: "UInt32", "String[]", "DollSave[]".
std::string TypeName(const TypeDescriptor& type);

// The member of a record called exactly `name` (case-sensitive), or null.
const Field* FindField(const TypeDescriptor& record, std::string_view name);

// The declared value of an enumeration with this underlying value, or null.
const EnumEntry* FindEnumerator(const TypeDescriptor& enumeration, std::int64_t value);
// The declared value whose name equals `name` ignoring ASCII letter case, or null.
const EnumEntry* FindEnumeratorIgnoringCase(const TypeDescriptor& enumeration, std::string_view name);

// A default-constructed value of a described type on the heap, destroyed with
// the holder. The binder converts into one of these and moves it into place.
class TempValue {
 public:
  explicit TempValue(const TypeDescriptor& type);
  ~TempValue();
  TempValue(const TempValue&) = delete;
  TempValue& operator=(const TempValue&) = delete;
  void* get() const { return storage_; }

 private:
  const TypeDescriptor& type_;
  void* storage_;
};

// ---------------------------------------------------------------------------
// Building descriptors at compile time.

template <std::size_t N>
struct RecordTable {
  std::string_view name;
  std::array<Field, N> fields;
};

template <std::size_t N>
struct EnumTable {
  std::string_view name;
  std::array<EnumEntry, N> entries;
};

template <class... F>
  requires(std::is_same_v<F, Field> && ...)
constexpr RecordTable<sizeof...(F)> Record(std::string_view name, F... fields) {
  return {name, {fields...}};
}

template <class... E>
  requires(std::is_same_v<E, EnumEntry> && ...)
constexpr EnumTable<sizeof...(E)> Enumeration(std::string_view name, E... entries) {
  return {name, {entries...}};
}

template <class T>
constexpr const TypeDescriptor& TypeOf();

// A codec for T from typed read and write functions.
template <class T, bool (*Read)(const nlohmann::json&, T&, std::string&), void (*Write)(const T&, std::string&)>
constexpr CustomCodec CustomOf(std::string_view name) {
  CustomCodec codec;
  codec.name = name;
  codec.from_json = [](const nlohmann::json& value, void* object, std::string& error) {
    return Read(value, *static_cast<T*>(object), error);
  };
  codec.to_json = [](const void* object, std::string& out) { Write(*static_cast<const T*>(object), out); };
  return codec;
}

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class M>
struct MemberPointer;
template <class C, class V>
struct MemberPointer<V C::*> {
  using Class = C;
  using Value = V;
};

template <class G>
struct GetterTraits;
template <class C, class R>
struct GetterTraits<R (C::*)() const> {
  using Value = std::remove_cvref_t<R>;
};
template <class C, class R>
struct GetterTraits<R (C::*)() const noexcept> {
  using Value = std::remove_cvref_t<R>;
};

template <class S>
struct SetterTraits;
template <class C, class P>
struct SetterTraits<void (C::*)(P)> {
  using Value = std::remove_cvref_t<P>;
};
template <class C, class P>
struct SetterTraits<void (C::*)(P) noexcept> {
  using Value = std::remove_cvref_t<P>;
};

// The record and enumeration tables are found by argument-dependent lookup, so
// the declaration sits in the type's own namespace, next to the type.
template <class T>
concept HasRecordTable = std::is_class_v<T> && requires { MarbleRecord(static_cast<const T*>(nullptr)); };
template <class T>
concept HasEnumTable = std::is_enum_v<T> && requires { MarbleEnum(static_cast<const T*>(nullptr)); };

template <class T>
concept HasCustomCodec = requires {
  { MarbleCustom(static_cast<const T*>(nullptr)) } -> std::same_as<CustomCodec>;
};

template <class T>
inline constexpr auto kRecordTable = MarbleRecord(static_cast<const T*>(nullptr));
template <class T>
inline constexpr CustomCodec kCustomCodec = MarbleCustom(static_cast<const T*>(nullptr));
template <class T>
inline constexpr auto kEnumTable = MarbleEnum(static_cast<const T*>(nullptr));

template <class T>
void Construct(void* storage) {
  ::new (storage) T();
}
template <class T>
void Destroy(void* object) {
  static_cast<T*>(object)->~T();
}
template <class T>
void MoveAssign(void* to, void* from) {
  *static_cast<T*>(to) = std::move(*static_cast<T*>(from));
}

template <class T>
void Swap(void* a, void* b) {
  using std::swap;
  swap(*static_cast<T*>(a), *static_cast<T*>(b));
}
template <class T>
std::int64_t LoadSigned(const void* object) {
  return static_cast<std::int64_t>(*static_cast<const T*>(object));
}
template <class T>
void StoreSigned(void* object, std::int64_t value) {
  *static_cast<T*>(object) = static_cast<T>(value);
}
template <class T>
std::uint64_t LoadUnsigned(const void* object) {
  return static_cast<std::uint64_t>(*static_cast<const T*>(object));
}
template <class T>
void StoreUnsigned(void* object, std::uint64_t value) {
  *static_cast<T*>(object) = static_cast<T>(value);
}
template <class T>
double LoadFloat(const void* object) {
  return static_cast<double>(*static_cast<const T*>(object));
}
template <class T>
void StoreFloat(void* object, double value) {
  // Beyond the float range the value becomes what IEEE rounding makes of it
  // (the largest float up to half a step above it, an infinity past that),
  // without the undefined out-of-range conversion.
  if constexpr (std::is_same_v<T, float>) {
    constexpr double kRoundsToInfinity = 0x1.ffffffp+127;  // FLT_MAX plus half its last step
    constexpr double kMax = std::numeric_limits<float>::max();
    if (value >= kRoundsToInfinity) {
      value = std::numeric_limits<double>::infinity();
    } else if (value <= -kRoundsToInfinity) {
      value = -std::numeric_limits<double>::infinity();
    } else if (value > kMax) {
      value = kMax;
    } else if (value < -kMax) {
      value = -kMax;
    }
  }
  *static_cast<T*>(object) = static_cast<T>(value);
}

template <class V>
std::size_t ArraySize(const void* object) {
  return static_cast<const V*>(object)->size();
}
template <class V>
void ArrayResize(void* object, std::size_t count) {
  static_cast<V*>(object)->resize(count);
}
template <class V>
void* ArrayAt(void* object, std::size_t index) {
  return static_cast<void*>(&(*static_cast<V*>(object))[index]);
}

template <class T>
constexpr std::string_view IntegerName() {
  constexpr bool s = std::is_signed_v<T>;
  switch (sizeof(T)) {
    case 1: return s ? "SByte" : "Byte";
    case 2: return s ? "Int16" : "UInt16";
    case 4: return s ? "Int32" : "UInt32";
    default: return s ? "Int64" : "UInt64";
  }
}

template <class T>
constexpr void SetIntegerAccess(TypeDescriptor& d) {
  d.is_signed = std::is_signed_v<T>;
  d.bits = static_cast<std::uint8_t>(sizeof(T) * 8);
  if constexpr (std::is_signed_v<T>) {
    d.load_signed = &LoadSigned<T>;
    d.store_signed = &StoreSigned<T>;
  } else {
    d.load_unsigned = &LoadUnsigned<T>;
    d.store_unsigned = &StoreUnsigned<T>;
  }
}

template <class T>
inline constexpr bool kAlwaysFalse = false;

template <class T>
constexpr TypeDescriptor MakeDescriptor() {
  TypeDescriptor d{};
  d.size = sizeof(T);
  d.align = alignof(T);
  d.construct = &Construct<T>;
  d.destroy = &Destroy<T>;
  d.move_assign = &MoveAssign<T>;
  d.swap = &Swap<T>;
  if constexpr (HasCustomCodec<T>) {
    d.kind = Kind::Custom;
    d.name = kCustomCodec<T>.name;
    d.codec = &kCustomCodec<T>;
  } else if constexpr (std::is_same_v<T, bool>) {
    d.kind = Kind::Bool;
    d.name = "Boolean";
    d.bits = 1;
    d.load_signed = &LoadSigned<bool>;
    d.store_signed = [](void* object, std::int64_t value) { *static_cast<bool*>(object) = value != 0; };
  } else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, wchar_t> || std::is_same_v<T, char8_t> ||
                       std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t>) {
    static_assert(kAlwaysFalse<T>, "character types are not described: use std::int8_t/std::uint8_t or std::string");
  } else if constexpr (std::is_integral_v<T>) {
    d.kind = std::is_signed_v<T> ? Kind::SignedInt : Kind::UnsignedInt;
    d.name = IntegerName<T>();
    SetIntegerAccess<T>(d);
  } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
    d.kind = Kind::Float;
    d.name = std::is_same_v<T, float> ? "Single" : "Double";
    d.bits = static_cast<std::uint8_t>(sizeof(T) * 8);
    d.is_signed = true;
    d.load_float = &LoadFloat<T>;
    d.store_float = &StoreFloat<T>;
  } else if constexpr (std::is_same_v<T, std::string>) {
    d.kind = Kind::Text;
    d.name = "String";
  } else if constexpr (IsVector<T>::value) {
    using E = typename T::value_type;
    static_assert(!std::is_same_v<E, bool>, "std::vector<bool> has no addressable elements: use std::vector<std::uint8_t>");
    d.kind = Kind::Array;
    d.name = "Array";
    d.element = &TypeOf<E>();
    d.array_size = &ArraySize<T>;
    d.array_resize = &ArrayResize<T>;
    d.array_at = &ArrayAt<T>;
  } else if constexpr (std::is_enum_v<T>) {
    static_assert(HasEnumTable<T>, "declare the enumeration's values with MARBLE_ENUM beside it");
    using U = std::underlying_type_t<T>;
    d.kind = Kind::Enum;
    d.name = kEnumTable<T>.name;
    d.enumerators = kEnumTable<T>.entries;
    if constexpr (std::is_signed_v<U>) {
      d.load_signed = [](const void* o) { return static_cast<std::int64_t>(static_cast<U>(*static_cast<const T*>(o))); };
      d.store_signed = [](void* o, std::int64_t v) { *static_cast<T*>(o) = static_cast<T>(static_cast<U>(v)); };
    } else {
      d.load_unsigned = [](const void* o) { return static_cast<std::uint64_t>(static_cast<U>(*static_cast<const T*>(o))); };
      d.store_unsigned = [](void* o, std::uint64_t v) { *static_cast<T*>(o) = static_cast<T>(static_cast<U>(v)); };
    }
    d.is_signed = std::is_signed_v<U>;
    d.bits = static_cast<std::uint8_t>(sizeof(U) * 8);
  } else if constexpr (HasRecordTable<T>) {
    static_assert(std::is_default_constructible_v<T>, "a described record needs a constructor without arguments");
    d.kind = Kind::Record;
    d.name = kRecordTable<T>.name;
    d.fields = kRecordTable<T>.fields;
  } else {
    static_assert(kAlwaysFalse<T>, "declare the record's fields with MARBLE_RECORD beside it");
  }
  return d;
}

template <class T>
inline constexpr TypeDescriptor kDescriptor = MakeDescriptor<T>();

}  // namespace detail

template <class T>
constexpr const TypeDescriptor& TypeOf() {
  return detail::kDescriptor<std::remove_cv_t<T>>;
}

// A plain data member of `Record` (a member of a base class works too).
template <class RecordType, auto Member>
constexpr Field FieldOf(std::string_view name) {
  using Value = typename detail::MemberPointer<decltype(Member)>::Value;
  static_assert(!std::is_function_v<Value>, "FieldOf takes a data member; use PropertyOf for a getter and setter");
  static_assert(!std::is_const_v<Value>, "a const member cannot be bound");
  Field field;
  field.name = name;
  field.type = &TypeOf<Value>();
  field.address = [](void* object) -> void* { return &(static_cast<RecordType*>(object)->*Member); };
  return field;
}

// A property of `Record`: `Getter` is `V (Record::*)() const`, `Setter` is
// `void (Record::*)(V)` or `void (Record::*)(const V&)`.
template <class RecordType, auto Getter, auto Setter>
constexpr Field PropertyOf(std::string_view name) {
  using Value = typename detail::GetterTraits<decltype(Getter)>::Value;
  static_assert(std::is_same_v<Value, typename detail::SetterTraits<decltype(Setter)>::Value>,
                "getter and setter of a property must agree on the value type");
  Field field;
  field.name = name;
  field.type = &TypeOf<Value>();
  field.get = [](const void* object, void* value) {
    *static_cast<Value*>(value) = (static_cast<const RecordType*>(object)->*Getter)();
  };
  field.set = [](void* object, void* value) {
    (static_cast<RecordType*>(object)->*Setter)(std::move(*static_cast<Value*>(value)));
  };
  return field;
}

// The declared name of an enumeration value, or empty when it has none.
template <class E>
std::string_view EnumName(E value) {
  using U = std::underlying_type_t<E>;
  const auto* entry = FindEnumerator(TypeOf<E>(), static_cast<std::int64_t>(static_cast<U>(value)));
  return entry != nullptr ? entry->name : std::string_view{};
}

}  // namespace engine::reflect

// ---------------------------------------------------------------------------
// Declaration macros. Each expands to one constexpr function found by
// argument-dependent lookup; write it right after the type, in its namespace.

#define MARBLE_REFLECT_PARENS ()
#define MARBLE_REFLECT_EXPAND(...) MARBLE_REFLECT_EXPAND4(MARBLE_REFLECT_EXPAND4(MARBLE_REFLECT_EXPAND4(__VA_ARGS__)))
#define MARBLE_REFLECT_EXPAND4(...) MARBLE_REFLECT_EXPAND3(MARBLE_REFLECT_EXPAND3(MARBLE_REFLECT_EXPAND3(__VA_ARGS__)))
#define MARBLE_REFLECT_EXPAND3(...) MARBLE_REFLECT_EXPAND2(MARBLE_REFLECT_EXPAND2(MARBLE_REFLECT_EXPAND2(__VA_ARGS__)))
#define MARBLE_REFLECT_EXPAND2(...) MARBLE_REFLECT_EXPAND1(MARBLE_REFLECT_EXPAND1(MARBLE_REFLECT_EXPAND1(__VA_ARGS__)))
#define MARBLE_REFLECT_EXPAND1(...) __VA_ARGS__
#define MARBLE_REFLECT_FOR_EACH(macro, type, ...) \
  __VA_OPT__(MARBLE_REFLECT_EXPAND(MARBLE_REFLECT_FOR_EACH_STEP(macro, type, __VA_ARGS__)))
#define MARBLE_REFLECT_FOR_EACH_STEP(macro, type, first, ...) \
  macro(type, first) __VA_OPT__(MARBLE_REFLECT_FOR_EACH_AGAIN MARBLE_REFLECT_PARENS(macro, type, __VA_ARGS__))
#define MARBLE_REFLECT_FOR_EACH_AGAIN() MARBLE_REFLECT_FOR_EACH_STEP

#define MARBLE_REFLECT_FIELD_ENTRY(type, member) , ::engine::reflect::FieldOf<type, &type::member>(#member)
#define MARBLE_REFLECT_ENUM_ENTRY(type, value) \
  , ::engine::reflect::EnumEntry { #value, static_cast<std::int64_t>(type::value) }

// MARBLE_RECORD(Type, member, member, ...): the record's plain members, in the
// order they are read and written.
#define MARBLE_RECORD(Type, ...)                                               \
  [[maybe_unused]] constexpr auto MarbleRecord(const Type*) {                  \
    return ::engine::reflect::Record(                                          \
        #Type MARBLE_REFLECT_FOR_EACH(MARBLE_REFLECT_FIELD_ENTRY, Type, __VA_ARGS__)); \
  }

// MARBLE_ENUM(Type, Value, Value, ...): the enumeration's named values.
#define MARBLE_ENUM(Type, ...)                                                 \
  [[maybe_unused]] constexpr auto MarbleEnum(const Type*) {                    \
    return ::engine::reflect::Enumeration(                                     \
        #Type MARBLE_REFLECT_FOR_EACH(MARBLE_REFLECT_ENUM_ENTRY, Type, __VA_ARGS__)); \
  }
