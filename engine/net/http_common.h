#pragma once
// Shared between the HTTP client's back ends (libcurl on the desktop, the
// browser's fetch): the live clients and the URL check.
#include <string_view>
#include <vector>

namespace engine::net {

class HttpClient;

// Every live client, oldest first (HttpClient::Current() is the last).
std::vector<HttpClient*>& LiveHttpClients();
// Whether `url` starts with http:// or https:// (in any case).
bool IsHttpUrl(std::string_view url);

}  // namespace engine::net
