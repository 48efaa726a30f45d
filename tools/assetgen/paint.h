#pragma once
// What a filled shape is coloured with. A paint sees both the pixel
// position and the shape's signed distance there, so it can shade towards
// the edge (the soft, stuffed look of plush and rubber) as well as follow
// gradients across the sprite.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "tools/assetgen/geometry.h"

namespace assetgen {

struct GradientStop {
  float t;
  Color color;
};

class Paint {
 public:
  using PaintFn = std::function<Color(Vec2 p, float distance)>;

  explicit Paint(PaintFn fn);
  Paint(Color solid);  // NOLINT: a plain colour is the most common paint

  Color At(Vec2 p, float distance) const { return solid_ ? colour_ : (*fn_)(p, distance); }

 private:
  std::shared_ptr<const PaintFn> fn_;
  Color colour_;
  bool solid_ = false;
};

Color SampleStops(const std::vector<GradientStop>& stops, float t);

// Along the line from a (t = 0) to b (t = 1), clamped at both ends.
Paint Linear(Vec2 a, Vec2 b, std::vector<GradientStop> stops);
Paint Linear(Vec2 a, Vec2 b, Color from, Color to);
// Out from `centre` (t = 0) to `radius` (t = 1).
Paint Radial(Vec2 centre, float radius, std::vector<GradientStop> stops);
Paint Radial(Vec2 centre, float radius, Color from, Color to);
// `inner` inside, blending to `edge` over the last `width` pixels before the outline.
Paint EdgeShade(Paint inner, Color edge, float width);
// Light from the upper left: a radial gradient placed off centre over the
// box, the usual way a round toy-like part is shaded here.
Paint Dome(Rect box, Color light, Color base, Color shadow);
// A fine, fixed-seed fabric grain over `base` (amount 0..1 of brightness wobble).
Paint Grain(Paint base, float amount, float cell, std::uint32_t seed);

}  // namespace assetgen
