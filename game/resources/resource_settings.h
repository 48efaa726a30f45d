#pragma once
// Where updates come from and how downloads behave: the default resource
// server (its file-host list and update list keep their fixed paths), the
// UI kind's folder and extension, the HTTP limits and the resource centre's
// base URL. Filled from the config file and the command line at start-up.
#include <string>
#include <string_view>

#include "engine/net/http_client.h"
#include "game/resources/resource_file_kind.h"

namespace game {

struct ResourceServerSettings {
  // "http://host:port" or with a path prefix; empty: nothing is fetched.
  std::string server;
  std::string ui_folder{kDefaultUiFolder};
  std::string ui_extension{kDefaultUiExtension};
  engine::net::HttpSettings http;
  // Base URL of the resource centre's HTTP routine (ends with "/").
  std::string resources_url;
};

// Stores the settings and applies the UI kind's folder and extension.
void ApplyResourceSettings(const ResourceServerSettings& settings);
const ResourceServerSettings& ResourceSettings();

// A server setting is usable when it is an http or https URL with a host;
// the trailing "/" is dropped. Empty with the reason in *why otherwise.
std::string NormaliseServerUrl(std::string_view url, std::string* why);

namespace GLOBALCONST {
inline constexpr std::string_view FILE_HOST_LIST_FILE = "/lanterns/filehostlist.xml";
inline constexpr std::string_view FILE_UPDATEINFO_FILE = "/lanterns/update_info.xml";
// The server's URL followed by the fixed path.
std::string FILE_HOST_LIST_PATH();
std::string FILE_UPDATEINFO_PATH();
}  // namespace GLOBALCONST

}  // namespace game
