#pragma once
// An RGBA picture in floats, stored premultiplied so layers compose
// without fringes, with the few operations the sprites are painted with.
#include <cstdint>
#include <vector>

#include "tools/assetgen/geometry.h"
#include "tools/assetgen/paint.h"
#include "tools/assetgen/shape.h"

namespace assetgen {

enum class Blend {
  kOver,  // ordinary painting
  kAtop,  // paints only where something is already painted (shading, prints)
  kAdd,   // adds light: glows and sparkles
};

class Canvas {
 public:
  Canvas(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Straight (not premultiplied) colour of one pixel.
  Color Pixel(int x, int y) const;

  // Paints `shape` with `paint`. `feather` is the width in pixels of the
  // soft edge: 1 is a crisp antialiased edge, larger values blur it (soft
  // shadows, glows).
  void Fill(const Shape& shape, const Paint& paint, float feather = 1.f, float opacity = 1.f,
            Blend blend = Blend::kOver);
  // A line of `width` along the outline of `shape`.
  void Stroke(const Shape& shape, const Paint& paint, float width, float opacity = 1.f);
  // A soft drop shadow of `shape`, moved by `offset` and blurred over `blur` pixels.
  void Shadow(const Shape& shape, Color color, Vec2 offset, float blur);
  // A halo that fades out over `radius` pixels outside `shape` (added as light).
  void Glow(const Shape& shape, Color color, float radius, float opacity = 1.f);
  // Covers the whole canvas.
  void FillAll(const Paint& paint);

  // Keeps only what lies inside `shape` (antialiased edge).
  void Mask(const Shape& shape);

  // Puts `layer` on top with its top-left corner at (x, y).
  void Composite(const Canvas& layer, int x = 0, int y = 0, float opacity = 1.f, Blend blend = Blend::kOver);
  // Puts `src` scaled into `dst` (box filtered when shrinking, bilinear when growing).
  void DrawScaled(const Canvas& src, Rect dst, float opacity = 1.f);
  // A blurred, tinted copy of this canvas' coverage, for drop shadows of a
  // whole composed figure.
  Canvas ShadowLayer(Color color, float blur) const;

  // 8-bit straight RGBA, row by row, fully transparent pixels as zero bytes.
  std::vector<std::uint8_t> ToRgba8() const;

 private:
  void BlendPixel(std::size_t index, Color straight, float coverage, Blend blend);

  int width_;
  int height_;
  std::vector<float> px_;  // premultiplied r, g, b, a
};

}  // namespace assetgen
