/*
 * Holds the process-wide resource server settings and checks server URLs before they are used.
 * ApplyResourceSettings replaces the stored copy, and the path functions read it afresh at each
 * call, so they follow the latest settings. NormaliseServerUrl stands apart from that state: it
 * returns a cleaned URL, or an empty string with a reason.
 */
#include "engine/text/ascii.h"
#include "game/resources/resource_settings.h"

#include <cctype>

namespace game {
namespace {

// Built at the first call, so readers that come before ApplyResourceSettings get the defaults.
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
  const std::string lower = engine::text::AsciiLower(url.substr(0, 8));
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
  // The host and its port: a port past 65535 (or 0, or not digits) would
  // otherwise pass here and fail on every request, far from the setting.
  const std::size_t path = out.find_first_of("/?#", scheme);
  const std::string_view authority =
      std::string_view(out).substr(scheme, path == std::string::npos ? std::string::npos : path - scheme);
  std::size_t host_end = authority.size();
  if (authority.front() == '[') {  // an IPv6 address, which holds colons of its own
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos || (close + 1 < authority.size() && authority[close + 1] != ':')) {
      if (why) *why = "the URL's bracketed host is not closed";
      return {};
    }
    // For "[::1]:8000" this is 5, the colon before the port; the colons inside the brackets are
    // not taken for it.
    host_end = close + 1;
  } else if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    host_end = colon;
  }
  // ":8000" has a port but nothing before it.
  if (host_end == 0) {
    if (why) *why = "the URL names no host";
    return {};
  }
  if (host_end < authority.size()) {
    const std::string_view port = authority.substr(host_end + 1);
    unsigned long number = 0;
    // At most five digits keeps the number at 99999 or less, so it cannot overflow before the
    // range test. A colon with no port after it is refused too.
    bool digits = !port.empty() && port.size() <= 5;
    for (const char c : port) {
      digits = digits && c >= '0' && c <= '9';
      if (digits) number = number * 10 + static_cast<unsigned long>(c - '0');
    }
    if (!digits || number < 1 || number > 65535) {
      if (why) *why = "the URL's port must be a number from 1 to 65535";
      return {};
    }
  }
  return out;
}

namespace GLOBALCONST {
// The fixed path brings its own leading "/", which is why the server setting must not end with
// one.
std::string FILE_HOST_LIST_PATH() { return ResourceSettings().server + std::string(FILE_HOST_LIST_FILE); }
std::string FILE_UPDATEINFO_PATH() { return ResourceSettings().server + std::string(FILE_UPDATEINFO_FILE); }
}  // namespace GLOBALCONST

}  // namespace game
