#include "engine/log/log.h"

#include <memory>

#include <chrono>
#include <cstdio>
#include <system_error>

#include <spdlog/details/file_helper.h>
#include <spdlog/details/null_mutex.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include "engine/text/printable.h"

namespace engine::log {
namespace {

std::string& ProgramName() {
  static std::string name;
  return name;
}

// The log cannot hold its own failure: it goes to stderr, in the program's name.
void SayLogUnwritable(const char* why) {
  const std::string& name = ProgramName();
  std::fprintf(stderr, "%s%sthe log file cannot be written: %s\n", name.c_str(), name.empty() ? "" : ": ",
               text::Printable(why).c_str());
}

// The log file, bounded: past `soft` bytes it keeps only warnings and worse,
// past `hard` nothing, each time with one line that says so. A machine that
// logs every pin would otherwise fill the disk in a long run and take the
// space the saves need.
class BoundedFileSink final : public spdlog::sinks::base_sink<spdlog::details::null_mutex> {
 public:
  BoundedFileSink(const std::filesystem::path& file, FileLimits limits) : limits_(limits) {
    file_.open(file.string(), /*truncate=*/true);
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    if (written_ >= limits_.hard_bytes) return;
    if (written_ >= limits_.soft_bytes && msg.level < spdlog::level::warn) return;
    Put(msg);
    // A run that crashes loses at most the last second of its log.
    if (msg.time - flushed_at_ >= std::chrono::seconds(1)) {
      file_.flush();
      flushed_at_ = msg.time;
    }
    if (written_ >= limits_.hard_bytes) {
      Notice(msg, fmt::format("log: the file reached {} bytes; later lines are dropped", written_));
    } else if (!past_soft_ && written_ >= limits_.soft_bytes) {
      past_soft_ = true;
      Notice(msg, fmt::format("log: the file reached {} bytes; from here on it keeps only warnings and errors",
                              written_));
    }
  }
  void flush_() override { file_.flush(); }

 private:
  void Put(const spdlog::details::log_msg& msg) {
    spdlog::memory_buf_t line;
    formatter_->format(msg, line);
    try {
      file_.write(line);
      written_ += line.size();
    } catch (const spdlog::spdlog_ex& e) {
      // A full disk: say so once on stderr; the log cannot hold it.
      if (!write_failed_) SayLogUnwritable(e.what());
      write_failed_ = true;
    }
  }
  void Notice(const spdlog::details::log_msg& like, std::string_view text) {
    const std::string payload = fmt::format("warning: {}", text);
    spdlog::details::log_msg notice(like.time, like.source, like.logger_name, spdlog::level::warn, payload);
    Put(notice);
  }

  spdlog::details::file_helper file_;
  FileLimits limits_;
  std::size_t written_ = 0;
  spdlog::log_clock::time_point flushed_at_{};
  bool past_soft_ = false;
  bool write_failed_ = false;
};

struct LogState {
  Listener listener;
  bool stderr_enabled = true;
  Severity stderr_minimum = Severity::Warning;
  std::shared_ptr<spdlog::logger> err;
  std::shared_ptr<spdlog::logger> file;
  std::filesystem::path file_path;
  bool in_listener = false;
  FileLimits limits;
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

void Write(Severity severity, std::string_view raw) {
  auto& s = State();
  // Messages carry outside texts (config values, script lines, a server's
  // answers): what reaches a terminal, the file or the overlay is escaped
  // and bounded here, once for every caller.
  std::string escaped;
  std::string_view message = raw;
  if (!text::IsPrintable(raw)) {
    escaped = text::Printable(raw);
    message = escaped;
  }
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
void SetProgramName(std::string_view name) { ProgramName() = std::string(name); }

namespace {
bool detail_wanted = false;
}  // namespace
void SetDetailWanted(bool wanted) { detail_wanted = wanted; }
bool DetailWanted() { return detail_wanted; }
void SetStderrMinimum(Severity minimum) { State().stderr_minimum = minimum; }

bool OpenFile(const std::filesystem::path& file) {
  auto& s = State();
  CloseFile();
  // The previous run's log is kept, one generation: it tells what happened
  // before a crash that the new run would otherwise overwrite.
  const std::filesystem::path previous = file.string() + ".1";
  std::error_code rotate_error, missing;
  if (std::filesystem::is_regular_file(file, missing)) std::filesystem::rename(file, previous, rotate_error);
  try {
    auto sink = std::make_shared<BoundedFileSink>(file, s.limits);
    s.file = std::make_shared<spdlog::logger>("file", std::move(sink));
    s.file->set_pattern("%Y-%m-%d %H:%M:%S.%e %v");
    s.file->set_level(spdlog::level::trace);
    s.file->flush_on(spdlog::level::warn);
    // A flush that fails (a full disk) would otherwise print spdlog's own
    // banner on stderr at every warning; once, in our words, is enough.
    s.file->set_error_handler([warned = false](const std::string& what) mutable {
      if (!warned) SayLogUnwritable(what.c_str());
      warned = true;
    });
    s.file_path = file;
    if (rotate_error)
      Warning(fmt::format("the previous log {} could not be kept as {}: {}", file.string(), previous.string(),
                          rotate_error.message()));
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

void SetFileLimits(FileLimits limits) { State().limits = limits; }

void Flush() {
  auto& s = State();
  if (s.file) s.file->flush();
  if (s.err) s.err->flush();
}

}  // namespace engine::log
