/*
 * Supplies the record, enumeration, property and custom types that the binder, writer and
 * descriptor tests run on. Each type is paired with a description, through a MARBLE_ macro or a
 * constexpr function taking a null-able pointer to the type, and TypeOf gives the tests that
 * description. Expected texts in the tests spell out the member order and default values used
 * here, so a change to either changes them too.
 */
#pragma once
// Small described types shared by the reflection tests: one of every kind.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/reflect/text_values.h"
#include "engine/reflect/type_descriptor.h"

namespace reflect_test {

// The gap between 1 and 5 leaves numbers such as 3 and 7 that fit the type but have no name.
enum class Colour : std::int32_t { Red = 0, Green = 1, Blue = 5 };
MARBLE_ENUM(Colour, Red, Green, Blue)

enum class Tiny : std::uint8_t { Low = 0, High = 200 };
MARBLE_ENUM(Tiny, Low, High)

struct Inner {
  std::uint16_t id = 0;
  std::string label = "inner";
  bool operator==(const Inner&) const = default;
};
MARBLE_RECORD(Inner, id, label)

struct AllKinds {
  bool flag = false;
  std::int8_t i8 = 0;
  std::uint8_t u8 = 0;
  std::int16_t i16 = 0;
  std::uint16_t u16 = 0;
  std::int32_t i32 = 0;
  std::uint32_t u32 = 0;
  std::int64_t i64 = 0;
  std::uint64_t u64 = 0;
  float f32 = 0.0F;
  double f64 = 0.0;
  std::string text = "start";
  Colour colour = Colour::Red;
  Tiny tiny = Tiny::Low;
  Inner inner;
  // Starts with elements, like numbers below, so that a test can tell an array left alone from one
  // bound to [].
  std::vector<std::string> texts = {"a", "b"};
  std::vector<std::int32_t> numbers = {9};
  std::vector<Inner> inners;
  bool operator==(const AllKinds&) const = default;
};
MARBLE_RECORD(AllKinds, flag, i8, u8, i16, u16, i32, u32, i64, u64, f32, f64, text, colour, tiny, inner, texts,
              numbers, inners)

// A record with a property: the setter clamps and leaves a mark in `note`, so
// a test can see that properties are bound before plain fields.
class Gauge {
 public:
  std::int32_t Level() const { return level_; }
  // 150 is stored as 100 and -5 as 0. Since note is overwritten here, a note from the JSON
  // survives only if it is bound after Level.
  void SetLevel(std::int32_t level) {
    level_ = level < 0 ? 0 : (level > 100 ? 100 : level);
    note = "set by Level";
  }
  std::string note;

 private:
  std::int32_t level_ = 50;
};

// The unnamed pointer only selects the overload by type. Level is listed after note on purpose for
// the tests: it must be bound first despite its place.
constexpr auto MarbleRecord(const Gauge*) {
  return engine::reflect::Record("Gauge", engine::reflect::FieldOf<Gauge, &Gauge::note>("note"),
                                 engine::reflect::PropertyOf<Gauge, &Gauge::Level, &Gauge::SetLevel>("Level"));
}

// A custom type with its own JSON form: [x, y].
struct Vec2 {
  float x = 0.0F;
  float y = 0.0F;
  bool operator==(const Vec2&) const = default;
};

// The array and size checks come before the elements are indexed, and out is assigned only once
// all checks have passed, so a refused value leaves the old one in place.
inline bool ReadVec2(const nlohmann::json& value, Vec2& out, std::string& error) {
  if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
    error = "a Vec2 is an array of two numbers";
    return false;
  }
  out = {value[0].get<float>(), value[1].get<float>()};
  return true;
}

// Appends to out, which already holds the text written so far. FormatJsonFloat keeps a point in
// exponent forms, so 1e20 goes out as 1.0e+20 and reads back as a double.
inline void WriteVec2(const Vec2& value, std::string& out) {
  out += "[" + engine::reflect::FormatJsonFloat(value.x) + "," + engine::reflect::FormatJsonFloat(value.y) + "]";
}

constexpr auto MarbleCustom(const Vec2*) { return engine::reflect::CustomOf<Vec2, &ReadVec2, &WriteVec2>("Vec2"); }

struct Placed {
  std::string name;
  Vec2 at;
  std::vector<Vec2> path;
  bool operator==(const Placed&) const = default;
};
MARBLE_RECORD(Placed, name, at, path)

}  // namespace reflect_test
