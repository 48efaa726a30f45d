#include "game/resources/resource_settings.h"

#include <cctype>

namespace game {
namespace {

ResourceServerSettings& Stored() {
  static ResourceServerSettings settings;
  return settings;
}

}  // namespace

void ApplyResourceSettings(const ResourceServerSettings& settings) {
  Stored() = settings;
  SetUiKindConfig(settings.ui_folder, settings.ui_extension);
}

const ResourceServerSettings& ResourceSettings() { return Stored(); }

std::string NormaliseServerUrl(std::string_view url, std::string* why) {
  std::string lower;
  for (char c : url.substr(0, 8)) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  std::size_t scheme = 0;
  if (lower.rfind("http://", 0) == 0)
    scheme = 7;
  else if (lower.rfind("https://", 0) == 0)
    scheme = 8;
  if (scheme == 0) {
    if (why) *why = "expected an http:// or https:// URL, e.g. http://127.0.0.1:8000";
    return {};
  }
  std::string out(url);
  while (out.size() > scheme && out.back() == '/') out.pop_back();
  if (out.size() == scheme || out[scheme] == '/') {
    if (why) *why = "the URL names no host";
    return {};
  }
  for (char c : out) {
    if (static_cast<unsigned char>(c) <= ' ' || c == '\\') {
      if (why) *why = "the URL holds a space, a control character or a backslash";
      return {};
    }
  }
  return out;
}

namespace GLOBALCONST {
std::string FILE_HOST_LIST_PATH() { return ResourceSettings().server + std::string(FILE_HOST_LIST_FILE); }
std::string FILE_UPDATEINFO_PATH() { return ResourceSettings().server + std::string(FILE_UPDATEINFO_FILE); }
}  // namespace GLOBALCONST

}  // namespace game
