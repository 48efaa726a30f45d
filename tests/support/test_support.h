#pragma once
// Shared test fixtures: log capture and temporary folders.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/log/log.h"

namespace testing_support {

struct LogEntry {
  engine::log::Severity severity;
  std::string text;
};

// Captures every log entry while alive and keeps stderr quiet; restores the
// listener that was there before.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& entries() const { return entries_; }
  // Entries of one severity whose text contains `needle`.
  int Count(engine::log::Severity severity, std::string_view needle = {}) const;
  bool Contains(std::string_view needle) const;
  void Clear() { entries_.clear(); }

 private:
  std::vector<LogEntry> entries_;
  engine::log::Listener previous_;
};

// A fresh folder under the system temp folder, removed on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support
