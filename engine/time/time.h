#pragma once
// The game clock. The engine advances in fixed ticks of 1/60 s; the frame time
// that the game's timers read is that tick (times the time scale), whatever
// the real frame rate of the window is.
#include <cstdint>

namespace engine {

class Time {
 public:
  static constexpr double kTickSeconds = 1.0 / 60.0;

  // Seconds of game time in the current tick (the scaled tick length).
  static float DeltaTime() { return delta_; }
  // Seconds of game time since the engine started.
  static double Now() { return now_; }
  // Number of the tick being run; 0 before the first tick.
  static std::uint64_t Frame() { return frame_; }
  static float TimeScale() { return scale_; }
  static void SetTimeScale(float scale) { scale_ = scale < 0 ? 0 : scale; }
  // The frame rate the game asked for; the window's pacing reads it.
  static int TargetFrameRate() { return target_frame_rate_; }
  static void SetTargetFrameRate(int fps) { target_frame_rate_ = fps; }

  // Called by the engine loop at the start of every tick.
  static void BeginTick() {
    ++frame_;
    delta_ = static_cast<float>(kTickSeconds * scale_);
    now_ += kTickSeconds * scale_;
  }
  // Back to the state before the first tick (a new engine, or a test).
  static void Reset() {
    frame_ = 0;
    now_ = 0;
    delta_ = 0;
    scale_ = 1;
    target_frame_rate_ = 60;
  }

 private:
  static inline std::uint64_t frame_ = 0;
  static inline double now_ = 0;
  static inline float delta_ = 0;
  static inline float scale_ = 1;
  static inline int target_frame_rate_ = 60;
};

}  // namespace engine
