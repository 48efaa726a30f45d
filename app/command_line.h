#pragma once
// The command line: every flag, its help text and the one rule that checks
// its value before anything starts.
#include <optional>

#include "app/run_settings.h"

namespace app {

// Fills `settings` from the flags. Returns the exit code when the program
// ends here: 0 after --help or --version, kExitUsage (after one line naming
// the flag and what it takes) for anything it cannot use; nullopt to go on.
std::optional<int> ParseCommandLine(int argc, char** argv, RunSettings& settings);

}  // namespace app
