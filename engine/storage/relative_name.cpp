/*
 * Judges a name by its text alone, stopping at the first rule it breaks, so no file or folder
 * needs to exist.
 */
#include "engine/storage/relative_name.h"

#include <algorithm>

namespace engine::storage {

bool IsSafeRelativeName(std::string_view name, std::string* why) {
  auto refuse = [why](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (name.empty()) return refuse("the name is empty");
  if (name.find('\0') != std::string_view::npos) return refuse("the name contains a NUL byte");
  if (name.front() == '/') return refuse("absolute paths are not allowed");
  size_t start = 0;
  // The bound is <= so that a trailing slash yields one last empty part: "a/" has size 2, start
  // becomes 2, and that part is refused.
  while (start <= name.size()) {
    const size_t end = std::min(name.find('/', start), name.size());
    const std::string_view part = name.substr(start, end - start);
    if (part.empty()) return refuse("the name has an empty part (\"//\" or a trailing \"/\")");
    if (part == "..") return refuse("\"..\" is not allowed");
    if (part == ".") return refuse("\".\" parts are not allowed");
    start = end + 1;
  }
  return true;
}

}  // namespace engine::storage
