// The machine itself: ball, pins, lamp targets, plunger, launch lane,
// barrier, multiplier lamps, the stage boards and the cabinet backdrop.
#include <string>
#include <vector>

#include "tools/assetgen/art.h"
#include "tools/assetgen/art_common.h"
#include "tools/assetgen/hash.h"
#include "tools/assetgen/palette.h"
#include "tools/assetgen/stroke_font.h"

namespace assetgen {
namespace {

using namespace palette;

// The stops are spread between x0 and x1 in canvas coordinates, so callers pass the real edges of
// the shape. For 4 to 16 the bright line falls at x 7.4, left of the middle, which makes a flat
// strip read as a round bar.
Paint ChromeAcross(float x0, float x1) {
  return Linear({x0, 0.f}, {x1, 0.f},
                {{0.f, Hex(0x4E5A70)}, {0.28f, kSteelLight}, {0.5f, Hex(0xC3CCDA)}, {0.78f, Hex(0x8894A8)},
                 {1.f, Hex(0x3E485C)}});
}

// The quick drop from light to dark between 0.45 and 0.55 looks like a horizon reflected in metal.
// On a plate from y 10 to 64 it falls between about y 34 and 40.
Paint ChromeDown(float y0, float y1) {
  return Linear({0.f, y0}, {0.f, y1},
                {{0.f, kSteelLight}, {0.45f, Hex(0xB9C3D3)}, {0.55f, Hex(0x8290A6)}, {1.f, Hex(0x4E5A70)}});
}

Canvas Ball() {
  Canvas c(48, 48);
  // BallSpin uses the same canvas size and centre. Change both together, or the scuffs no longer
  // sit squarely on the ball.
  const Vec2 o{24.f, 23.f};
  c.Shadow(Circle(o, 20.f), kShadow, {2.5f, 4.f}, 7.f);
  SteelBall(c, o, 20.f);
  return c;
}

// Drawn over the ball and turned with its roll: faint scuffs on the steel
// that the eye follows round, while the ball's own highlight stays put.
Canvas BallSpin() {
  Canvas c(48, 48);
  const Vec2 o{24.f, 23.f};
  for (int i = 0; i < 3; ++i) {
    // 2.0944 is a third of a turn, so the scuffs are evenly spaced. They end about 14 px from the
    // centre, well inside the ball's 20 px radius, so nothing sticks out when the overlay turns.
    const float a = 2.0944f * static_cast<float>(i);
    const Vec2 p = o + Vec2{std::cos(a) * 11.f, std::sin(a) * 11.f};
    c.Fill(Ellipse(p, 3.2f, 1.8f), Hex(0x2A3444, 0.35f));
  }
  // The polyline itself has no thickness; the stroke alone gives the scratch its 1.6 px width.
  c.Stroke(Polyline({o + Vec2{-13.f, 6.f}, o + Vec2{-4.f, 11.f}, o + Vec2{7.f, 12.f}}, 0.f), Hex(0xFFFFFF, 0.35f), 1.6f);
  return c;
}

Canvas Pin() {
  Canvas c(20, 20);
  const Vec2 o{9.5f, 9.f};
  const Shape head = Circle(o, 6.5f);
  c.Shadow(head, kShadow, {1.5f, 2.f}, 3.f);
  // The light centre is shifted by 2 and 2.5 px, which puts the opposite rim about 9.7 px away.
  // The 9.5 px ramp therefore reaches its darkest brown only at the lower right.
  c.Fill(head, Radial(o - Vec2{2.f, 2.5f}, 9.5f,
                      {{0.f, Hex(0xFFF8D6)}, {0.35f, Hex(0xF4C552)}, {0.8f, Hex(0xB87A1E)}, {1.f, Hex(0x7C4A10)}}));
  c.Stroke(head, WithAlpha(kInk, 0.75f), 1.1f);
  c.Fill(Circle(o + Vec2{-2.2f, -2.4f}, 1.7f), kWhite);
  return c;
}

// Chrome bezel shared by the lit and the dark lamp.
void LampBezel(Canvas& c, Vec2 o) {
  const Shape outer = Circle(o, 24.f);
  c.Shadow(outer, kShadow, {1.5f, 3.f}, 5.f);
  c.Fill(outer, ChromeDown(o.y - 24.f, o.y + 24.f));
  // This dark seat is 2 px wider than the 18.5 px dome that Lamp puts on it, which leaves a thin
  // dark groove between chrome and glass.
  c.Fill(Circle(o, 20.5f), Hex(0x2A2030));
  c.Stroke(outer, kInk, 1.4f);
}

// Both states share the canvas size, centre, dome and star, so swapping one sprite for the other
// does not make the lamp jump.
Canvas Lamp(bool lit) {
  Canvas c(64, 64);
  const Vec2 o{32.f, 32.f};
  const Shape dome = Circle(o, 18.5f);
  const Shape star = Star(o, 5, 11.5f, 5.f);
  if (lit) {
    // Lit: a halo round the bezel, a hot white centre and a bright star.
    c.Glow(Circle(o, 24.f), kLampGlow, 8.f);
    c.Glow(Circle(o, 24.f), WithAlpha(kLampHot, 0.6f), 4.f);
    // The bezel follows the halos so that the chrome covers their inner part and the light shows
    // only outside it.
    LampBezel(c, o);
    c.Stroke(Circle(o, 24.5f), WithAlpha(Hex(0xFFE070), 0.9f), 2.f);
    c.Fill(dome, Radial(o - Vec2{2.f, 3.f}, 21.f,
                        {{0.f, kLampHot}, {0.35f, Hex(0xFFF29E)}, {0.75f, kLampOn}, {1.f, Hex(0xFF9A1A)}}));
    c.Glow(star, WithAlpha(kWhite, 0.7f), 5.f);
    c.Fill(star, kWhite);
    c.Stroke(star, WithAlpha(Hex(0xFFB020), 0.8f), 1.f);
    Gloss(c, o + Vec2{-7.f, -9.f}, 6.f, 3.2f, -0.6f, 0.8f);
    Sparkle(c, o + Vec2{15.f, -15.f}, 6.f, kWhite);
  } else {
    // Dark: flat and dim, the star only a faint pressed-in shape.
    LampBezel(c, o);
    c.Fill(dome, Radial(o - Vec2{2.f, 3.f}, 21.f, Hex(0x6E5645), kLampOffDeep));
    // The star is only stroked here, without a fill or a glow, so the unlit dome keeps its dull
    // colour across the star.
    c.Stroke(star, WithAlpha(Hex(0x2E231C), 0.85f), 1.6f);
    Gloss(c, o + Vec2{-7.f, -9.f}, 5.f, 2.6f, -0.6f, 0.2f);
  }
  return c;
}

// The mark a lit lamp wears besides its colour: a bold white ring with a dark
// rim and four ticks, a shape that reads without telling colours apart.
Canvas LampRing() {
  Canvas c(96, 96);
  const Vec2 o{48.f, 48.f};
  // The wide ink ring goes first and the narrower white one on top of it, which leaves 2 px of ink
  // along both edges.
  c.Stroke(Circle(o, 40.f), kInk, 9.f);
  c.Stroke(Circle(o, 40.f), kWhite, 5.f);
  for (int k = 0; k < 4; ++k) {
    // The four directions are written out as exact unit vectors, in the order up, right, down,
    // left. They have true zeros, which the cosine of a rounded quarter turn would not give.
    const Vec2 d = k == 0 ? Vec2{0.f, -1.f} : k == 1 ? Vec2{1.f, 0.f} : k == 2 ? Vec2{0.f, 1.f} : Vec2{-1.f, 0.f};
    const Shape tick = Capsule(o + d * 40.f, o + d * 47.f, 3.5f);
    c.Fill(tick, kWhite);
    c.Stroke(tick, kInk, 1.5f);
  }
  return c;
}

// The value is used twice, as the number painted on the lamp and as the end of its sprite name,
// such as mult_x10_on.
struct Multiplier {
  int value;
  Color color;
};

// Lit and dark differ only in the metal's colours. The frame leaves 7 px of metal round the face
// that the callers draw, from 13 to 107 across and 13 to 59 down.
void MultiplierBezel(Canvas& c, bool lit) {
  const Shape frame = RoundRect({6.f, 6.f, 114.f, 66.f}, 18.f);
  c.Shadow(frame, kShadow, {0.f, 3.f}, 5.f);
  const Paint gold = Linear({0.f, 6.f}, {0.f, 66.f}, {{0.f, kGoldLight}, {0.5f, kGold}, {1.f, kGoldDark}});
  const Paint dim = Linear({0.f, 6.f}, {0.f, 66.f}, {{0.f, Hex(0xB9A57A)}, {0.5f, Hex(0x8D7748)}, {1.f, Hex(0x5E4A28)}});
  c.Fill(frame, lit ? gold : dim);
  c.Stroke(frame, kInk, 1.6f);
}

Canvas MultiplierLamp(const Multiplier& m, bool lit) {
  Canvas c(120, 72);
  const Shape face = RoundRect({13.f, 13.f, 107.f, 59.f}, 12.f);
  const std::string label = "x" + std::to_string(m.value);
  // The glow has to come before the bezel, which then covers all but the light that spills outside
  // the frame.
  if (lit) c.Glow(RoundRect({8.f, 8.f, 112.f, 64.f}, 16.f), WithAlpha(Lighten(m.color, 0.3f), 0.8f), 6.f);
  MultiplierBezel(c, lit);
  if (lit) {
    c.Fill(face, Linear({0.f, 13.f}, {0.f, 59.f}, Lighten(m.color, 0.35f), Darken(m.color, 0.1f)));
    c.Fill(face, Radial({60.f, 36.f}, 46.f, WithAlpha(kWhite, 0.45f), WithAlpha(kWhite, 0.f)), 1.f, 1.f,
           Blend::kAtop);
    OutlinedText(c, label.c_str(), {60.f, 36.f}, 30.f, 6.5f, kWhite, Darken(m.color, 0.45f), 3.f);
    // The shine comes after the number and so passes over it too, as if both lay under one glass.
    c.Fill(RoundRect({17.f, 15.f, 103.f, 33.f}, 9.f), WithAlpha(kWhite, 0.28f), 2.f);
  } else {
    // Mixing towards a grey purple takes out strength before the darkening, so the lamp looks off
    // and still hints at its colour. A channel at 1.0 mixed with 0x55 becomes 0.63, and darkening
    // leaves 0.29.
    const Color deep = Darken(Mix(m.color, Hex(0x554466), 0.55f), 0.55f);
    c.Fill(face, deep);
    // The number is only 22 percent lighter than the face, so it can be read but does not look
    // lit: a face channel of 0.29 becomes about 0.44.
    c.Fill(TextShape(label, {60.f, 36.f}, 30.f, 6.5f), Lighten(deep, 0.22f));
    c.Fill(RoundRect({17.f, 15.f, 103.f, 33.f}, 9.f), WithAlpha(kWhite, 0.06f), 2.f);
  }
  c.Stroke(face, WithAlpha(kInk, 0.8f), 1.5f);
  return c;
}

Canvas MultiplierFrame() {
  Canvas c(120, 72);
  MultiplierBezel(c, true);
  const Shape face = RoundRect({13.f, 13.f, 107.f, 59.f}, 12.f);
  c.Fill(face, Linear({0.f, 13.f}, {0.f, 59.f}, Hex(0x2B1F4F), Hex(0x1A1233)));
  c.Stroke(face, WithAlpha(kInk, 0.8f), 1.5f);
  return c;
}

Canvas PlungerKnob() {
  Canvas c(88, 88);
  const Vec2 o{44.f, 48.f};
  const Shape knob = Ellipse(o, 34.f, 31.f);
  c.Shadow(knob, kShadow, {3.f, 5.f}, 9.f);
  // Chrome collar where the rod goes in, behind the knob's top.
  const Shape collar = RoundRect({30.f, 6.f, 58.f, 26.f}, 5.f);
  c.Fill(collar, ChromeAcross(30.f, 58.f));
  c.Stroke(collar, kInk, 1.4f);
  c.Fill(knob, Radial(o - Vec2{10.f, 12.f}, 44.f,
                      {{0.f, Hex(0xFFC9CF)}, {0.22f, Hex(0xFF6B7A)}, {0.65f, Hex(0xE2233C)}, {1.f, Hex(0x84101F)}}));
  RimShade(c, knob, Hex(0x5A0614, 0.55f), 9.f);
  Gloss(c, o + Vec2{-11.f, -15.f}, 11.f, 6.f, -0.6f, 0.9f);
  c.Fill(Circle(o + Vec2{-12.f, -16.f}, 2.6f), kWhite);
  // Angles 0.3 to 1.3 lie between right and down, so this faint arc is reflected light at the
  // lower right, opposite the main highlight.
  c.Fill(Arc(o, 27.f, 0.3f, 1.3f, 3.f), WithAlpha(Hex(0xFF9AA6), 0.55f), 2.f, 1.f, Blend::kAtop);
  c.Stroke(knob, kInk, 2.f);
  return c;
}

Canvas PlungerRod() {
  Canvas c(20, 240);
  // The rod runs 4 px past the bottom of the canvas, so its end line is cut off and the shaft
  // seems to continue below. The tip, drawn later, hides the upper end.
  const Shape rod = RoundRect({4.f, 10.f, 16.f, 244.f}, 5.f);
  c.Fill(rod, ChromeAcross(4.f, 16.f));
  c.Stroke(rod, WithAlpha(kInk, 0.8f), 1.2f);
  // Rubber tip that strikes the ball.
  const Shape tip = RoundRect({1.f, 1.f, 19.f, 22.f}, 6.f);
  c.Fill(tip, Linear({1.f, 0.f}, {19.f, 0.f}, {{0.f, Hex(0x1E1828)}, {0.35f, Hex(0x5A4E6E)}, {1.f, Hex(0x1E1828)}}));
  c.Stroke(tip, kInk, 1.2f);
  return c;
}

Canvas PlungerSpring() {
  Canvas c(48, 160);
  // One helix, cut into half turns: the halves facing away are drawn
  // first and darker, the near halves over them.
  const int coils = 9;
  // Nine coils share 150 px, about 16.7 px each, so the wire's centre line runs from y 8 to y 158
  // of the 160 px canvas.
  const float pitch = 150.f / coils;
  // Half turn k covers the angles from k pi to (k + 1) pi, and its last point is the first of the
  // next one, so the wire has no gaps. For even k the sine bows the wire down, the near side; for
  // odd k it bows up, the far side.
  auto half_turn = [&](int k) {
    std::vector<Vec2> pts;
    for (int i = 0; i <= 16; ++i) {
      const float a = kPi * (static_cast<float>(k) + static_cast<float>(i) / 16.f);
      pts.push_back({24.f + 18.f * std::cos(a), 8.f + pitch * a / (2.f * kPi) + 5.f * std::sin(a)});
    }
    return Polyline(pts, 2.3f);
  };
  for (int k = 1; k < coils * 2; k += 2) c.Fill(half_turn(k), Hex(0x5E6A80));
  for (int k = 0; k < coils * 2; k += 2) {
    const Shape wire = half_turn(k);
    // Only the near halves get an ink edge, which separates them from the dark wire they cross.
    c.Fill(wire.Grown(0.9f), WithAlpha(kInk, 0.8f));
    c.Fill(wire, ChromeAcross(6.f, 42.f));
  }
  return c;
}

Canvas PlungerBase() {
  Canvas c(128, 72);
  const Shape plate = RoundRect({4.f, 10.f, 124.f, 64.f}, 16.f);
  c.Shadow(plate, kShadow, {0.f, 4.f}, 7.f);
  c.Fill(plate, ChromeDown(10.f, 64.f));
  c.Fill(RoundRect({10.f, 14.f, 118.f, 22.f}, 4.f), WithAlpha(kWhite, 0.55f), 2.f);
  c.Stroke(plate, kInk, 1.8f);
  const Shape hole = Ellipse({64.f, 38.f}, 17.f, 11.f);
  // The dark centre lies 4 px above the hole's own centre, so the lower edge comes out lighter and
  // the hole looks sunk into the plate.
  c.Fill(hole, Radial({64.f, 34.f}, 18.f, Hex(0x0E0A18), Hex(0x3A3350)));
  c.Stroke(hole, WithAlpha(kInk, 0.9f), 1.4f);
  for (float x : {22.f, 106.f}) {
    const Shape screw = Circle({x, 38.f}, 6.f);
    c.Fill(screw, Radial({x - 2.f, 36.f}, 8.f, kSteelLight, Hex(0x6C788E)));
    c.Stroke(screw, kInk, 1.2f);
    c.Fill(Capsule({x - 3.5f, 41.5f}, {x + 3.5f, 34.5f}, 1.f), Hex(0x3A4458));
  }
  return c;
}

// Tiles vertically: nothing varies along y.
Canvas Lane() {
  Canvas c(72, 256);
  c.FillAll(Linear({0.f, 0.f}, {72.f, 0.f},
                   {{0.f, Hex(0x120C26)}, {0.2f, Hex(0x221A45)}, {0.5f, Hex(0x302561)}, {0.8f, Hex(0x221A45)},
                    {1.f, Hex(0x120C26)}}));
  for (float x0 : {0.f, 62.f}) {
    // The rail runs 20 px past both ends of the canvas. Ending it at the canvas edge could leave
    // softened or rounded pixels there, which would show as a seam at each repeat of the tile.
    const Shape rail = RoundRect({x0, -20.f, x0 + 10.f, 276.f}, 0.f);
    c.Fill(rail, ChromeAcross(x0, x0 + 10.f));
  }
  // A shadow beside the left rail, darkest against the chrome and gone after 6 px; the next line
  // mirrors it on the right.
  c.Fill(RoundRect({10.f, -20.f, 16.f, 276.f}, 0.f), Linear({10.f, 0.f}, {16.f, 0.f}, Hex(0x000000, 0.45f), kClear));
  c.Fill(RoundRect({56.f, -20.f, 62.f, 276.f}, 0.f), Linear({56.f, 0.f}, {62.f, 0.f}, kClear, Hex(0x000000, 0.45f)));
  return c;
}

Canvas Barrier() {
  Canvas c(80, 24);
  const Shape bar = RoundRect({8.f, 5.f, 72.f, 19.f}, 5.f);
  c.Shadow(bar, kShadow, {0.f, 2.f}, 3.f);
  c.Fill(bar, Paint([](Vec2 p, float) {
           // The sum of x and y is constant along a diagonal, so the stripes slant. At (20, 10) it
           // is 30, which over 9 gives band 3, cream.
           const int band = static_cast<int>(std::floor((p.x + p.y) / 9.f));
           return (band % 2 == 0) ? kRed : kCream;
         }));
  c.Fill(RoundRect({10.f, 6.f, 70.f, 10.f}, 2.f), WithAlpha(kWhite, 0.4f), 1.5f);
  c.Stroke(bar, kInk, 1.4f);
  // The caps are drawn last so that they cover the ends of the bar. With a radius of 7.5 at x 8
  // and 72 they just fit into the 80 px width.
  for (float x : {8.f, 72.f}) {
    const Shape cap = Circle({x, 12.f}, 7.5f);
    c.Fill(cap, Radial({x - 2.f, 9.f}, 9.f, kSteelLight, Hex(0x5E6A80)));
    c.Stroke(cap, kInk, 1.3f);
  }
  return c;
}

// A new value needs its own case in BoardPattern; the switch has no default, so without one the
// field would stay plain.
enum class Pattern { kConfetti, kCandy, kPolka, kStars, kBubbles, kEmbers, kRainbow, kGalaxy };

// The frame colour also gives the lighter and darker shades of the rim and the dark line round the
// field, so a theme needs just three colours and a pattern.
struct BoardTheme {
  Color top;
  Color bottom;
  Color frame;
  Pattern pattern;
};

// Expects the board's frame and field to be painted already, since its atop fills show only over
// existing paint. That also keeps those fills out of the transparent corners outside the rounded
// frame.
void BoardPattern(Canvas& c, const Shape& field, const BoardTheme& t, std::uint64_t seed) {
  // One draw per statement throughout: compilers evaluate function
  // arguments in different orders, and the boards must not change with them.
  Rng rng(seed);
  const Rect b = field.Bounds();
  // The two draws share one statement, but braces fix their order, so x comes before y with every
  // compiler.
  auto spot = [&]() { return Vec2{rng.Range(b.x0, b.x1), rng.Range(b.y0, b.y1)}; };
  switch (t.pattern) {
    case Pattern::kConfetti: {
      const Color colours[] = {kYellow, kPink, kMint, kWhite, kOrange};
      for (int i = 0; i < 90; ++i) {
        const Vec2 p = spot();
        const float half = rng.Range(4.f, 8.f);
        const float turn = rng.Range(0.f, kPi);
        const Shape bit = RoundRect(Rect::Around(p, half, 2.5f), 2.f).Rotated(turn, p);
        // The upper bound of Int is exclusive, so 0 to 5 picks one of the five colours. Change it
        // together with the array, or a new colour is never used and a removed one is read past
        // the end.
        c.Fill(bit, colours[rng.Int(0, 5)], 1.f, 0.35f, Blend::kAtop);
      }
      break;
    }
    case Pattern::kCandy:
      c.Fill(field, Paint([](Vec2 p, float) {
               // The pattern repeats every 64 px down, with 22 px of white. The 4000 keeps the
               // value positive, as fmod would return negative results for negative input. At
               // (100, 30) it is 4100, remainder 4, white; at (100, 50) it is 4120, remainder 24,
               // clear.
               const float band = std::fmod(p.x * 0.7f + p.y + 4000.f, 64.f);
               return band < 22.f ? WithAlpha(kWhite, 0.16f) : kClear;
             }),
             1.f, 1.f, Blend::kAtop);
      break;
    case Pattern::kPolka:
      // Rows start 20 px inside the field, so the row quotient is 0.42, 1.42 and so on. That is
      // well away from whole numbers, so rounding errors cannot flip which rows are shifted by
      // half a step.
      for (float y = b.y0 + 20.f; y < b.y1; y += 48.f)
        for (float x = b.x0 + 20.f + (static_cast<int>((y - b.y0) / 48.f) % 2) * 24.f; x < b.x1; x += 48.f)
          c.Fill(Circle({x, y}, 7.f), WithAlpha(kWhite, 0.22f), 1.f, 1.f, Blend::kAtop);
      break;
    case Pattern::kStars:
    case Pattern::kGalaxy: {
      // The clouds come first so that the stars lie over them. They use the same generator, so the
      // galaxy's stars follow from a later point in the random stream.
      if (t.pattern == Pattern::kGalaxy) {
        for (int i = 0; i < 5; ++i) {
          const Vec2 p = spot();
          const Color neb = i % 2 == 0 ? kPink : kSky;
          c.Fill(Circle(p, rng.Range(90.f, 160.f)), Radial(p, 160.f, WithAlpha(neb, 0.22f), WithAlpha(neb, 0.f)), 1.f,
                 1.f, Blend::kAtop);
        }
      }
      for (int i = 0; i < 110; ++i) {
        const Vec2 p = spot();
        const float r = rng.Range(0.8f, 2.2f);
        const float alpha = rng.Range(0.3f, 0.8f);
        c.Fill(Circle(p, r), WithAlpha(kWhite, alpha), 1.f, 1.f, Blend::kAtop);
      }
      for (int i = 0; i < 14; ++i) {
        const Vec2 p = spot();
        const float r = rng.Range(5.f, 10.f);
        Sparkle(c, p, r, WithAlpha(Hex(0xFFF4C0), 0.9f), 0.7f);
      }
      break;
    }
    case Pattern::kBubbles:
      for (int i = 0; i < 45; ++i) {
        const Vec2 p = spot();
        const float r = rng.Range(5.f, 18.f);
        c.Stroke(Circle(p, r), WithAlpha(kWhite, 0.28f), 2.f);
        // The glint scales with the bubble: at radius 10 it sits 3.5 px up and left of the centre
        // and is 2 px in radius.
        c.Fill(Circle(p + Vec2{-r * 0.35f, -r * 0.35f}, r * 0.2f), WithAlpha(kWhite, 0.4f), 1.f, 1.f, Blend::kAtop);
      }
      for (int i = 0; i < 6; ++i) {
        const float x = rng.Range(b.x0, b.x1);
        c.Fill(Polygon({{x - 30.f, b.y0}, {x + 30.f, b.y0}, {x + 120.f, b.y1}, {x + 20.f, b.y1}}),
               Linear({0.f, b.y0}, {0.f, b.y1}, WithAlpha(kWhite, 0.12f), WithAlpha(kWhite, 0.f)), 8.f, 1.f,
               Blend::kAtop);
      }
      break;
    case Pattern::kEmbers:
      for (int i = 0; i < 70; ++i) {
        const Vec2 p = spot();
        const float r = rng.Range(1.5f, 4.f);
        // The wide faint halo goes under the ember's core. For r = 2 it has a radius of 5 and the
        // core 2.
        c.Fill(Circle(p, r * 2.5f), WithAlpha(kOrange, 0.18f), r * 3.f, 1.f, Blend::kAtop);
        c.Fill(Circle(p, r), WithAlpha(kYellow, 0.6f), 1.f, 1.f, Blend::kAtop);
      }
      break;
    case Pattern::kRainbow: {
      const Color bands[] = {kRed, kOrange, kYellow, kMint, kSky, kGrape};
      // The centre lies 80 px below the field, so only the upper part of the circles crosses it,
      // as arches. Each band's inner radius is the next one's outer radius: 620 to 586, then 586
      // to 552.
      const Vec2 centre{(b.x0 + b.x1) * 0.5f, b.y1 + 80.f};
      for (int i = 0; i < 6; ++i)
        c.Fill(Circle(centre, 620.f - static_cast<float>(i) * 34.f) - Circle(centre, 586.f - static_cast<float>(i) * 34.f),
               WithAlpha(bands[i], 0.2f), 2.f, 1.f, Blend::kAtop);
      for (int i = 0; i < 10; ++i) {
        const Vec2 p = spot();
        // The three puffs are joined into one shape before filling. Filled one by one, the
        // translucent white would add up where they overlap.
        c.Fill(Circle(p, 18.f) | Circle(p + Vec2{20.f, 4.f}, 14.f) | Circle(p + Vec2{-18.f, 6.f}, 12.f),
               WithAlpha(kWhite, 0.3f), 2.f, 1.f, Blend::kAtop);
      }
      break;
    }
  }
}

// Works from the back forwards: frame, field, pattern, shading, then the bolts. The shading comes
// after the pattern, so the scattered shapes darken towards the rim like the field itself.
Canvas Board(const BoardTheme& t, int stage) {
  Canvas c(640, 880);
  const Shape outer = RoundRect({0.f, 0.f, 640.f, 880.f}, 46.f);
  const Shape field = RoundRect({20.f, 20.f, 620.f, 860.f}, 30.f);
  c.Fill(outer, Linear({0.f, 0.f}, {0.f, 880.f},
                       {{0.f, Lighten(t.frame, 0.35f)}, {0.5f, t.frame}, {1.f, Darken(t.frame, 0.35f)}}));
  c.Stroke(outer.Grown(-5.f), WithAlpha(kWhite, 0.35f), 2.f);
  c.Stroke(outer, kInk, 3.f);
  c.Fill(field, Linear({0.f, 20.f}, {0.f, 860.f}, t.top, t.bottom));
  // Adding the stage number gives each board its own scatter, and the fixed base keeps it the same
  // on every run. Renumbering the stages would redraw the boards.
  BoardPattern(c, field, t, 0xB0A2Du + static_cast<std::uint64_t>(stage));
  // Inner shadow under the frame's lip and a soft vignette: the board sits
  // below the frame and the middle, where the ball plays, stays clearest.
  c.Fill(field, EdgeShade(kClear, Hex(0x0A0420, 0.45f), 26.f), 1.f, 1.f, Blend::kAtop);
  // Taking away a copy moved 10 px down leaves a thin strip along the top edge, the shadow that
  // the upper lip throws on the field.
  c.Fill(field - field.Moved({0.f, 10.f}), Hex(0x0A0420, 0.35f), 6.f, 1.f, Blend::kAtop);
  c.Stroke(field, Darken(t.frame, 0.55f), 3.f);
  // Brass bolts round the frame.
  std::vector<Vec2> bolts{{34.f, 34.f}, {606.f, 34.f}, {34.f, 846.f}, {606.f, 846.f}};
  // These bolts sit in the middle of the 20 px frame, 210 px apart and centred on the board's
  // height; the next loop puts two more at the thirds of its width, above and below.
  for (float y : {230.f, 440.f, 650.f}) {
    bolts.push_back({10.f, y});
    bolts.push_back({630.f, y});
  }
  for (float x : {213.f, 427.f}) {
    bolts.push_back({x, 10.f});
    bolts.push_back({x, 870.f});
  }
  for (const Vec2& p : bolts) {
    const Shape bolt = Circle(p, 6.f);
    c.Fill(bolt, Radial(p - Vec2{2.f, 2.f}, 8.f, kGoldLight, kGoldDark));
    c.Stroke(bolt, kInk, 1.2f);
  }
  return c;
}

Canvas Background() {
  // The canvas takes its size from the design constants, but the scatter, the floor and the bulbs
  // below use literal positions for 720 by 1280 and do not follow if those constants change.
  Canvas c(kDesignWidth, kDesignHeight);
  c.FillAll(Radial({360.f, 460.f}, 1100.f, {{0.f, Hex(0x7440D0)}, {0.42f, Hex(0x40218F)}, {1.f, Hex(0x140A33)}}));
  // Sunburst from behind the board.
  const Vec2 hub{360.f, 430.f};
  c.FillAll(Paint([hub](Vec2 p, float) {
    // 14 light rays; the ray edge is softened over about a pixel at this distance.
    const float turns = (std::atan2(p.y - hub.y, p.x - hub.x) + kPi) / (2.f * kPi) * 14.f;
    // The fraction is the position within one ray and the gap after it: below 0.5 is ray, the rest
    // is gap.
    const float frac = turns - std::floor(turns);
    // Width in pixels of one ray and its gap at this distance, about 224 at 500 px. It grows
    // outwards, so the soft edge has to be worked out in pixels and not as an angle.
    const float px = Length(p - hub) * 2.f * kPi / 14.f;
    // The distance to the nearer ray edge is turned into pixels and becomes coverage. At 500 px, a
    // fraction of 0.25 is 56 px inside and gives 1, while 0.001 is 0.22 px inside and gives 0.72.
    const float edge = Clamp01(std::min(frac, 0.5f - frac) * px + 0.5f) * (frac < 0.5f ? 1.f : 0.f);
    return WithAlpha(kWhite, 0.045f * edge);
  }));
  Rng rng(0xBAC6u);
  for (int i = 0; i < 60; ++i) {
    const Vec2 p{rng.Range(0.f, 720.f), rng.Range(0.f, 1280.f)};
    const float r = rng.Range(1.f, 2.5f);
    const float alpha = rng.Range(0.2f, 0.6f);
    c.Fill(Circle(p, r), WithAlpha(kWhite, alpha));
  }
  for (int i = 0; i < 18; ++i) {
    // The sparkles continue the dots' random stream, so changing the number of dots above moves
    // all of them.
    const Vec2 p{rng.Range(0.f, 720.f), rng.Range(0.f, 1280.f)};
    const float r = rng.Range(6.f, 14.f);
    Sparkle(c, p, r, WithAlpha(kGoldLight, 0.9f), 0.6f);
  }
  // Floor of the cabinet.
  c.Fill(RoundRect({-10.f, 1140.f, 730.f, 1300.f}, 0.f),
         Linear({0.f, 1140.f}, {0.f, 1280.f}, Hex(0x0C0620, 0.f), Hex(0x0C0620, 0.75f)), 1.f);
  // Marquee bulbs along the top and the bottom.
  for (int row = 0; row < 2; ++row) {
    const float y = row == 0 ? 22.f : 1258.f;
    for (int i = 0; i < 15; ++i) {
      // Fifteen bulbs, 48 px apart, run from x 24 to x 696, which leaves 24 px at both sides of a
      // 720 px width. The odd count makes both ends yellow.
      const Vec2 p{24.f + static_cast<float>(i) * 48.f, y};
      const Color bulb = (i % 2 == 0) ? kYellow : kPink;
      c.Glow(Circle(p, 6.f), WithAlpha(bulb, 0.7f), 12.f);
      c.Fill(Circle(p, 7.f), Radial(p - Vec2{2.f, 2.f}, 9.f, kLampHot, bulb));
      c.Stroke(Circle(p, 7.f), WithAlpha(kInk, 0.8f), 1.2f);
    }
  }
  return c;
}

}  // namespace

// Gives code outside this unnamed namespace access to the backdrop. Every call paints it afresh.
Canvas MachineBackground() { return Background(); }

void AddMachineSprites(SpriteSet& set) {
  std::vector<SpriteJob> jobs{
      {"ball", "machine", Ball},
      {"ball_spin", "machine", BallSpin},
      {"pin", "machine", Pin},
      {"lamp_on", "machine", [] { return Lamp(true); }},
      {"lamp_off", "machine", [] { return Lamp(false); }},
      {"lamp_ring", "machine", LampRing},
      {"plunger_knob", "machine", PlungerKnob},
      {"plunger_rod", "machine", PlungerRod},
      {"plunger_spring", "machine", PlungerSpring},
      {"plunger_base", "machine", PlungerBase},
      {"lane", "machine", Lane},
      {"barrier", "machine", Barrier},
  };
  const Multiplier multipliers[] = {{10, kRed}, {8, kOrange}, {6, kMint}, {4, kBlue}, {2, kGrape}};
  for (const Multiplier& m : multipliers) {
    const std::string n = "mult_x" + std::to_string(m.value);
    // The capture copies the multiplier into the job. A captured reference would point into the
    // local array, which is gone once this function returns.
    jobs.push_back({n + "_on", "machine", [m] { return MultiplierLamp(m, true); }});
    jobs.push_back({n + "_off", "machine", [m] { return MultiplierLamp(m, false); }});
  }
  // The slices match the bezel: it starts at 6 px and its corners have a radius of 18, so each
  // corner ends exactly at 24 and is kept whole when the middle is stretched.
  jobs.push_back({"mult_frame", "machine", MultiplierFrame, NineSlice{24, 24, 24, 24}});

  // One board per stage, themed like the stage's icon.
  const BoardTheme themes[] = {
      {Hex(0x9BE3FF), Hex(0x3E9BEA), kRed, Pattern::kConfetti},         // Fun Plaza
      {Hex(0xFFC4E1), Hex(0xC58BF0), kPink, Pattern::kCandy},           // Candy Factory
      {Hex(0xFFE9A6), Hex(0xFFA95A), kOrange, Pattern::kPolka},         // Bargain Bazaar
      {Hex(0x2B3A8C), Hex(0x140F45), kBlue, Pattern::kStars},           // Starlight Sky
      {Hex(0x3FD6D0), Hex(0x1A4FA0), kSky, Pattern::kBubbles},          // Undersea Park
      {Hex(0xFF8A4A), Hex(0x6A1A2C), Hex(0x7A2E1A), Pattern::kEmbers},  // Volcano Quest
      {Hex(0xD8F3FF), Hex(0xFFD9F0), kGrape, Pattern::kRainbow},        // Rainbow Castle
      {Hex(0x4A1F8A), Hex(0x120838), Hex(0x3A2A70), Pattern::kGalaxy},  // Dream Galaxy
  };
  // The count has to match the themes array. Board names and seeds start at 1: the first theme
  // becomes board_1 with seed 0xB0A2E. Reordering the themes changes which board a name shows.
  for (int i = 0; i < 8; ++i) {
    const BoardTheme t = themes[i];
    jobs.push_back({"board_" + std::to_string(i + 1), "machine", [t, i] { return Board(t, i + 1); }});
  }
  jobs.push_back({"background", "machine", Background});
  set.AddPainted(std::move(jobs));
}

}  // namespace assetgen
