#pragma once
// Names of files below a folder we own (the data folder, the asset root).
// Such names may come from a downloaded list, so anything that could reach
// outside the folder is refused before it touches the file system.
#include <string>
#include <string_view>

namespace engine::storage {

// True for a relative name of '/'-separated parts, none of them empty, "."
// or "..", with no NUL byte. Otherwise false, with the reason in *why
// (when given), e.g. "absolute paths are not allowed".
bool IsSafeRelativeName(std::string_view name, std::string* why = nullptr);

}  // namespace engine::storage
