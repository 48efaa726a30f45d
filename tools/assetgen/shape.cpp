/*
 * Builds signed distance functions as closures and pairs each with a box that bounds the shape.
 * Transforms map the sample point back into the original shape's space but map the box forwards,
 * and combinations merge two distances with min, max or a blend. Outlines with many corners or
 * curves are first sampled into points, then handed to Polygon or Polyline. Shapes are not
 * modified by these operations: each result is a new Shape that shares the functions it was built
 * from.
 */
#include "tools/assetgen/shape.h"

#include <limits>
#include <utility>

namespace assetgen {
namespace {

// An empty list returns an inverted box, with its minimum above its maximum.
Rect BoundsOfPoints(const std::vector<Vec2>& points) {
  Rect r{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
         std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
  for (const Vec2& p : points) {
    r.x0 = std::min(r.x0, p.x);
    r.y0 = std::min(r.y0, p.y);
    r.x1 = std::max(r.x1, p.x);
    r.y1 = std::max(r.y1, p.y);
  }
  return r;
}

// Maps all four corners because a rotation can make any of them the extreme. The result is
// axis-aligned again, so repeated turns loosen it: a 10 by 10 box turned 45 degrees twice ends up
// 20 wide.
Rect TransformedBounds(const Rect& r, const std::function<Vec2(Vec2)>& map) {
  return BoundsOfPoints({map({r.x0, r.y0}), map({r.x1, r.y0}), map({r.x0, r.y1}), map({r.x1, r.y1})});
}

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 pa = p - a;
  const Vec2 ba = b - a;
  const float len2 = Dot(ba, ba);
  // Clamping keeps the nearest point between the ends. A zero-length segment uses a itself, so a
  // Capsule with equal ends is a circle.
  const float h = len2 > 0.f ? Clamp01(Dot(pa, ba) / len2) : 0.f;
  return Length(pa - ba * h);
}

}  // namespace

Shape::Shape(DistanceFn fn, Rect bounds)
    : fn_(std::make_shared<const DistanceFn>(std::move(fn))), bounds_(bounds) {}

Shape Shape::Moved(Vec2 offset) const {
  auto fn = fn_;
  // The offset is subtracted from the sample: after a move of 5 to the right, x = 12 reads the
  // original at x = 7.
  return Shape([fn, offset](Vec2 p) { return (*fn)(p - offset); }, bounds_.Moved(offset));
}

Shape Shape::Rotated(float radians, Vec2 pivot) const {
  auto fn = fn_;
  const Rect b = TransformedBounds(bounds_, [&](Vec2 p) { return pivot + Rotate(p - pivot, radians); });
  // Samples turn the opposite way to the box, since this asks where the pixel was before the
  // rotation.
  return Shape([fn, radians, pivot](Vec2 p) { return (*fn)(pivot + Rotate(p - pivot, -radians)); }, b);
}

Shape Shape::Scaled(float factor, Vec2 pivot) const {
  auto fn = fn_;
  const Rect b = TransformedBounds(bounds_, [&](Vec2 p) { return pivot + (p - pivot) * factor; });
  // Multiplying by factor turns the result back into pixels. A circle of radius 10 scaled by 2
  // about its centre, sampled 30 away, reads 15 - 10 = 5 and returns 10. The factor must not be
  // zero.
  return Shape([fn, factor, pivot](Vec2 p) { return (*fn)(pivot + (p - pivot) / factor) * factor; }, b);
}

Shape Shape::Stretched(float sx, float sy, Vec2 pivot) const {
  auto fn = fn_;
  const Rect b = TransformedBounds(
      bounds_, [&](Vec2 p) { return Vec2{pivot.x + (p.x - pivot.x) * sx, pivot.y + (p.y - pivot.y) * sy}; });
  // The smaller scale keeps outside distances from being overstated. With sx = 2 and sy = 1, a
  // point 4 pixels beyond the side of a box reads as 2, while one above it reads exactly. Both
  // scales must be positive.
  const float k = std::min(sx, sy);
  return Shape(
      [fn, sx, sy, pivot, k](Vec2 p) {
        return (*fn)({pivot.x + (p.x - pivot.x) / sx, pivot.y + (p.y - pivot.y) / sy}) * k;
      },
      b);
}

Shape Shape::Grown(float amount) const {
  auto fn = fn_;
  // A negative amount leaves the box as it was, which is larger than needed but still covers the
  // shape.
  return Shape([fn, amount](Vec2 p) { return (*fn)(p) - amount; }, bounds_.Grown(std::max(amount, 0.f)));
}

Shape Shape::Outline(float width) const {
  auto fn = fn_;
  const float half = width * 0.5f;
  // The absolute value makes both sides of the outline positive, so width 4 keeps whatever lies
  // within 2 pixels of it: a depth of 1.5 gives -0.5.
  return Shape([fn, half](Vec2 p) { return std::abs((*fn)(p)) - half; }, bounds_.Grown(half));
}

Shape operator|(const Shape& a, const Shape& b) {
  // The operands are captured by value, so the result may outlive them.
  return Shape([a, b](Vec2 p) { return std::min(a.Distance(p), b.Distance(p)); },
               UnionOf(a.Bounds(), b.Bounds()));
}

Shape operator&(const Shape& a, const Shape& b) {
  return Shape([a, b](Vec2 p) { return std::max(a.Distance(p), b.Distance(p)); },
               IntersectionOf(a.Bounds(), b.Bounds()));
}

Shape operator-(const Shape& a, const Shape& b) {
  // Negating b's distance swaps its inside and outside. Cutting only removes area, so a's box
  // still holds.
  return Shape([a, b](Vec2 p) { return std::max(a.Distance(p), -b.Distance(p)); }, a.Bounds());
}

Shape SmoothUnion(const Shape& a, const Shape& b, float radius) {
  return Shape(
      [a, b, radius](Vec2 p) {
        const float da = a.Distance(p);
        const float db = b.Distance(p);
        // Once the distances differ by radius or more, h is 0 or 1 and the result is the plain
        // minimum. The blend dips most where they are equal, by radius / 4: with radius 8 and both
        // distances 2 the result is 0, a new point on the outline. That is also why the box grows
        // by a quarter of the radius. The radius must be positive.
        const float h = Clamp01(0.5f + 0.5f * (db - da) / radius);
        return Lerp(db, da, h) - radius * h * (1.f - h);
      },
      UnionOf(a.Bounds(), b.Bounds()).Grown(radius * 0.25f));
}

Shape UnionAll(const std::vector<Shape>& shapes) {
  // Needs at least one shape. The unions nest, so a sample evaluates every shape in the list.
  Shape out = shapes.front();
  for (std::size_t i = 1; i < shapes.size(); ++i) out = out | shapes[i];
  return out;
}

Shape Circle(Vec2 centre, float radius) {
  return Shape([centre, radius](Vec2 p) { return Length(p - centre) - radius; },
               Rect::Around(centre, radius, radius));
}

Shape Ellipse(Vec2 centre, float rx, float ry) {
  if (std::abs(rx - ry) < 1e-3f) return Circle(centre, rx);
  // Distance estimate that stays close to the true distance near the
  // outline, which is all antialiasing and thin outlines need.
  return Shape(
      [centre, rx, ry](Vec2 p) {
        const Vec2 q = p - centre;
        const float k0 = Length({q.x / rx, q.y / ry});
        const float k1 = Length({q.x / (rx * rx), q.y / (ry * ry)});
        // At the centre k0 and k1 are both zero; this returns the depth to the nearest side
        // instead of dividing by zero.
        if (k1 < 1e-6f) return -std::min(rx, ry);
        // Zero on the outline, where k0 is 1. With rx = 20 and ry = 10, a point 22 along x has k0
        // = 1.1 and k1 = 0.055, giving 2.
        return k0 * (k0 - 1.f) / k1;
      },
      Rect::Around(centre, rx, ry));
}

Shape RoundRect(Rect box, float corner_radius) {
  const Vec2 c = box.Centre();
  const float hw = box.Width() * 0.5f;
  const float hh = box.Height() * 0.5f;
  // Capped at half the shorter side: a 100 by 20 box asked for 30 gets 10 and becomes a pill.
  const float r = std::min({corner_radius, hw, hh});
  return Shape(
      [c, hw, hh, r](Vec2 p) {
        // Measures from an inner box whose corners are the arc centres. For a 100 by 40 box with r
        // = 10, the middle of the right side has qx = 10 and qy = -10, so 10 + 0 - 10 = 0.
        const float qx = std::abs(p.x - c.x) - (hw - r);
        const float qy = std::abs(p.y - c.y) - (hh - r);
        const float outside = Length({std::max(qx, 0.f), std::max(qy, 0.f)});
        return outside + std::min(std::max(qx, qy), 0.f) - r;
      },
      box);
}

Shape Capsule(Vec2 a, Vec2 b, float radius) {
  return Shape([a, b, radius](Vec2 p) { return SegmentDistance(p, a, b) - radius; },
               BoundsOfPoints({a, b}).Grown(radius));
}

Shape TaperedCapsule(Vec2 a, Vec2 b, float ra, float rb) {
  return Shape(
      [a, b, ra, rb](Vec2 p) {
        // Uneven capsule: blend the radius along the closest point of the axis.
        const Vec2 pa = p - a;
        const Vec2 ba = b - a;
        const float len2 = Dot(ba, ba);
        const float h = len2 > 0.f ? Clamp01(Dot(pa, ba) / len2) : 0.f;
        // With ra = 10 and rb = 4 the radius half way along is 7.
        return Length(pa - ba * h) - Lerp(ra, rb, h);
      },
      BoundsOfPoints({a, b}).Grown(std::max(ra, rb)));
}

Shape Polyline(const std::vector<Vec2>& points, float radius) {
  // Holding the points by shared pointer lets the closure be copied without copying the list.
  auto pts = std::make_shared<const std::vector<Vec2>>(points);
  return Shape(
      [pts, radius](Vec2 p) {
        float best = std::numeric_limits<float>::max();
        for (std::size_t i = 1; i < pts->size(); ++i)
          best = std::min(best, SegmentDistance(p, (*pts)[i - 1], (*pts)[i]));
        // The loop needs two points to make a segment, so a single point is handled here and draws
        // a dot.
        if (pts->size() == 1) best = Length(p - pts->front());
        return best - radius;
      },
      BoundsOfPoints(points).Grown(radius));
}

Shape Polygon(std::vector<Vec2> points) {
  // Must come before the points are moved from on the next statement.
  const Rect bounds = BoundsOfPoints(points);
  auto pts = std::make_shared<const std::vector<Vec2>>(std::move(points));
  return Shape(
      [pts](Vec2 p) {
        // Exact distance to the edges, sign from the winding (crossing test).
        const std::vector<Vec2>& v = *pts;
        const std::size_t n = v.size();
        float d2 = std::numeric_limits<float>::max();
        bool inside = false;
        // j trails i and starts at the last vertex, so the closing edge is included without
        // repeating the first point.
        for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
          const Vec2 e = v[j] - v[i];
          const Vec2 w = p - v[i];
          const float len2 = Dot(e, e);
          const float h = len2 > 0.f ? Clamp01(Dot(w, e) / len2) : 0.f;
          const Vec2 b = w - e * h;
          // Squared lengths are enough for comparing, leaving one square root after the loop.
          d2 = std::min(d2, Dot(b, b));
          const bool c1 = p.y >= v[i].y;
          const bool c2 = p.y < v[j].y;
          const bool c3 = e.x * w.y > e.y * w.x;
          // Counts the edges that cross the horizontal line through p to its right; an odd count
          // means inside. The half-open test in c1 and c2 counts a vertex level with p once, and
          // horizontal edges never toggle.
          if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) inside = !inside;
        }
        const float d = std::sqrt(d2);
        return inside ? -d : d;
      },
      bounds);
}

// The radius runs to the corners, not the flats, and the quarter turn taken off puts the first
// corner at the top when rotation is 0.
Shape RegularPolygon(Vec2 centre, int sides, float radius, float rotation) {
  std::vector<Vec2> pts;
  for (int i = 0; i < sides; ++i)
    pts.push_back(Polar(centre, radius, rotation - kPi / 2.f + 2.f * kPi * static_cast<float>(i) / sides));
  return Polygon(std::move(pts));
}

Shape Star(Vec2 centre, int points, float outer, float inner, float rotation) {
  std::vector<Vec2> pts;
  // Tips and notches alternate: 5 points make 10 vertices, 36 degrees apart, with even ones on the
  // outer radius.
  for (int i = 0; i < points * 2; ++i) {
    const float a = rotation - kPi / 2.f + kPi * static_cast<float>(i) / static_cast<float>(points);
    pts.push_back(Polar(centre, (i % 2 == 0) ? outer : inner, a));
  }
  return Polygon(std::move(pts));
}

Shape Heart(Vec2 centre, float size) {
  // The classic parametric heart, sampled finely enough that the polygon
  // edges never show at sprite sizes.
  std::vector<Vec2> pts;
  const int n = 96;
  // Stops short of a full turn because Polygon closes the outline itself.
  for (int i = 0; i < n; ++i) {
    const float t = 2.f * kPi * static_cast<float>(i) / n;
    const float st = std::sin(t);
    const float x = 16.f * st * st * st;
    const float y = 13.f * std::cos(t) - 5.f * std::cos(2.f * t) - 2.f * std::cos(3.f * t) - std::cos(4.f * t);
    // x runs from -16 to 16, so dividing by 16 makes the half width equal size. y is flipped
    // because screen y points down, and 2.5 centres a curve that runs from about 12 down to -17.
    pts.push_back({centre.x + x * size / 16.f, centre.y - (y + 2.5f) * size / 16.f});
  }
  return Polygon(std::move(pts));
}

Shape Gear(Vec2 centre, float radius, int teeth, float depth) {
  std::vector<Vec2> pts;
  const int per_tooth = 4;
  const float kRound = 1.5f;
  for (int i = 0; i < teeth * per_tooth; ++i) {
    const float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(teeth * per_tooth);
    const int phase = i % per_tooth;
    // Of each tooth's four vertices, the middle two sit at the tip and the outer two at the root,
    // so 12 teeth give 48 vertices 7.5 degrees apart.
    const float r = (phase == 1 || phase == 2) ? radius : radius - depth;
    // Drawn kRound too small, since the growth below adds it back and brings the tips out to
    // radius.
    pts.push_back(Polar(centre, r - kRound, a - kPi / 2.f));
  }
  // Growing an exact polygon distance rounds its outer corners.
  return Polygon(std::move(pts)).Grown(kRound);
}

Shape Arc(Vec2 centre, float radius, float a0, float a1, float width) {
  std::vector<Vec2> pts;
  // About one segment per 6 pixels of arc, and at least 8: radius 100 over a quarter turn is 157
  // pixels, so 26 segments.
  const int n = std::max(8, static_cast<int>((a1 - a0) * radius / 6.f));
  for (int i = 0; i <= n; ++i) pts.push_back(Polar(centre, radius, Lerp(a0, a1, static_cast<float>(i) / n)));
  // The stroke's round ends reach half the width beyond a0 and a1.
  return Polyline(pts, width * 0.5f);
}

// Returns segments + 1 points by repeated interpolation, and needs at least one segment to avoid 0
// / 0. From (0,0) via (10,20) to (20,0), t = 0.5 blends (5,10) and (15,10) into (10,10).
std::vector<Vec2> Bezier(Vec2 a, Vec2 control, Vec2 b, int segments) {
  std::vector<Vec2> out;
  for (int i = 0; i <= segments; ++i) {
    const float t = static_cast<float>(i) / segments;
    out.push_back(Lerp(Lerp(a, control, t), Lerp(control, b, t), t));
  }
  return out;
}

std::vector<Vec2> Bezier(Vec2 a, Vec2 c1, Vec2 c2, Vec2 b, int segments) {
  std::vector<Vec2> out;
  for (int i = 0; i <= segments; ++i) {
    const float t = static_cast<float>(i) / segments;
    // One more round of blending than the quadratic; at t = 0.5 the four points weigh 1/8, 3/8,
    // 3/8 and 1/8.
    const Vec2 ab = Lerp(a, c1, t), bc = Lerp(c1, c2, t), cd = Lerp(c2, b, t);
    out.push_back(Lerp(Lerp(ab, bc, t), Lerp(bc, cd, t), t));
  }
  return out;
}

}  // namespace assetgen
