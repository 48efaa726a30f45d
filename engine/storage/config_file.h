#pragma once
// A small text file of settings: one `key = value` per line. Lines whose
// first non-blank character is '#' are comments, and so is the rest of a
// line from a '#' that follows a blank (a '#' inside a value, as in a URL,
// stays). Blank lines are skipped; keys and values are trimmed; a later line
// with the same key wins. A bad line (no '=', no key) is logged with the file
// and line and left out: a damaged file never stops the program.
//
// The reader knows no keys. A ConfigKeys table names the keys a program
// takes, each with the function that takes its value; Apply logs unknown
// keys and refused values, again with file and line.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::storage {

struct ConfigEntry {
  std::string key;
  std::string value;
  int line = 0;  // 1-based
};

class ConfigFile {
 public:
  // `source` names the text in log lines (a file name).
  static ConfigFile Parse(std::string_view text, std::string source);
  // `name` in the config folder (Place::Config: the data folder unless a
  // folder of its own was set). A missing file is an empty config, without a
  // message; an unreadable one is empty too, with the reason logged.
  static ConfigFile Read(std::string_view name);

  const std::string& source() const { return source_; }
  // Every good line, in file order (duplicates included).
  const std::vector<ConfigEntry>& entries() const { return entries_; }
  // The last entry with `key`, or null.
  const ConfigEntry* Find(std::string_view key) const;

 private:
  std::string source_;
  std::vector<ConfigEntry> entries_;
};

// Takes one value; returns false with the reason in *error to refuse it.
using ConfigSetter = std::function<bool(std::string_view value, std::string* error)>;

class ConfigKeys {
 public:
  ConfigKeys& Add(std::string key, ConfigSetter set);
  bool Knows(std::string_view key) const;
  // Hands each entry of `file`, in order, to its key's setter. Unknown keys
  // and refused values are logged as warnings ("marble.conf:3: ...") and
  // skipped. Returns how many values were taken.
  int Apply(const ConfigFile& file) const;

 private:
  struct Key {
    std::string name;
    ConfigSetter set;
  };
  const Key* FindKey(std::string_view key) const;
  std::vector<Key> keys_;
};

}  // namespace engine::storage
