/*
 * Holds the parts of the text conversions that don't depend on a record type: writing JSON, making
 * UTF-8 bytes and wording the log entries. The templates in the header call the byte conversion
 * and the log helpers.
 */
#include "game/data/data_utility.h"

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/reflect/text_values.h"

namespace game {
namespace {

std::vector<std::uint8_t> ToBytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

std::string DataUtility::SerializeObject(const nlohmann::json& ob) {
  // The -1 keeps the text on one line. The replace handler puts U+FFFD in place of invalid UTF-8,
  // where dump would throw by default.
  return ob.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::vector<std::uint8_t> DataUtility::StringToUTF8ByteArray(std::string_view pXmlString) {
  return ToBytes(engine::reflect::SanitizeUtf8(pXmlString));
}

std::vector<std::uint8_t> DataUtility::StringToUTF8ByteArray(std::u16string_view pXmlString) {
  return ToBytes(engine::reflect::Utf16ToUtf8(pXmlString));
}

void DataUtility::ReportXmlReadTime(std::string_view typeName, double milliseconds) {
  if (milliseconds > 1000.0) engine::log::Info(fmt::format("XMLDeserializeObject<{}> 花費時間 {} ms", typeName, milliseconds));
}

void DataUtility::LogJsonFailure(std::string_view heldType, const char* message, std::string_view trace) {
  engine::log::Info(fmt::format("JSONDeserializeObject error!(type = {})\n{}\n{}\n", heldType, message, trace));
}

void DataUtility::LogXmlFailure(std::string_view typeName, std::string_view message, std::string_view trace) {
  engine::log::Error(fmt::format("XMLDeserializeObject<{}>() Error!\n{}\n{}", typeName, message, trace));
}

}  // namespace game
