/*
 * Picks one host for game files out of a downloaded host list and hands it to callers. SetConfig
 * stores the list, walks it once to gather equally good hosts, then keeps a copy of one of them.
 * Find answers from that copy alone, whatever it is asked for.
 */
#include "game/resources/resource_provider_dispatcher.h"

#include <vector>

#include "engine/random/random.h"
#include "game/services/common_function.h"

namespace game {

bool ResourceProviderDispatcher::SetConfig(const std::optional<FileServerGroup>& config) {
  if (!config) {
    CommonFunction::DebugMsg("ResourceProviderDispatcher config = null");
    return true;
  }
  _fileServerGroup = config;
  // The walk starts from the host chosen before, which is not a candidate
  // itself unless the new list holds it.
  std::shared_ptr<const FileHostInfo> best = _defaultGameFile;
  std::vector<const FileHostInfo*> candidates;
  for (const FileHostInfo& host : _fileServerGroup->ServerList) {
    if (host.Kind != FileHostKind::GameFile) continue;
    // A lower Order throws away the hosts gathered so far: with no earlier host, Orders 3, 1, 1
    // leave the two hosts of Order 1.
    if (!best || host.Order < best->Order) {
      best = std::make_shared<FileHostInfo>(host);
      candidates.assign(1, &host);
    } else if (host.Order == best->Order) {
      candidates.push_back(&host);
    }
  }
  // Also reached when the GameFile hosts all have a higher Order than the earlier host.
  if (candidates.empty()) return false;
  const int pick = engine::random::Shared().Range(0, static_cast<int>(candidates.size()));
  // The copy does not depend on the stored list, but a pointer from Find must not be kept across a
  // later pick.
  _defaultGameFile = std::make_shared<FileHostInfo>(*candidates[static_cast<std::size_t>(pick)]);
  CommonFunction::DebugMsg("_defaultGameFile : " + _defaultGameFile->Name);
  return true;
}

const FileHostInfo* ResourceProviderDispatcher::Find(ResourceFileKind /*type*/, std::string_view /*fileName*/,
                                                     int /*version*/) const {
  return _defaultGameFile.get();
}

}  // namespace game
