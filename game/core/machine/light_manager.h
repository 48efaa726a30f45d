#pragma once
// The multiplier roulette: a row of lamp targets lit in changing patterns;
// each pattern type carries one multiplier, fewer lamps paying more.
#include "engine/scenedata/component_table.h"
#include <array>
#include <cstdint>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/contact_listener.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/object.h"

namespace game {

// One lamp with its target: the first child of its node is the light, the
// node's own trigger volume is the target.
class LightTrigger final : public engine::Component, public engine::physics::ContactListener {
  MARBLE_COMPONENT(LightTrigger)

 public:
  engine::Ref<engine::Node> _bt;
  bool On = false;
  engine::Ref<engine::physics::Collider> col;
  bool IsTriggerable = false;

  void SetOnOff(bool value);
  void SetTrigger(bool value) { IsTriggerable = value; }

  void OnStart() override;
  void OnTriggerEnter(engine::physics::Collider& other) override;
};

class LightManager final : public engine::Component {
  MARBLE_COMPONENT(LightManager)

 public:
  std::vector<engine::Ref<LightTrigger>> _lightTriggers;
  engine::Ref<engine::Node> LightGrid;
  bool StartRan = false;
  float Timer = 0;
  float TimeDelay = 0.1F;
  std::int32_t CacheType = 0;
  std::array<std::int32_t, 6> rate = {10, 8, 6, 4, 2, 2};

  // Spins, and arms every target.
  void Play();
  // Disarms every target (a closed round's ball ends nothing).
  void DisarmAll() {
    for (auto& lamp : _lightTriggers)
      if (lamp) lamp->SetTrigger(false);
  }
  // Freezes the pattern on show.
  void Stop() { StartRan = false; }
  // 0 (a hit pays nothing) for a type outside the table, rather than a read past it.
  std::int32_t GetRate() const {
    return CacheType >= 0 && CacheType < static_cast<std::int32_t>(rate.size()) ? rate[static_cast<std::size_t>(CacheType)]
                                                                                 : 0;
  }
  bool IsBigPrice() const { return CacheType >= 0 && CacheType <= 2; }
  void RanType(std::int32_t t);
  static void randList(std::vector<std::int32_t>& result);

  void OnStart() override;
  void OnUpdate() override;

 private:
  void Light(std::size_t index);
};

MARBLE_SCENE_COMPONENT(LightTrigger, (), ())
MARBLE_SCENE_COMPONENT(LightManager, (LightGrid, Timer, TimeDelay), (Play, Stop))

}  // namespace game
