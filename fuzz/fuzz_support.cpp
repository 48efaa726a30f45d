/*
 * Silences the log once and aborts the process on a broken property.
 */
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>

#include "engine/log/log.h"

namespace fuzz {

void Quiet() {
  static const bool done = [] {
    engine::log::SetStderrEnabled(false);
    engine::log::SetListener(nullptr);
    return true;
  }();
  (void)done;
}

void Broken(std::string_view what) {
  // A string_view may lack a terminating null, so its length is passed.
  std::fprintf(stderr, "fuzz property broken: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace fuzz
