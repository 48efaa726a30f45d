/*
 * Paints shapes into a float picture by turning signed distance into pixel coverage and blending
 * the result. Strokes, shadows, glows and full fills all reduce to Fill, which hands each covered
 * pixel to BlendPixel; Composite and DrawScaled end there too. Pixels are kept premultiplied, so
 * red, green and blue must not exceed alpha, and code that writes px_ directly has to preserve
 * that. Pixel and ToRgba8 divide by alpha on the way out and treat zero alpha as empty black.
 * Later calls paint over earlier ones, so call order is layer order.
 */
#include "tools/assetgen/canvas.h"

#include <cmath>

namespace assetgen {
namespace {

// Running-sum box blur of one channel, `radius` pixels either side; three
// passes give a close match to a Gaussian.
void BoxBlur(std::vector<float>& v, int w, int h, int radius) {
  if (radius <= 0) return;
  std::vector<float> tmp(v.size());
  const float norm = 1.f / static_cast<float>(2 * radius + 1);
  for (int y = 0; y < h; ++y) {
    float sum = 0.f;
    // Primes the sum for the window centred at x = -1, so the loop below can start by adding and
    // subtracting as for any other pixel. Samples outside the picture count as zero but still
    // count in `norm`, so coverage fades towards the borders.
    for (int x = -radius - 1; x < radius; ++x) sum += (x >= 0 && x < w) ? v[y * w + x] : 0.f;
    for (int x = 0; x < w; ++x) {
      const int add = x + radius;
      const int sub = x - radius - 1;
      sum += (add < w ? v[y * w + add] : 0.f) - (sub >= 0 ? v[y * w + sub] : 0.f);
      tmp[y * w + x] = sum * norm;
    }
  }
  for (int x = 0; x < w; ++x) {
    float sum = 0.f;
    for (int y = -radius - 1; y < radius; ++y) sum += (y >= 0 && y < h) ? tmp[y * w + x] : 0.f;
    for (int y = 0; y < h; ++y) {
      const int add = y + radius;
      const int sub = y - radius - 1;
      sum += (add < h ? tmp[add * w + x] : 0.f) - (sub >= 0 ? tmp[sub * w + x] : 0.f);
      v[y * w + x] = sum * norm;
    }
  }
}

}  // namespace

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), px_(static_cast<std::size_t>(width) * height * 4, 0.f) {}

Color Canvas::Pixel(int x, int y) const {
  const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
  const float a = px_[i + 3];
  // An empty pixel has no colour to recover, and dividing by its alpha would give NaN.
  if (a <= 0.f) return {0.f, 0.f, 0.f, 0.f};
  return {px_[i] / a, px_[i + 1] / a, px_[i + 2] / a, a};
}

void Canvas::BlendPixel(std::size_t i, Color c, float coverage, Blend blend) {
  const float sa = Clamp01(c.a * coverage);
  const float sr = c.r * sa;
  const float sg = c.g * sa;
  const float sb = c.b * sa;
  float* d = &px_[i];
  switch (blend) {
    case Blend::kOver:
      d[0] = sr + d[0] * (1.f - sa);
      d[1] = sg + d[1] * (1.f - sa);
      d[2] = sb + d[2] * (1.f - sa);
      d[3] = sa + d[3] * (1.f - sa);
      break;
    // Alpha stays as it was, so printing cannot widen the silhouette; where d[3] is 0 the source
    // adds nothing.
    case Blend::kAtop:
      d[0] = sr * d[3] + d[0] * (1.f - sa);
      d[1] = sg * d[3] + d[1] * (1.f - sa);
      d[2] = sb * d[3] + d[2] * (1.f - sa);
      break;
    case Blend::kAdd:
      // Alpha is raised first because it is the ceiling for the three colours below, which keeps
      // the pixel validly premultiplied.
      d[3] = std::min(1.f, d[3] + sa);
      d[0] = std::min(d[3], d[0] + sr);
      d[1] = std::min(d[3], d[1] + sg);
      d[2] = std::min(d[3], d[2] + sb);
      break;
  }
}

void Canvas::Fill(const Shape& shape, const Paint& paint, float feather, float opacity, Blend blend) {
  // The lower limit keeps the division by `f` finite for a feather of zero.
  const float f = std::max(feather, 0.25f);
  // The soft edge reaches half the feather beyond the outline; the extra pixel allows for
  // rounding. Clipping to the canvas keeps the index passed to BlendPixel in range.
  const Rect b = IntersectionOf(shape.Bounds().Grown(f * 0.5f + 1.f),
                                {0.f, 0.f, static_cast<float>(width_), static_cast<float>(height_)});
  if (b.Empty()) return;
  const int x0 = static_cast<int>(std::floor(b.x0));
  const int y0 = static_cast<int>(std::floor(b.y0));
  const int x1 = static_cast<int>(std::ceil(b.x1));
  const int y1 = static_cast<int>(std::ceil(b.y1));
  const bool smooth = f > 2.f;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
      const float d = shape.Distance(p);
      // Distance is negative inside, and the edge is centred on the outline. With f = 10, coverage
      // is 1 at d = -5, 0.5 at d = 0 and 0 at d = 5.
      float cov = Clamp01(0.5f - d / f);
      if (cov <= 0.f) continue;
      // Wide edges get an eased ramp, so 0.25 becomes about 0.16 and no visible band marks where
      // the blur starts or ends.
      if (smooth) cov = cov * cov * (3.f - 2.f * cov);
      BlendPixel((static_cast<std::size_t>(y) * width_ + x) * 4, paint.At(p, d), cov * opacity, blend);
    }
  }
}

void Canvas::Stroke(const Shape& shape, const Paint& paint, float width, float opacity) {
  Fill(shape.Outline(width), paint, 1.f, opacity);
}

void Canvas::Shadow(const Shape& shape, Color color, Vec2 offset, float blur) {
  Fill(shape.Moved(offset), color, blur);
}

void Canvas::Glow(const Shape& shape, Color color, float radius, float opacity) {
  const Shape halo = shape.Grown(radius);
  Fill(halo,
       Paint([color, radius](Vec2, float halo_distance) {
         // Fill passes the distance to the grown halo, so adding the radius back gives the
         // distance to the original shape. The light is full inside it and falls to half at half
         // the radius.
         const float d = halo_distance + radius;
         const float t = d <= 0.f ? 1.f : Clamp01(1.f - d / radius);
         return WithAlpha(color, color.a * t * t * (3.f - 2.f * t));
       }),
       1.f, opacity, Blend::kAdd);
}

void Canvas::FillAll(const Paint& paint) {
  // The margin puts the rectangle's soft edge outside the picture, so border pixels are fully
  // covered.
  Fill(RoundRect({-4.f, -4.f, static_cast<float>(width_) + 4.f, static_cast<float>(height_) + 4.f}, 0.f), paint);
}

void Canvas::Mask(const Shape& shape) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const float d = shape.Distance({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
      const float cov = Clamp01(0.5f - d);
      if (cov >= 1.f) continue;
      float* p = &px_[(static_cast<std::size_t>(y) * width_ + x) * 4];
      // Alpha and the premultiplied colours must shrink together, or the cut edge would change
      // colour.
      for (int k = 0; k < 4; ++k) p[k] *= cov;
    }
  }
}

void Canvas::Composite(const Canvas& layer, int ox, int oy, float opacity, Blend blend) {
  for (int y = 0; y < layer.height_; ++y) {
    const int ty = y + oy;
    if (ty < 0 || ty >= height_) continue;
    for (int x = 0; x < layer.width_; ++x) {
      const int tx = x + ox;
      if (tx < 0 || tx >= width_) continue;
      // Pixel returns straight colour because BlendPixel multiplies by alpha itself.
      const Color c = layer.Pixel(x, y);
      if (c.a <= 0.f) continue;
      BlendPixel((static_cast<std::size_t>(ty) * width_ + tx) * 4, c, opacity, blend);
    }
  }
}

void Canvas::DrawScaled(const Canvas& src, Rect dst, float opacity) {
  const float sx = static_cast<float>(src.width_) / dst.Width();
  const float sy = static_cast<float>(src.height_) / dst.Height();
  const int x0 = std::max(0, static_cast<int>(std::floor(dst.x0)));
  const int y0 = std::max(0, static_cast<int>(std::floor(dst.y0)));
  const int x1 = std::min(width_, static_cast<int>(std::ceil(dst.x1)));
  const int y1 = std::min(height_, static_cast<int>(std::ceil(dst.y1)));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      // Footprint of this target pixel in the source, at least one pixel wide.
      const float fx0 = (static_cast<float>(x) - dst.x0) * sx;
      const float fy0 = (static_cast<float>(y) - dst.y0) * sy;
      const float fx1 = fx0 + std::max(sx, 1.f);
      const float fy1 = fy0 + std::max(sy, 1.f);
      float acc[4] = {0.f, 0.f, 0.f, 0.f};
      float weight = 0.f;
      for (int v = static_cast<int>(std::floor(fy0)); v < static_cast<int>(std::ceil(fy1)); ++v) {
        if (v < 0 || v >= src.height_) continue;
        const float wy = std::min(fy1, v + 1.f) - std::max(fy0, static_cast<float>(v));
        for (int u = static_cast<int>(std::floor(fx0)); u < static_cast<int>(std::ceil(fx1)); ++u) {
          if (u < 0 || u >= src.width_) continue;
          const float wx = std::min(fx1, u + 1.f) - std::max(fx0, static_cast<float>(u));
          const float wgt = wx * wy;
          const float* s = &src.px_[(static_cast<std::size_t>(v) * src.width_ + u) * 4];
          for (int k = 0; k < 4; ++k) acc[k] += s[k] * wgt;
          weight += wgt;
        }
      }
      // `weight` counts just the source area really hit, so a footprint hanging over the source
      // border is averaged without darkening.
      if (weight <= 0.f || acc[3] <= 0.f) continue;
      const float a = acc[3] / weight;
      const Color c{acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], a};
      BlendPixel((static_cast<std::size_t>(y) * width_ + x) * 4, c, opacity, Blend::kOver);
    }
  }
}

Canvas Canvas::ShadowLayer(Color color, float blur) const {
  std::vector<float> alpha(static_cast<std::size_t>(width_) * height_);
  for (std::size_t i = 0; i < alpha.size(); ++i) alpha[i] = px_[i * 4 + 3];
  // Three passes of radius r spread coverage by 3r pixels, hence the division: blur 12 gives r =
  // 4.
  const int r = std::max(1, static_cast<int>(std::lround(blur / 3.f)));
  for (int pass = 0; pass < 3; ++pass) BoxBlur(alpha, width_, height_, r);
  Canvas out(width_, height_);
  for (std::size_t i = 0; i < alpha.size(); ++i) {
    const float a = Clamp01(alpha[i] * color.a);
    out.px_[i * 4] = color.r * a;
    out.px_[i * 4 + 1] = color.g * a;
    out.px_[i * 4 + 2] = color.b * a;
    out.px_[i * 4 + 3] = a;
  }
  return out;
}

std::vector<std::uint8_t> Canvas::ToRgba8() const {
  std::vector<std::uint8_t> out(px_.size());
  auto to_byte = [](float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.f)); };
  for (std::size_t i = 0; i < px_.size(); i += 4) {
    const std::uint8_t a = to_byte(px_[i + 3]);
    // Alpha too faint to round up to one byte step is dropped too, which leaves four zero bytes.
    if (a == 0) continue;
    const float inv = 1.f / px_[i + 3];
    out[i] = to_byte(px_[i] * inv);
    out[i + 1] = to_byte(px_[i + 1] * inv);
    out[i + 2] = to_byte(px_[i + 2] * inv);
    out[i + 3] = a;
  }
  return out;
}

}  // namespace assetgen
