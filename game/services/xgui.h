#pragma once
// A frames-per-second label measured against physics-step time: frames
// drawn since the last measurement divided by the physics time that passed,
// refreshed once the interval has gone by. SimpleFPSCal feeds the physics
// time and draws the label.
#include <cstdint>
#include <optional>
#include <string>

namespace game {

class XGUIAbstract {
 public:
  // The physics-step length in seconds, read from the engine on first use.
  static float fixedDeltaTime();
  // Physics time since the last measurement. The setter does not store its
  // value: any non-zero value adds one physics step, 0 starts again from 0.
  static float timePassed() { return _timePassed; }
  static void timePassed(float value);

  static inline std::optional<float> _fixedDeltaTime;
  static inline float _timePassed = 0;
  static inline float framesPerSecond = 0;
  static inline std::int32_t framesPassed = 0;

  // Back to the state of a fresh start (tests).
  static void Reset();
};

class XGUI : public XGUIAbstract {
 public:
  static inline float _interval = 1;

  // Draws the rate in a plain label at x 0, y 0, 100 x 50, refreshed every `interval` seconds.
  static void xLabelFPS() { xLabelFPS(1); }
  static void xLabelFPS(float interval);
  // The rate with two decimals ("0.00" before the first measurement).
  static std::string calculateFPS();
};

}  // namespace game
