#pragma once
// Frames shown and how long the last one took in real time. The game's clock
// runs in fixed ticks whatever the display does; these figures are the
// display's side, for the frame-rate overlays. The windowed loop records
// every presented frame; a headless run that draws records each tick as one
// frame of a tick's length.
#include <cstdint>

namespace engine::debug {

class FrameStats {
 public:
  static std::uint64_t Frames() { return frames_; }
  static double LastFrameSeconds() { return last_seconds_; }
  static void RecordFrame(double seconds) {
    ++frames_;
    last_seconds_ = seconds;
  }
  static void Reset() {
    frames_ = 0;
    last_seconds_ = 0;
  }

 private:
  static inline std::uint64_t frames_ = 0;
  static inline double last_seconds_ = 0;
};

}  // namespace engine::debug
