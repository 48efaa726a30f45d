/*
 * Splits settings text into entries with their line numbers and hands them to registered setters.
 * Parse cuts the text at newlines, strips comments, trims, and splits at '='; Read feeds it a file
 * from the config folder. ConfigKeys::Apply then walks the entries in file order and calls the
 * setter whose name matches, so the Add calls have to come before it.
 */
#include "engine/storage/config_file.h"

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/storage/data_folder.h"

namespace engine::storage {
namespace {

// '\r' counts as blank, so Trim drops it from lines that end in CRLF. '\n' is not needed because
// Parse has already cut there.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The line without a trailing comment: a '#' at the start or after a blank.
std::string_view StripComment(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    // "k = a#b" keeps its '#', while "k = a #b" is cut to "k = a ", whose trailing blank Trim then
    // removes.
    if (line[i] == '#' && (i == 0 || IsBlank(line[i - 1]))) return line.substr(0, i);
  }
  return line;
}

}  // namespace

ConfigFile ConfigFile::Parse(std::string_view text, std::string source) {
  ConfigFile file;
  file.source_ = std::move(source);
  // A byte-order mark left by some editors is not part of the first key.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  int number = 0;
  while (!text.empty() || number == 0) {
    ++number;
    const auto end = text.find('\n');
    const std::string_view raw = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const std::string_view line = Trim(StripComment(raw));
    if (line.empty()) continue;
    if (line.find('\0') != std::string_view::npos) {
      log::Warning(fmt::format("{}:{}: a NUL byte; line skipped", file.source_, number));
      continue;
    }
    // Only the first '=' splits, so "k = a=b" has the value "a=b". An empty value still makes an
    // entry.
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) {
      log::Warning(fmt::format("{}:{}: expected key = value; line skipped", file.source_, number));
      continue;
    }
    const std::string_view key = Trim(line.substr(0, eq));
    if (key.empty()) {
      log::Warning(fmt::format("{}:{}: no key before '='; line skipped", file.source_, number));
      continue;
    }
    file.entries_.push_back({std::string(key), std::string(Trim(line.substr(eq + 1))), number});
  }
  return file;
}

ConfigFile ConfigFile::Read(std::string_view name) {
  const std::optional<std::string> text = ReadFile(name, Place::Config);
  if (!text) return Parse({}, std::string(name));
  return Parse(*text, std::string(name));
}

const ConfigEntry* ConfigFile::Find(std::string_view key) const {
  // The returned pointer goes into entries_, so it must not outlive this ConfigFile.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if (it->key == key) return &*it;
  return nullptr;
}

ConfigKeys& ConfigKeys::Add(std::string key, ConfigSetter set) {
  keys_.push_back({std::move(key), std::move(set)});
  return *this;
}

const ConfigKeys::Key* ConfigKeys::FindKey(std::string_view key) const {
  // The first match wins, so a second Add of the same name leaves its setter unreached.
  for (const Key& k : keys_)
    if (k.name == key) return &k;
  return nullptr;
}

bool ConfigKeys::Knows(std::string_view key) const { return FindKey(key) != nullptr; }

int ConfigKeys::Apply(const ConfigFile& file) const {
  int taken = 0;
  for (const ConfigEntry& entry : file.entries()) {
    const Key* key = FindKey(entry.key);
    if (!key) {
      log::Warning(fmt::format("{}:{}: unknown key \"{}\"; ignored", file.source(), entry.line, entry.key));
      continue;
    }
    std::string error;
    // Duplicates each reach the setter, unlike with Find: "k = 1" then "k = 2" makes two calls,
    // the later line last, and adds 2 to the count if both are accepted.
    if (!key->set(entry.value, &error)) {
      log::Warning(fmt::format("{}:{}: {}: {}; ignored", file.source(), entry.line, entry.key,
                               error.empty() ? "value refused" : error));
      continue;
    }
    ++taken;
  }
  return taken;
}

}  // namespace engine::storage
