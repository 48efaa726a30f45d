#include "engine/ui/button_sound.h"

#include <map>

#include <fmt/format.h>

#include "engine/log/log.h"

namespace engine::ui {
namespace {

// Clips by asset path; a path that did not load is remembered as null, so
// its error is written once. A clip belongs to the backend that loaded it, so
// a new backend starts a new cache.
std::shared_ptr<audio::Clip> CachedClip(const std::string& path) {
  static std::map<std::string, std::shared_ptr<audio::Clip>, std::less<>> cache;
  static const audio::Backend* owner = nullptr;
  if (owner != &audio::CurrentBackend()) {
    cache.clear();
    owner = &audio::CurrentBackend();
  }
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  auto clip = audio::LoadClip(path);
  if (!clip) log::Error(fmt::format("ButtonSound: there is no audio clip \"{}\"", path));
  cache.emplace(path, clip);
  return clip;
}

}  // namespace

void ButtonSound::Play() {
  if (clip.empty()) return;
  const auto loaded = CachedClip(clip);
  if (!loaded) return;
  audio::CurrentBackend().PlayEffect(*loaded, volume * audio::GlobalEffectsVolume());
}

}  // namespace engine::ui
