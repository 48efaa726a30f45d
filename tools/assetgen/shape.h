#pragma once
// Shapes as signed distance functions: negative inside, positive outside,
// in pixels. Antialiasing, soft shadows, glows and outlines all come from
// the distance, so every primitive and combination below stays smooth.
//
// Each shape also carries a conservative bounding box so filling only
// visits the pixels that can be touched.
#include <functional>
#include <memory>
#include <vector>

#include "tools/assetgen/geometry.h"

namespace assetgen {

class Shape {
 public:
  using DistanceFn = std::function<float(Vec2)>;

  Shape(DistanceFn fn, Rect bounds);

  float Distance(Vec2 p) const { return (*fn_)(p); }
  const Rect& Bounds() const { return bounds_; }

  Shape Moved(Vec2 offset) const;
  // Turns the shape about `pivot`; positive turns clockwise on screen.
  Shape Rotated(float radians, Vec2 pivot) const;
  Shape Scaled(float factor, Vec2 pivot) const;
  // Squashes or stretches along the axes about `pivot` (distance is approximate).
  Shape Stretched(float sx, float sy, Vec2 pivot) const;
  // Grows outward by `amount` (negative shrinks); corners round off.
  Shape Grown(float amount) const;
  // A band of `width` centred on the outline.
  Shape Outline(float width) const;

 private:
  std::shared_ptr<const DistanceFn> fn_;
  Rect bounds_;
};

Shape operator|(const Shape& a, const Shape& b);  // union
Shape operator&(const Shape& a, const Shape& b);  // intersection
Shape operator-(const Shape& a, const Shape& b);  // a with b cut away
// Union that melts the two together over `radius` pixels: plush seams, blobs.
Shape SmoothUnion(const Shape& a, const Shape& b, float radius);
Shape UnionAll(const std::vector<Shape>& shapes);

Shape Circle(Vec2 centre, float radius);
Shape Ellipse(Vec2 centre, float rx, float ry);
Shape RoundRect(Rect box, float corner_radius);
// A stroke between two points with round ends.
Shape Capsule(Vec2 a, Vec2 b, float radius);
// A capsule whose radius goes from ra at a to rb at b (limbs, tails, tentacles).
Shape TaperedCapsule(Vec2 a, Vec2 b, float ra, float rb);
// Round-jointed stroke through the points.
Shape Polyline(const std::vector<Vec2>& points, float radius);
// Any simple polygon, either winding.
Shape Polygon(std::vector<Vec2> points);
Shape RegularPolygon(Vec2 centre, int sides, float radius, float rotation);
// A star with `points` tips; rotation 0 puts a tip straight up.
Shape Star(Vec2 centre, int points, float outer, float inner, float rotation = 0.f);
// A heart whose width is about 2 * size, centred on `centre`.
Shape Heart(Vec2 centre, float size);
// A circle of `radius` with `teeth` square teeth of `depth` (gears, cogs).
Shape Gear(Vec2 centre, float radius, int teeth, float depth);
// Arc band of `width` on the circle (centre, radius) from angle a0 to a1 (radians, a0 < a1).
Shape Arc(Vec2 centre, float radius, float a0, float a1, float width);

// Points along a quadratic Bezier curve, ends included.
std::vector<Vec2> Bezier(Vec2 a, Vec2 control, Vec2 b, int segments);
// Points along a cubic Bezier curve, ends included.
std::vector<Vec2> Bezier(Vec2 a, Vec2 c1, Vec2 c2, Vec2 b, int segments);

}  // namespace assetgen
