#pragma once
// Fills described records from parsed JSON values.
//
// A record is filled member by member: first its properties, then its plain
// fields, each in declared order, each looked up by its exact name. Members
// the JSON object lacks, members that are null, and JSON members that name no
// field leave the record alone. A value that cannot be converted is logged and
// the field keeps its value; the rest of the record is still filled.
//
// Conversions:
// - integers: a whole number must fit the width; a decimal is rounded to the
//   nearest whole number, halves to even, then must fit; a text is read as a
//   decimal integer (blanks around and a sign allowed); true/false give 1/0.
// - floats: any number, a numeric text, true/false as 1/0.
// - booleans: a number is true when not 0; a text "true"/"false" in any case.
// - texts: a text; a number becomes its decimal text; a boolean "True"/"False".
// - enumerations: a value's name ignoring case, or a whole number (also as a
//   text) that fits the underlying integer.
// - records: a JSON object, into a newly made record.
// - arrays: a JSON array; an empty one leaves an empty array; a null element is
//   the element's default; one element that fails fails the whole array.
// - custom types: whatever their codec accepts.
//
// Logging of a failed field: the top-level binder (the record the caller asked
// for) writes six error entries: the record type, the offending value, the
// field name, the field type, "<field> : <message>", and the trace. The
// nested binder (records inside it) writes only the last two, and an
// information entry "Null" for a null member. A failed property is one
// exception entry.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/reflect/json_reader.h"
#include "engine/reflect/type_descriptor.h"

namespace engine::reflect {

struct ConvertFailure {
  std::string message;  // what went wrong, e.g. "the value -1 is outside the range of UInt32"
  std::string trace;    // where, innermost first, one "at ..." per line
};

enum class BindLevel { TopLevel, Nested };

// Counts what went wrong while binding, nested records included.
struct BindStats {
  int failed_members = 0;
};

// Converts `value` to `type` into `out` (a live value of that type). On
// failure `out` is left as it was. Records met on the way are filled by the
// nested binder and may log.
std::optional<ConvertFailure> ConvertValue(const nlohmann::json& value, const TypeDescriptor& type, void* out,
                                           BindStats* stats = nullptr);

// Fills the record `target` of type `record` from `dict`. Does nothing when
// `dict` is not an object.
void BindRecord(const nlohmann::json& dict, const TypeDescriptor& record, void* target, BindLevel level,
                BindStats* stats = nullptr);

template <class T>
T& BindRecord(const nlohmann::json& dict, T& target, BindLevel level = BindLevel::TopLevel, BindStats* stats = nullptr) {
  BindRecord(dict, TypeOf<T>(), &target, level, stats);
  return target;
}

template <class T>
std::optional<ConvertFailure> ConvertValue(const nlohmann::json& value, T& out, BindStats* stats = nullptr) {
  return ConvertValue(value, TypeOf<T>(), &out, stats);
}

// The value as the failure log shows it: texts without quotes, everything else
// as compact JSON, cut short when long.
std::string ValueText(const nlohmann::json& value);

// Reading one record from a whole JSON text, for stored records such as the
// player's: each member present sets its field, absent members keep the
// record's values, unknown members are ignored. The text is bound as the
// parser reads it (json_stream_binder.h).
struct JsonReadReport {
  bool valid_json = false;    // the text parsed as JSON
  bool was_object = false;    // and its top level was an object, which was bound
  int failed_members = 0;     // members that could not be converted (each was logged)
  int unread_numbers = 0;     // number tokens that read as 0 (each was logged)
  int duplicate_members = 0;  // members named twice (each was logged)
  bool trailing_text = false; // text after the JSON value (logged), which was ignored
  std::string parse_error;    // why the text is not JSON, when it is not

  // Everything in the text went into the record as written.
  bool Clean() const {
    return valid_json && was_object && failed_members == 0 && unread_numbers == 0 && duplicate_members == 0 &&
           !trailing_text;
  }
};

JsonReadReport ReadJson(std::string_view text, const TypeDescriptor& record, void* target);

template <class T>
JsonReadReport ReadJson(std::string_view text, T& target) {
  return ReadJson(text, TypeOf<T>(), &target);
}

}  // namespace engine::reflect
