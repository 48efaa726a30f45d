#pragma once
// The sound components as scene data names them.
#include "engine/scenedata/component_registry.h"

namespace engine::audio {

// AudioSource and SoundPlayer.
void RegisterAudioComponents(scenedata::ComponentRegistry& registry);

}  // namespace engine::audio
