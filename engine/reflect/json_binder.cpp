/*
 * Writes parsed JSON values into C++ objects described by type descriptors, and words the messages
 * for values that do not fit. ConvertValue picks a converter by the target's kind; records and
 * arrays come back through BindRecord and ConvertValue for their parts. A failed conversion
 * travels outward as a ConvertFailure, its trace growing on the way, until BindRecord logs and
 * counts it and goes on with the next field. Log lines pass through Emit, which holds them while a
 * DeferLogs is active on the thread. ReadJson starts from text instead and hands the work to
 * BindJsonText.
 */
#include "engine/reflect/json_binder.h"

#include <exception>
#include <utility>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/reflect/json_binder_internal.h"
#include "engine/reflect/json_stream_binder.h"
#include "engine/reflect/text_values.h"
#include "engine/text/ascii.h"

namespace engine::reflect {
namespace {

using nlohmann::json;

// In bytes, without the "..." that ValueText adds, so a shortened text is 203 bytes long.
constexpr std::size_t kMaxValueText = 200;

std::string_view JsonKindName(const json& value) {
  switch (value.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "integer";
    case json::value_t::number_float: return "decimal";
    case json::value_t::string: return "text";
    case json::value_t::array: return "array";
    case json::value_t::object: return "object";
    default: return "value";
  }
}

// The trace starts with the innermost step; ToArray and BindRecord append their own lines below it
// as the failure passes outward.
ConvertFailure Failure(std::string message, const json& value, const TypeDescriptor& type) {
  return {std::move(message), fmt::format("at convertObject({} -> {})", JsonKindName(value), TypeName(type))};
}

ConvertFailure CannotConvert(const json& value, const TypeDescriptor& type) {
  return Failure(fmt::format("cannot convert {} {} to {}", JsonKindName(value), ValueText(value), TypeName(type)), value,
                 type);
}

ConvertFailure OutOfRange(const json& value, const TypeDescriptor& type) {
  return Failure(fmt::format("the value {} is outside the range of {}", ValueText(value), TypeName(type)), value, type);
}

// `value` must hold a string, since get_ref throws on any other type; ToBool calls this only from
// its string case.
bool IsText(const json& value, std::string_view word) {
  // `word` is in lower case.
  return text::AsciiEqualIgnoringCase(TrimBlanks(value.get_ref<const std::string&>()), word);
}

// Call only after FitsInteger has accepted the number: the unsigned branch passes the bare
// magnitude, so a minus sign would be lost here.
void StoreWhole(const TypeDescriptor& type, void* out, WholeNumber number) {
  if (type.is_signed)
    type.store_signed(out, number.AsSigned());
  else
    type.store_unsigned(out, number.magnitude);
}

// Every source form becomes a WholeNumber first, so one range check serves them all. `out` is
// written only after that check and keeps its old value on failure.
std::optional<ConvertFailure> ToInteger(const json& value, const TypeDescriptor& type, void* out) {
  WholeNumber number;
  switch (value.type()) {
    case json::value_t::boolean: number = WholeNumber::FromUnsigned(value.get<bool>() ? 1 : 0); break;
    // The JSON library keeps signed and unsigned integers apart; reading each in its own type lets
    // values above the signed 64-bit maximum arrive intact.
    case json::value_t::number_integer: number = WholeNumber::FromSigned(value.get<std::int64_t>()); break;
    case json::value_t::number_unsigned: number = WholeNumber::FromUnsigned(value.get<std::uint64_t>()); break;
    case json::value_t::number_float: {
      // Rounding is told the target's sign and width, and an empty result is reported as out of
      // range.
      const auto rounded = RoundToWhole(value.get<double>(), type.is_signed, type.bits);
      if (!rounded) return OutOfRange(value, type);
      number = *rounded;
      break;
    }
    case json::value_t::string: {
      const auto parsed = ParseWholeNumber(value.get_ref<const std::string&>());
      if (!parsed) {
        return Failure(fmt::format("the text \"{}\" is not a decimal integer", ValueText(value)), value, type);
      }
      number = *parsed;
      break;
    }
    default: return CannotConvert(value, type);
  }
  if (!FitsInteger(number, type.is_signed, type.bits)) return OutOfRange(value, type);
  StoreWhole(type, out, number);
  return std::nullopt;
}

// Text is tried as an enumerator's name first and as a whole number second. A number need not
// match a listed enumerator: 7 is stored even if no enumerator has that value, as long as the
// underlying integer type can hold it. Booleans and decimals are refused.
std::optional<ConvertFailure> ToEnum(const json& value, const TypeDescriptor& type, void* out) {
  std::optional<WholeNumber> number;
  if (value.is_string()) {
    const auto text = TrimBlanks(value.get_ref<const std::string&>());
    if (const auto* entry = FindEnumeratorIgnoringCase(type, text)) {
      if (type.is_signed)
        type.store_signed(out, entry->value);
      else
        type.store_unsigned(out, static_cast<std::uint64_t>(entry->value));
      return std::nullopt;
    }
    number = ParseWholeNumber(text);
    if (!number) {
      return Failure(fmt::format("\"{}\" names no value of {}", ValueText(value), TypeName(type)), value, type);
    }
  } else if (value.is_number_integer()) {
    number = value.is_number_unsigned() ? WholeNumber::FromUnsigned(value.get<std::uint64_t>())
                                        : WholeNumber::FromSigned(value.get<std::int64_t>());
  } else {
    return CannotConvert(value, type);
  }
  if (!FitsInteger(*number, type.is_signed, type.bits)) return OutOfRange(value, type);
  StoreWhole(type, out, *number);
  return std::nullopt;
}

// No range check is made here. Integers pass through double, so those beyond 2^53 may be rounded
// to a neighbour.
std::optional<ConvertFailure> ToFloat(const json& value, const TypeDescriptor& type, void* out) {
  switch (value.type()) {
    case json::value_t::boolean: type.store_float(out, value.get<bool>() ? 1.0 : 0.0); return std::nullopt;
    case json::value_t::number_integer: type.store_float(out, static_cast<double>(value.get<std::int64_t>())); return std::nullopt;
    case json::value_t::number_unsigned: type.store_float(out, static_cast<double>(value.get<std::uint64_t>())); return std::nullopt;
    case json::value_t::number_float: type.store_float(out, value.get<double>()); return std::nullopt;
    case json::value_t::string: {
      const auto& text = value.get_ref<const std::string&>();
      // A float field reads its text as a float directly, not through a double.
      if (type.bits == 32) {
        // Going through a double would round twice and could end on the neighbouring float;
        // widening the parsed float to double for store_float is exact.
        if (const auto parsed = ParseFloat(text)) {
          type.store_float(out, static_cast<double>(*parsed));
          return std::nullopt;
        }
      } else if (const auto parsed = ParseDouble(text)) {
        type.store_float(out, *parsed);
        return std::nullopt;
      }
      return Failure(fmt::format("the text \"{}\" is not a number", ValueText(value)), value, type);
    }
    default: return CannotConvert(value, type);
  }
}

// Numbers are true when not zero, but text has to be the word itself, in any letter case and with
// blanks around it allowed: the number 1 is true, the text "1" is a failure.
std::optional<ConvertFailure> ToBool(const json& value, const TypeDescriptor& type, void* out) {
  bool result = false;
  switch (value.type()) {
    case json::value_t::boolean: result = value.get<bool>(); break;
    case json::value_t::number_integer: result = value.get<std::int64_t>() != 0; break;
    case json::value_t::number_unsigned: result = value.get<std::uint64_t>() != 0; break;
    case json::value_t::number_float: result = value.get<double>() != 0.0; break;
    case json::value_t::string:
      if (IsText(value, "true")) {
        result = true;
      } else if (!IsText(value, "false")) {
        return Failure(fmt::format("the text \"{}\" is neither true nor false", ValueText(value)), value, type);
      }
      break;
    default: return CannotConvert(value, type);
  }
  // Booleans have no store function of their own here; their descriptor must provide store_signed.
  type.store_signed(out, result ? 1 : 0);
  return std::nullopt;
}

// `out` must point to a std::string. Numbers are written anew from their parsed value, so the
// spelling in the source is not kept.
std::optional<ConvertFailure> ToText(const json& value, const TypeDescriptor& type, void* out) {
  auto& text = *static_cast<std::string*>(out);
  switch (value.type()) {
    case json::value_t::string: text = value.get_ref<const std::string&>(); return std::nullopt;
    case json::value_t::number_integer: text = std::to_string(value.get<std::int64_t>()); return std::nullopt;
    case json::value_t::number_unsigned: text = std::to_string(value.get<std::uint64_t>()); return std::nullopt;
    case json::value_t::number_float: text = FormatDoubleText(value.get<double>()); return std::nullopt;
    case json::value_t::boolean: text = value.get<bool>() ? "True" : "False"; return std::nullopt;
    default: return CannotConvert(value, type);
  }
}

// Fails only when the value is not an object. Members that cannot be converted are logged and
// counted inside BindRecord, and the record is still assigned with the rest.
std::optional<ConvertFailure> ToRecord(const json& value, const TypeDescriptor& type, void* out, BindStats* stats) {
  if (!value.is_object()) return CannotConvert(value, type);
  // A new record: members the object lacks take the record's defaults, not
  // the values the target held before.
  TempValue fresh(type);
  BindRecord(value, type, fresh.get(), BindLevel::Nested, stats);
  type.move_assign(out, fresh.get());
  return std::nullopt;
}

// The array is built in a temporary and moved over at the end, so a failing element leaves the
// target as it was. What the elements logged or counted before that stays.
std::optional<ConvertFailure> ToArray(const json& value, const TypeDescriptor& type, void* out, BindStats* stats) {
  if (!value.is_array()) return CannotConvert(value, type);
  const TypeDescriptor& element = *type.element;
  TempValue fresh(type);
  const std::size_t count = value.size();
  // Sized once, before any element is filled, so each slot already exists when array_at asks for
  // its address.
  type.array_resize(fresh.get(), count);
  // Record elements are filled first, all of them, then the rest converted in
  // order; the first element that fails fails the whole array.
  if (element.kind == Kind::Record) {
    // With [{...}, 5, {...}] this pass binds elements 0 and 2; the next pass then fails at element
    // 1, because 5 is not an object.
    for (std::size_t i = 0; i < count; ++i)
      if (value[i].is_object()) BindRecord(value[i], element, type.array_at(fresh.get(), i), BindLevel::Nested, stats);
  }
  for (std::size_t i = 0; i < count; ++i) {
    const json& item = value[i];
    // Has to come before ConvertValue, which treats null as a failure.
    if (item.is_null()) continue;  // the element's default: the empty text, 0, a new record
    if (element.kind == Kind::Record && item.is_object()) continue;
    if (auto failure = ConvertValue(item, element, type.array_at(fresh.get(), i), stats)) {
      // Nested arrays prefix the message once per level, outermost first, as in "element 2:
      // element 0: ...".
      failure->message = fmt::format("element {}: {}", i, failure->message);
      failure->trace += fmt::format("\nat convertObject(array -> {}) element {}", TypeName(type), i);
      return failure;
    }
  }
  type.move_assign(out, fresh.get());
  return std::nullopt;
}

// Compact JSON of `value`, stopping once `out` holds more than the limit: a
// huge or deeply nested value costs no more than the part that is shown.
void AppendPreview(std::string& out, const json& value, int depth) {
  // Strictly greater, so a preview that was stopped is longer than the limit, and ValueText can
  // tell that it must cut it.
  if (out.size() > kMaxValueText) return;
  // Bounds the recursion; a container 32 levels down is shown as "[...]" or "{...}".
  constexpr int kMaxPreviewDepth = 32;
  switch (value.type()) {
    case json::value_t::array: {
      if (depth >= kMaxPreviewDepth) {
        out += "[...]";
        return;
      }
      out += '[';
      bool first = true;
      for (const json& item : value) {
        // Leaving without the closing bracket does no harm: the text is past the limit, and
        // ValueText cuts its end off anyway.
        if (out.size() > kMaxValueText) return;
        if (!first) out += ',';
        first = false;
        AppendPreview(out, item, depth + 1);
      }
      out += ']';
      return;
    }
    case json::value_t::object: {
      if (depth >= kMaxPreviewDepth) {
        out += "{...}";
        return;
      }
      out += '{';
      bool first = true;
      for (const auto& [key, item] : value.items()) {
        if (out.size() > kMaxValueText) return;
        if (!first) out += ',';
        first = false;
        // Dumping the key as a JSON value adds its quotes and escapes. The replace handler matters
        // because the default one throws on invalid UTF-8, and a preview is often made while
        // reporting another failure.
        out += json(key).dump(-1, ' ', false, json::error_handler_t::replace);
        out += ':';
        AppendPreview(out, item, depth + 1);
      }
      out += '}';
      return;
    }
    default: out += value.dump(-1, ' ', false, json::error_handler_t::replace); return;
  }
}

// The innermost active DeferLogs of this thread; null means lines go straight to the log.
thread_local detail::DeferLogs* g_deferred = nullptr;

}  // namespace

namespace detail {

void Emit(log::Severity severity, std::string text) {
  if (g_deferred != nullptr) {
    g_deferred->Hold(severity, std::move(text));
    return;
  }
  log::Write(severity, text);
}

// Instances form a stack through outer_, so they must be destroyed in the reverse order of their
// creation, as scoped locals are.
DeferLogs::DeferLogs() : outer_(g_deferred) { g_deferred = this; }

// Only unlinks this instance. Lines still held are not passed on, so call Release first to keep
// them.
DeferLogs::~DeferLogs() { g_deferred = outer_; }

// Passes the held lines one level out: to the enclosing DeferLogs if there is one, otherwise to
// the log. Holding continues afterwards.
void DeferLogs::Release() {
  // Emptied before anything is emitted, so a second Release does not repeat these lines.
  auto held = std::move(held_);
  held_.clear();
  DeferLogs* const self = g_deferred;
  // While this instance is still the current one, Emit would put each line straight back into
  // held_.
  g_deferred = outer_;
  for (auto& [severity, text] : held) Emit(severity, std::move(text));
  g_deferred = self;
}

// A top-level failure gives six lines: record name, value, field name, field type, message and
// trace. A nested one gives just the last two.
void LogFieldFailure(const TypeDescriptor& record, const Field& field, const json& value, const ConvertFailure& failure,
                     BindLevel level) {
  if (level == BindLevel::TopLevel) {
    Emit(log::Severity::Error, std::string(record.name));
    Emit(log::Severity::Error, ValueText(value));
    Emit(log::Severity::Error, std::string(field.name));
    Emit(log::Severity::Error, TypeName(*field.type));
  }
  Emit(log::Severity::Error, fmt::format("{} : {}", field.name, failure.message));
  Emit(log::Severity::Error, failure.trace);
}

}  // namespace detail

// Text appears as it is, without quotes or escapes; other values appear as compact JSON.
std::string ValueText(const json& value) {
  std::string text;
  if (value.is_string()) {
    text = value.get_ref<const std::string&>();
  } else {
    AppendPreview(text, value, 0);
  }
  if (text.size() > kMaxValueText) {
    text.resize(kMaxValueText);
    text += "...";
  }
  return text;
}

// An empty result means success. Null is refused for every kind, so callers that accept it, such
// as ToArray and the plain fields in BindRecord, must test for it first.
std::optional<ConvertFailure> ConvertValue(const json& value, const TypeDescriptor& type, void* out, BindStats* stats) {
  if (value.is_null()) return Failure("the value is null and has no type to convert from", value, type);
  switch (type.kind) {
    case Kind::Bool: return ToBool(value, type, out);
    case Kind::SignedInt:
    case Kind::UnsignedInt: return ToInteger(value, type, out);
    case Kind::Float: return ToFloat(value, type, out);
    case Kind::Text: return ToText(value, type, out);
    case Kind::Enum: return ToEnum(value, type, out);
    case Kind::Record: return ToRecord(value, type, out, stats);
    case Kind::Array: return ToArray(value, type, out, stats);
    case Kind::Custom: {
      std::string error;
      // A codec may fail without giving a reason; the general message then stands in for the empty
      // one.
      if (type.codec->from_json(value, out, error)) return std::nullopt;
      return Failure(error.empty() ? fmt::format("cannot read {} {} as {}", JsonKindName(value), ValueText(value), type.name)
                                   : std::move(error),
                     value, type);
    }
  }
  return CannotConvert(value, type);
}

// Walks the record's fields, not the object's members: members without a matching field are
// ignored, and fields without a member keep what the target holds. A target that is not an object
// is left alone without a log line. `stats` may be null.
void BindRecord(const json& dict, const TypeDescriptor& record, void* target, BindLevel level, BindStats* stats) {
  if (!dict.is_object()) return;
  const auto count_failure = [stats] {
    if (stats != nullptr) ++stats->failed_members;
  };

  // Properties first, so that a record's plain fields can refine what a
  // setter derived.
  for (const Field& field : record.fields) {
    if (!field.IsProperty()) continue;
    const auto it = dict.find(field.name);
    if (it == dict.end()) continue;
    std::optional<ConvertFailure> failure;
    // Setters are free to throw; catching here turns the exception into an ordinary failure of
    // this one field, and the remaining fields are still bound.
    try {
      // The setter sees only a fully converted value and is not called after a failure. A null
      // member counts as a failure here, unlike for the plain fields below.
      TempValue value(*field.type);
      failure = ConvertValue(*it, *field.type, value.get(), stats);
      if (!failure) field.set(target, value.get());
    } catch (const std::exception& ex) {
      failure = ConvertFailure{ex.what(), "at the property's setter"};
    }
    if (failure) {
      count_failure();
      detail::Emit(log::Severity::Exception, fmt::format("{} : {}\n{}\nat toObject<{}>({})", field.name,
                                                         failure->message, failure->trace, record.name, field.name));
    }
  }

  for (const Field& field : record.fields) {
    if (field.IsProperty()) continue;
    const auto it = dict.find(field.name);
    if (it == dict.end()) continue;
    // Null leaves a plain field unchanged and is not counted as a failure; only nested records
    // mention it in the log.
    if (it->is_null()) {
      if (level == BindLevel::Nested) detail::Emit(log::Severity::Info, "Null");
      continue;
    }
    // Converts straight into the field's own memory, with no temporary at this level.
    if (auto failure = ConvertValue(*it, *field.type, field.Address(target), stats)) {
      count_failure();
      failure->trace += fmt::format("\nat toObject<{}>({})", record.name, field.name);
      detail::LogFieldFailure(record, field, *it, *failure, level);
    }
  }
}

// Binds through the text binder rather than BindRecord, then flattens its result: the list of
// number notes becomes a count, and the position of trailing text becomes a yes or no.
JsonReadReport ReadJson(std::string_view text, const TypeDescriptor& record, void* target) {
  const JsonBindReport bound = BindJsonText(text, record, target, nullptr, nullptr);
  JsonReadReport report;
  report.valid_json = bound.valid_json;
  report.was_object = bound.shape == JsonShape::Object;
  report.failed_members = bound.failed_members;
  report.unread_numbers = static_cast<int>(bound.notes.numbers.size());
  report.duplicate_members = bound.duplicate_members;
  report.trailing_text = bound.notes.trailing_at.has_value();
  report.parse_error = bound.notes.error;
  return report;
}

}  // namespace engine::reflect
