#pragma once
// Frames shown and how long they took in real time. The game's clock runs in
// fixed ticks whatever the display does; these figures are the display's
// side, for the frame-rate overlays and the window's closing log line. The
// windowed loop records every presented frame (from its start to the next
// one's); a headless run that draws records each tick as one frame of a
// tick's length.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::debug {

class FrameStats {
 public:
  // The spread of the recent frames, in seconds (all zero before the first).
  struct Spread {
    std::size_t frames = 0;
    double median = 0;
    double p95 = 0;
  };

  static std::uint64_t Frames() { return frames_; }
  static double LastFrameSeconds() { return last_seconds_; }
  static void RecordFrame(double seconds) {
    recent_[static_cast<std::size_t>(frames_ % kRecent)] = static_cast<float>(seconds);
    ++frames_;
    last_seconds_ = seconds;
  }
  // Over the last kRecent frames (a minute at 60 a second).
  static Spread Recent() {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(frames_, kRecent));
    Spread out;
    out.frames = n;
    if (n == 0) return out;
    std::vector<float> v(recent_.begin(), recent_.begin() + static_cast<std::ptrdiff_t>(n));
    std::sort(v.begin(), v.end());
    out.median = n % 2 ? v[n / 2] : (static_cast<double>(v[n / 2 - 1]) + v[n / 2]) / 2;
    // The nearest rank: the smallest frame time that 95 % of the frames do not exceed.
    out.p95 = v[std::min(n - 1, (n * 95 + 99) / 100 - 1)];
    return out;
  }
  static void Reset() {
    frames_ = 0;
    last_seconds_ = 0;
  }

 private:
  static constexpr std::size_t kRecent = 3600;
  static inline std::uint64_t frames_ = 0;
  static inline double last_seconds_ = 0;
  static inline std::array<float, kRecent> recent_{};
};

}  // namespace engine::debug
