#pragma once
// The shared routine host: calls a function after a delay, runs routines for
// objects that are not components (the resource loader's jobs), and offers
// the local-notification entry points, which schedule nothing on this
// platform.
//
// Inst is the first instance to be created; it is cleared when that
// instance is destroyed. The game has a single scene, so the host lives as
// long as the scene does. Destroying the host ends every routine it runs,
// pending delayed calls included, without calling them.
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scenedata/component_table.h"

namespace game {

class CorutineInstance final : public engine::Component {
  MARBLE_COMPONENT(CorutineInstance)

 public:
  using TimeWaitEventback = std::function<void()>;

  // The instance, or null before one exists (and after it is destroyed).
  static CorutineInstance* Inst() { return inst_.get(); }

  // Starts `routine` on this host; it runs at once up to its first wait.
  // Returns the routine id (0 when it finished without waiting).
  std::uint64_t Run(engine::Routine routine) { return StartRoutine(std::move(routine)); }

  // Calls `evn` after `timeDelay` seconds of game time, never during this
  // call (even for 0). There is one callback slot: each wait calls whatever
  // the slot holds when it ends, so a second call before the first wait
  // ends makes both waits call the second callback.
  void TimeWaitEvent(TimeWaitEventback evn, float timeDelay);
  // The waiting routine TimeWaitEvent starts.
  engine::Routine TimeWait(float delay);

  // Local notifications. Only the key form has an effect: one info line
  // "本地推送 <local date-time>  key:<key>" for the time `min` minutes from now.
  static void NotificationMessage(std::string_view message, int min, bool isRepeatDay);
  static void NotificationMessage(std::string_view message, std::chrono::system_clock::time_point newDate,
                                  bool isRepeatDay);
  static void NotificationMessage(std::string_view key, std::string_view message, int min);
  static void CleanNotification();
  static void CancelLocalNotification(std::string_view key);

  // "?p=" and a number from 0 to 9999999 from the engine's shared generator,
  // to keep caches from answering a URL.
  std::string RandomUrlParam();

  // Local time written as "YYYY-MM-DD HH:MM:SS" (exposed for tests).
  static std::string LocalDateTimeText(std::time_t seconds);

  void OnCreate() override;
  void OnDestroy() override;

 private:
  static inline engine::Ref<CorutineInstance> inst_;
  TimeWaitEventback timeWaitEventback;
};

MARBLE_SCENE_COMPONENT(CorutineInstance, (), ())

}  // namespace game
