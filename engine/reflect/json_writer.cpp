/*
 * Turns a described value into compact JSON by walking its type descriptor. AppendJson recurses
 * through records and arrays and hands the other kinds to AppendScalarOrText, which formats
 * numbers through text_values and sends texts to AppendJsonString. Member names go through that
 * same escaping. The functions append to one string owned by the caller, so nested values need no
 * joining afterwards.
 */
#include "engine/reflect/json_writer.h"

#include <cstdint>

#include "engine/reflect/text_values.h"
#include "engine/text/utf8.h"

namespace engine::reflect {
namespace {

void AppendScalarOrText(std::string& out, const TypeDescriptor& type, const void* value) {
  switch (type.kind) {
    case Kind::Bool: out += type.load_signed(value) != 0 ? "true" : "false"; break;
    case Kind::SignedInt: out += std::to_string(type.load_signed(value)); break;
    case Kind::UnsignedInt: {
      // A token beyond the signed 64-bit range reads back as 0; as a text it
      // reads back as the number.
      const std::uint64_t number = type.load_unsigned(value);
      // The largest value written bare is 9223372036854775807; 9223372036854775808 gets quotes.
      if (number > static_cast<std::uint64_t>(INT64_MAX)) {
        out += '"' + std::to_string(number) + '"';
      } else {
        out += std::to_string(number);
      }
      break;
    }
    case Kind::Enum:
      out += type.is_signed ? std::to_string(type.load_signed(value)) : std::to_string(type.load_unsigned(value));
      break;
    case Kind::Float:
      // Narrowed first so that the shortest float digits are written: 0.1f gives 0.1, not
      // 0.10000000149011612.
      out += type.bits == 32 ? FormatJsonFloat(static_cast<float>(type.load_float(value)))
                             : FormatJsonDouble(type.load_float(value));
      break;
    case Kind::Text: AppendJsonString(out, *static_cast<const std::string*>(value)); break;
    case Kind::Custom: type.codec->to_json(value, out); break;
    case Kind::Record:
    case Kind::Array: break;
  }
}

}  // namespace

// Plain characters (everything but quotes, backslashes, control characters
// and ill-formed UTF-8) are copied a run at a time.
void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  out.reserve(out.size() + text.size() + 2);
  out.push_back('"');
  std::size_t run = 0;  // start of the plain run not yet copied
  std::size_t i = 0;
  // Copies text[run, i). Call it while i still stands on the character that ends the run, and move
  // run past that character afterwards, or its raw form would be copied too.
  const auto flush = [&] { out.append(text.data() + run, i - run); };
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      // Ill-formed stretches read as one U+FFFD each, as SanitizeUtf8 reads them.
      const text::Utf8Sequence seq = text::ReadUtf8Sequence(text, i);
      // Length 0 marks an ill-formed stretch; span then says how many bytes to step over.
      if (seq.length > 0) {
        i += seq.length;
        continue;
      }
      flush();
      out += kReplacement;
      i += seq.span;
      run = i;
      continue;
    }
    if (c >= 0x20 && c != '"' && c != '\\') {
      ++i;
      continue;
    }
    flush();
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out.push_back(kHex[(c >> 4) & 0xF]);
        out.push_back(kHex[c & 0xF]);
    }
    ++i;
    run = i;
  }
  flush();
  out.push_back('"');
}

void AppendJson(std::string& out, const TypeDescriptor& type, const void* value) {
  if (type.kind == Kind::Record) {
    out.push_back('{');
    bool first = true;
    for (const Field& field : type.fields) {
      if (!first) out.push_back(',');
      first = false;
      AppendJsonString(out, field.name);
      out.push_back(':');
      if (field.IsProperty()) {
        // A property is read through its getter into a temporary of the field's type, which must
        // stay alive until its JSON has been appended.
        TempValue read(*field.type);
        field.get(value, read.get());
        AppendJson(out, *field.type, read.get());
      } else {
        AppendJson(out, *field.type, field.Address(value));
      }
    }
    out.push_back('}');
    return;
  }
  if (type.kind == Kind::Array) {
    out.push_back('[');
    const std::size_t count = type.array_size(value);
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0) out.push_back(',');
      AppendJson(out, *type.element, type.ArrayAt(value, i));
    }
    out.push_back(']');
    return;
  }
  AppendScalarOrText(out, type, value);
}

}  // namespace engine::reflect
