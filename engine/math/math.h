#pragma once
// Small vector, colour and affine-matrix types. Units are whatever the caller
// works in: design pixels for UI, world units above the UI root.
#include <cmath>

namespace engine {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr bool operator==(const Vec3&) const = default;
  constexpr Vec2 xy() const { return {x, y}; }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
};

// Colour components on a 0..1 scale; nothing clamps them.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
};

// Column-vector affine transform: p' = M * p. Only the upper 3x4 is stored;
// the last row is always (0 0 0 1).
struct Mat4 {
  float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

  static Mat4 Identity() { return {}; }
  // Translation * RotationZ(degrees) * Scale: the order a scene node applies.
  static Mat4 TRS(Vec3 t, float rotation_z_deg, Vec3 s);

  Mat4 operator*(const Mat4& o) const;
  Vec3 TransformPoint(Vec3 p) const;
  Vec3 TransformVector(Vec3 v) const;
  // Inverse of an affine matrix; a singular one (a zero scale) gives identity,
  // so a collapsed node never poisons its children with NaN.
  Mat4 Inverse() const;
  Vec3 Translation() const { return {m[0][3], m[1][3], m[2][3]}; }
};

inline Mat4 Mat4::TRS(Vec3 t, float rotation_z_deg, Vec3 s) {
  const float rad = rotation_z_deg * 3.14159265358979323846F / 180.0F;
  // Most nodes are not rotated: skip the trigonometry (sin(+-0) is +-0, cos is 1).
  const bool upright = rad == 0.0F;
  const float c = upright ? 1.0F : std::cos(rad), sn = upright ? rad : std::sin(rad);
  Mat4 r;
  r.m[0][0] = c * s.x; r.m[0][1] = -sn * s.y; r.m[0][2] = 0;   r.m[0][3] = t.x;
  r.m[1][0] = sn * s.x; r.m[1][1] = c * s.y;  r.m[1][2] = 0;   r.m[1][3] = t.y;
  r.m[2][0] = 0;        r.m[2][1] = 0;        r.m[2][2] = s.z; r.m[2][3] = t.z;
  return r;
}

inline Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) {
      float v = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
      if (j == 3) v += m[i][3];
      r.m[i][j] = v;
    }
  }
  return r;
}

inline Vec3 Mat4::TransformPoint(Vec3 p) const {
  return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
          m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
          m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

inline Vec3 Mat4::TransformVector(Vec3 v) const {
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

inline Mat4 Mat4::Inverse() const {
  const float a = m[0][0], b = m[0][1], c = m[0][2];
  const float d = m[1][0], e = m[1][1], f = m[1][2];
  const float g = m[2][0], h = m[2][1], i = m[2][2];
  const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  const float det = a * A + b * B + c * C;
  if (std::fabs(det) < 1e-20F) return Identity();
  const float inv = 1.0F / det;
  Mat4 r;
  r.m[0][0] = A * inv; r.m[0][1] = -(b * i - c * h) * inv; r.m[0][2] = (b * f - c * e) * inv;
  r.m[1][0] = B * inv; r.m[1][1] = (a * i - c * g) * inv;  r.m[1][2] = -(a * f - c * d) * inv;
  r.m[2][0] = C * inv; r.m[2][1] = -(a * h - b * g) * inv; r.m[2][2] = (a * e - b * d) * inv;
  const Vec3 t = Translation();
  for (int row = 0; row < 3; ++row)
    r.m[row][3] = -(r.m[row][0] * t.x + r.m[row][1] * t.y + r.m[row][2] * t.z);
  return r;
}

}  // namespace engine
