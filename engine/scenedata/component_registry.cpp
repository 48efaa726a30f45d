#include "engine/scenedata/component_registry.h"

#include "engine/scenedata/clone_remap.h"

#include <fmt/format.h>

#include "engine/audio/audio.h"
#include "engine/log/log.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/button_sound.h"
#include "engine/ui/key_tap.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"

namespace engine::audio {
MARBLE_SCENE_COMPONENT(AudioSource, (volume, loop), (Play, Stop))
MARBLE_SCENE_COMPONENT(SoundPlayer, (volume), (Play))
}  // namespace engine::audio

namespace engine::scenedata {

const ComponentField* ComponentType::FindField(std::string_view field) const {
  for (const auto& f : fields)
    if (f.name == field) return &f;
  return nullptr;
}

const MethodInfo* ComponentType::FindMethod(std::string_view method) const {
  for (const auto& m : methods)
    if (m.name == method) return &m;
  return nullptr;
}

ComponentRegistry& ComponentRegistry::Global() {
  static ComponentRegistry* registry = [] {
    auto* r = new ComponentRegistry();
    RegisterEngineComponents(*r);
    // Every template copy, by whoever makes it, gets its references remapped.
    Scene::SetCloneHook([](Component& copy, const CloneMap& map) { RemapReferences(copy, map); });
    return r;
  }();
  return *registry;
}

void ComponentRegistry::Add(const ComponentType& type) {
  for (const auto& f : type.fields) {
    if (f.name == "type" || f.name == "enabled")
      log::Error(fmt::format("component {}: a field may not be called \"{}\" (scene data uses that key itself)",
                             type.name, f.name));
  }
  auto it = types_.find(type.name);
  if (it != types_.end()) {
    if (it->second.self != type.self)
      log::Error(fmt::format("two component types are registered as \"{}\"; the later one wins", type.name));
    it->second = type;
    return;
  }
  types_.emplace(std::string(type.name), type);
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : &it->second;
}

void RegisterEngineComponents(ComponentRegistry& r) {
  r.Add<ui::Label>();
  r.Add<ui::Sprite>();
  r.Add<ui::Panel>();
  r.Add<ui::ViewOffset>();
  r.Add<ui::Grid>();
  r.Add<ui::Button>();
  r.Add<ui::Slider>();
  r.Add<ui::ScrollView>();
  r.Add<ui::ButtonSound>();
  r.Add<ui::KeyTap>();
  r.Add<ui::UIRoot>();
  r.Add<ui::UICamera>();
  r.Add<tween::TweenScale>();
  r.Add<tween::TweenPosition>();
  r.Add<tween::TweenRotation>();
  r.Add<tween::TweenAlpha>();
  r.Add<tween::TweenColor>();
  r.Add<audio::AudioSource>();
  r.Add<audio::SoundPlayer>();
}

}  // namespace engine::scenedata
