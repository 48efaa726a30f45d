/*
 * Draws the motifs that sprites share straight onto the caller's canvas, keeping no state between
 * calls apart from one constant gradient table. Each function works from back to front, so the
 * order of its calls decides what stays visible. Measures are mostly fractions of the size passed
 * in, and many line widths have a lower limit so that they do not vanish on small sprites.
 * RimShade and Gloss are the finishing steps the larger motifs reuse.
 */
#include "tools/assetgen/art_common.h"

#include <vector>

#include "tools/assetgen/palette.h"
#include "tools/assetgen/stroke_font.h"

namespace assetgen {

// Blends atop what is already painted, so the shape must be filled first, as SteelBall does.
void RimShade(Canvas& c, const Shape& shape, Color rim, float width) {
  c.Fill(shape, EdgeShade(kClear, rim, width), 1.f, 1.f, Blend::kAtop);
}

// The gradient takes the larger radius so that it spans the long axis. For a ball of radius 44,
// SteelBall passes 14.96 by 8.8, and the fade runs over 14.96 from the centre.
void Gloss(Canvas& c, Vec2 centre, float rx, float ry, float angle, float opacity) {
  const Shape spot = Ellipse(centre, rx, ry).Rotated(angle, centre);
  c.Fill(spot, Radial(centre, std::max(rx, ry), WithAlpha(palette::kWhite, 1.f), WithAlpha(palette::kWhite, 0.1f)),
         std::max(1.5f, ry * 0.5f), opacity);
}

void Sparkle(Canvas& c, Vec2 centre, float radius, Color color, float opacity) {
  // The additive halo goes down first, so the star and its white core stay crisp on top of it.
  c.Fill(Circle(centre, radius * 0.45f), WithAlpha(color, 0.35f), radius * 0.7f, opacity, Blend::kAdd);
  c.Fill(Star(centre, 4, radius, radius * 0.24f), color, 1.f, opacity);
  c.Fill(Circle(centre, radius * 0.16f), palette::kWhite, 1.f, opacity);
}

void SteelBall(Canvas& c, Vec2 o, float r) {
  const Shape ball = Circle(o, r);
  // Polished steel mirrors a bright sky above a dark floor; the bent
  // horizon line across the middle is what reads as metal.
  c.Fill(ball, Paint([o, r](Vec2 p, float) {
           const float dx = (p.x - o.x) / r;
           // Maps height to 0 at the top of the ball and 1 at the bottom. The centre gives 0.5,
           // the dark stop, while the same height at the left or right edge gives (0.18 + 1) * 0.5
           // = 0.59. The horizon therefore climbs towards the sides. r must not be zero.
           const float t = ((p.y - o.y) / r + 0.18f * dx * dx + 1.f) * 0.5f;
           static const std::vector<GradientStop> stops{
               {0.f, Hex(0xFFFFFF)},  {0.2f, Hex(0xE4EBF5)},  {0.46f, Hex(0xA3B0C4)}, {0.5f, Hex(0x4A5366)},
               {0.62f, Hex(0x3A4252)}, {0.82f, Hex(0x6F798B)}, {1.f, Hex(0xC9D1DE)}};
           return SampleStops(stops, t);
         }));
  RimShade(c, ball, Hex(0x1F2533, 0.6f), r * 0.32f);
  // Bounce light from the board along the lower right edge.
  c.Fill(Arc(o, r * 0.8f, 0.15f, 1.5f, r * 0.12f), WithAlpha(palette::kWhite, 0.35f), 2.f, 1.f, Blend::kAtop);
  Gloss(c, o + Vec2{-r * 0.34f, -r * 0.46f}, r * 0.34f, r * 0.2f, -0.55f, 0.95f);
  c.Fill(Circle(o + Vec2{-r * 0.38f, -r * 0.48f}, r * 0.1f), palette::kWhite);
  // Stroked last to cover the edges of the shading; below a radius of about 17 the one pixel
  // minimum applies.
  c.Stroke(ball, Hex(0x232A38, 0.7f), std::max(1.f, r * 0.06f));
}

void GoldCoin(Canvas& c, Vec2 o, float r) {
  const Shape rim = Circle(o, r);
  const Shape face = Circle(o, r * 0.78f);
  c.Fill(rim, Linear(o - Vec2{r * 0.4f, r}, o + Vec2{r * 0.4f, r},
                     {{0.f, palette::kGoldLight}, {0.45f, palette::kGold}, {1.f, palette::kGoldDark}}));
  // Runs dark to light, against the rim's light to dark, so the face looks sunk in. The gradient
  // spans the full radius while the face reaches 0.78 of it, so only about 0.11 to 0.89 of the
  // range shows.
  c.Fill(face, Linear(o - Vec2{0.f, r}, o + Vec2{0.f, r},
                      {{0.f, Hex(0xE39A22)}, {0.6f, palette::kGold}, {1.f, Hex(0xFFE27A)}}));
  c.Stroke(face, Hex(0xA85E10, 0.7f), std::max(1.f, r * 0.05f));
  const Shape star = Star(o, 5, r * 0.5f, r * 0.22f).Grown(r * 0.03f);
  // The dark copy shifts down and right, the pale one up and left; the star drawn over both leaves
  // only thin edges, which read as relief.
  c.Fill(star.Moved({r * 0.05f, r * 0.06f}), Hex(0x9A5510, 0.8f), 1.5f);
  c.Fill(star.Moved({-r * 0.03f, -r * 0.04f}), Hex(0xFFF6C8), 1.5f);
  c.Fill(star, Linear(o - Vec2{0.f, r * 0.5f}, o + Vec2{0.f, r * 0.5f}, Hex(0xFFE680), Hex(0xF3A91F)));
  Gloss(c, o + Vec2{-r * 0.42f, -r * 0.5f}, r * 0.26f, r * 0.12f, -0.7f, 0.8f);
  c.Stroke(rim, palette::kInk, std::max(1.2f, r * 0.07f));
}

void GoldCoinTilted(Canvas& c, Vec2 o, float rx, float ry, float t) {
  // t is the coin's thickness: the lower ellipse sits t further down and the rectangle bridges the
  // gap at full width. The top face, painted later, hides the upper part.
  const Shape side = Ellipse(o + Vec2{0.f, t}, rx, ry) | RoundRect({o.x - rx, o.y, o.x + rx, o.y + t}, 0.f);
  c.Fill(side, Linear(o - Vec2{rx, 0.f}, o + Vec2{rx, 0.f},
                      {{0.f, Hex(0x9C5A12)}, {0.4f, Hex(0xE8A42A)}, {1.f, Hex(0x8E4F0E)}}));
  const Shape top = Ellipse(o, rx, ry);
  c.Fill(top, Linear(o - Vec2{0.f, ry}, o + Vec2{0.f, ry}, palette::kGoldLight, palette::kGold));
  c.Stroke(Ellipse(o, rx * 0.76f, ry * 0.72f), Hex(0xC27A18, 0.8f), std::max(1.f, ry * 0.12f));
  // Stroking the union inks only the outer silhouette, with no line where the top face meets the
  // side.
  c.Stroke(top | side, palette::kInk, std::max(1.2f, ry * 0.14f));
}

void Ticket(Canvas& c, Vec2 o, float w, float angle, Color color) {
  const float h = w * 0.56f;
  // Turns shapes about the ticket's centre. Gradients are given in canvas coordinates and are not
  // turned, so the light still falls from above on a tilted ticket.
  auto place = [&](const Shape& s) { return s.Rotated(angle, o); };
  // The two circles bite a notch out of each short end. For w = 100, h is 56 and each notch has a
  // radius of 11.2.
  const Shape body = RoundRect(Rect::Around(o, w * 0.5f, h * 0.5f), h * 0.14f) -
                     Circle(o + Vec2{-w * 0.5f, 0.f}, h * 0.2f) - Circle(o + Vec2{w * 0.5f, 0.f}, h * 0.2f);
  c.Shadow(place(body), palette::kShadow, {w * 0.03f, w * 0.05f}, w * 0.08f);
  c.Fill(place(body), Linear(o - Vec2{0.f, h * 0.5f}, o + Vec2{0.f, h * 0.5f}, Lighten(color, 0.25f), Darken(color, 0.1f)));
  // Inner border and the perforation between stub and ticket.
  c.Stroke(place(body.Grown(-h * 0.11f)), WithAlpha(Lighten(color, 0.65f), 0.9f), std::max(1.f, h * 0.05f));
  // Five dots, 0.16 h apart and centred on the middle: for h = 56 they sit at -17.92, -8.96, 0,
  // 8.96 and 17.92.
  for (int i = -2; i <= 2; ++i)
    c.Fill(place(Circle(o + Vec2{-w * 0.2f, static_cast<float>(i) * h * 0.16f}, h * 0.035f)),
           Darken(color, 0.4f));
  const Vec2 sc = o + Vec2{w * 0.13f, 0.f};
  const Shape star = place(Star(sc, 5, h * 0.27f, h * 0.12f));
  // Moved after being turned, so the star's shadow drops straight down at any angle.
  c.Fill(star.Moved({0.f, h * 0.03f}), Darken(color, 0.35f), 1.5f);
  c.Fill(star, Linear(sc - Vec2{0.f, h * 0.27f}, sc + Vec2{0.f, h * 0.27f}, Hex(0xFFF7D0), palette::kYellow));
  c.Fill(place(RoundRect(Rect::Around(o + Vec2{-w * 0.36f, 0.f}, w * 0.04f, h * 0.2f), w * 0.04f)),
         WithAlpha(palette::kWhite, 0.7f));
  c.Stroke(place(body), palette::kInk, std::max(1.2f, w * 0.035f));
}

void PointingHand(Canvas& c, Vec2 tip, float s, float angle) {
  // at gives a scaled point already turned about the tip, while local leaves it unturned for
  // shapes that place will turn whole. Using at inside place would turn a point twice.
  auto at = [&](float x, float y) { return tip + Rotate(Vec2{x * s, y * s}, angle); };
  auto place = [&](const Shape& sh) { return sh.Rotated(angle, tip); };
  auto local = [&](float x, float y) { return tip + Vec2{x * s, y * s}; };
  const Shape finger = Capsule(local(0.f, 9.f), local(0.f, 40.f), 9.5f * s);
  const Shape palm = RoundRect({tip.x - 14.f * s, tip.y + 30.f * s, tip.x + 34.f * s, tip.y + 76.f * s}, 15.f * s);
  const Shape k1 = Capsule(local(11.f, 37.f), local(11.f, 46.f), 8.f * s);
  const Shape k2 = Capsule(local(23.f, 39.f), local(23.f, 48.f), 7.5f * s);
  const Shape k3 = Capsule(local(33.f, 44.f), local(33.f, 52.f), 6.5f * s);
  const Shape thumb = Capsule(local(-12.f, 60.f), local(-25.f, 43.f), 8.f * s);
  const Shape cuff = RoundRect({tip.x - 13.f * s, tip.y + 72.f * s, tip.x + 33.f * s, tip.y + 90.f * s}, 6.f * s);
  const Shape hand = place(finger | palm | k1 | k2 | k3 | thumb);
  const Shape all = hand | place(cuff);
  // The angle of 0 keeps the shadow's direction fixed however the hand is turned.
  c.Shadow(all, palette::kShadow, Rotate({3.f * s, 5.f * s}, 0.f), 6.f * s);
  // One enlarged ink silhouette under all the parts gives an outline around the whole hand without
  // lines between the fingers.
  c.Fill(all.Grown(3.f * s), palette::kInk);
  const Paint glove = EdgeShade(Paint(palette::kWhite), Hex(0xCFCBE2), 7.f * s);
  c.Fill(place(cuff), EdgeShade(Paint(Hex(0xEDEAF6)), Hex(0xB9B3D3), 4.f * s));
  c.Fill(place(palm | thumb | k1 | k2 | k3), glove);
  // Filled after the palm so that the finger's own shaded edge shows where they overlap.
  c.Fill(place(finger), glove);
  // Creases between the folded fingers and along the finger's base.
  const float lw = 1.6f * s;
  c.Fill(Capsule(at(17.f, 36.f), at(17.f, 44.f), lw), WithAlpha(palette::kInk, 0.6f));
  c.Fill(Capsule(at(28.5f, 40.f), at(28.5f, 48.f), lw), WithAlpha(palette::kInk, 0.6f));
  c.Fill(Capsule(at(4.f, 34.f), at(4.f, 46.f), lw), WithAlpha(palette::kInk, 0.45f));
  c.Fill(Capsule(at(-6.f, 80.f), at(26.f, 80.f), lw), WithAlpha(Hex(0x9C95BC), 0.8f));
  Gloss(c, at(-3.f, 16.f), 2.5f * s, 6.f * s, angle, 0.8f);
}

void OutlinedText(Canvas& c, const char* text, Vec2 centre, float height, float stroke, Color fill, Color outline,
                  float outline_width) {
  const Shape glyphs = TextShape(text, centre, height, stroke);
  // The enlarged glyphs go first; the fill then covers their middle and leaves outline_width
  // showing around each letter.
  c.Fill(glyphs.Grown(outline_width), outline);
  c.Fill(glyphs, fill);
}

}  // namespace assetgen
