#pragma once
// The engine's log: one entry point, five severities, one listener slot and
// two sinks (stderr and a file in the data folder).
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace engine::log {

// Assert and Exception exist so that the on-screen log can tell a broken
// invariant or a caught exception apart from an ordinary error.
enum class Severity { Info, Warning, Error, Assert, Exception };

std::string_view SeverityName(Severity severity);

// One listener at a time (the debug overlay, or a test): setting a new one
// replaces the old. It is called on the main thread after the sinks.
using Listener = std::function<void(Severity, std::string_view)>;
void SetListener(Listener listener);
Listener GetListener();

// Every message is written as engine::text::Printable makes it: control
// characters escaped and at most a few kilobytes, whatever its source.
void Write(Severity severity, std::string_view message);

inline void Info(std::string_view message) { Write(Severity::Info, message); }
inline void Warning(std::string_view message) { Write(Severity::Warning, message); }
inline void Error(std::string_view message) { Write(Severity::Error, message); }
inline void Assertion(std::string_view message) { Write(Severity::Assert, message); }
inline void Exception(std::string_view message) { Write(Severity::Exception, message); }

// Lines the game could write many times a second (every pin the ball
// touches) are written only while someone is looking: `--verbose`, the
// on-screen log, a test or benchmark that counts them. Off by default.
void SetDetailWanted(bool wanted);
bool DetailWanted();
inline void Detail(std::string_view message) {
  if (DetailWanted()) Info(message);
}

// Sinks. stderr is on by default; the file sink is opened once the data
// folder is known. OpenFile returns false (and logs why) when it cannot.
void SetStderrEnabled(bool enabled);
// The program's name, which the log's own notices on stderr begin with
// ("NAME: the log file cannot be written"), as every line the program says there.
void SetProgramName(std::string_view name);
// The least severity stderr shows (the file takes everything). The machine
// logs every pin the ball touches, so a terminal shows warnings and worse
// unless asked for more.
void SetStderrMinimum(Severity minimum);
// Opening keeps the file that was there (the previous run's log) as
// "<file>.1", replacing an older one, and starts an empty file.
bool OpenFile(const std::filesystem::path& file);
// The file's bound, applied when it is opened: past `soft_bytes` only
// warnings and worse are written, past `hard_bytes` nothing (one line says
// each). Two runs' logs together take at most twice `hard_bytes` and a line.
struct FileLimits {
  std::size_t soft_bytes = 8U << 20;
  std::size_t hard_bytes = 16U << 20;
};
void SetFileLimits(FileLimits limits);
void CloseFile();
std::filesystem::path FilePath();
void Flush();

}  // namespace engine::log
