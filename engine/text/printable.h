#pragma once
// Texts from outside (a config value, a script line, a server's answer) on
// their way to a terminal or a log file: control characters could move the
// cursor, recolour or retitle the terminal, or forge a line; ill-formed
// UTF-8 could hide them; one huge value could fill the log and the disk.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::text {

// The most a message keeps; the rest is summed up by its length.
inline constexpr std::size_t kMaxPrintableBytes = 4096;

// True when Printable would return `text` unchanged.
bool IsPrintable(std::string_view text, std::size_t max_bytes = kMaxPrintableBytes);

// `text` with every control character but newline and tab written as an
// escape ("\x1B", "\r", "\x00"; C1 controls as "\u009B"), every byte of an
// ill-formed UTF-8 sequence as "\xNN", and, past `max_bytes` of output, the
// start only, followed by "... (N bytes)" with the length of the whole.
std::string Printable(std::string_view text, std::size_t max_bytes = kMaxPrintableBytes);

}  // namespace engine::text
