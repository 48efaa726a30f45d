/*
 * Runs the lamp roulette and judges where the ball lands. Play arms the lamps and wakes the
 * updates; OnUpdate then draws a new pattern whenever TimeDelay is exceeded, and RanType lights
 * the lamps and keeps the type in CacheType, from which GetRate reads the multiplier. An armed
 * lamp that is entered reports a hit or a miss to the machine host, ends the round and disarms
 * itself.
 */
#include "game/core/machine/light_manager.h"

#include <numeric>
#include <utility>

#include "engine/log/log.h"
#include "engine/random/random.h"
#include "game/core/feedback/feedback.h"
#include "game/core/game_main.h"
#include "game/core/machine/stage_effects.h"
#include "game/core/record_counters.h"
#include "game/core/machine/machine_host.h"

namespace game {

void LightTrigger::SetOnOff(bool value) {
  On = value;
  if (engine::Node* light = _bt.get()) light->SetActive(value);
}

void LightTrigger::OnStart() {
  _bt = node().child(0);
  SetOnOff(false);
  col = node().GetComponent<engine::physics::Collider>();
}

void LightTrigger::OnTriggerEnter(engine::physics::Collider& other) {
  if (!IsTriggerable) return;
  const std::string& name = other.node().name();
  engine::log::Info(name);
  MachineHost* main = MachineHost::Current;
  // Anything but the ball entering an armed lamp counts as a miss, even when the lamp is lit.
  if (name == "Ball" && On) {
    if (main) main->HitOn();
  } else if (main) {
    main->CountMiss();
  } else if (GameMain::saveData) {
    AddToCounter(GameMain::saveData->Record_P0, 1);
  }
  if (main) main->FinishRound();
  IsTriggerable = false;
  if (StageEffects* stage = main ? main->stage() : nullptr) stage->CheckBonus();
}

void LightManager::OnStart() {
  // The order of the grid's children becomes the lamp index that the patterns in RanType refer to.
  _lightTriggers.clear();
  if (engine::Node* grid = LightGrid.get())
    for (const auto& child : grid->children())
      if (auto* lamp = child->GetComponent<LightTrigger>()) _lightTriggers.emplace_back(lamp);
}

void LightManager::OnUpdate() {
  if (!StartRan) {
    // Stop only clears StartRan, so the updates go to sleep here, on the next update after it.
    SleepUpdates();  // until Play
    return;
  }
  Timer += GameMain::CacheDeltaTime;
  if (Timer > TimeDelay) {
    Timer = 0;  // the excess is dropped, not carried over
    RanType(engine::random::Shared().Range(0, 6));
    feedback::RouletteStep();
  }
}

void LightManager::Play() {
  StartRan = true;
  WakeUpdates();
  for (auto& lamp : _lightTriggers)
    if (lamp) lamp->SetTrigger(true);
}

void LightManager::Light(std::size_t index) {
  if (index < _lightTriggers.size() && _lightTriggers[index]) _lightTriggers[index]->SetOnOff(true);
}

void LightManager::RanType(std::int32_t t) {
  // Several times a second while the roulette spins: a line only for someone looking.
  if (engine::log::DetailWanted()) engine::log::Info("Type:" + std::to_string(t));
  CacheType = t;
  for (auto& lamp : _lightTriggers)
    if (lamp) lamp->SetOnOff(false);
  const int n = static_cast<int>(_lightTriggers.size());
  auto& random = engine::random::Shared();
  if (t > 4) {
    for (std::size_t i : {1, 3, 5, 7, 9}) Light(i);
    // A type above 5 is brought back to the last entry of the rate table, which pays 2.
    CacheType = 5;
  } else if (t == 0 || t == 1) {
    Light(static_cast<std::size_t>(random.Range(0, n)));
  } else if (t == 2) {
    // With 10 lamps, one comes from 0 to 4 and one from 5 to 9, so the same lamp is never drawn
    // twice.
    const int half = n / 2;
    Light(static_cast<std::size_t>(random.Range(0, half)));
    Light(static_cast<std::size_t>(random.Range(half, n)));
  } else if (t == 3) {
    // Ten indices are shuffled whatever the lamp count; Light ignores an index that has no lamp.
    std::vector<std::int32_t> list(10);
    std::iota(list.begin(), list.end(), 0);
    randList(list);
    for (std::size_t i = 0; i < 3; ++i) Light(static_cast<std::size_t>(list[i]));
  } else if (t == 4) {
    for (std::size_t i : {0, 2, 4, 6, 8}) Light(i);
  }
}

void LightManager::randList(std::vector<std::int32_t>& result) {
  const int count = static_cast<int>(result.size());
  if (count < 2) return;
  engine::random::Random random = engine::random::ClockSeeded();
  // Every swap involves position 0: the first three entries still come out
  // three different values, which is all the pattern needs.
  for (int i = 0; i < count - 1; ++i) std::swap(result[0], result[static_cast<std::size_t>(random.Range(0, count))]);
}

}  // namespace game
