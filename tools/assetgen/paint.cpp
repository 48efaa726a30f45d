/*
 * Builds the colour functions that fill shapes. The gradient paints reduce a pixel position to a t
 * in 0..1 and look it up with SampleStops, while EdgeShade and Grain wrap another paint and alter
 * what its At returns, so paints can be nested. Each function captures its settings by value and
 * sits behind a shared pointer, so copies of a Paint share one function.
 */
#include "tools/assetgen/paint.h"

#include <cmath>
#include <utility>

#include "tools/assetgen/hash.h"

namespace assetgen {

Paint::Paint(PaintFn fn) : fn_(std::make_shared<const PaintFn>(std::move(fn))) {}

// fn_ stays null here; solid_ is what makes At return before it would dereference it.
Paint::Paint(Color solid) : colour_(solid), solid_(true) {}

// Needs at least one stop, in ascending t. With stops at 0, 0.45 and 1, t = 0.6 falls in the
// second span and mixes at 0.15 / 0.55, about 0.27.
Color SampleStops(const std::vector<GradientStop>& stops, float t) {
  if (t <= stops.front().t) return stops.front().color;
  for (std::size_t i = 1; i < stops.size(); ++i) {
    if (t <= stops[i].t) {
      const float span = stops[i].t - stops[i - 1].t;
      const float k = span > 0.f ? (t - stops[i - 1].t) / span : 1.f;
      return Mix(stops[i - 1].color, stops[i].color, k);
    }
  }
  return stops.back().color;
}

Paint Linear(Vec2 a, Vec2 b, std::vector<GradientStop> stops) {
  const Vec2 ab = b - a;
  // The floor keeps the division finite when a equals b; ab is then zero, so every pixel gets t =
  // 0.
  const float len2 = std::max(Dot(ab, ab), 1e-6f);
  return Paint([a, ab, len2, stops = std::move(stops)](Vec2 p, float) {
    // Projects p onto the line: with a = (0,0) and b = (10,0), the point (4,7) gives 40 / 100 =
    // 0.4.
    return SampleStops(stops, Clamp01(Dot(p - a, ab) / len2));
  });
}

Paint Linear(Vec2 a, Vec2 b, Color from, Color to) { return Linear(a, b, {{0.f, from}, {1.f, to}}); }

Paint Radial(Vec2 centre, float radius, std::vector<GradientStop> stops) {
  return Paint([centre, radius, stops = std::move(stops)](Vec2 p, float) {
    return SampleStops(stops, Clamp01(Length(p - centre) / radius));
  });
}

Paint Radial(Vec2 centre, float radius, Color from, Color to) {
  return Radial(centre, radius, {{0.f, from}, {1.f, to}});
}

Paint EdgeShade(Paint inner, Color edge, float width) {
  return Paint([inner = std::move(inner), edge, width](Vec2 p, float d) {
    // d is negative inside, so with width 4 the blend starts at d = -4, is half way at -2 and is
    // all edge colour from 0 outwards.
    const float t = SmoothStep(-width, 0.f, d);
    return Mix(inner.At(p, d), edge, t);
  });
}

Paint Dome(Rect box, Color light, Color base, Color shadow) {
  const Vec2 hot{box.x0 + box.Width() * 0.36f, box.y0 + box.Height() * 0.30f};
  // For a 100 by 80 box the highlight sits at (36,24) and the reach is 85, almost exactly the
  // distance to the far corner, where the shadow colour is reached.
  const float reach = std::max(box.Width(), box.Height()) * 0.85f;
  return Radial(hot, reach, {{0.f, light}, {0.45f, base}, {1.f, shadow}});
}

Paint Grain(Paint base, float amount, float cell, std::uint32_t seed) {
  return Paint([base = std::move(base), amount, cell, seed](Vec2 p, float d) {
    const Color c = base.At(p, d);
    const float n = ValueNoise(p.x / cell, p.y / cell, seed) - 0.5f;
    // One factor for all three channels keeps the hue until a channel clamps; amount 0.2 gives
    // factors from 0.9 to 1.1.
    const float k = 1.f + n * amount;
    return Color{Clamp01(c.r * k), Clamp01(c.g * k), Clamp01(c.b * k), c.a};
  });
}

float ValueNoise(float x, float y, std::uint32_t seed) {
  // Floor rather than a plain cast, so negative coordinates get their own cells: -0.25 lies in
  // cell -1 at fraction 0.75.
  const float fx = std::floor(x);
  const float fy = std::floor(y);
  const auto ix = static_cast<std::int32_t>(fx);
  const auto iy = static_cast<std::int32_t>(fy);
  const float tx = SmoothStep(0.f, 1.f, x - fx);
  const float ty = SmoothStep(0.f, 1.f, y - fy);
  auto corner = [&](std::int32_t dx, std::int32_t dy) {
    // Twenty-four bits fit a float exactly, so the quotient cannot round up to 1.
    return static_cast<float>(Hash2(ix + dx, iy + dy, seed) >> 8) / static_cast<float>(1u << 24);
  };
  return Lerp(Lerp(corner(0, 0), corner(1, 0), tx), Lerp(corner(0, 1), corner(1, 1), tx), ty);
}

Color Hsv(float hue, float saturation, float value, float alpha) {
  // Any hue wraps into one turn: -0.25 becomes 0.75, then h = 4.5, which is sector 4 with f = 0.5.
  const float h = (hue - std::floor(hue)) * 6.f;
  // A tiny negative hue can round to a full turn and give h = 6; the remainder brings that back to
  // sector 0.
  const int sector = static_cast<int>(h) % 6;
  const float f = h - std::floor(h);
  const float p = value * (1.f - saturation);
  const float q = value * (1.f - saturation * f);
  const float t = value * (1.f - saturation * (1.f - f));
  switch (sector) {
    case 0: return {value, t, p, alpha};
    case 1: return {q, value, p, alpha};
    case 2: return {p, value, t, alpha};
    case 3: return {p, q, value, alpha};
    case 4: return {t, p, value, alpha};
    default: return {value, p, q, alpha};
  }
}

}  // namespace assetgen
