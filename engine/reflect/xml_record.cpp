/*
 * Converts between XML text and any described record by walking its descriptor, so no record needs
 * XML code of its own. Reading vets the bytes and the document's outer shape first, then recurses
 * from record to member to array item, matching elements by name and storing through the
 * descriptor's function pointers. Errors travel back up as an optional that is empty on success,
 * carrying the path of the element that failed. Writing recurses the same way into a pugixml tree
 * that is saved at the end. Both directions take array item names from one function, which keeps
 * their output and input compatible.
 */
#include "engine/reflect/xml_record.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <limits>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <pugixml.hpp>

#include "engine/reflect/json_reader.h"
#include "engine/text/utf8.h"
#include "engine/reflect/text_values.h"

namespace engine::reflect {
namespace {

// Holds a failure as path and detail until ReadXml turns it into the public form. A bad member
// value of a record Coin gives a message containing "(Coin/value)" and the location "at
// Coin/value".
class ReadError {
 public:
  ReadError(std::string path, std::string detail) : path_(std::move(path)), detail_(std::move(detail)) {}
  XmlReadFailure ToFailure() const {
    return {fmt::format("There is an error in XML document ({}): {}", path_, detail_), fmt::format("at {}", path_)};
  }

 private:
  std::string path_;
  std::string detail_;
};

// The number of a character reference's body ("#65", "#x41"), or nothing
// when it is not one.
std::optional<std::uint32_t> ReferenceNumber(std::string_view body) {
  if (body.size() < 2 || body[0] != '#') return std::nullopt;
  // Only a lowercase "x" marks hexadecimal. With "#X41" the "X" is taken as a decimal digit,
  // fails, and the reference stays in the text as written.
  const bool hex = body[1] == 'x';
  const std::string_view digits = body.substr(hex ? 2 : 1);
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) return std::nullopt;
    // For "#x41" this gives 4, then 4 * 16 + 1 = 65. The clamp below keeps the product small, so a
    // digit string of any length cannot overflow the 64 bits and wrap round to a valid code point.
    value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(d);
    if (value > 0x10FFFFFULL) value = 0x10FFFFFULL;  // far past the last code point; stays past it
  }
  return static_cast<std::uint32_t>(value);
}

// Resolves the five named entities and the character references of a text
// node. pugixml would turn a reference to NUL into the end of the text and
// write surrogates and numbers past U+10FFFF as ill-formed UTF-8, so the
// references are read here and those refused. Anything else after an "&" is
// kept as written, as the parser does.
std::optional<std::string> DecodeReferences(std::string_view raw, std::string& out) {
  std::size_t start = 0;
  // Returns an error message, or nothing on success, with the result appended to `out`. Each pass
  // copies the plain text before the "&", and `start` marks the first character not yet consumed.
  for (std::size_t amp = raw.find('&'); amp != std::string_view::npos; amp = raw.find('&', start)) {
    out.append(raw.substr(start, amp - start));
    const std::size_t semi = raw.find(';', amp + 1);
    const std::string_view body =
        semi == std::string_view::npos ? std::string_view() : raw.substr(amp + 1, semi - amp - 1);
    start = semi == std::string_view::npos ? amp + 1 : semi + 1;
    if (body == "lt") out += '<';
    else if (body == "gt") out += '>';
    else if (body == "amp") out += '&';
    else if (body == "apos") out += '\'';
    else if (body == "quot") out += '"';
    else if (const auto cp = ReferenceNumber(body)) {
      if (*cp == 0) return fmt::format("'&{};' refers to U+0000, which a text cannot hold", body);
      if (*cp >= 0xD800 && *cp <= 0xDFFF)
        return fmt::format("'&{};' refers to a surrogate, which is not a character", body);
      if (*cp > 0x10FFFF) return fmt::format("'&{};' is past U+10FFFF, the last character", body);
      text::AppendUtf8(out, static_cast<char32_t>(*cp));
    } else {
      out += '&';
      // Resume right after the "&", not after the ";", because the skipped stretch may hold a real
      // reference. In "a & b &lt; c" the first body is " b &lt", which is unknown, so "&" is kept
      // and the next pass finds "lt", giving "a & b < c".
      start = amp + 1;
    }
  }
  out.append(raw.substr(start));
  return std::nullopt;
}

// The character data of an element: its text and CDATA children joined,
// references resolved in the text.
std::optional<ReadError> ElementText(const pugi::xml_node& node, const std::string& path, std::string& text) {
  // Appends to `text`, so several runs split by comments or CDATA sections join in document order.
  // Child elements and comments add nothing. CDATA is copied as it stands, since "&" has no
  // special meaning there.
  for (const auto& child : node.children()) {
    if (child.type() == pugi::node_cdata) {
      text += child.value();
    } else if (child.type() == pugi::node_pcdata) {
      if (auto error = DecodeReferences(child.value(), text)) return ReadError(path, std::move(*error));
    }
  }
  return std::nullopt;
}

// A missing attribute yields a null handle that tests false, so an element without it is not nil.
// The prefix is matched literally as "xsi".
bool IsNil(const pugi::xml_node& node) {
  const auto nil = node.attribute("xsi:nil");
  return nil && TrimBlanks(nil.value()) == "true";
}

// When a name occurs more than once the first element wins. A null node, which tests false, means
// there is none.
pugi::xml_node FirstChildNamed(const pugi::xml_node& node, std::string_view name) {
  for (const auto& child : node.children())
    if (child.type() == pugi::node_element && name == child.name()) return child;
  return {};
}

// Declared ahead because records and values recurse into each other.
std::optional<ReadError> ReadValue(const pugi::xml_node& node, const TypeDescriptor& type, void* out,
                                   const std::string& path);

std::optional<ReadError> ReadRecord(const pugi::xml_node& node, const TypeDescriptor& record, void* target,
                                    const std::string& path) {
  // Follows the field table, not the document, so elements may come in any order and unknown ones
  // are ignored. Properties are set in table order too.
  for (const Field& field : record.fields) {
    const auto child = FirstChildNamed(node, field.name);
    // A member whose element is absent or nil keeps the value `target` already holds, and a
    // property's setter is not called.
    if (!child || IsNil(child)) continue;
    const std::string child_path = fmt::format("{}/{}", path, field.name);
    if (field.IsProperty()) {
      // A property has no address to read into, so the value is built in a temporary and the
      // setter runs only after the conversion succeeded. The setter moves from the temporary.
      TempValue value(*field.type);
      if (auto error = ReadValue(child, *field.type, value.get(), child_path)) return error;
      field.set(target, value.get());
    } else if (auto error = ReadValue(child, *field.type, field.Address(target), child_path)) {
      return error;
    }
  }
  return std::nullopt;
}

std::optional<ReadError> ReadScalar(const pugi::xml_node& node, const TypeDescriptor& type, void* out,
                                     const std::string& path) {
  std::string text;
  if (auto error = ElementText(node, path, text)) return error;
  // Text is taken before any trimming, so leading and trailing blanks survive. An empty element
  // gives an empty string.
  if (type.kind == Kind::Text) {
    *static_cast<std::string*>(out) = std::move(text);
    return std::nullopt;
  }
  // This view points into `text`, which must stay alive and unchanged for the rest of the
  // function, error messages included.
  const std::string_view trimmed = TrimBlanks(text);
  const auto bad = [&](std::string_view what) {
    return ReadError(path, fmt::format("'{}' is not a valid {} value", trimmed, what));
  };
  switch (type.kind) {
    case Kind::Bool:
      // A bool goes through the signed pair even though its descriptor leaves is_signed false, so
      // it cannot share the integer branch, which picks the pair by that flag.
      if (trimmed == "true" || trimmed == "1") {
        type.store_signed(out, 1);
      } else if (trimmed == "false" || trimmed == "0") {
        type.store_signed(out, 0);
      } else {
        return bad(type.name);
      }
      return std::nullopt;
    case Kind::SignedInt:
    case Kind::UnsignedInt: {
      const auto number = ParseWholeNumber(trimmed);
      if (!number) return bad(type.name);
      // The range must be checked before storing, because the store functions simply cast: 300
      // written to an 8-bit unsigned member would become 44.
      if (!FitsInteger(*number, type.is_signed, type.bits))
        return ReadError(path, fmt::format("'{}' is outside the range of {}", trimmed, type.name));
      if (type.is_signed)
        type.store_signed(out, number->AsSigned());
      else
        type.store_unsigned(out, number->magnitude);
      return std::nullopt;
    }
    case Kind::Float: {
      double value = 0;
      if (trimmed == "INF") {
        value = std::numeric_limits<double>::infinity();
      } else if (trimmed == "-INF") {
        value = -std::numeric_limits<double>::infinity();
      } else if (type.bits == 32) {
        // A 32-bit target is parsed as a float at once, because going through double first could
        // round twice. Widening the result to double is exact, so store_float narrows it back to
        // the same value.
        const auto parsed = ParseFloat(trimmed);
        if (!parsed) return bad(type.name);
        value = static_cast<double>(*parsed);
      } else {
        const auto parsed = ParseDouble(trimmed);
        if (!parsed) return bad(type.name);
        value = *parsed;
      }
      type.store_float(out, value);
      return std::nullopt;
    }
    case Kind::Enum: {
      for (const auto& entry : type.enumerators) {
        // Names must match exactly, including letter case.
        if (entry.name != trimmed) continue;
        if (type.is_signed)
          type.store_signed(out, entry.value);
        else
          type.store_unsigned(out, static_cast<std::uint64_t>(entry.value));
        return std::nullopt;
      }
      return ReadError(path, fmt::format("'{}' is not a value of {}", trimmed, type.name));
    }
    case Kind::Custom: {
      // A custom value's element holds its JSON text.
      std::string error;
      // `error` is shared by both steps: it comes from the parser if the text is not JSON,
      // otherwise from the codec, which runs only on parsed JSON.
      const auto json = ParseJson(trimmed, &error);
      if (json && type.codec->from_json(*json, out, error)) return std::nullopt;
      return ReadError(path, fmt::format("'{}' is not a valid {} value{}{}", trimmed, type.name, error.empty() ? "" : ": ", error));
    }
    // Records and arrays are handled in ReadValue before it gets here, so no case above covers
    // them.
    default: return ReadError(path, fmt::format("cannot read a {}", TypeName(type)));
  }
}

std::optional<ReadError> ReadValue(const pugi::xml_node& node, const TypeDescriptor& type, void* out,
                                   const std::string& path) {
  if (type.kind == Kind::Record) {
    // A new record, as the serializer makes one per element.
    TempValue fresh(type);
    // Members missing from the element get the record type's defaults, not the values `out` held
    // before. `out` is replaced only once the whole record has been read.
    if (auto error = ReadRecord(node, type, fresh.get(), path)) return error;
    type.move_assign(out, fresh.get());
    return std::nullopt;
  }
  if (type.kind == Kind::Array) {
    const TypeDescriptor& element = *type.element;
    const std::string item_name = XmlItemName(element);
    // Matching children are gathered first so the array can be sized once. Elements with another
    // name are skipped and do not count towards the index.
    std::vector<pugi::xml_node> items;
    for (const auto& child : node.children())
      if (child.type() == pugi::node_element && item_name == child.name()) items.push_back(child);
    // The new array replaces the old one as a whole, so nothing is appended to existing items, and
    // an element without items yields an empty array.
    TempValue fresh(type);
    type.array_resize(fresh.get(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      // A nil item still takes up its slot, which keeps the default value from the resize, so
      // later items keep their positions.
      if (IsNil(items[i])) continue;
      // The index starts at zero: the third Coin under Bank/coins is reported as
      // "Bank/coins/Coin[2]".
      const std::string item_path = fmt::format("{}/{}[{}]", path, item_name, i);
      if (auto error = ReadValue(items[i], element, type.array_at(fresh.get(), i), item_path)) return error;
    }
    type.move_assign(out, fresh.get());
    return std::nullopt;
  }
  return ReadScalar(node, type, out, path);
}

void WriteValue(pugi::xml_node& node, const TypeDescriptor& type, const void* value);

void WriteRecord(pugi::xml_node& node, const TypeDescriptor& record, const void* value) {
  for (const Field& field : record.fields) {
    // Every member gets an element, even when its value is empty. The name is copied into a
    // std::string because pugixml needs a terminating NUL, which a string_view does not promise.
    auto child = node.append_child(std::string(field.name).c_str());
    if (field.IsProperty()) {
      // The getter copies into a value of the member's type, so that value must exist first and
      // live until it has been written.
      TempValue read(*field.type);
      field.get(value, read.get());
      WriteValue(child, *field.type, read.get());
    } else {
      WriteValue(child, *field.type, field.Address(value));
    }
  }
}

std::string ScalarText(const TypeDescriptor& type, const void* value) {
  switch (type.kind) {
    case Kind::Bool: return type.load_signed(value) != 0 ? "true" : "false";
    case Kind::SignedInt: return std::to_string(type.load_signed(value));
    case Kind::UnsignedInt: return std::to_string(type.load_unsigned(value));
    case Kind::Float: {
      const double v = type.load_float(value);
      // Infinities use the same spellings that ReadScalar tests for before it tries to parse a
      // number.
      if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
      return type.bits == 32 ? FormatFloatText(static_cast<float>(v)) : FormatDoubleText(v);
    }
    // ReadXml refuses a whole document over one ill-formed sequence, so strings pass through
    // SanitizeUtf8 before they are written.
    case Kind::Text: return SanitizeUtf8(*static_cast<const std::string*>(value));
    case Kind::Enum: {
      const std::int64_t raw =
          type.is_signed ? type.load_signed(value) : static_cast<std::int64_t>(type.load_unsigned(value));
      if (const auto* entry = FindEnumerator(type, raw)) return std::string(entry->name);
      // A value without a declared name is written as its number. For an unsigned 64-bit type a
      // `raw` of -1 must be cast back, giving 18446744073709551615.
      return type.is_signed ? std::to_string(raw) : std::to_string(static_cast<std::uint64_t>(raw));
    }
    case Kind::Custom: {
      std::string json;
      type.codec->to_json(value, json);
      return json;
    }
    default: return {};
  }
}

void WriteValue(pugi::xml_node& node, const TypeDescriptor& type, const void* value) {
  if (type.kind == Kind::Record) {
    WriteRecord(node, type, value);
  } else if (type.kind == Kind::Array) {
    const std::string item_name = XmlItemName(*type.element);
    const std::size_t count = type.array_size(value);
    for (std::size_t i = 0; i < count; ++i) {
      auto item = node.append_child(item_name.c_str());
      WriteValue(item, *type.element, type.ArrayAt(value, i));
    }
  } else {
    const std::string text = ScalarText(type, value);
    // An empty text leaves an element without children, which reads back as an empty string.
    // Characters such as "<" and "&" are escaped by pugixml on saving, so the text is passed
    // unescaped.
    if (!text.empty()) node.append_child(pugi::node_pcdata).set_value(text.c_str());
  }
}

// pugixml hands over its output in pieces, so each call must append.
struct StringWriter final : pugi::xml_writer {
  std::string out;
  void write(const void* data, std::size_t size) override { out.append(static_cast<const char*>(data), size); }
};

}  // namespace

// The element name for one array item of this type. The reader looks for exactly what the writer
// produced, so changing a name here makes existing documents read as empty arrays.
std::string XmlItemName(const TypeDescriptor& type) {
  switch (type.kind) {
    case Kind::Bool: return "boolean";
    case Kind::SignedInt:
      switch (type.bits) {
        case 8: return "byte";
        case 16: return "short";
        case 32: return "int";
        default: return "long";
      }
    case Kind::UnsignedInt:
      switch (type.bits) {
        case 8: return "unsignedByte";
        case 16: return "unsignedShort";
        case 32: return "unsignedInt";
        default: return "unsignedLong";
      }
    case Kind::Float: return type.bits == 32 ? "float" : "double";
    case Kind::Text: return "string";
    case Kind::Enum:
    case Kind::Record:
    case Kind::Custom: return std::string(type.name);
    case Kind::Array: {
      std::string item = XmlItemName(*type.element);
      // The item name is capitalised before the prefix goes on: an array of 32-bit signed integers
      // is "ArrayOfInt", and an array of those is "ArrayOfArrayOfInt".
      if (!item.empty() && item.front() >= 'a' && item.front() <= 'z') item.front() = static_cast<char>(item.front() - 'a' + 'A');
      return "ArrayOf" + item;
    }
  }
  return {};
}

std::optional<XmlReadFailure> ReadXml(std::string_view text, const TypeDescriptor& record, void* target) {
  if (record.kind != Kind::Record) {
    return XmlReadFailure{fmt::format("{} is not a record and cannot be read from XML", TypeName(record)), "at ReadXml"};
  }
  // A document is UTF-8 throughout, as XML asks: an ill-formed sequence (an
  // encoded surrogate among them, which a reference may not name either)
  // would otherwise pass into the record's texts.
  if (const auto bad = text::FirstIllFormedUtf8(text)) {
    return XmlReadFailure{fmt::format("There is an error in XML document at offset {}: ill-formed UTF-8", *bad),
                          "at the XML parser"};
  }
  pugi::xml_document document;
  // References in texts are resolved by ElementText, not by the parser; as a
  // fragment, the parser keeps any text around the root, which is refused below.
  constexpr unsigned kOptions =
      (pugi::parse_default & ~pugi::parse_escapes) | pugi::parse_ws_pcdata_single | pugi::parse_fragment;
  // With the single-blank option, blanks that are an element's only content are kept, so a string
  // of two spaces survives, while indentation between elements is dropped. The encoding is fixed
  // so that pugixml does not guess one.
  const auto parsed = document.load_buffer(text.data(), text.size(), kOptions, pugi::encoding_utf8);
  if (!parsed) {
    return XmlReadFailure{
        fmt::format("There is an error in XML document at offset {}: {}", parsed.offset, parsed.description()),
        "at the XML parser"};
  }
  const auto root = document.document_element();
  // Fragment mode lets an empty document or one holding only comments parse successfully, so the
  // missing root has to be caught here.
  if (!root) return XmlReadFailure{"There is an error in XML document: it has no root element", "at the XML parser"};
  // One root element and nothing but markup around it, as XML asks.
  for (const auto& node : document.children()) {
    if (node.type() == pugi::node_element && node != root) {
      return XmlReadFailure{fmt::format("There is an error in XML document: a second root element <{}> follows <{}>",
                                        node.name(), root.name()),
                            "at the XML parser"};
    }
    if ((node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) && !TrimBlanks(node.value()).empty()) {
      return XmlReadFailure{"There is an error in XML document: text outside the root element", "at the XML parser"};
    }
  }
  if (record.name != root.name()) {
    return XmlReadFailure{fmt::format("<{}> was not expected; the root element must be <{}>", root.name(), record.name),
                          fmt::format("at {}", root.name())};
  }
  // The root is read straight into the caller's object, not into a fresh record as nested ones
  // are. Members without an element therefore keep the caller's values, and after an error the
  // members read before it are already stored.
  if (auto error = ReadRecord(root, record, target, std::string(record.name))) return error->ToFailure();
  return std::nullopt;
}

std::string WriteXml(const TypeDescriptor& record, const void* value) {
  pugi::xml_document document;
  // Added by hand so that the encoding is stated; pugixml writes a declaration of its own only
  // when the document has none.
  auto declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "utf-8";
  auto root = document.append_child(std::string(record.name).c_str());
  root.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
  root.append_attribute("xmlns:xsd") = "http://www.w3.org/2001/XMLSchema";
  WriteRecord(root, record, value);
  StringWriter writer;
  document.save(writer, "  ", pugi::format_default, pugi::encoding_utf8);
  // The explicit move is needed because a member of a local object is not moved implicitly on
  // return and would be copied.
  return std::move(writer.out);
}

}  // namespace engine::reflect
