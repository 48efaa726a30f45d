#include "engine/log/log.h"

#include <memory>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

namespace engine::log {
namespace {

struct LogState {
  Listener listener;
  bool stderr_enabled = true;
  Severity stderr_minimum = Severity::Warning;
  std::shared_ptr<spdlog::logger> err;
  std::shared_ptr<spdlog::logger> file;
  std::filesystem::path file_path;
  bool in_listener = false;
};

LogState& State() {
  static LogState state;
  return state;
}

spdlog::logger& StderrLogger() {
  auto& s = State();
  if (!s.err) {
    s.err = std::make_shared<spdlog::logger>("stderr", std::make_shared<spdlog::sinks::stderr_sink_st>());
    s.err->set_pattern("[%l] %v");
    s.err->set_level(spdlog::level::trace);
  }
  return *s.err;
}

spdlog::level::level_enum Level(Severity severity) {
  switch (severity) {
    case Severity::Info: return spdlog::level::info;
    case Severity::Warning: return spdlog::level::warn;
    case Severity::Error: return spdlog::level::err;
    case Severity::Assert: return spdlog::level::critical;
    case Severity::Exception: return spdlog::level::critical;
  }
  return spdlog::level::info;
}

}  // namespace

std::string_view SeverityName(Severity severity) {
  switch (severity) {
    case Severity::Info: return "info";
    case Severity::Warning: return "warning";
    case Severity::Error: return "error";
    case Severity::Assert: return "assert";
    case Severity::Exception: return "exception";
  }
  return "info";
}

void SetListener(Listener listener) { State().listener = std::move(listener); }
Listener GetListener() { return State().listener; }

void Write(Severity severity, std::string_view message) {
  auto& s = State();
  // spdlog's own level names cannot tell an assertion from an exception,
  // so both sinks get our severity name in front of the text.
  const auto name = SeverityName(severity);
  if (s.stderr_enabled && severity >= s.stderr_minimum) StderrLogger().log(Level(severity), "{}", message);
  if (s.file) s.file->log(Level(severity), "{}: {}", name, message);
  // A listener that logs would recurse forever; its own entries go only to the sinks.
  if (s.listener && !s.in_listener) {
    s.in_listener = true;
    s.listener(severity, message);
    s.in_listener = false;
  }
}

void SetStderrEnabled(bool enabled) { State().stderr_enabled = enabled; }
void SetStderrMinimum(Severity minimum) { State().stderr_minimum = minimum; }

bool OpenFile(const std::filesystem::path& file) {
  auto& s = State();
  CloseFile();
  try {
    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_st>(file.string(), /*truncate=*/true);
    s.file = std::make_shared<spdlog::logger>("file", std::move(sink));
    s.file->set_pattern("%Y-%m-%d %H:%M:%S.%e %v");
    s.file->set_level(spdlog::level::trace);
    s.file->flush_on(spdlog::level::warn);
    s.file_path = file;
    return true;
  } catch (const std::exception& e) {
    Error(fmt::format("cannot open the log file {}: {}", file.string(), e.what()));
    return false;
  }
}

void CloseFile() {
  auto& s = State();
  if (s.file) s.file->flush();
  s.file.reset();
  s.file_path.clear();
}

std::filesystem::path FilePath() { return State().file_path; }

void Flush() {
  auto& s = State();
  if (s.file) s.file->flush();
  if (s.err) s.err->flush();
}

}  // namespace engine::log
