/*
 * Decides whether a table text can be taken and words the first problem it meets as one line.
 * TableTextProblem works from the outside in: the kind, the text as JSON, its top-level shape,
 * members named twice, and last the records. The text is read twice, once into a tree and once as
 * parser events fed to DuplicateMembers. RecordsProblem then holds the tree against the record
 * type's descriptor.
 */
#include "game/data/table_check.h"

#include <fmt/format.h>

#include <cstdint>
#include <set>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/reflect/json_binder.h"
#include "engine/reflect/json_reader.h"
#include "engine/reflect/type_descriptor.h"

namespace game {
namespace {

// Finds the first member named twice in one object: the parsed tree keeps only
// one of them, so this is the parser's events, not the tree.
class DuplicateMembers : public nlohmann::json_sax<nlohmann::json> {
 public:
  // Set by key() at the first repeat, which also ends the parse, so a later repeat cannot
  // overwrite it.
  std::optional<std::string> found;

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override {
    // Counted before the push: afterwards this object would be the innermost scope and the
    // enclosing array would miss the element.
    Value();
    scopes_.push_back({true, 0, {}});
    return true;
  }
  bool key(string_t& name) override {
    Scope& scope = scopes_.back();
    // Each open object has its own set, so two records may both name ID. Returning false makes the
    // parser stop.
    if (!scope.members.insert(name).second) {
      found = fmt::format("{}member {} is named twice", Where(), name);
      return false;
    }
    return true;
  }
  bool end_object() override {
    scopes_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    // The count belongs to the parent; pushing first would make a nested array count itself as its
    // own element.
    Value();
    scopes_.push_back({false, 0, {}});
    return true;
  }
  bool end_array() override {
    scopes_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  // One open object or array; objects fill only members, arrays advance only elements.
  struct Scope {
    bool object;
    std::size_t elements;  // arrays: values seen so far
    std::set<std::string> members;
  };
  // Counts a value met in an array, so that a record can be named by index.
  bool Value() {
    if (!scopes_.empty() && !scopes_.back().object) ++scopes_.back().elements;
    return true;
  }
  // "record 3: " for a member of a top-level element.
  std::string Where() const {
    // The count already includes the record being read: inside the fourth record it is 4, and the
    // message says record 3. Objects nested deeper are still named by their outermost record.
    if (scopes_.size() >= 2 && !scopes_[0].object) return fmt::format("record {}: ", scopes_[0].elements - 1);
    return {};
  }
  std::vector<Scope> scopes_;
};

const char* JsonKindName(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::string: return "a text";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::object: return "an object";
    // The library keeps integer, unsigned and floating-point numbers as separate types; they share
    // this answer.
    default: return "a number";
  }
}

// "[3].Price" -> "record 3, member Price: "
std::string NumberWhere(std::string_view path) {
  // A path that does not begin with an array index gets no prefix; the shortest one that passes
  // looks like [0].
  if (path.size() < 3 || path[0] != '[') return {};
  const auto close = path.find(']');
  if (close == std::string_view::npos) return {};
  const std::string_view index = path.substr(1, close - 1);
  std::string_view rest = path.substr(close + 1);
  if (rest.empty()) return fmt::format("record {}: ", index);
  if (rest[0] == '.') rest.remove_prefix(1);
  // Keeps only the member's own name: for [12].Content[1], rest is Content[1] here and the message
  // says member Content.
  const auto end = rest.find_first_of(".[");
  return fmt::format("record {}, member {}: ", index, rest.substr(0, end));
}

// Binds each element into a temporary record, used only to prove the conversion and to read the
// key. Expects list to be an array and stops at the first problem.
template <class Record>
std::optional<std::string> RecordsProblem(const nlohmann::json& list) {
  const engine::reflect::TypeDescriptor& type = engine::reflect::TypeOf<Record>();
  std::unordered_map<std::uint32_t, std::size_t> keys;
  for (std::size_t index = 0; index < list.size(); ++index) {
    const nlohmann::json& element = list[index];
    if (!element.is_object())
      return fmt::format("record {}: {} where a {} record (an object) belongs", index, JsonKindName(element),
                         type.name);
    // Runs before the search for missing fields, so a misspelt name is reported as the unknown
    // member it is.
    for (const auto& [name, value] : element.items()) {
      const engine::reflect::Field* field = engine::reflect::FindField(type, name);
      if (field == nullptr || field->IsProperty())
        return fmt::format("record {}: member {} is not a field of {}", index, name, type.name);
    }
    Record record{};
    for (const engine::reflect::Field& field : type.fields) {
      if (field.IsProperty()) continue;
      const auto member = element.find(std::string(field.name));
      if (member == element.end())
        return fmt::format("record {}, member {}: missing (every {} names all its fields)", index, field.name,
                           type.name);
      if (member->is_null()) return fmt::format("record {}, member {}: null", index, field.name);
      if (const auto failure = engine::reflect::ConvertValue(*member, *field.type, field.Address(&record)))
        return fmt::format("record {}, member {}: {}", index, field.name, failure->message);
    }
    // The key comes from the converted record, so this must follow the binding loop. try_emplace
    // leaves an existing entry alone: with ID 7 in records 0 and 2, the message names record 2 and
    // then record 0 as the holder.
    const auto [first, added] = keys.try_emplace(record.GetDictionaryKey(), index);
    if (!added)
      return fmt::format("record {}: the key {} is already record {}'s", index, record.GetDictionaryKey(),
                         first->second);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> TableTextProblem(EnumDataTables kind, std::string_view text) {
  const DataTableDeclaration* table = FindDataTable(kind);
  if (table == nullptr) return "no table of this kind is declared";
  const std::string_view type = table->recordName;
  if (text.empty()) return fmt::format("the {} table text is empty", type);
  engine::reflect::JsonTextNotes notes;
  const auto parsed = engine::reflect::ParseJson(text, &notes);
  if (!parsed) return fmt::format("the {} table text is not valid JSON: {}", type, notes.error);
  // Parsing can succeed and still leave notes, so they are checked apart from the result; only the
  // first number is reported.
  if (!notes.numbers.empty()) {
    const auto& number = notes.numbers.front();
    return NumberWhere(number.path) + engine::reflect::UnreadNumberLine(number.path, number.token);
  }
  if (notes.trailing_at)
    return fmt::format("the {} table text goes on after its JSON value (near offset {})", type, *notes.trailing_at);
  if (parsed->is_object())
    return fmt::format("the {} table text holds a single object, not an array of records", type);
  if (!parsed->is_array())
    return fmt::format("the {} table text is a single value, not an array of records", type);
  if (parsed->empty()) return fmt::format("the {} table text is an empty array: it holds no record", type);
  DuplicateMembers duplicates;
  // The last argument turns off the check for the end of input, as trailing text was refused
  // above. The result is not needed: a repeat is told by found.
  nlohmann::json::sax_parse(text.begin(), text.end(), &duplicates, nlohmann::json::input_format_t::json, false);
  if (duplicates.found) return *duplicates.found;
  // Turns the runtime kind into a record type for the template. Both callables must return the
  // same type, hence the spelled-out optional in the fallback.
  return VisitDataTable(
      kind,
      [&]<EnumDataTables Kind>(DataTableKind<Kind>) {
        return RecordsProblem<typename DataTableKind<Kind>::Record>(*parsed);
      },
      [] { return std::optional<std::string>("no table of this kind is declared"); });
}

}  // namespace game
