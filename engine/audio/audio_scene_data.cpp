/*
 * Lists which fields and methods of the two sound components scene data can use, and adds both
 * types to a registry.
 */
#include "engine/audio/audio_scene_data.h"

#include "engine/audio/audio.h"
#include "engine/scenedata/component_table.h"

namespace engine::audio {

MARBLE_SCENE_COMPONENT(AudioSource, (volume, loop), (Play, Stop))
MARBLE_SCENE_COMPONENT(SoundPlayer, (volume), (Play))

void RegisterAudioComponents(scenedata::ComponentRegistry& registry) {
  registry.Add<AudioSource>();
  registry.Add<SoundPlayer>();
}

}  // namespace engine::audio
