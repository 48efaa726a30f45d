#pragma once
// One line on stderr for the player or a script: "marble-machine: <what>",
// in the program's own name as a shell's users expect. What is said often
// quotes outside input (a file name, a script line, a server's answer), so
// it is escaped and bounded the way the log's lines are.
#include <cstdio>
#include <string_view>

#include "engine/text/printable.h"

namespace app {

// The program's name: the installed binary, its man page and its help.
inline constexpr std::string_view kProgramName = "marble-machine";

inline void SayOnStderr(std::string_view what) {
  std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(kProgramName.size()), kProgramName.data(),
               engine::text::Printable(what).c_str());
}

}  // namespace app
