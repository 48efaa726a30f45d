#pragma once
// Small value types the drawing code is written in: points, boxes and
// colours. Coordinates are pixels, y grows downwards, angles are radians.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace assetgen {

inline constexpr float kPi = 3.14159265358979f;

struct Vec2 {
  float x = 0.f;
  float y = 0.f;
};

inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator-(Vec2 a) { return {-a.x, -a.y}; }
inline Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
inline Vec2 operator*(float s, Vec2 a) { return {a.x * s, a.y * s}; }
inline Vec2 operator/(Vec2 a, float s) { return {a.x / s, a.y / s}; }
inline float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
inline float Length(Vec2 a) { return std::sqrt(Dot(a, a)); }
inline Vec2 Normalized(Vec2 a) {
  const float len = Length(a);
  return len > 0.f ? a / len : Vec2{0.f, 0.f};
}
// Rotation by `radians` (positive turns +x towards +y, i.e. clockwise on screen).
inline Vec2 Rotate(Vec2 v, float radians) {
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
// The point on the circle of `radius` around `centre` at `radians` (0 = right, pi/2 = down).
inline Vec2 Polar(Vec2 centre, float radius, float radians) {
  return {centre.x + radius * std::cos(radians), centre.y + radius * std::sin(radians)};
}

// Axis-aligned box, min corner inclusive, max corner exclusive.
struct Rect {
  float x0 = 0.f;
  float y0 = 0.f;
  float x1 = 0.f;
  float y1 = 0.f;

  static Rect Around(Vec2 centre, float half_w, float half_h) {
    return {centre.x - half_w, centre.y - half_h, centre.x + half_w, centre.y + half_h};
  }
  static Rect Sized(float x, float y, float w, float h) { return {x, y, x + w, y + h}; }
  float Width() const { return x1 - x0; }
  float Height() const { return y1 - y0; }
  Vec2 Centre() const { return {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f}; }
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
  Rect Grown(float m) const { return {x0 - m, y0 - m, x1 + m, y1 + m}; }
  Rect Moved(Vec2 d) const { return {x0 + d.x, y0 + d.y, x1 + d.x, y1 + d.y}; }
};

inline Rect UnionOf(const Rect& a, const Rect& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}
inline Rect IntersectionOf(const Rect& a, const Rect& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

inline float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
inline float SmoothStep(float edge0, float edge1, float x) {
  const float t = Clamp01((x - edge0) / (edge1 - edge0));
  return t * t * (3.f - 2.f * t);
}

// Straight (not premultiplied) RGBA, each channel 0..1, sRGB values as authored.
struct Color {
  float r = 0.f;
  float g = 0.f;
  float b = 0.f;
  float a = 1.f;
};

// 0xRRGGBB.
inline constexpr Color Hex(std::uint32_t rgb, float alpha = 1.f) {
  return {static_cast<float>((rgb >> 16) & 0xFFu) / 255.f, static_cast<float>((rgb >> 8) & 0xFFu) / 255.f,
          static_cast<float>(rgb & 0xFFu) / 255.f, alpha};
}
inline Color Mix(Color a, Color b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
inline Color WithAlpha(Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }
inline Color Lighten(Color c, float t) { return Mix(c, {1.f, 1.f, 1.f, c.a}, t); }
inline Color Darken(Color c, float t) { return Mix(c, {0.f, 0.f, 0.f, c.a}, t); }
// Hue in turns (0..1), saturation and value 0..1.
Color Hsv(float hue, float saturation, float value, float alpha = 1.f);
// Perceived brightness 0..1 (Rec. 601 weights), for tests and contrast choices.
inline float Luma(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

}  // namespace assetgen
