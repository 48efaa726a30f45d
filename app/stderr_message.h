#pragma once
// One line on stderr for the player or a script: "marble: <what>". What is
// said often quotes outside input (a file name, a script line, a server's
// answer), so it is escaped and bounded the way the log's lines are.
#include <cstdio>
#include <string_view>

#include "engine/text/printable.h"

namespace app {

inline void SayOnStderr(std::string_view what) {
  std::fprintf(stderr, "marble: %s\n", engine::text::Printable(what).c_str());
}

}  // namespace app
