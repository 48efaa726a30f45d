/*
 * Swaps the global log listener for one that stores entries, and makes temporary folders, each
 * undone by its destructor.
 */
#include "tests/support/test_support.h"

#include <random>

namespace testing_support {

LogCapture::LogCapture() : previous_(engine::log::GetListener()) {
  engine::log::SetStderrEnabled(false);
  // The listener holds this, so captures that overlap must end in reverse order, or a dead one
  // gets reinstalled.
  engine::log::SetListener([this](engine::log::Severity s, std::string_view t) {
    entries_.push_back({s, std::string(t)});
  });
}

LogCapture::~LogCapture() {
  engine::log::SetListener(previous_);
  engine::log::SetStderrEnabled(true);
}

int LogCapture::Count(engine::log::Severity severity, std::string_view needle) const {
  int n = 0;
  for (const auto& e : entries_)
    if (e.severity == severity && e.text.find(needle) != std::string::npos) ++n;
  return n;
}

bool LogCapture::Contains(std::string_view needle) const {
  for (const auto& e : entries_)
    if (e.text.find(needle) != std::string::npos) return true;
  return false;
}

TempDir::TempDir() {
  std::random_device rd;
  path_ = std::filesystem::temp_directory_path() / ("marble-test-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload reports a failed removal without throwing, which a destructor must not
  // do.
  std::filesystem::remove_all(path_, ec);
}

}  // namespace testing_support
