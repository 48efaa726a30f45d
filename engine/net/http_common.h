#pragma once
// Shared between the HTTP client's back ends (libcurl on the desktop, the
// browser's fetch): the live clients and the URL check.
#include <string>
#include <string_view>
#include <vector>

namespace engine::net {

class HttpClient;

// Every live client, oldest first (HttpClient::Current() is the last).
std::vector<HttpClient*>& LiveHttpClients();
// Whether `url` starts with http:// or https:// (in any case).
bool IsHttpUrl(std::string_view url);
// The error of a reply with a status of 400 or more ("HTTP status 404 from
// URL": the update flow classes a missing file by it).
std::string HttpStatusError(long status, std::string_view url);

}  // namespace engine::net
