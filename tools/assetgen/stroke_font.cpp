/*
 * Builds a text shape from hand-placed pen strokes. Glyph gives each character as point lists in a
 * unit-high box; TextShape scales and places them, thickens each list into a polyline and unites
 * the results. TextWidth uses the same spacing constants, which is what keeps the text centred.
 */
#include "tools/assetgen/stroke_font.h"

#include <vector>

namespace assetgen {
namespace {

using Stroke = std::vector<Vec2>;

// Box width and the space between boxes, as fractions of the text height; each character moves the
// pen by 0.76 of it.
constexpr float kAdvance = 0.62f;
constexpr float kGap = 0.14f;

float Deg(float d) { return d * kPi / 180.f; }

// Gives 25 points, both ends included. With y down, 0 degrees is right, 90 is the bottom and 270
// the top, so rising angles run clockwise on screen.
Stroke ArcPoints(Vec2 c, float rx, float ry, float from_deg, float to_deg) {
  Stroke s;
  const int n = 24;
  for (int i = 0; i <= n; ++i) {
    const float a = Deg(Lerp(from_deg, to_deg, static_cast<float>(i) / n));
    s.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
  }
  return s;
}

Stroke Join(Stroke a, const Stroke& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Strokes of one character in a box 0.62 wide and 1 high (y down).
std::vector<Stroke> Glyph(char ch) {
  switch (ch) {
    case '0': return {ArcPoints({0.31f, 0.5f}, 0.25f, 0.44f, 0.f, 360.f)};
    case '1': return {{{0.12f, 0.24f}, {0.34f, 0.06f}, {0.34f, 0.94f}}};
    case '2':
      return {Join(ArcPoints({0.31f, 0.30f}, 0.24f, 0.24f, 165.f, 380.f), {{0.06f, 0.94f}, {0.58f, 0.94f}})};
    case '3':
      // Angles past 360 let an arc run on through 0 degrees. The upper bowl ends at 450, its
      // bottom (y 0.50), and the lower one starts at its top (y 0.48), so Join links them almost
      // unseen.
      return {Join(ArcPoints({0.29f, 0.28f}, 0.21f, 0.22f, 200.f, 450.f),
                   ArcPoints({0.29f, 0.71f}, 0.25f, 0.23f, 270.f, 520.f))};
    case '4': return {{{0.46f, 0.94f}, {0.46f, 0.06f}, {0.04f, 0.68f}, {0.6f, 0.68f}}};
    case '5':
      return {Join({{0.54f, 0.06f}, {0.12f, 0.06f}, {0.08f, 0.47f}},
                   ArcPoints({0.31f, 0.66f}, 0.26f, 0.28f, 220.f, 515.f))};
    case '6':
      return {ArcPoints({0.31f, 0.68f}, 0.25f, 0.26f, 0.f, 360.f),
              Bezier({0.06f, 0.68f}, {0.04f, 0.08f}, {0.52f, 0.06f}, 16)};
    case '7': return {{{0.05f, 0.06f}, {0.57f, 0.06f}, {0.22f, 0.94f}}};
    case '8':
      return {ArcPoints({0.31f, 0.27f}, 0.2f, 0.21f, 0.f, 360.f), ArcPoints({0.31f, 0.71f}, 0.25f, 0.23f, 0.f, 360.f)};
    case '9':
      return {ArcPoints({0.31f, 0.32f}, 0.25f, 0.26f, 0.f, 360.f),
              Bezier({0.56f, 0.32f}, {0.58f, 0.92f}, {0.1f, 0.94f}, 16)};
    case 'x': return {{{0.08f, 0.40f}, {0.54f, 0.94f}}, {{0.54f, 0.40f}, {0.08f, 0.94f}}};
    case '%':
      return {ArcPoints({0.15f, 0.22f}, 0.11f, 0.14f, 0.f, 360.f), ArcPoints({0.47f, 0.78f}, 0.11f, 0.14f, 0.f, 360.f),
              {{0.54f, 0.06f}, {0.08f, 0.94f}}};
    case '?':
      return {Join(ArcPoints({0.31f, 0.30f}, 0.24f, 0.24f, 190.f, 400.f), {{0.31f, 0.62f}, {0.31f, 0.68f}}),
              {{0.31f, 0.93f}}};
    case '!': return {{{0.31f, 0.06f}, {0.31f, 0.66f}}, {{0.31f, 0.93f}}};
    case '+': return {{{0.31f, 0.30f}, {0.31f, 0.86f}}, {{0.03f, 0.58f}, {0.59f, 0.58f}}};
    default: return {};
  }
}

}  // namespace

float TextWidth(std::string_view text, float height) {
  if (text.empty()) return 0.f;
  // No gap follows the last character: two at height 100 take (2 * 0.76 - 0.14) * 100 = 138. Line
  // thickness is not counted.
  return (static_cast<float>(text.size()) * (kAdvance + kGap) - kGap) * height;
}

Shape TextShape(std::string_view text, Vec2 centre, float height, float stroke) {
  const float width = TextWidth(text, height);
  float x = centre.x - width * 0.5f;
  const float y = centre.y - height * 0.5f;
  std::vector<Shape> parts;
  for (char ch : text) {
    for (const Stroke& s : Glyph(ch)) {
      std::vector<Vec2> pts;
      for (const Vec2& p : s) pts.push_back({x + p.x * height, y + p.y * height});
      parts.push_back(Polyline(pts, stroke * 0.5f));
    }
    x += (kAdvance + kGap) * height;
  }
  // Empty text or only unknown characters leave nothing to unite, so a zero circle shrunk by one
  // stands in as a shape that covers nothing.
  if (parts.empty()) return Circle(centre, 0.f).Grown(-1.f);
  return UnionAll(parts);
}

}  // namespace assetgen
