// Screen furniture: push buttons, arcade buttons, panels and windows, the
// small menu icons and marks, the settings switch and the doll shelf.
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

// Pairs the colour word that goes into a sprite name with the base colour the button painters
// shade from.
struct NamedColor {
  const char* name;
  Color color;
};

// Both loops in AddUiSprites walk this table, so one row yields four sprites: wide and round, each
// at rest and pressed. The words are not the palette names: "green" is kMint and "purple" is
// kGrape.
const NamedColor kButtonColors[] = {{"red", kRed},   {"orange", kOrange}, {"yellow", kYellow},
                                    {"green", kMint}, {"blue", kBlue},     {"purple", kGrape}};

// Wide push button; the middle stretches sideways and a little downwards
// without bending anything (9-slice 48, 40, 48, 40).
Canvas PillButton(Color base, bool pressed) {
  Canvas c(240, 96);
  // Pressing slides the face 7 down over a lip that stays put. The face's lower edge goes from 80
  // to 87 against the lip's 90, so the visible lip shrinks from 10 to 3 and the canvas size never
  // changes. Every highlight on the face has to add the same drop.
  const float drop = pressed ? 7.f : 0.f;
  const Shape lip = RoundRect({6.f, 12.f, 234.f, 90.f}, 38.f);
  const Shape face = RoundRect({6.f, 4.f + drop, 234.f, 80.f + drop}, 38.f);
  c.Shadow(lip, kShadow, {0.f, pressed ? 2.f : 4.f}, pressed ? 5.f : 9.f);
  c.Fill(lip, Darken(base, 0.38f));
  const Color top = pressed ? Lighten(base, 0.12f) : Lighten(base, 0.32f);
  const Color bottom = pressed ? Darken(base, 0.16f) : Darken(base, 0.04f);
  c.Fill(face, Linear({0.f, 4.f + drop}, {0.f, 80.f + drop}, top, bottom));
  c.Stroke(face, WithAlpha(Darken(base, 0.5f), 0.6f), 1.5f);
  // The strip's rounded ends stop at x 36 and the glint below reaches about x 43, both inside the
  // 48-wide fixed column. Moved further in, they would be stretched with the middle.
  c.Fill(RoundRect({24.f, 10.f + drop, 216.f, 34.f + drop}, 12.f), WithAlpha(kWhite, pressed ? 0.18f : 0.38f), 2.f);
  c.Fill(Ellipse({36.f, 22.f + drop}, 7.f, 4.5f), WithAlpha(kWhite, pressed ? 0.4f : 0.85f), 1.5f);
  // Stroking the union gives one contour round lip and face together, with no ink line where the
  // face crosses the lip.
  c.Stroke(lip | face, kInk, 3.f);
  return c;
}

// Big round arcade button seen from above at a slant.
Canvas RoundButton(Color base, bool pressed) {
  Canvas c(160, 160);
  const Vec2 o{80.f, 82.f};
  const Shape bezel = Circle(o, 74.f);
  c.Shadow(bezel, kShadow, {0.f, 5.f}, 10.f);
  c.Fill(bezel, Linear({0.f, 8.f}, {0.f, 156.f}, {{0.f, Hex(0x8F9AB0)}, {0.5f, Hex(0x4F5A70)}, {1.f, Hex(0x262C3C)}}));
  c.Stroke(bezel.Grown(-3.f), WithAlpha(kWhite, 0.35f), 2.f);
  // The dark well the dome sits in. Its radius of 64 leaves a ring visible around the dome in both
  // states.
  c.Fill(Circle(o + Vec2{0.f, 3.f}, 64.f), Hex(0x120C1E));
  // Y grows downwards, so the negative value raises the dome and the positive one sinks it: its
  // centre is at y 78 at rest and 87 when pressed.
  const float lift = pressed ? 5.f : -4.f;
  const Vec2 dc = o + Vec2{0.f, lift};
  // The side wall of the raised dome. Its lower edge is at 146 and the dome's at 136, so 10 show
  // below. A pressed dome has no visible side, so the wall is left out.
  if (!pressed) c.Fill(Circle(o + Vec2{0.f, 6.f}, 58.f), Darken(base, 0.45f));
  const Shape dome = Circle(dc, pressed ? 57.f : 58.f);
  const Color light = pressed ? Lighten(base, 0.25f) : Lighten(base, 0.55f);
  const Color mid = pressed ? Darken(base, 0.12f) : base;
  c.Fill(dome, Radial(dc - Vec2{16.f, 20.f}, 82.f, {{0.f, light}, {0.4f, mid}, {1.f, Darken(base, 0.45f)}}));
  RimShade(c, dome, WithAlpha(Darken(base, 0.6f), 0.5f), 10.f);
  Gloss(c, dc + Vec2{-18.f, -26.f}, 20.f, 10.f, -0.5f, pressed ? 0.45f : 0.9f);
  // Angles run clockwise on screen because y points down, so 0.35 to 1.35 radians is the lower
  // right, opposite the bright centre of the dome's gradient.
  c.Fill(Arc(dc, 48.f, 0.35f, 1.35f, 4.f), WithAlpha(kWhite, pressed ? 0.12f : 0.3f), 2.f, 1.f, Blend::kAtop);
  c.Stroke(dome, kInk, 2.5f);
  c.Stroke(bezel, kInk, 3.f);
  return c;
}

// The three nested frames share their corner centres: 4 + 44, 15 + 33 and 20 + 28 all give 48,
// which keeps the bands evenly wide round the bends. Changing an inset means changing its radius
// by the same amount. The 64-wide slices clear these corners.
Canvas Panel() {
  Canvas c(192, 192);
  const Shape outer = RoundRect({4.f, 4.f, 188.f, 184.f}, 44.f);
  const Shape inner = RoundRect({20.f, 20.f, 172.f, 168.f}, 28.f);
  c.Shadow(outer, kShadow, {0.f, 5.f}, 12.f);
  c.Fill(outer, Linear({0.f, 4.f}, {0.f, 184.f}, Lighten(kViolet, 0.15f), kPlum));
  c.Stroke(outer.Grown(-4.f), WithAlpha(kWhite, 0.3f), 2.f);
  c.Stroke(RoundRect({15.f, 15.f, 177.f, 173.f}, 33.f), Linear({0.f, 15.f}, {0.f, 173.f}, kGoldLight, kGoldDark), 4.f);
  c.Fill(inner, Linear({0.f, 20.f}, {0.f, 168.f}, Hex(0xFFF9EC), Hex(0xFFEFD2)));
  // Subtracting a copy moved 5 down leaves a thin crescent under the top edge, which reads as the
  // frame's shadow falling on the paper.
  c.Fill(inner - inner.Moved({0.f, 5.f}), Hex(0x6A4A20, 0.18f), 4.f, 1.f, Blend::kAtop);
  c.Stroke(inner, WithAlpha(Darken(kGoldDark, 0.3f), 0.8f), 1.5f);
  c.Stroke(outer, kInk, 3.f);
  return c;
}

// The rounding ends at x 31 (5 + 26), inside the 40-wide slices this card is registered with, so
// the corners keep their shape at any size.
Canvas PanelCell() {
  Canvas c(144, 144);
  const Shape card = RoundRect({5.f, 4.f, 139.f, 136.f}, 26.f);
  c.Shadow(card, Hex(0x3A2470, 0.3f), {0.f, 4.f}, 8.f);
  c.Fill(card, Linear({0.f, 4.f}, {0.f, 136.f}, kWhite, Hex(0xF1ECFF)));
  c.Stroke(card.Grown(-5.f), WithAlpha(Hex(0xC9B8FF), 0.9f), 2.5f);
  c.Stroke(card, Hex(0x7A62C8), 2.5f);
  return c;
}

Canvas PanelHeader() {
  Canvas c(360, 96);
  // Ribbon tails behind, band in front; the band is even from x 90 to 270.
  const Color band = kRed;
  const Color tail = Darken(kRed, 0.3f);
  auto tail_shape = [](bool left) {
    // Mirrors x about the middle of the 360-wide canvas, so one set of points serves both tails: 4
    // becomes 356 and 22 becomes 338.
    auto x = [left](float v) { return left ? v : 360.f - v; };
    return Polygon({{x(4.f), 30.f}, {x(62.f), 30.f}, {x(62.f), 86.f}, {x(4.f), 86.f}, {x(22.f), 58.f}});
  };
  // Both tails are painted before the band. They run in to x 62 while the band starts at 34, so
  // their inner ends are hidden beneath it, and only the part sticking out and the 10 hanging
  // below stay visible.
  for (bool left : {true, false}) {
    const Shape t = tail_shape(left);
    c.Shadow(t, kShadow, {0.f, 3.f}, 6.f);
    c.Fill(t, tail);
    c.Stroke(t, kInk, 2.5f);
  }
  const Shape main = RoundRect({34.f, 12.f, 326.f, 76.f}, 14.f);
  c.Shadow(main, kShadow, {0.f, 4.f}, 8.f);
  c.Fill(main, Linear({0.f, 12.f}, {0.f, 76.f}, Lighten(band, 0.3f), Darken(band, 0.12f)));
  c.Fill(RoundRect({44.f, 17.f, 316.f, 30.f}, 6.f), WithAlpha(kWhite, 0.35f), 2.f);
  // Two rows of stitches with a period of 12. The stretch from 90 to 270 is 180 wide, exactly 15
  // periods, so the pattern is in step at both cuts.
  for (float y : {20.f, 68.f})
    for (float x = 48.f; x < 314.f; x += 12.f)
      c.Fill(Capsule({x, y}, {x + 5.f, y}, 1.2f), WithAlpha(kWhite, 0.55f));
  c.Stroke(main, kInk, 3.f);
  return c;
}

// The corners end at x 31 (3 + 28), just short of the 32-wide side slices. A larger radius would
// reach into the stretched middle. SolidPlate repeats this outline and shares the slices, so the
// two must change together.
Canvas HintPlate() {
  Canvas c(160, 64);
  const Shape plate = RoundRect({3.f, 3.f, 157.f, 61.f}, 28.f);
  c.Fill(plate, Hex(0x1B1038, 0.8f));
  c.Stroke(plate.Grown(-2.f), WithAlpha(kWhite, 0.28f), 2.f);
  return c;
}

// The same plate with no see-through: counters over the bulbs of the
// background and floating hints, whose text must read on any art beneath.
Canvas SolidPlate() {
  Canvas c(160, 64);
  const Shape plate = RoundRect({3.f, 3.f, 157.f, 61.f}, 28.f);
  c.Fill(plate, Hex(0x140C2A));
  c.Stroke(plate.Grown(-2.f), Hex(0x5A4F78), 2.f);
  return c;
}

Canvas CloseButton() {
  Canvas c(80, 80);
  const Vec2 o{40.f, 39.f};
  const Shape disc = Circle(o, 32.f);
  c.Shadow(disc, kShadow, {0.f, 3.f}, 6.f);
  c.Fill(disc, Radial(o - Vec2{9.f, 11.f}, 44.f, {{0.f, Lighten(kRed, 0.5f)}, {0.45f, kRed}, {1.f, Darken(kRed, 0.4f)}}));
  const Shape cross = Capsule(o + Vec2{-12.f, -12.f}, o + Vec2{12.f, 12.f}, 5.5f) |
                      Capsule(o + Vec2{12.f, -12.f}, o + Vec2{-12.f, 12.f}, 5.5f);
  // A dark copy of the cross, 2 lower and painted first, so only its bottom edge shows from under
  // the white one.
  c.Fill(cross.Moved({0.f, 2.f}), WithAlpha(Darken(kRed, 0.5f), 0.7f), 2.f);
  c.Fill(cross, kWhite);
  Gloss(c, o + Vec2{-11.f, -16.f}, 10.f, 5.f, -0.5f, 0.7f);
  c.Stroke(disc, kInk, 2.5f);
  return c;
}

// Icon discs: every menu icon sits on a white disc so the set reads as one.
void IconDisc(Canvas& c, Color rim) {
  const Vec2 o{48.f, 47.f};
  const Shape disc = Circle(o, 43.f);
  c.Shadow(disc, kShadow, {0.f, 3.f}, 6.f);
  c.Fill(disc, Linear({0.f, 4.f}, {0.f, 90.f}, kWhite, Hex(0xECE6FA)));
  c.Stroke(disc.Grown(-3.f), WithAlpha(rim, 0.8f), 3.f);
  c.Stroke(disc, kInk, 2.5f);
}

Canvas TrophyIcon() {
  Canvas c(96, 96);
  IconDisc(c, kGold);
  // The bowl's outline goes along the rim, down the right side to the foot and up the left side,
  // so the points must stay in that order for the polygon not to cross itself.
  std::vector<Vec2> cup{{28.f, 22.f}, {68.f, 22.f}};
  for (const Vec2& p : Bezier({68.f, 22.f}, {68.f, 52.f}, {48.f, 58.f}, 12)) cup.push_back(p);
  for (const Vec2& p : Bezier({48.f, 58.f}, {28.f, 52.f}, {28.f, 22.f}, 12)) cup.push_back(p);
  const Shape bowl = Polygon(cup);
  const Shape handles = Arc({28.f, 34.f}, 9.f, kPi * 0.5f, kPi * 1.5f, 4.f) | Arc({68.f, 34.f}, 9.f, -kPi * 0.5f, kPi * 0.5f, 4.f);
  const Shape stem = RoundRect({43.f, 56.f, 53.f, 68.f}, 2.f);
  const Shape base = RoundRect({31.f, 66.f, 65.f, 78.f}, 4.f);
  const Paint gold = Linear({28.f, 0.f}, {68.f, 0.f}, {{0.f, kGoldDark}, {0.35f, kGoldLight}, {0.6f, kGold}, {1.f, kGoldDark}});
  // Growing the joined parts by 2 and inking them first makes an outline round the whole
  // silhouette, without lines where handles and stem meet the bowl. The other icons outline their
  // joined shapes in the same way.
  c.Fill((bowl | handles | stem).Grown(2.f), kInk);
  c.Fill(handles | stem, gold);
  c.Fill(bowl, gold);
  c.Fill(Star({48.f, 36.f}, 5, 9.f, 4.f), kWhite);
  c.Fill(base, Linear({0.f, 66.f}, {0.f, 78.f}, Hex(0xC2414E), Hex(0x7E1E2C)));
  c.Stroke(base, kInk, 2.f);
  c.Fill(RoundRect({40.f, 70.f, 56.f, 74.f}, 1.5f), kGoldLight);
  return c;
}

Canvas StageIcon() {
  Canvas c(96, 96);
  IconDisc(c, kMint);
  // The ellipse alone would reach down to y 104, past the disc. Cutting it with a circle of radius
  // 40 on the disc's centre keeps the hill inside the disc's edge at 43.
  const Shape hill = Ellipse({48.f, 84.f}, 36.f, 20.f) & Circle({48.f, 47.f}, 40.f);
  c.Fill(hill, Linear({0.f, 64.f}, {0.f, 90.f}, Lighten(kMint, 0.2f), Darken(kMint, 0.3f)));
  c.Stroke(hill, kInk, 2.f);
  const Shape pole = Capsule({40.f, 20.f}, {40.f, 68.f}, 2.8f);
  std::vector<Vec2> flag{{42.f, 20.f}};
  for (const Vec2& p : Bezier({42.f, 20.f}, {56.f, 14.f}, {70.f, 26.f}, 10)) flag.push_back(p);
  // The lower edge is traced from right to left, continuing round from the end of the upper edge.
  // Run the other way, the outline would cross itself.
  for (const Vec2& p : Bezier({70.f, 42.f}, {56.f, 32.f}, {42.f, 42.f}, 10)) flag.push_back(p);
  const Shape banner = Polygon(flag);
  c.Fill(pole.Grown(1.5f), kInk);
  c.Fill(pole, Linear({37.f, 0.f}, {43.f, 0.f}, kSteelLight, kSteelDark));
  c.Fill(banner, Linear({0.f, 16.f}, {0.f, 42.f}, Lighten(kRed, 0.2f), Darken(kRed, 0.15f)));
  c.Fill(Star({55.f, 29.f}, 5, 6.5f, 2.8f), kYellow);
  c.Stroke(banner, kInk, 2.f);
  c.Fill(Circle({40.f, 18.f}, 4.f), kGold);
  c.Stroke(Circle({40.f, 18.f}, 4.f), kInk, 1.5f);
  return c;
}

Canvas CollectIcon() {
  Canvas c(96, 96);
  IconDisc(c, kPink);
  const Color fur = Hex(0xC98A55);
  const Vec2 o{48.f, 52.f};
  const Shape ears = Circle({30.f, 32.f}, 10.f) | Circle({66.f, 32.f}, 10.f);
  const Shape head = Ellipse(o, 25.f, 22.f);
  c.Fill((ears | head).Grown(2.f), kInk);
  // Ears and their pink insides go down before the head, which then covers their inner parts.
  c.Fill(ears, fur);
  c.Fill(Circle({30.f, 32.f}, 5.f) | Circle({66.f, 32.f}, 5.f), Hex(0xF2B8A0));
  c.Fill(head, Radial(o - Vec2{8.f, 10.f}, 34.f, Lighten(fur, 0.3f), Darken(fur, 0.15f)));
  c.Fill(Ellipse({48.f, 61.f}, 11.f, 8.f), Hex(0xF6DDC0));
  c.Fill(Circle({39.f, 49.f}, 3.f) | Circle({57.f, 49.f}, 3.f), kInk);
  c.Fill(Circle({38.f, 48.f}, 1.f) | Circle({56.f, 48.f}, 1.f), kWhite);
  c.Fill(Ellipse({48.f, 57.f}, 3.5f, 2.5f), kInk);
  c.Fill(Arc({48.f, 59.f}, 4.f, 0.3f, kPi - 0.3f, 1.6f), kInk);
  c.Fill(Ellipse({33.f, 60.f}, 4.f, 2.5f) | Ellipse({63.f, 60.f}, 4.f, 2.5f), WithAlpha(kPink, 0.6f), 2.f);
  // The heart overlaps the face, so it gets its own ink silhouette after the face is finished.
  const Shape heart = Heart({70.f, 70.f}, 10.f);
  c.Fill(heart.Grown(2.f), kInk);
  c.Fill(heart, Linear({0.f, 60.f}, {0.f, 80.f}, Lighten(kRed, 0.3f), kRed));
  return c;
}

Canvas SettingsIcon() {
  Canvas c(96, 96);
  IconDisc(c, kSky);
  const Vec2 o{48.f, 47.f};
  // The hole is cut before the gear is grown for its ink. Growing therefore also narrows the hole,
  // from 10 to 8, and leaves an ink rim on the inside as well.
  const Shape gear = Gear(o, 30.f, 8, 7.f) - Circle(o, 10.f);
  c.Fill(gear.Grown(2.f), kInk);
  c.Fill(gear, Radial(o - Vec2{10.f, 12.f}, 44.f, {{0.f, kSteelLight}, {0.5f, Hex(0x9FB4D8)}, {1.f, Hex(0x4F628A)}}));
  c.Stroke(Circle(o, 17.f), WithAlpha(Hex(0x41527A), 0.7f), 2.f);
  return c;
}

Canvas VideoIcon() {
  Canvas c(96, 96);
  IconDisc(c, kOrange);
  const Shape screen = RoundRect({18.f, 24.f, 78.f, 66.f}, 10.f);
  c.Fill(screen.Grown(2.f), kInk);
  c.Fill(screen, Linear({0.f, 24.f}, {0.f, 66.f}, Hex(0x6A8BFF), Hex(0x3346B8)));
  c.Fill(RoundRect({22.f, 27.f, 74.f, 38.f}, 5.f), WithAlpha(kWhite, 0.25f), 2.f);
  const Shape play = Polygon({{40.f, 33.f}, {40.f, 57.f}, {60.f, 45.f}}).Grown(1.5f);
  c.Fill(play, kWhite);
  c.Fill(Capsule({38.f, 66.f}, {34.f, 74.f}, 2.5f) | Capsule({58.f, 66.f}, {62.f, 74.f}, 2.5f), kInk);
  // The coin's shadow repeats the centre and radius passed to GoldCoin below, and comes after the
  // screen so that it falls on it. Move both together.
  c.Shadow(Circle({72.f, 68.f}, 13.f), kShadow, {1.f, 2.f}, 4.f);
  GoldCoin(c, {72.f, 68.f}, 13.f);
  return c;
}

Canvas HelpIcon() {
  Canvas c(96, 96);
  IconDisc(c, kGrape);
  // The tail overlaps the round bubble and is joined to it, so the ink and gradient treat them as
  // one shape.
  const Shape bubble = Circle({48.f, 44.f}, 27.f) | Polygon({{34.f, 62.f}, {30.f, 78.f}, {50.f, 68.f}});
  c.Fill(bubble.Grown(2.f), kInk);
  c.Fill(bubble, Linear({0.f, 17.f}, {0.f, 78.f}, Lighten(kGrape, 0.25f), Darken(kGrape, 0.15f)));
  OutlinedText(c, "?", {48.f, 45.f}, 32.f, 7.f, kWhite, Darken(kGrape, 0.5f), 0.f);
  return c;
}

// Has no IconDisc behind it, so it casts its own shadow. The straight legs start where the arc
// ends, at 48 minus and plus 16, and run down to y 50. The body begins at 46 and is painted later,
// hiding their ends.
Canvas LockIcon() {
  Canvas c(96, 96);
  const Shape shackle = Arc({48.f, 40.f}, 16.f, kPi, 2.f * kPi, 8.f) | Capsule({32.f, 40.f}, {32.f, 50.f}, 4.f) |
                        Capsule({64.f, 40.f}, {64.f, 50.f}, 4.f);
  const Shape body = RoundRect({22.f, 46.f, 74.f, 86.f}, 10.f);
  c.Shadow(body | shackle, kShadow, {0.f, 3.f}, 6.f);
  c.Fill(shackle.Grown(2.f), kInk);
  c.Fill(shackle, Linear({30.f, 0.f}, {66.f, 0.f}, {{0.f, kSteelDark}, {0.4f, kSteelLight}, {1.f, kSteelDark}}));
  c.Fill(body, Linear({0.f, 46.f}, {0.f, 86.f}, kGoldLight, kGoldDark));
  c.Fill(RoundRect({27.f, 50.f, 69.f, 56.f}, 3.f), WithAlpha(kWhite, 0.45f), 2.f);
  const Shape hole = Circle({48.f, 63.f}, 5.f) | Polygon({{45.f, 64.f}, {51.f, 64.f}, {53.f, 77.f}, {43.f, 77.f}});
  c.Fill(hole, Hex(0x3A2410));
  c.Stroke(body, kInk, 2.5f);
  return c;
}

Canvas CurrentMark() {
  Canvas c(48, 48);
  const Vec2 o{24.f, 24.f};
  c.Glow(Circle(o, 16.f), WithAlpha(kMint, 0.8f), 7.f);
  const Shape dot = Circle(o, 16.f);
  c.Fill(dot, Radial(o - Vec2{5.f, 6.f}, 22.f, Lighten(kMint, 0.45f), Darken(kMint, 0.25f)));
  c.Fill(Polyline({{16.f, 24.f}, {22.f, 30.f}, {32.f, 18.f}}, 3.f), kWhite);
  c.Stroke(dot, kInk, 2.f);
  return c;
}

Canvas SparkleSprite() {
  Canvas c(48, 48);
  Sparkle(c, {24.f, 24.f}, 22.f, kWhite);
  return c;
}

// Sound off: a speaker with a red cross, on a dark disc so it reads anywhere.
Canvas MuteIcon() {
  Canvas c(64, 64);
  c.Fill(Circle({32.f, 32.f}, 30.f), Hex(0x140C2A, 0.9f));
  c.Stroke(Circle({32.f, 32.f}, 30.f), kGoldLight, 2.f);
  // The box and the cone overlap between x 22 and 24, so they fuse without a gap.
  const Shape speaker = RoundRect({14.f, 25.f, 24.f, 39.f}, 2.f) |
                        Polygon({{22.f, 25.f}, {34.f, 15.f}, {34.f, 49.f}, {22.f, 39.f}});
  c.Fill(speaker, kWhite);
  c.Fill(Capsule({39.f, 25.f}, {51.f, 39.f}, 2.6f) | Capsule({51.f, 25.f}, {39.f, 39.f}, 2.6f), Hex(0xFF4B5C));
  return c;
}

Canvas SoftGlow() {
  Canvas c(64, 64);
  // The fade reaches zero alpha at radius 32, exactly the edge of the circle and of the canvas. A
  // shorter canvas or a nonzero last stop would show a hard rim.
  c.Fill(Circle({32.f, 32.f}, 32.f), Radial({32.f, 32.f}, 32.f, {{0.f, WithAlpha(kWhite, 1.f)}, {0.35f, WithAlpha(kWhite, 0.5f)}, {1.f, WithAlpha(kWhite, 0.f)}}));
  return c;
}

Canvas Toggle(bool on) {
  Canvas c(120, 64);
  const Shape track = RoundRect({6.f, 10.f, 114.f, 58.f}, 24.f);
  c.Fill(track, on ? Paint(Linear({0.f, 10.f}, {0.f, 58.f}, Darken(kMint, 0.2f), Lighten(kMint, 0.1f)))
                   : Paint(Linear({0.f, 10.f}, {0.f, 58.f}, Hex(0x8A84A0), Hex(0xB9B4CC))));
  c.Fill(track - track.Moved({0.f, 4.f}), Hex(0x000000, 0.2f), 3.f, 1.f, Blend::kAtop);
  c.Stroke(track, kInk, 2.5f);
  // The knob sits 28 either side of the middle at x 60. With radius 21 it spans 11 to 53 or 67 to
  // 109, leaving the same gap of 5 to the track's end in both states.
  const Vec2 k{on ? 88.f : 32.f, 33.f};
  const Shape knob = Circle(k, 21.f);
  c.Shadow(knob, kShadow, {0.f, 3.f}, 5.f);
  c.Fill(knob, Radial(k - Vec2{6.f, 7.f}, 28.f, kWhite, Hex(0xD9D4EA)));
  c.Stroke(knob, kInk, 2.5f);
  return c;
}

// A wooden shelf plank for the doll display; the middle tiles sideways
// (9-slice 40, 0, 40, 0).
Canvas Shelf() {
  Canvas c(720, 120);
  const Shape top = RoundRect({6.f, 40.f, 714.f, 78.f}, 10.f);
  const Shape front = RoundRect({2.f, 66.f, 718.f, 108.f}, 12.f);
  c.Shadow(front, kShadow, {0.f, 6.f}, 10.f);
  c.Fill(top, Linear({0.f, 40.f}, {0.f, 78.f}, Hex(0xE8B27A), Hex(0xC88A52)));
  // Long streaks of grain along the plank.
  const Paint plank = Linear({0.f, 66.f}, {0.f, 108.f}, Hex(0xC27C44), Hex(0x8C5228));
  // The paint holds its own copy of the gradient, then darkens the colour it gives at each point
  // by the grain.
  c.Fill(front, Paint([plank](Vec2 p, float d) {
           const Color base = plank.At(p, d);
           // Dividing x by 90 and y by 2.5 makes the noise change 36 times more slowly along the
           // plank than across it, which draws it out into streaks. A sample of 0.9 darkens by
           // 0.2, while 0.2 would give -0.01, which the clamp turns into no change.
           const float n = ValueNoise(p.x / 90.f, p.y / 2.5f, 7u) - 0.5f;
           return Darken(base, Clamp01(0.08f + n * 0.3f));
         }));
  c.Fill(RoundRect({12.f, 70.f, 708.f, 76.f}, 3.f), WithAlpha(kWhite, 0.28f), 2.f);
  c.Stroke(top | front, kInk, 3.f);
  // The outline above follows the union of top and front, so the edge between them has to be drawn
  // separately, at y 66 where the front begins.
  c.Fill(Capsule({10.f, 66.f}, {710.f, 66.f}, 1.f), WithAlpha(kInk, 0.6f));
  return c;
}

}  // namespace

// Builds a list of jobs, each with a name, a group, a painter and, for art that stretches, its
// slices. The string is the sprite's name, whatever the function is called: TrophyIcon is
// registered as "icon_record".
void AddUiSprites(SpriteSet& set) {
  std::vector<SpriteJob> jobs;
  for (const NamedColor& nc : kButtonColors) {
    const std::string n = std::string("button_") + nc.name;
    // The lambdas outlive this pass of the loop, so they must capture the colour by value. A
    // reference to this local would dangle by the time a painter runs.
    const Color c = nc.color;
    jobs.push_back({n, "ui", [c] { return PillButton(c, false); }, NineSlice{48, 40, 48, 40}});
    jobs.push_back({n + "_pressed", "ui", [c] { return PillButton(c, true); }, NineSlice{48, 40, 48, 40}});
  }
  for (const NamedColor& nc : kButtonColors) {
    const std::string n = std::string("button_round_") + nc.name;
    const Color c = nc.color;
    jobs.push_back({n, "ui", [c] { return RoundButton(c, false); }});
    jobs.push_back({n + "_pressed", "ui", [c] { return RoundButton(c, true); }});
  }
  jobs.push_back({"button_close", "ui", CloseButton});
  jobs.push_back({"panel", "ui", Panel, NineSlice{64, 64, 64, 64}});
  jobs.push_back({"panel_cell", "ui", PanelCell, NineSlice{40, 40, 40, 40}});
  // Zero top and bottom slices mean the ribbon is cut only sideways. The 90 on each side holds the
  // tails and the band's rounded ends.
  jobs.push_back({"panel_header", "ui", PanelHeader, NineSlice{90, 0, 90, 0}});
  jobs.push_back({"hint_plate", "ui", HintPlate, NineSlice{32, 30, 32, 30}});
  jobs.push_back({"solid_plate", "ui", SolidPlate, NineSlice{32, 30, 32, 30}});
  jobs.push_back({"icon_record", "ui", TrophyIcon});
  jobs.push_back({"icon_stage", "ui", StageIcon});
  jobs.push_back({"icon_collect", "ui", CollectIcon});
  jobs.push_back({"icon_settings", "ui", SettingsIcon});
  jobs.push_back({"icon_video", "ui", VideoIcon});
  jobs.push_back({"icon_help", "ui", HelpIcon});
  jobs.push_back({"icon_lock", "ui", LockIcon});
  jobs.push_back({"stage_current", "ui", CurrentMark});
  jobs.push_back({"toggle_on", "ui", [] { return Toggle(true); }});
  jobs.push_back({"toggle_off", "ui", [] { return Toggle(false); }});
  jobs.push_back({"shelf", "ui", Shelf, NineSlice{40, 0, 40, 0}});
  jobs.push_back({"sparkle", "ui", SparkleSprite});
  jobs.push_back({"glow", "ui", SoftGlow});
  jobs.push_back({"icon_mute", "ui", MuteIcon});
  set.AddPainted(std::move(jobs));
}

}  // namespace assetgen
