#pragma once
// Shared by the fuzz targets: a quiet log, the input as text, and a check
// that stops the run with a message when a property of the readers breaks.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzz {

// Once per process: the log writes nowhere (the readers log a lot on bad
// input; the fuzzer only cares about crashes and broken properties).
void Quiet();

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Reports `what` with the input's size and aborts, so that libFuzzer keeps
// the input as a crash.
[[noreturn]] void Broken(std::string_view what);

inline void Check(bool holds, std::string_view what) {
  if (!holds) Broken(what);
}

}  // namespace fuzz
