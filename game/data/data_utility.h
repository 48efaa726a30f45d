#pragma once
// Text formats to records and back: JSON text to table records, XML text to
// a record (the resource server's documents), records to JSON, text to bytes.
#include <chrono>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/reflect/json_reader.h"
#include "engine/reflect/json_stream_binder.h"
#include "engine/reflect/json_writer.h"
#include "engine/reflect/type_descriptor.h"
#include "engine/reflect/xml_record.h"
#include "game/data/util.h"

namespace game {

// What DeserializeObject leaves: nothing yet, a list of records (from a JSON
// array), or one record (from a JSON object).
template <class T>
using DeserializedObject = std::variant<std::monostate, std::vector<T>, T>;

class DataUtility {
 public:
  // JSON text to records. An array gives a new list of the records made from
  // its object elements (other elements are skipped); an object gives one
  // record; anything else, invalid JSON included, leaves refObj as it was.
  // Returns false, after logging, only on an unexpected failure. When given,
  // `parseError` receives why a text is not JSON (and stays as it was
  // otherwise), and `report` what the binding met.
  template <class T>
  static bool DeserializeObject(std::string_view encodingString, DeserializedObject<T>& refObj,
                                std::string* parseError = nullptr, engine::reflect::JsonBindReport* report = nullptr);

  // XML text to a record; the same as XMLDeserializeObject.
  template <class T>
  static std::optional<T> DeserializeObject(std::string_view pXmlizedString) {
    return XMLDeserializeObject<T>(pXmlizedString);
  }

  // XML text to a record, or nothing: empty text gives nothing without a
  // message; an unreadable document logs "XMLDeserializeObject<T>() Error!".
  // A read that takes over a second is reported.
  template <class T>
  static std::optional<T> XMLDeserializeObject(std::string_view pXmlizedString);

  // Compact JSON text of a parsed value, or of a described value.
  static std::string SerializeObject(const nlohmann::json& ob);
  template <class T>
  static std::string SerializeObject(const T& ob) {
    return engine::reflect::WriteJson(ob);
  }

  // The text's UTF-8 bytes without a byte-order mark; ill-formed sequences
  // and unpaired surrogates become U+FFFD.
  static std::vector<std::uint8_t> StringToUTF8ByteArray(std::string_view pXmlString);
  static std::vector<std::uint8_t> StringToUTF8ByteArray(std::u16string_view pXmlString);

  // The slow-read report of XMLDeserializeObject: an information entry when
  // `milliseconds` exceeds 1000.
  static void ReportXmlReadTime(std::string_view typeName, double milliseconds);

 private:
  static void LogJsonFailure(std::string_view heldType, const char* message, std::string_view trace);
  static void LogXmlFailure(std::string_view typeName, std::string_view message, std::string_view trace);
};

template <class T>
bool DataUtility::DeserializeObject(std::string_view encodingString, DeserializedObject<T>& refObj,
                                    std::string* parseError, engine::reflect::JsonBindReport* report) {
  try {
    // Bound as the parser reads the text: no tree of the whole text.
    T one{};
    std::vector<T> list;
    auto bound = engine::reflect::BindJsonText(encodingString, &one, &list);
    if (!bound.valid_json) {
      if (parseError != nullptr) *parseError = bound.notes.error;
    } else if (bound.shape == engine::reflect::JsonShape::Array) {
      refObj = std::move(list);
    } else if (bound.shape == engine::reflect::JsonShape::Object) {
      refObj = std::move(one);
    }
    if (report != nullptr) *report = std::move(bound);
    return true;
  } catch (const std::exception& ex) {
    const std::string name(engine::reflect::TypeOf<T>().name);
    const std::string held = refObj.index() == 0 ? "null" : refObj.index() == 1 ? "List<" + name + ">" : name;
    LogJsonFailure(held, ex.what(), "at DataUtility.DeserializeObject<" + name + ">");
    return false;
  }
}

template <class T>
std::optional<T> DataUtility::XMLDeserializeObject(std::string_view pXmlizedString) {
  if (pXmlizedString.empty()) return std::nullopt;
  const std::string_view name = engine::reflect::TypeOf<T>().name;
  const auto start = std::chrono::steady_clock::now();
  std::optional<T> result;
  try {
    const auto bytes = StringToUTF8ByteArray(pXmlizedString);
    const std::string_view utf8(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    T record{};
    if (const auto failure = engine::reflect::ReadXml(utf8, record)) {
      LogXmlFailure(name, failure->message, failure->trace);
    } else {
      result = std::move(record);
    }
  } catch (const std::exception& ex) {
    LogXmlFailure(name, ex.what(), "at DataUtility.XMLDeserializeObject");
  }
  const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
  ReportXmlReadTime(name, elapsed.count());
  return result;
}

}  // namespace game
