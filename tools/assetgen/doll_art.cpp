// Plush dolls: one 256 x 256 picture per doll of the table, painted from
// its look (doll_look.h). Parts are stuffed shapes: a coloured outline, a
// dome of light from the upper left, a darker turned-under rim and a faint
// fabric fuzz. The painter works back to front: tail and things behind,
// body, ears, head, face, then what the doll wears and holds.
#include <string>
#include <vector>

#include "tools/assetgen/art.h"
#include "tools/assetgen/art_common.h"
#include "tools/assetgen/doll_look.h"
#include "tools/assetgen/hash.h"
#include "tools/assetgen/palette.h"

namespace assetgen {
namespace {

using namespace palette;

constexpr int kSize = 256;
// The height where feet and the ground shadow rest. Y runs downwards, so larger values are lower
// in the picture.
constexpr float kGround = 240.f;

// Mixing the darkened base with ink gives each part an outline in its own hue instead of one flat
// black line.
Color EdgeOf(Color base) { return Mix(Darken(base, 0.6f), kInk, 0.55f); }

// The canvas of one doll together with the brushes used on it. Part and Painted add new mass with
// an outline. Print and Ink add detail: Print stays inside everything painted so far, not just
// inside the latest part, so callers intersect a mark with its part using `&` when it could spill
// onto a neighbour. Each call paints over the earlier ones.
class Doll {
 public:
  explicit Doll(std::uint32_t seed) : c(kSize, kSize), seed_(seed) {}

  // A stuffed part: outlined, domed, fuzzy.
  void Part(const Shape& s, Color base, float outline = 3.5f) {
    // The outline is a larger copy of the shape laid underneath, so it shows only outside `s` and
    // leaves the part at its full size. It also covers whatever was painted there before, which is
    // what separates overlapping parts.
    c.Fill(s.Grown(outline), EdgeOf(base));
    c.Fill(s, Plush(s, base));
  }
  // An outlined part with its own paint.
  void Painted(const Shape& s, const Paint& p, Color edge_base, float outline = 3.5f) {
    c.Fill(s.Grown(outline), EdgeOf(edge_base));
    c.Fill(s, p);
  }
  // Printed onto what is painted already (patches, spots, stripes).
  void Print(const Shape& s, const Paint& p, float feather = 1.f) { c.Fill(s, p, feather, 1.f, Blend::kAtop); }
  void Ink(const Shape& s, Color col = kInk) { c.Fill(s, col); }

  Paint Plush(const Shape& s, Color base) {
    const Rect b = s.Bounds();
    // The dark rim takes a tenth of the smaller side, with a floor of 3 pixels. A head of 136 by
    // 120 gets 12 pixels, while a paw of 22 by 18 gets 3 and would otherwise lose its shading.
    const float rim = std::max(3.f, 0.1f * std::min(b.Width(), b.Height()));
    Paint dome = Dome(b, Lighten(base, 0.3f), base, Darken(base, 0.18f));
    // Each plush paint takes the next seed, so neighbouring parts do not share a fuzz pattern. The
    // grain of a part therefore depends on how many were painted before it: inserting one changes
    // the texture of all that follow.
    return Grain(EdgeShade(dome, Darken(base, 0.25f), rim), 0.055f, 2.2f, seed_++);
  }

  Canvas c;

 private:
  std::uint32_t seed_;
};

// Where the parts go for one build of doll.
struct Frame {
  // When false, head and body are the same oval. The flag also chooses the paint order in
  // PaintDoll, the arm positions, the collar height and the length of bunny ears.
  bool separate_head = true;
  Vec2 head;  // the oval that carries the face (the body itself for one-piece dolls)
  // These defaults fit the chibi doll, so its case in FrameFor sets only positions. Sizes are half
  // widths and half heights.
  float hrx = 68.f, hry = 60.f;
  Vec2 body;
  float brx = 48.f, bry = 40.f;
  Vec2 face;        // middle of the eye line
  float gap = 27.f;  // half the distance between the eyes
  float k = 1.f;     // size of face features
  Vec2 hold;        // where held things sit
  Vec2 top;         // top middle of the head
};

// Gives the layout that the painters below share. Two-piece builds start from the defaults of
// Frame and change what differs; one-piece builds go through the helper, which derives the
// remaining anchors from a single oval. These are anchors only: several outlines in MainShape use
// fixed coordinates, so moving a build means changing both places.
Frame FrameFor(const DollLook& l) {
  Frame f;
  auto one_piece = [&](Vec2 c, float rx, float ry, Vec2 face, float gap, float k) {
    f.separate_head = false;
    f.head = f.body = c;
    f.hrx = f.brx = rx;
    f.hry = f.bry = ry;
    f.face = face;
    f.gap = gap;
    f.k = k;
    // Held things sit a little below the middle and the top anchor lies on the upper edge. For the
    // egg, centre 144 and half height 86 give a hold height of about 183 and a top of 58.
    f.hold = {c.x, c.y + ry * 0.45f};
    f.top = {c.x, c.y - ry};
  };
  switch (l.body) {
    case BodyKind::kChibi:
    case BodyKind::kCup:
      f.head = {128.f, 102.f};
      f.body = {128.f, 186.f};
      f.face = {128.f, 110.f};
      f.hold = {128.f, 192.f};
      f.top = {128.f, 42.f};
      // The cup doll has a smaller head, set slightly higher, because the cup is later painted
      // over its lower part.
      if (l.body == BodyKind::kCup) {
        f.head = {128.f, 96.f};
        f.hrx = 62.f;
        f.hry = 56.f;
        f.face = {128.f, 104.f};
        f.top = {128.f, 40.f};
      }
      break;
    case BodyKind::kBox:
      f.head = {128.f, 98.f};
      f.hrx = 66.f;
      f.hry = 54.f;
      f.body = {128.f, 190.f};
      f.brx = 44.f;
      f.bry = 36.f;
      f.face = {128.f, 100.f};
      f.hold = {128.f, 192.f};
      f.top = {128.f, 44.f};
      break;
    case BodyKind::kEgg: one_piece({128.f, 144.f}, 78.f, 86.f, {128.f, 122.f}, 28.f, 1.f); break;
    case BodyKind::kRound: one_piece({128.f, 148.f}, 82.f, 80.f, {128.f, 132.f}, 30.f, 1.f); break;
    case BodyKind::kWide: one_piece({128.f, 160.f}, 102.f, 70.f, {128.f, 146.f}, 32.f, 1.f); break;
    case BodyKind::kStrawberry: one_piece({128.f, 148.f}, 86.f, 82.f, {128.f, 134.f}, 28.f, 1.f); break;
    case BodyKind::kPeach: one_piece({128.f, 150.f}, 84.f, 80.f, {128.f, 140.f}, 28.f, 1.f); break;
    case BodyKind::kPudding: one_piece({128.f, 156.f}, 80.f, 66.f, {128.f, 160.f}, 26.f, 0.95f); break;
    case BodyKind::kMacaron: one_piece({128.f, 146.f}, 92.f, 76.f, {128.f, 110.f}, 26.f, 0.9f); break;
    case BodyKind::kCupcake: one_piece({128.f, 150.f}, 84.f, 84.f, {128.f, 176.f}, 24.f, 0.85f); break;
    case BodyKind::kSundae: one_piece({128.f, 150.f}, 72.f, 86.f, {128.f, 162.f}, 25.f, 0.85f); break;
    case BodyKind::kBanana: one_piece({128.f, 146.f}, 64.f, 92.f, {134.f, 138.f}, 22.f, 0.85f); break;
    case BodyKind::kPuffer: one_piece({128.f, 148.f}, 74.f, 74.f, {128.f, 138.f}, 28.f, 1.f); break;
    case BodyKind::kOcto:
      f.head = {128.f, 106.f};
      f.hrx = 76.f;
      f.hry = 68.f;
      f.body = {128.f, 180.f};
      f.face = {128.f, 118.f};
      f.gap = 30.f;
      f.top = {128.f, 38.f};
      f.hold = {128.f, 190.f};
      break;
    case BodyKind::kGrapes: one_piece({128.f, 150.f}, 90.f, 90.f, {128.f, 150.f}, 26.f, 1.f); break;
  }
  return f;
}

// ---- Shapes of the main masses -------------------------------------------

Shape Fluffy(Vec2 c, float rx, float ry, int bumps, float bump) {
  // The core is slightly smaller than the asked size and the bumps make up the rest. A bump's
  // centre lies 0.6 of its radius inside the edge, so the fleece reaches 0.4 of a radius beyond
  // it: with rx 68 and bump 17 it ends near 75.
  std::vector<Shape> parts{Ellipse(c, rx * 0.92f, ry * 0.92f)};
  for (int i = 0; i < bumps; ++i) {
    const float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(bumps);
    parts.push_back(Circle({c.x + (rx - bump * 0.6f) * std::cos(a), c.y + (ry - bump * 0.6f) * std::sin(a)}, bump));
  }
  return UnionAll(parts);
}

Shape HeadShape(const DollLook& l, const Frame& f) {
  // The box build is tested first, so it keeps its square head even when the mark is fluffy.
  if (l.body == BodyKind::kBox) return RoundRect(Rect::Around(f.head, f.hrx, f.hry), 26.f);
  if (l.mark == MarkKind::kFluffy) return Fluffy(f.head, f.hrx, f.hry, 13, 17.f);
  return Ellipse(f.head, f.hrx, f.hry);
}

Shape BananaShape() {
  std::vector<Shape> parts;
  for (int i = 0; i <= 24; ++i) {
    const float t = static_cast<float>(i) / 24.f;
    // The centre line bows to the right while the radius swells towards the middle. At t = 0 the
    // circle is at (114, 58) with radius 16; at t = 0.5 it is at (144, 146) with radius 64.
    const Vec2 p{128.f + 30.f * std::sin(kPi * t) - 14.f, 58.f + 176.f * t};
    parts.push_back(Circle(p, 16.f + 48.f * std::pow(std::sin(kPi * t), 0.7f)));
  }
  return UnionAll(parts);
}

// The silhouette of the body, or of the whole doll for one-piece builds. Only the ellipse and box
// cases follow the Frame; the others are in fixed picture coordinates and must be kept in step
// with the anchors in FrameFor.
Shape MainShape(const DollLook& l, const Frame& f) {
  const Vec2 c = f.body;
  switch (l.body) {
    case BodyKind::kChibi:
      if (l.mark == MarkKind::kFluffy) return Fluffy(c, f.brx, f.bry, 11, 14.f);
      return Ellipse(c, f.brx, f.bry);
    case BodyKind::kBox: return RoundRect(Rect::Around(c, f.brx, f.bry), 16.f);
    case BodyKind::kCup:
      return Polygon({{66.f, 142.f}, {190.f, 142.f}, {174.f, 232.f}, {82.f, 232.f}}).Grown(5.f);
    case BodyKind::kEgg:
    case BodyKind::kRound:
    case BodyKind::kWide:
    case BodyKind::kPuffer: return Ellipse(c, f.brx, f.bry);
    case BodyKind::kStrawberry:
      // The wide blend hides the joint between the broad shoulders and the pointed lower half.
      // Growing the triangle by 24 rounds its corners and takes the tip from 206 down to about
      // 230, just above the ground line.
      return SmoothUnion(Ellipse({128.f, 112.f}, 86.f, 46.f),
                         Polygon({{52.f, 110.f}, {204.f, 110.f}, {128.f, 206.f}}).Grown(24.f), 30.f);
    case BodyKind::kPeach:
      // The two circles lie 32 pixels apart and blend gently, which leaves a shallow dip between
      // the halves. The small triangle on top is joined sharply to keep its point.
      return SmoothUnion(Circle({112.f, 154.f}, 68.f), Circle({144.f, 154.f}, 68.f), 16.f) |
             Polygon({{112.f, 96.f}, {128.f, 62.f}, {150.f, 96.f}}).Grown(6.f);
    case BodyKind::kPudding:
      return Polygon({{74.f, 98.f}, {182.f, 98.f}, {204.f, 214.f}, {52.f, 214.f}}).Grown(14.f);
    case BodyKind::kMacaron:
      return Ellipse({128.f, 112.f}, 92.f, 44.f) | Ellipse({128.f, 184.f}, 92.f, 40.f) |
             RoundRect({40.f, 132.f, 216.f, 168.f}, 10.f);
    case BodyKind::kCupcake:
      return Polygon({{60.f, 146.f}, {196.f, 146.f}, {178.f, 232.f}, {78.f, 232.f}}).Grown(5.f) |
             UnionAll({Circle({128.f, 100.f}, 52.f), Circle({84.f, 130.f}, 34.f), Circle({172.f, 130.f}, 34.f),
                       Circle({128.f, 134.f}, 46.f)});
    case BodyKind::kSundae:
      return Polygon({{84.f, 176.f}, {172.f, 176.f}, {128.f, 238.f}}).Grown(4.f) | Ellipse({128.f, 166.f}, 72.f, 32.f) |
             Ellipse({128.f, 128.f}, 58.f, 28.f) | Ellipse({128.f, 96.f}, 42.f, 24.f);
    case BodyKind::kBanana: return BananaShape();
    case BodyKind::kOcto: return Ellipse(f.head, f.hrx, f.hry);
    case BodyKind::kGrapes: return Circle({90.f, 170.f}, 48.f) | Circle({166.f, 170.f}, 48.f) | Circle({128.f, 108.f}, 48.f);
  }
  return Ellipse(c, f.brx, f.bry);
}

// ---- Faces ---------------------------------------------------------------

void Eye(Doll& d, Vec2 e, float k, EyeKind kind, Color accent) {
  switch (kind) {
    case EyeKind::kShiny:
      d.Ink(Ellipse(e, 8.5f * k, 11.f * k));
      d.Ink(Circle(e + Vec2{-2.8f * k, -4.f * k}, 3.6f * k), kWhite);
      d.Ink(Circle(e + Vec2{3.f * k, 4.f * k}, 1.6f * k), kWhite);
      break;
    case EyeKind::kDot:
      d.Ink(Circle(e, 6.5f * k));
      d.Ink(Circle(e + Vec2{-2.f * k, -2.2f * k}, 2.2f * k), kWhite);
      break;
    // Angles from pi to two pi are the upper half of a circle because y runs down, so this eye
    // arches upwards. The sleepy eye uses the lower half. Each centre is shifted 5 units the other
    // way so that the curve stays near the eye line.
    case EyeKind::kHappy: d.Ink(Arc(e + Vec2{0.f, 5.f * k}, 8.f * k, kPi + 0.45f, 2.f * kPi - 0.45f, 4.4f * k)); break;
    case EyeKind::kSleepy: d.Ink(Arc(e - Vec2{0.f, 5.f * k}, 8.f * k, 0.45f, kPi - 0.45f, 4.f * k)); break;
    case EyeKind::kBig: {
      const Shape white = Ellipse(e, 13.f * k, 16.f * k);
      // Despite its name this oval is painted in ink. The accent colour is then printed into its
      // lower half, and the two white spots come last so that the tint does not dull them.
      d.Ink(white);
      d.Print(Ellipse(e + Vec2{0.f, 6.f * k}, 10.f * k, 8.f * k), WithAlpha(Lighten(accent, 0.2f), 0.85f), 3.f);
      d.Ink(Circle(e + Vec2{-4.f * k, -5.f * k}, 5.f * k), kWhite);
      d.Ink(Circle(e + Vec2{4.5f * k, 5.f * k}, 2.2f * k), kWhite);
      break;
    }
    case EyeKind::kOwl: {
      d.Part(Circle(e, 24.f * k), kWhite, 3.f);
      d.Ink(Circle(e + Vec2{0.f, 2.f * k}, 11.f * k));
      d.Ink(Circle(e + Vec2{-3.5f * k, -2.f * k}, 4.f * k), kWhite);
      break;
    }
    case EyeKind::kVisor: break;  // drawn with the visor
  }
}

// Paints the features from the anchor, eye gap and scale in the Frame, and reads no other field of
// it; PaintGrapes relies on this when it passes a partly filled one. The eyes come first, then the
// snout, which may move the mouth, and then the mouth itself.
void Face(Doll& d, const DollLook& l, const Frame& f) {
  const float k = f.k;
  const Vec2 le = f.face - Vec2{f.gap, 0.f};
  const Vec2 re = f.face + Vec2{f.gap, 0.f};
  // A visor replaces the whole face. The early return skips cheeks, snout and mouth, so those
  // settings have no effect on such a doll.
  if (l.eyes == EyeKind::kVisor) {
    const Shape screen = RoundRect(Rect::Around(f.face + Vec2{0.f, 4.f}, f.gap + 26.f, 22.f), 18.f);
    d.Painted(screen, Linear(f.face - Vec2{0.f, 20.f}, f.face + Vec2{0.f, 26.f}, Hex(0x2A3450), Hex(0x121828)), Hex(0x2A3450), 3.f);
    for (const Vec2& e : {le, re}) {
      d.c.Glow(Ellipse(e + Vec2{0.f, 2.f}, 7.f, 9.f), WithAlpha(l.belly, 0.8f), 6.f);
      d.Ink(Ellipse(e + Vec2{0.f, 2.f}, 7.f, 9.f), Lighten(l.belly, 0.4f));
    }
    d.Ink(Arc(f.face + Vec2{0.f, 6.f}, 9.f, 0.5f, kPi - 0.5f, 3.f), Lighten(l.belly, 0.3f));
    d.Print(RoundRect(Rect::Around(f.face + Vec2{-10.f, -8.f}, f.gap + 6.f, 5.f), 4.f), WithAlpha(kWhite, 0.18f), 2.f);
    return;
  }
  if (l.cheeks) {
    const Color blush = WithAlpha(Hex(0xFF6F91), 0.5f);
    for (float s : {-1.f, 1.f})
      d.c.Fill(Ellipse(f.face + Vec2{s * (f.gap + 17.f * k), 15.f * k}, 11.f * k, 7.f * k), blush, 5.f);
  }
  Eye(d, le, k, l.eyes, l.accent);
  Eye(d, re, k, l.eyes, l.accent);

  const Vec2 snout = f.face + Vec2{0.f, 19.f * k};
  // The default mouth position. Muzzle, nose and pig snout replace it so the mouth clears their
  // own shape: below the eye line it ends up at 28, 21 and 36 units, each multiplied by k.
  Vec2 mouth = f.face + Vec2{0.f, 24.f * k};
  // Cats and bunnies get a pink nose, and so do floppy-eared dolls with the small nose. The colour
  // is read only in the nose case below.
  const bool pink_nose = l.ears == EarKind::kCat || l.ears == EarKind::kBunny ||
                         (l.ears == EarKind::kFloppy && l.snout == SnoutKind::kNose);
  switch (l.snout) {
    case SnoutKind::kNone: break;
    case SnoutKind::kMuzzle: {
      const Vec2 m = f.face + Vec2{0.f, 21.f * k};
      d.Part(Ellipse(m, 23.f * k, 16.f * k), l.belly, 2.5f);
      d.Ink(Ellipse(m + Vec2{0.f, -6.f * k}, 7.f * k, 5.f * k));
      d.Ink(Circle(m + Vec2{-2.f * k, -7.5f * k}, 1.6f * k), kWhite);
      mouth = m + Vec2{0.f, 7.f * k};
      break;
    }
    case SnoutKind::kNose: {
      const Shape nose = Polygon({snout + Vec2{-6.f * k, -9.f * k}, snout + Vec2{6.f * k, -9.f * k}, snout + Vec2{0.f, -3.f * k}}).Grown(1.8f * k);
      d.Ink(nose, pink_nose ? Hex(0xFF6F91) : kInk);
      mouth = snout + Vec2{0.f, 2.f * k};
      break;
    }
    case SnoutKind::kPig: {
      d.Part(Ellipse(snout, 17.f * k, 12.f * k), Darken(l.fur, 0.08f), 2.5f);
      for (float s : {-1.f, 1.f}) d.Ink(Ellipse(snout + Vec2{s * 5.5f * k, 0.f}, 2.8f * k, 4.f * k), Darken(l.fur, 0.55f));
      mouth = snout + Vec2{0.f, 17.f * k};
      break;
    }
    // Beak, bill and cow muzzle draw their own mouth line and leave `mouth` at its default. Such a
    // look should normally carry no separate mouth, since the next switch would paint it on top.
    case SnoutKind::kBeak: {
      const Shape beak = Polygon({snout + Vec2{-10.f * k, -8.f * k}, snout + Vec2{10.f * k, -8.f * k}, snout + Vec2{0.f, 6.f * k}}).Grown(2.5f * k);
      d.Painted(beak, Linear(snout - Vec2{0.f, 10.f * k}, snout + Vec2{0.f, 8.f * k}, Hex(0xFFC04A), Hex(0xFF7A1E)), kOrange, 2.5f);
      d.Ink(Capsule(snout + Vec2{-7.f * k, -4.f * k}, snout + Vec2{7.f * k, -4.f * k}, 0.9f * k), WithAlpha(Darken(kOrange, 0.5f), 0.7f));
      break;
    }
    case SnoutKind::kBill: {
      const Shape bill = Ellipse(snout, 22.f * k, 10.f * k);
      d.Painted(bill, Linear(snout - Vec2{0.f, 10.f * k}, snout + Vec2{0.f, 10.f * k}, Hex(0xFFB23C), Hex(0xFF6A1E)), kOrange, 2.5f);
      d.Ink(Arc(snout - Vec2{0.f, 6.f * k}, 16.f * k, 0.55f, kPi - 0.55f, 2.f * k), WithAlpha(Darken(kOrange, 0.5f), 0.8f));
      break;
    }
    case SnoutKind::kCow: {
      const Vec2 m = f.face + Vec2{0.f, 27.f * k};
      d.Part(Ellipse(m, 36.f * k, 21.f * k), l.belly, 2.5f);
      for (float s : {-1.f, 1.f}) d.Ink(Ellipse(m + Vec2{s * 13.f * k, -3.f * k}, 4.f * k, 5.5f * k), Darken(l.belly, 0.5f));
      d.Ink(Arc(m + Vec2{0.f, 1.f * k}, 11.f * k, 0.6f, kPi - 0.6f, 3.f * k), Darken(l.belly, 0.6f));
      break;
    }
  }
  switch (l.mouth) {
    case MouthKind::kNone: break;
    case MouthKind::kSmile: d.Ink(Arc(mouth - Vec2{0.f, 5.f * k}, 7.f * k, 0.55f, kPi - 0.55f, 3.2f * k)); break;
    case MouthKind::kCat:
      d.Ink(Arc(mouth + Vec2{-5.f * k, -3.f * k}, 5.f * k, 0.2f, kPi - 0.1f, 2.8f * k) |
            Arc(mouth + Vec2{5.f * k, -3.f * k}, 5.f * k, 0.1f, kPi - 0.2f, 2.8f * k));
      break;
    case MouthKind::kOpen: {
      // The rectangle starts at the circle's centre, so the intersection keeps the lower half: a
      // flat upper lip with a round bottom. The tongue is printed afterwards, over the dark
      // inside.
      const Shape m = Circle(mouth + Vec2{0.f, -2.f * k}, 9.f * k) &
                      RoundRect({mouth.x - 12.f * k, mouth.y - 2.f * k, mouth.x + 12.f * k, mouth.y + 9.f * k}, 0.f);
      d.Painted(m, Hex(0x7A1E36), kInk, 2.2f);
      d.Print(Ellipse(mouth + Vec2{0.f, 5.f * k}, 5.5f * k, 3.5f * k), Hex(0xFF7F9C));
      break;
    }
    case MouthKind::kTiny: d.Ink(Ellipse(mouth, 3.6f * k, 4.6f * k), Hex(0x7A1E36)); break;
  }
}

// ---- Ears ----------------------------------------------------------------

struct EarSpot {
  Vec2 at;
  Vec2 out;  // unit vector away from the head
};

// Finds a point on the head's oval by its angle from the top, in radians: 0 is the crown, and a
// larger spread moves the ear down the side. The factor 0.92 sets it just inside the outline so
// that no gap opens. On the chibi head, spread 0.78 on the right gives about (172, 63).
EarSpot EarAt(const Frame& f, float side, float spread = 0.78f) {
  const Vec2 at{f.head.x + side * f.hrx * std::sin(spread) * 0.92f, f.head.y - f.hry * std::cos(spread) * 0.92f};
  return {at, Normalized(Vec2{side * std::sin(spread) * 0.8f, -1.f})};
}

// Builds a rounded triangle on an ear spot. `base` is half the width and `length` runs from the
// spot to the tip. Base corners start 4 pixels out because growing by 4 brings them back to the
// spot, while the tip ends 4 pixels beyond `length`.
Shape PointedEar(const EarSpot& e, float side, float base, float length) {
  const Vec2 tangent{-e.out.y * side, e.out.x * side};
  const Vec2 a = e.at - tangent * base + e.out * 4.f;
  const Vec2 b = e.at + tangent * base + e.out * 4.f;
  const Vec2 tip = e.at + e.out * length;
  return Polygon({a, tip, b}).Grown(4.f);
}

// Paints the ears that the head must overlap, so it has to run before the head, or before the
// whole body on one-piece dolls. Their roots lie inside the oval and are hidden by it. Floppy ears
// are left to EarsInFront.
void EarsBehind(Doll& d, const DollLook& l, const Frame& f) {
  for (float side : {-1.f, 1.f}) {
    switch (l.ears) {
      case EarKind::kRound:
      case EarKind::kSmall:
      case EarKind::kMouse: {
        // Ear radius follows the head's width. With a half width of 68 a mouse ear has a radius of
        // about 27, a round ear 20 and a small one 14.
        const float r = l.ears == EarKind::kMouse ? 0.4f * f.hrx : l.ears == EarKind::kRound ? 0.3f * f.hrx : 0.2f * f.hrx;
        const EarSpot e = EarAt(f, side, l.ears == EarKind::kMouse ? 0.85f : 0.75f);
        const Vec2 c = e.at + e.out * (r * 0.25f);
        d.Part(Circle(c, r), l.fur);
        d.Print(Circle(c + Vec2{-side * r * 0.1f, r * 0.12f}, r * 0.55f), l.belly);
        break;
      }
      case EarKind::kCat:
      case EarKind::kFox:
      case EarKind::kPig:
      case EarKind::kTufts: {
        // Four pointed kinds share one shape and differ in spread, length, base and colour. Tufts
        // are narrower, sit closer to the crown and get no inner ear.
        const EarSpot e = EarAt(f, side, l.ears == EarKind::kTufts ? 0.6f : 0.72f);
        const float len = l.ears == EarKind::kFox ? 0.72f * f.hrx
                          : l.ears == EarKind::kCat ? 0.55f * f.hrx
                          : l.ears == EarKind::kTufts ? 0.45f * f.hrx
                                                      : 0.4f * f.hrx;
        const float base = l.ears == EarKind::kTufts ? 0.16f * f.hrx : 0.26f * f.hrx;
        const Color col = l.ears == EarKind::kTufts ? Darken(l.fur, 0.15f) : l.fur;
        const Shape ear = PointedEar(e, side, base, len);
        d.Part(ear, col);
        if (l.ears != EarKind::kTufts)
          d.Print(PointedEar({e.at + e.out * (len * 0.16f), e.out}, side, base * 0.55f, len * 0.66f).Grown(-1.f), l.belly);
        // Intersecting with the ear keeps the coloured tip from spilling onto a neighbouring part,
        // since Print alone would accept any painted pixel.
        if (l.ears == EarKind::kFox) d.Print(ear & Circle(e.at + e.out * len, len * 0.34f), l.accent);
        if (l.ears == EarKind::kPig) d.Print(ear & Circle(e.at + e.out * len, len * 0.45f), Darken(l.fur, 0.15f));
        break;
      }
      case EarKind::kBunny: {
        // Long ears, kept inside the picture on tall one-piece dolls.
        const float len = f.separate_head ? 0.62f * f.hry : std::min(0.62f * f.hry, 34.f);
        // On one-piece dolls the root sits 12 pixels below the top. For the round build that is
        // height 80; with the length capped at 34, the centre is near 53 and the upright ear ends
        // near 19, still inside the picture.
        const float base_y = f.separate_head ? f.head.y - f.hry + 0.2f * f.hry : f.head.y - f.hry + 12.f;
        const Vec2 c{f.head.x + side * 0.32f * f.hrx, base_y - len * 0.8f};
        // The pivot is the root of the ear. Both the ear and its lining turn about it, so they
        // stay aligned and the root does not slide off the head.
        const Vec2 pivot = c + Vec2{0.f, len * 0.8f};
        const Shape ear = Ellipse(c, 0.21f * std::min(f.hrx, 70.f), len).Rotated(side * 0.14f, pivot);
        d.Part(ear, l.fur);
        d.Print(Ellipse(c + Vec2{0.f, 4.f}, 0.1f * std::min(f.hrx, 70.f), len * 0.72f).Rotated(side * 0.14f, pivot), l.belly, 2.f);
        break;
      }
      case EarKind::kSide: {
        const Vec2 c{f.head.x + side * (f.hrx + 6.f), f.head.y - 0.28f * f.hry};
        const Shape ear = Ellipse(c, 0.33f * f.hrx, 0.15f * f.hry).Rotated(side * 0.4f, c);
        // A fluffy doll has skin-coloured ears here instead of ears in its fleece colour.
        d.Part(ear, l.mark == MarkKind::kFluffy ? Hex(0xF3CDB6) : l.fur);
        d.Print(Ellipse(c + Vec2{side * 3.f, 0.f}, 0.2f * f.hrx, 0.07f * f.hry).Rotated(side * 0.4f, c), Hex(0xFFB8C8), 2.f);
        break;
      }
      case EarKind::kPanel: {
        const Vec2 c{f.head.x + side * (f.hrx + 8.f), f.head.y + 6.f};
        const Shape ear = RoundRect(Rect::Around(c, 14.f, 34.f), 10.f).Rotated(side * -0.15f, c + Vec2{0.f, -30.f});
        d.Part(ear, Darken(l.fur, 0.25f));
        d.Ink(Circle(c + Vec2{0.f, -20.f}, 3.f), kSteelLight);
        break;
      }
      case EarKind::kFloppy:
      case EarKind::kNone: break;
    }
  }
}

// Floppy ears hang over the head, so this runs after Face. It does nothing for other ear kinds,
// which EarsBehind has already painted.
void EarsInFront(Doll& d, const DollLook& l, const Frame& f) {
  if (l.ears != EarKind::kFloppy) return;
  // Dolls with a muzzle get clearly darker ears; the others get ears just dark enough to stand out
  // from the head.
  const Color col = l.snout == SnoutKind::kMuzzle ? Darken(l.fur, 0.35f) : Darken(l.fur, 0.06f);
  for (float side : {-1.f, 1.f}) {
    const Vec2 root{f.head.x + side * 0.5f * f.hrx, f.head.y - 0.78f * f.hry};
    const Vec2 tip{f.head.x + side * 1.04f * f.hrx, f.head.y + 0.42f * f.hry};
    d.Part(TaperedCapsule(root, tip, 0.15f * f.hrx, 0.25f * f.hrx), col);
    // The lining covers the ear from 30 to 85 percent of its length and is less than half as wide
    // near the root, so it stays inside the ear without being clipped.
    d.Print(TaperedCapsule(Lerp(root, tip, 0.3f), Lerp(root, tip, 0.85f), 0.06f * f.hrx, 0.13f * f.hrx), l.belly, 2.f);
  }
}

// ---- Things behind the doll ---------------------------------------------

void Tail(Doll& d, const DollLook& l, const Frame& f) {
  // Tails are painted before the body, so each one starts at or inside the body's edge and the
  // joint disappears under it. Painting them later would expose the roots.
  const Vec2 b = f.body;
  switch (l.tail) {
    case TailKind::kNone: break;
    case TailKind::kCurly: {
      std::vector<Vec2> pts;
      const Vec2 c{b.x + f.brx + 12.f, b.y + 6.f};
      // A spiral of two full turns whose radius grows from 4 to 14 pixels, starting at the top of
      // the curl.
      for (int i = 0; i <= 30; ++i) {
        const float t = static_cast<float>(i) / 30.f;
        pts.push_back(Polar(c, 4.f + 10.f * t, -kPi * 0.5f + 4.f * kPi * t));
      }
      // The last point leads the curl back to the body. It lies 4 pixels inside the edge, because
      // the centre is 12 pixels outside and this point is 16 to its left.
      pts.push_back(c + Vec2{-16.f, 2.f});
      d.Part(Polyline(pts, 3.f), Darken(l.fur, 0.08f), 2.5f);
      break;
    }
    case TailKind::kStub: d.Part(Circle({b.x + f.brx * 0.86f, b.y + f.bry * 0.45f}, 15.f), l.belly); break;
    case TailKind::kBushy:
    case TailKind::kRinged: {
      const Vec2 c{b.x + f.brx + 24.f, b.y - 30.f};
      const Shape tail = Ellipse(c, 26.f, 58.f).Rotated(0.55f, c);
      d.Part(tail, l.fur);
      if (l.tail == TailKind::kBushy) {
        d.Print(tail & Circle(c + Rotate({0.f, -58.f}, 0.55f), 30.f), l.belly);
      } else {
        // Three bands cross the tail at -38, -8 and 22 pixels along its tilted axis. The capsules
        // are wider than the tail and are trimmed by the intersection, so they reach both edges.
        for (int i = -1; i <= 1; ++i) {
          const Vec2 p = c + Rotate({0.f, static_cast<float>(i) * 30.f - 8.f}, 0.55f);
          d.Print(tail & Capsule(p + Rotate({-40.f, 0.f}, 0.55f), p + Rotate({40.f, 0.f}, 0.55f), 7.f), l.pattern);
        }
      }
      break;
    }
    case TailKind::kSquirrel: {
      // Fixed coordinates place the plume to the right of the doll and rising behind the head. The
      // lining below repeats the same tilt, so move the two together.
      const Shape tail = SmoothUnion(Ellipse({194.f, 168.f}, 34.f, 64.f).Rotated(0.2f, {194.f, 168.f}),
                                     Circle({176.f, 86.f}, 34.f), 24.f);
      d.Part(tail, l.fur);
      d.Print(Ellipse({198.f, 150.f}, 14.f, 48.f).Rotated(0.2f, {198.f, 150.f}) | Circle({180.f, 88.f}, 16.f),
              WithAlpha(l.belly, 0.55f), 6.f);
      break;
    }
    case TailKind::kSpikes: {
      // A star with its inner radius 4 pixels inside the body's half width, so the gaps between
      // spikes are hidden. The rectangle cuts the spikes off 40 pixels below the body's centre and
      // keeps them away from the feet.
      const Shape spikes = Star(b + Vec2{0.f, 6.f}, 22, f.brx + 26.f, f.brx - 4.f, 0.07f) &
                           RoundRect({0.f, 0.f, 256.f, b.y + 40.f}, 0.f);
      d.Part(spikes, Darken(l.fur, 0.25f));
      break;
    }
    case TailKind::kFluke: {
      const Vec2 root{b.x + f.brx * 0.8f, b.y + f.bry * 0.25f};
      const Vec2 tip{root.x + 40.f, root.y - 50.f};
      d.Part(TaperedCapsule(root, tip, 18.f, 9.f), l.fur);
      d.Part(Ellipse(tip + Vec2{-14.f, -8.f}, 20.f, 9.f).Rotated(-0.5f, tip) |
                 Ellipse(tip + Vec2{12.f, 4.f}, 20.f, 9.f).Rotated(0.9f, tip),
             l.fur);
      break;
    }
    case TailKind::kKey: {
      const Vec2 root{b.x + f.brx + 2.f, b.y};
      d.Part(Capsule(root, root + Vec2{22.f, 0.f}, 5.f), l.accent, 3.f);
      d.Part(Ellipse(root + Vec2{32.f, -14.f}, 9.f, 14.f) | Ellipse(root + Vec2{32.f, 14.f}, 9.f, 14.f), l.accent, 3.f);
      break;
    }
  }
}

// Decides on which side of the doll a top is painted. PaintDoll calls Top before the body when
// this is true and after the face when it is false, so each top is painted exactly once. A new
// kind that grows from behind the head must be added here; otherwise it lands in front.
bool TopBehind(TopKind t) {
  return t == TopKind::kPineLeaves || t == TopKind::kFin || t == TopKind::kAntennae || t == TopKind::kAntenna ||
         t == TopKind::kHorns;
}

// Paints the thing on the head, measured from the top anchor or, for flower, helmet, moon and bow,
// from the head's centre and size. It does not decide its own layer: the caller picks the moment
// with TopBehind.
void Top(Doll& d, const DollLook& l, const Frame& f) {
  const Vec2 t = f.top;
  switch (l.top) {
    case TopKind::kNone: break;
    case TopKind::kTuft:
      for (int i = -1; i <= 1; ++i) {
        const Vec2 c = t + Vec2{static_cast<float>(i) * 9.f, -10.f + std::abs(static_cast<float>(i)) * 4.f};
        d.Part(Ellipse(c, 5.5f, 14.f).Rotated(static_cast<float>(i) * 0.45f, c + Vec2{0.f, 12.f}), Darken(l.fur, 0.05f), 2.5f);
      }
      break;
    case TopKind::kLeaf:
    case TopKind::kFlower: {
      // The flower is tucked to the right side of the head, while the leaf stands on its crown.
      // The flower case leaves the switch early, so the stem and leaf below belong only to the
      // other kind.
      const Vec2 base = l.top == TopKind::kFlower ? f.head + Vec2{f.hrx * 0.5f, -f.hry * 0.78f} : t + Vec2{0.f, 4.f};
      if (l.top == TopKind::kFlower) {
        for (int i = 0; i < 5; ++i) d.Part(Circle(Polar(base, 9.f, 2.f * kPi * static_cast<float>(i) / 5.f), 7.f), l.accent, 2.5f);
        d.Part(Circle(base, 6.f), kYellow, 2.f);
        break;
      }
      d.Part(Capsule(base, base + Vec2{3.f, -18.f}, 3.5f), Hex(0x8A5A2A), 2.5f);
      const Vec2 lc = base + Vec2{20.f, -16.f};
      d.Part(Ellipse(lc, 17.f, 8.f).Rotated(-0.45f, lc), l.accent, 2.5f);
      d.Ink(Capsule(lc + Rotate({-12.f, 0.f}, -0.45f), lc + Rotate({12.f, 0.f}, -0.45f), 0.9f), Darken(l.accent, 0.35f));
      break;
    }
    case TopKind::kCalyx:
      // The star's centre is 22 pixels below the top, so its leaves drape over the shoulders of
      // the fruit. It is painted after the body for that reason.
      d.Part(Star(t + Vec2{0.f, 22.f}, 6, 38.f, 14.f, 0.25f).Grown(2.f), l.accent, 3.f);
      d.Part(Capsule(t + Vec2{0.f, 18.f}, t + Vec2{4.f, -6.f}, 4.f), Darken(l.accent, 0.2f), 2.5f);
      break;
    case TopKind::kPineLeaves:
      // Seven leaves fan out from one root, 0.3 radians apart. The middle one is 52 pixels long
      // and the outer ones 31. The root is 24 pixels below the top, where the doll painted later
      // covers it.
      for (int i = -3; i <= 3; ++i) {
        const float a = static_cast<float>(i) * 0.3f;
        const Vec2 root = t + Vec2{0.f, 24.f};
        const float len = 52.f - std::abs(static_cast<float>(i)) * 7.f;
        const Vec2 c = root + Rotate({0.f, -len * 0.55f}, a);
        d.Part(Ellipse(c, 9.f, len * 0.55f).Rotated(a, c), i % 2 == 0 ? l.accent : Darken(l.accent, 0.15f), 3.f);
      }
      break;
    case TopKind::kCaptainHat: {
      const Vec2 h = t + Vec2{4.f, 14.f};
      const float tilt = -0.14f;
      // All four pieces of the hat turn about the same point, so they keep their places relative
      // to each other. A new piece has to go through this helper as well.
      auto place = [&](const Shape& s) { return s.Rotated(tilt, h); };
      d.Part(place(Ellipse(h + Vec2{0.f, 2.f}, 44.f, 10.f)), Darken(l.accent, 0.2f), 3.f);
      d.Part(place(RoundRect({h.x - 34.f, h.y - 36.f, h.x + 34.f, h.y}, 14.f)), kWhite, 3.f);
      d.Part(place(RoundRect({h.x - 35.f, h.y - 12.f, h.x + 35.f, h.y + 2.f}, 5.f)), l.accent, 3.f);
      d.Part(place(Star(h + Vec2{0.f, -22.f}, 5, 9.f, 4.f)), kGold, 2.f);
      break;
    }
    case TopKind::kGradCap: {
      const Vec2 h = t + Vec2{0.f, 10.f};
      d.Part(RoundRect({h.x - 28.f, h.y - 10.f, h.x + 28.f, h.y + 8.f}, 6.f), l.accent, 3.f);
      d.Part(Polygon({h + Vec2{-52.f, -12.f}, h + Vec2{0.f, -30.f}, h + Vec2{52.f, -12.f}, h + Vec2{0.f, 4.f}}), l.accent, 3.f);
      d.Ink(Polyline({h + Vec2{0.f, -13.f}, h + Vec2{40.f, -8.f}, h + Vec2{42.f, 16.f}}, 2.f), kGold);
      d.Part(Capsule(h + Vec2{42.f, 16.f}, h + Vec2{42.f, 26.f}, 4.f), kGold, 2.f);
      d.Ink(Circle(h + Vec2{0.f, -13.f}, 4.f), kGold);
      break;
    }
    case TopKind::kAntennae:
      for (float s : {-1.f, 1.f}) {
        const Vec2 root = t + Vec2{s * 18.f, 14.f};
        const Vec2 end = t + Vec2{s * 40.f, -26.f};
        d.Part(Polyline(Bezier(root, root + Vec2{s * 4.f, -26.f}, end, 10), 3.f), Darken(l.fur, 0.1f), 2.5f);
        d.Part(Circle(end, 10.f), l.accent, 3.f);
      }
      break;
    case TopKind::kAntenna: {
      const Vec2 root = t + Vec2{0.f, 10.f};
      d.Part(Capsule(root, root + Vec2{0.f, -30.f}, 3.f), kSteel, 2.5f);
      d.Part(Circle(root + Vec2{0.f, -36.f}, 9.f), l.accent, 3.f);
      d.c.Glow(Circle(root + Vec2{0.f, -36.f}, 9.f), WithAlpha(l.accent, 0.6f), 6.f);
      break;
    }
    case TopKind::kHelmet: {
      // The bubble has a radius of 96 around the head and is cut flat 70 pixels below its centre,
      // where the steel collar covers the cut. It is filled with low opacity and painted after the
      // face, so the face shows through.
      const Shape bubble = Circle(f.head + Vec2{0.f, -4.f}, 96.f) & RoundRect({0.f, 0.f, 256.f, f.head.y + 70.f}, 0.f);
      d.c.Fill(bubble, Radial(f.head + Vec2{-30.f, -40.f}, 130.f, WithAlpha(Hex(0xCFEFFF), 0.32f), WithAlpha(Hex(0x8FC8FF), 0.14f)));
      d.c.Stroke(bubble, WithAlpha(Hex(0xE8F6FF), 0.9f), 4.f);
      d.c.Stroke(bubble.Grown(2.5f), WithAlpha(kInk, 0.7f), 1.6f);
      d.c.Fill(Arc(f.head + Vec2{0.f, -4.f}, 80.f, kPi * 1.15f, kPi * 1.42f, 7.f), WithAlpha(kWhite, 0.75f), 2.f);
      d.Part(RoundRect({f.head.x - 62.f, f.head.y + 62.f, f.head.x + 62.f, f.head.y + 78.f}, 8.f), kSteel, 3.f);
      break;
    }
    case TopKind::kCherry: {
      const Vec2 c = t + Vec2{4.f, -6.f};
      d.Ink(Polyline(Bezier(c + Vec2{0.f, -8.f}, c + Vec2{2.f, -22.f}, c + Vec2{14.f, -26.f}, 8), 2.f), Hex(0x5A8A2A));
      d.Part(Circle(c, 13.f), l.accent, 3.f);
      d.Ink(Circle(c + Vec2{-4.f, -4.f}, 3.f), WithAlpha(kWhite, 0.8f));
      break;
    }
    case TopKind::kMoon: {
      const Vec2 c = f.head + Vec2{0.f, -0.58f * f.hry};
      // Subtracting a smaller, shifted circle leaves the crescent. The same method shapes any moon
      // whose thickness depends on the shift and the two radii.
      d.Painted(Circle(c, 13.f) - Circle(c + Vec2{6.f, -4.f}, 11.f), kYellow, kGold, 2.f);
      break;
    }
    case TopKind::kBow: {
      const Vec2 c = f.head + Vec2{0.55f * f.hrx, -0.72f * f.hry};
      d.Part(Polygon({c, c + Vec2{-22.f, -14.f}, c + Vec2{-22.f, 14.f}}).Grown(3.f), l.accent, 3.f);
      d.Part(Polygon({c, c + Vec2{22.f, -14.f}, c + Vec2{22.f, 14.f}}).Grown(3.f), l.accent, 3.f);
      d.Part(Circle(c, 7.f), Lighten(l.accent, 0.2f), 3.f);
      break;
    }
    case TopKind::kHorns:
      for (float s : {-1.f, 1.f})
        d.Part(TaperedCapsule(t + Vec2{s * 24.f, 12.f}, t + Vec2{s * 40.f, -14.f}, 8.f, 4.f), Hex(0xFFF0C8), 3.f);
      break;
    case TopKind::kFin:
      d.Part(Polygon({t + Vec2{-16.f, 14.f}, t + Vec2{10.f, -30.f}, t + Vec2{24.f, 14.f}}).Grown(5.f), l.fur);
      break;
    case TopKind::kSpout: {
      const Vec2 s = t + Vec2{0.f, 4.f};
      const Color water = Hex(0x9FDCFF);
      d.Part(Polyline(Bezier(s, s + Vec2{-4.f, -26.f}, s + Vec2{-30.f, -36.f}, 10), 5.f) |
                 Polyline(Bezier(s, s + Vec2{4.f, -26.f}, s + Vec2{30.f, -36.f}, 10), 5.f),
             water, 2.5f);
      const Color drops[] = {kPink, kYellow, kMint, kSky};
      const Vec2 at[] = {{-40.f, -30.f}, {-22.f, -46.f}, {22.f, -46.f}, {40.f, -30.f}};
      // The drops mix their own colour with the water's, so they still look like part of the
      // spray. The two arrays above are read in parallel and need the same number of entries as
      // the loop has turns.
      for (int i = 0; i < 4; ++i) d.Part(Circle(s + at[i], 6.f), Mix(water, drops[i], 0.45f), 2.5f);
      break;
    }
  }
}

// ---- Wearables and held things --------------------------------------------

Shape RingShape(const Frame& f, float rx_out, float ry_out, float rx_in, float ry_in, float y) {
  // The hole sits 3 pixels above the middle, which makes the near side look thicker. With the
  // sizes used by RingHalf, the front band is 20 pixels high and the back band 14.
  const Vec2 c{f.body.x, y};
  return Ellipse(c, rx_out, ry_out) - Ellipse(c + Vec2{0.f, -3.f}, rx_in, ry_in);
}

// Paints one half of a ring round the body. PaintDoll asks for the back half before the body and
// Worn for the front half afterwards, so the doll appears to sit inside it. Position and size
// depend only on the look and the Frame, which makes both halves fit.
void RingHalf(Doll& d, const DollLook& l, const Frame& f, bool front) {
  const bool donut = l.extra == ExtraKind::kDonut;
  const float y = donut ? f.body.y + 4.f : f.body.y + f.bry * 0.52f;
  const float rx = donut ? f.brx + 18.f : f.brx + 14.f;
  const Shape ring = RingShape(f, rx, 28.f, rx - 30.f, 11.f, y);
  // Both halves are cut by the same line, one keeping what is below it and the other what is
  // above, so together they make up the whole ring.
  const Shape half = front ? (ring & RoundRect({0.f, y - 3.f, 256.f, 256.f}, 0.f)) : (ring - RoundRect({0.f, y - 3.f, 256.f, 256.f}, 0.f));
  if (donut) {
    d.Part(half, Hex(0xE0A060));
    d.Print(half & RoundRect({0.f, 0.f, 256.f, y + 8.f}, 0.f), l.accent);
    // The seed is fixed, so both calls produce the same sprinkles and each half keeps the pieces
    // that fall on it. Skipping some draws in one half would break the match.
    Rng rng(0xD0A7);
    const Color sprinkles[] = {kYellow, kSky, kWhite, kMint};
    for (int i = 0; i < 26; ++i) {
      const float a = rng.Range(0.f, 2.f * kPi);
      const Vec2 p{f.body.x + (rx - 15.f) * std::cos(a), y + 19.f * std::sin(a) - 4.f};
      d.Print(half & Capsule(p, p + Rotate({5.f, 0.f}, rng.Range(0.f, kPi)), 1.8f), sprinkles[i % 4]);
    }
  } else {
    const Vec2 c{f.body.x, y};
    d.Part(half, kWhite);
    d.Print(half, Paint([c, accent = l.accent](Vec2 p, float) {
              // Stretching y before taking the angle makes up for the flattened ring, so the
              // stripes spread more evenly.
              const float a = std::atan2((p.y - c.y) * 3.f, p.x - c.x);
              // Eight sectors alternate between accent and clear. Adding 8 keeps the index
              // positive, as a negative remainder would not behave evenly: an angle of -0.5 gives
              // floor -1, then 7, which is odd and leaves the white ring showing.
              return static_cast<int>(std::floor(a / (kPi / 4.f)) + 8) % 2 == 0 ? accent : kClear;
            }));
  }
}

void Worn(Doll& d, const DollLook& l, const Frame& f) {
  // One-piece dolls have no neck, so the collar hangs a fixed distance below the eyes. A chibi
  // head ends at 162, giving a neck at 156; the egg's eye line at 122 gives 166.
  const float neck = f.separate_head ? f.head.y + f.hry - 6.f : f.face.y + 44.f * f.k;
  switch (l.extra) {
    case ExtraKind::kGlasses:
      for (float s : {-1.f, 1.f}) d.c.Stroke(Circle(f.face + Vec2{s * f.gap, 0.f}, 27.f), kGold, 4.f);
      d.Ink(Arc(f.face + Vec2{0.f, 4.f}, 6.f, kPi + 0.5f, 2.f * kPi - 0.5f, 3.f), kGold);
      break;
    case ExtraKind::kSunglasses: {
      Shape lenses = RoundRect(Rect::Around(f.face + Vec2{-f.gap - 2.f, 0.f}, 21.f, 14.f), 10.f) |
                     RoundRect(Rect::Around(f.face + Vec2{f.gap + 2.f, 0.f}, 21.f, 14.f), 10.f);
      d.Painted(lenses, Linear(f.face - Vec2{0.f, 14.f}, f.face + Vec2{0.f, 14.f}, Hex(0x3A2A5A), Hex(0x120A22)), kInk, 3.f);
      d.Ink(Capsule(f.face + Vec2{-8.f, -6.f}, f.face + Vec2{8.f, -6.f}, 2.5f));
      for (float s : {-1.f, 1.f})
        d.Print(lenses & Capsule(f.face + Vec2{s * f.gap - 12.f, -2.f}, f.face + Vec2{s * f.gap + 2.f, -14.f}, 3.f), WithAlpha(kWhite, 0.5f));
      break;
    }
    case ExtraKind::kBellCollar:
    case ExtraKind::kScarf:
    case ExtraKind::kBowTie: {
      const float half = f.separate_head ? 40.f : 46.f;
      // Bell collar and scarf share the band round the neck; the bow tie goes without it.
      if (l.extra != ExtraKind::kBowTie)
        d.Part(Capsule({f.body.x - half, neck}, {f.body.x + half, neck}, 7.f), l.extra == ExtraKind::kScarf ? l.accent : kRed, 3.f);
      if (l.extra == ExtraKind::kBellCollar) {
        const Vec2 b{f.body.x, neck + 12.f};
        d.Part(Circle(b, 11.f), kGold, 3.f);
        d.Ink(Capsule(b + Vec2{-5.f, 3.f}, b + Vec2{5.f, 3.f}, 1.5f), Darken(kGold, 0.5f));
        d.Ink(Circle(b + Vec2{0.f, 6.f}, 2.f), Darken(kGold, 0.5f));
      } else if (l.extra == ExtraKind::kScarf) {
        d.Part(RoundRect({f.body.x + 12.f, neck, f.body.x + 30.f, neck + 36.f}, 6.f).Rotated(-0.15f, {f.body.x + 20.f, neck}), l.accent, 3.f);
      } else {
        const Vec2 c{f.body.x, neck + 2.f};
        d.Part(Polygon({c, c + Vec2{-20.f, -11.f}, c + Vec2{-20.f, 11.f}}).Grown(3.f) | Polygon({c, c + Vec2{20.f, -11.f}, c + Vec2{20.f, 11.f}}).Grown(3.f),
               l.accent, 3.f);
        d.Part(Circle(c, 6.f), Lighten(l.accent, 0.2f), 2.5f);
      }
      break;
    }
    case ExtraKind::kGear: {
      // The gear is a chest piece. PaintDoll paints it right after the arms and before the head,
      // and leaves it out of the later call to Worn.
      const Shape gear = Gear(f.body + Vec2{0.f, 2.f}, 20.f, 8, 5.f) - Circle(f.body + Vec2{0.f, 2.f}, 6.f);
      d.Part(gear, l.accent, 2.5f);
      break;
    }
    case ExtraKind::kWhiskers: {
      const Vec2 m = f.face + Vec2{0.f, 20.f * f.k};
      for (float s : {-1.f, 1.f})
        for (int i = -1; i <= 1; ++i)
          d.Ink(Capsule(m + Vec2{s * 22.f, static_cast<float>(i) * 5.f}, m + Vec2{s * 44.f, static_cast<float>(i) * 9.f - 2.f}, 1.2f),
                WithAlpha(kInk, 0.7f));
      break;
    }
    case ExtraKind::kSwimRing:
    case ExtraKind::kDonut: RingHalf(d, l, f, true); break;
    default: break;
  }
}

// Paints the paws again on top of a held object, so that it looks gripped. Dolls with wings,
// flippers or no arms are skipped, and their object simply rests against the body.
void HoldPaws(Doll& d, const DollLook& l, Vec2 at, float spread) {
  if (l.arms != ArmKind::kPaws && l.arms != ArmKind::kWave) return;
  for (float s : {-1.f, 1.f}) d.Part(Ellipse(at + Vec2{s * spread, 2.f}, 11.f, 9.f), l.fur, 3.f);
}

// Paints what the doll holds, around the hold anchor. It reads `held`, which has the same type as
// `extra` but is a separate choice, so a doll can wear one thing and hold another. PaintDoll calls
// it last, so the object covers everything beneath it.
void Held(Doll& d, const DollLook& l, const Frame& f) {
  const Vec2 h = f.hold;
  switch (l.held) {
    case ExtraKind::kHoneyPot: {
      d.Part(Ellipse(h + Vec2{0.f, 4.f}, 26.f, 22.f), l.accent);
      d.Part(RoundRect({h.x - 20.f, h.y - 24.f, h.x + 20.f, h.y - 12.f}, 5.f), Hex(0xC9702A), 3.f);
      d.Print(Ellipse(h + Vec2{-8.f, -2.f}, 6.f, 10.f), WithAlpha(kWhite, 0.35f), 3.f);
      d.Ink(Capsule(h + Vec2{10.f, -12.f}, h + Vec2{10.f, -2.f}, 3.f), Hex(0xFFC24A));
      HoldPaws(d, l, h, 26.f);
      break;
    }
    case ExtraKind::kAcorn: {
      d.Part(Ellipse(h + Vec2{0.f, 6.f}, 15.f, 18.f), Hex(0xC98A4A), 3.f);
      d.Part(Ellipse(h + Vec2{0.f, -8.f}, 19.f, 10.f), Hex(0x7A4A22), 3.f);
      d.Part(Capsule(h + Vec2{0.f, -16.f}, h + Vec2{3.f, -24.f}, 2.5f), Hex(0x5A3418), 2.f);
      HoldPaws(d, l, h, 18.f);
      break;
    }
    case ExtraKind::kPebble:
      d.Part(Ellipse(h + Vec2{0.f, -2.f}, 20.f, 13.f).Rotated(-0.2f, h), Hex(0xA8A4B8), 3.f);
      break;
    case ExtraKind::kMochi: {
      d.Part(Ellipse(h, 22.f, 17.f), Hex(0xFFF8F2), 3.f);
      d.Print(Ellipse(h + Vec2{0.f, -6.f}, 8.f, 5.f), Hex(0xFFB3C8), 2.f);
      HoldPaws(d, l, h, 22.f);
      break;
    }
    case ExtraKind::kKoban: {
      const Shape coin = Ellipse(h + Vec2{0.f, -4.f}, 20.f, 27.f);
      d.Part(coin, kGold, 3.f);
      d.c.Stroke(Ellipse(h + Vec2{0.f, -4.f}, 14.f, 20.f), Darken(kGold, 0.35f), 2.f);
      for (int i = -1; i <= 1; ++i)
        d.Ink(Capsule(h + Vec2{-6.f, static_cast<float>(i) * 8.f - 4.f}, h + Vec2{6.f, static_cast<float>(i) * 8.f - 4.f}, 1.6f),
              Darken(kGold, 0.4f));
      HoldPaws(d, l, h + Vec2{0.f, 8.f}, 18.f);
      break;
    }
    case ExtraKind::kHeart: {
      d.Part(Heart(h, 18.f), kRed, 3.f);
      d.Ink(Ellipse(h + Vec2{-7.f, -6.f}, 4.f, 2.5f), WithAlpha(kWhite, 0.7f));
      HoldPaws(d, l, h + Vec2{0.f, 4.f}, 18.f);
      break;
    }
    default: break;
  }
}

// ---- Arms, feet, body patterns -------------------------------------------

// `raised` picks the waving arm alone (drawn after the head of a
// two-piece doll so it shows beside it); otherwise the others.
void Arms(Doll& d, const DollLook& l, const Frame& f, bool raised = false) {
  const Vec2 b = f.body;
  const bool chibi = f.separate_head;
  for (float s : {-1.f, 1.f}) {
    // Only the right arm can wave. With `raised` false a waving doll gets its left arm alone, and
    // with `raised` true just the right one; for any other arm kind the raised call paints
    // nothing.
    const bool waving = l.arms == ArmKind::kWave && s > 0.f;
    if (waving != raised) continue;
    switch (l.arms) {
      case ArmKind::kNone: break;
      case ArmKind::kPaws:
      case ArmKind::kWave: {
        if (waving) {
          // A two-piece doll lifts the arm to a point above the body's corner, beside the head. A
          // one-piece doll raises it at its side, a fifth of the half height above the middle.
          const Vec2 c = chibi ? Vec2{b.x + f.brx + 10.f, b.y - f.bry - 8.f} : Vec2{b.x + f.brx + 4.f, b.y - 0.2f * f.bry};
          d.Part(Ellipse(c, 14.f, 24.f).Rotated(0.35f, c), l.fur);
          d.Print(Circle(c + Rotate({0.f, -12.f}, 0.35f), 7.f), l.belly);
          break;
        }
        // Two-piece dolls have their arms near the middle of the body, one-piece dolls a little
        // lower so the arms stay clear of the face. The sign of `s` mirrors both place and tilt.
        const Vec2 c = chibi ? Vec2{b.x + s * (f.brx - 2.f), b.y - 4.f} : Vec2{b.x + s * (f.brx - 4.f), b.y + 0.2f * f.bry};
        d.Part(Ellipse(c, 14.f, 22.f).Rotated(s * (chibi ? -0.55f : -0.8f), c), l.fur);
        break;
      }
      case ArmKind::kWings: {
        const Vec2 c{b.x + s * (f.brx - 4.f), b.y + 0.12f * f.bry};
        d.Part(Ellipse(c, 13.f, 30.f).Rotated(s * -0.45f, c + Vec2{0.f, -20.f}), Darken(l.fur, 0.1f));
        break;
      }
      case ArmKind::kFlippers: {
        const Vec2 c{b.x + s * (f.brx - 2.f), b.y + 0.3f * f.bry};
        d.Part(Ellipse(c, 12.f, 28.f).Rotated(s * -0.9f, c), Darken(l.fur, 0.12f));
        break;
      }
    }
  }
}

void Feet(Doll& d, const DollLook& l, const Frame& f) {
  if (!l.feet) return;
  // The snout decides who is a bird: beak and bill dolls get smaller orange feet without pads.
  const bool bird = l.snout == SnoutKind::kBeak || l.snout == SnoutKind::kBill;
  const Color col = bird ? kOrange : (l.body == BodyKind::kMacaron ? l.belly : l.fur);
  for (float s : {-1.f, 1.f}) {
    // Feet sit at the lower edge of the body but never lower than 12 pixels above the ground,
    // which is the half height of a paw. The chibi's land at 224; the banana's edge would give 236
    // and is held at 228.
    const Vec2 c{f.body.x + s * f.brx * 0.5f, std::min(f.body.y + f.bry - 2.f, kGround - 12.f)};
    d.Part(Ellipse(c, bird ? 16.f : 19.f, bird ? 9.f : 12.f), col);
    if (!bird) d.Print(Ellipse(c + Vec2{0.f, 2.f}, 9.f, 6.f), l.belly, 2.f);
  }
}

// Prints the pattern of the coat. PaintDoll calls it once for a one-piece doll. For a two-piece
// doll it is called for the body with no head, and then, for most marks, with the head passed as
// both arguments. `face_part` is thus the shape being marked in either case. The shape must
// already be painted, since Print has no effect on empty pixels.
void Marks(Doll& d, const DollLook& l, const Frame& f, const Shape& main, const Shape* head) {
  const Shape& face_part = head ? *head : main;
  switch (l.mark) {
    case MarkKind::kNone:
    case MarkKind::kFluffy: break;
    case MarkKind::kBelly:
      d.Print(main & Ellipse(f.body + Vec2{0.f, f.bry * 0.2f}, f.brx * 0.62f, f.bry * 0.62f), Lighten(l.belly, 0.1f), 2.f);
      break;
    case MarkKind::kSpots: {
      // The seed comes from the red of the fur, so a doll gets the same spots on every run, and
      // changing its colour may rearrange them.
      Rng rng(0x5907ull + static_cast<std::uint64_t>(l.fur.r * 1000.f));
      const Color spot = l.pattern;
      const Shape* targets[] = {&main, head};
      for (const Shape* t : targets) {
        if (t == nullptr) continue;
        const Rect b = t->Bounds();
        for (int i = 0; i < 5; ++i) {
          const Vec2 p{rng.Range(b.x0 + 10.f, b.x1 - 10.f), rng.Range(b.y0 + 10.f, b.y1 - 10.f)};
          if (Length(p - f.face) < f.gap + 16.f) continue;  // keep the face clear
          const float r = rng.Range(9.f, 17.f);
          d.Print(*t & SmoothUnion(Circle(p, r), Circle(p + Vec2{r * 0.7f, r * 0.4f}, r * 0.7f), 6.f), spot);
        }
      }
      break;
    }
    case MarkKind::kMask:
      d.Print(face_part & SmoothUnion(Ellipse(f.face + Vec2{-f.gap, 0.f}, 22.f, 15.f), Ellipse(f.face + Vec2{f.gap, 0.f}, 22.f, 15.f), 10.f),
              l.pattern, 2.f);
      d.Print(face_part & Ellipse(f.face + Vec2{0.f, 24.f}, 26.f, 17.f), l.belly, 2.f);
      break;
    case MarkKind::kStripes: {
      const Vec2 c = f.body;
      const float rx = f.brx;
      const float ry = f.bry;
      // Stripes are a function of position, not separate shapes. Returning kClear leaves the fur
      // below untouched.
      d.Print(main, Paint([c, rx, ry, col = l.pattern](Vec2 p, float) {
                const float v = Clamp01(1.f - ((p.y - c.y) / ry) * ((p.y - c.y) / ry));
                // Dividing by the body's width at this height makes the stripes bend with its
                // sides. At 0.6 of the half height the width is 0.8 of the full one, so a stripe
                // sits that much closer to the middle. The floor of 0.02 prevents a division by
                // zero at the top and bottom.
                const float u = (p.x - c.x) / (rx * std::sqrt(std::max(v, 0.02f)));
                const float wave = std::sin(u * 7.5f + 0.35f * std::sin(p.y * 0.25f));
                return wave > 0.55f ? col : kClear;
              }));
      break;
    }
    case MarkKind::kSeeds:
      for (float y = f.body.y - 50.f; y < f.body.y + 70.f; y += 20.f)
        for (float x = f.body.x - 80.f + (static_cast<int>((y - f.body.y) / 20.f + 10.f) % 2) * 10.f; x < f.body.x + 80.f; x += 22.f) {
          const Vec2 p{x, y};
          // Leaves a box round the eyes and mouth free of seeds. It reaches 22 pixels past each
          // eye and is centred 8 pixels below the eye line, because the mouth needs more room than
          // the brow.
          if (std::abs(p.x - f.face.x) < f.gap + 22.f && std::abs(p.y - f.face.y - 8.f) < 32.f) continue;
          // Seeds are clipped to a body shrunk by 6 pixels, which keeps them off the dark rim.
          d.Print(main.Grown(-6.f) & Ellipse(p, 2.5f, 4.f), l.belly);
        }
      break;
    case MarkKind::kHatch:
      d.Print(main, Paint([col = Darken(l.fur, 0.25f)](Vec2 p, float) {
                // Two sets of diagonal lines, repeating every 24 pixels. The added 1000 keeps
                // fmod's argument positive across the picture. At (10, 50) the sum leaves 4 and
                // the difference 960 leaves 0, so the pixel lies on a line of the second set.
                const float a = std::fmod(p.x + p.y + 1000.f, 24.f);
                const float b = std::fmod(p.x - p.y + 1000.f, 24.f);
                return (a < 2.2f || b < 2.2f) ? col : kClear;
              }));
      break;
    case MarkKind::kPenguin:
      // Two discs round the eyes and a large oval on the belly melt into one light front. What
      // remains of the fur colour forms the hood and the back.
      d.Print(main & SmoothUnion(SmoothUnion(Circle(f.face + Vec2{-f.gap + 4.f, 4.f}, 28.f), Circle(f.face + Vec2{f.gap - 4.f, 4.f}, 28.f), 12.f),
                                 Ellipse(f.body + Vec2{0.f, 34.f}, 54.f, 54.f), 20.f),
              l.belly);
      break;
    case MarkKind::kFacePatch:
      // The round build takes a single oval covering face and belly. Other builds get two joined
      // cheek patches and a separate belly patch, which lands only on the body.
      if (l.body == BodyKind::kRound) {
        d.Print(face_part & Ellipse(f.face + Vec2{0.f, 16.f}, f.gap + 34.f, 56.f), l.belly, 2.f);
      } else {
        d.Print(face_part & SmoothUnion(Ellipse(f.face + Vec2{-24.f, 24.f}, 30.f, 22.f), Ellipse(f.face + Vec2{24.f, 24.f}, 30.f, 22.f), 10.f),
                l.belly, 2.f);
        d.Print(main & Ellipse(f.body + Vec2{0.f, 8.f}, f.brx * 0.6f, f.bry * 0.7f), l.belly, 2.f);
      }
      break;
    case MarkKind::kGrooves: {
      const Shape belly = main & Ellipse(f.body + Vec2{0.f, f.bry * 0.75f}, f.brx * 0.8f, f.bry * 0.55f);
      d.Print(belly, l.belly, 2.f);
      for (int i = 0; i < 3; ++i) {
        const float y = f.body.y + f.bry * 0.42f + static_cast<float>(i) * 11.f;
        // The lines are longer than the belly and are cut to its curved edge, so they end exactly
        // at the light patch.
        d.Print(belly & Capsule({f.body.x - 60.f, y}, {f.body.x + 60.f, y}, 1.5f), Darken(l.belly, 0.2f));
      }
      break;
    }
  }
}

// Adds what makes a special build recognisable. Most cases print onto a body that is already
// painted. Macaron, cupcake and sundae build their layers here from scratch, and PaintDoll does
// not paint the plain body for them. Builds without a case need nothing extra.
void BodyDetails(Doll& d, const DollLook& l, const Shape& main) {
  switch (l.body) {
    case BodyKind::kPeach:
      d.Print(main, Radial({170.f, 110.f}, 120.f, WithAlpha(Hex(0xFF6F8A), 0.45f), WithAlpha(Hex(0xFF6F8A), 0.f)));
      d.Ink(Polyline(Bezier({128.f, 76.f}, {112.f, 110.f}, {120.f, 140.f}, 12), 1.6f), WithAlpha(Darken(l.fur, 0.4f), 0.7f));
      break;
    case BodyKind::kPudding: {
      // Only the wavy lower edge of this polygon matters. Its top and sides reach beyond the
      // pudding and are trimmed by the intersection with the body.
      const Shape caramel = Polygon({{40.f, 60.f}, {216.f, 60.f}, {216.f, 118.f}, {196.f, 124.f}, {182.f, 112.f}, {170.f, 134.f},
                                     {156.f, 116.f}, {136.f, 122.f}, {118.f, 112.f}, {100.f, 130.f}, {86.f, 114.f}, {66.f, 122.f}, {40.f, 116.f}})
                                .Grown(4.f);
      d.Print(main & caramel, Linear({0.f, 80.f}, {0.f, 130.f}, Lighten(l.belly, 0.15f), l.belly));
      d.Print(main & Ellipse({104.f, 96.f}, 16.f, 5.f), WithAlpha(kWhite, 0.5f), 3.f);
      break;
    }
    case BodyKind::kMacaron: {
      const Shape filling = RoundRect({44.f, 136.f, 212.f, 164.f}, 12.f);
      d.Part(filling, l.belly, 3.f);
      // The lower shell is cut off above 160, so it does not cover the filling. The upper shell
      // ends at 154, and the filling shows in the strip between.
      d.Part(Ellipse({128.f, 184.f}, 90.f, 38.f) - RoundRect({0.f, 0.f, 256.f, 160.f}, 0.f), l.fur);
      d.Part(Ellipse({128.f, 112.f}, 90.f, 42.f), l.fur);
      for (float x = 48.f; x < 210.f; x += 10.f) {
        d.Print(Ellipse({128.f, 112.f}, 90.f, 42.f) & Circle({x, 150.f}, 4.f), Darken(l.fur, 0.12f));
      }
      break;
    }
    case BodyKind::kCupcake: {
      const Shape wrapper = Polygon({{60.f, 146.f}, {196.f, 146.f}, {178.f, 232.f}, {78.f, 232.f}}).Grown(5.f);
      const Shape frosting = UnionAll({Circle({128.f, 100.f}, 52.f), Circle({84.f, 130.f}, 34.f), Circle({172.f, 130.f}, 34.f),
                                       Circle({128.f, 134.f}, 46.f)});
      d.Part(wrapper, l.belly);
      // The pleats lean inwards like the wrapper: the lower end moves 16 percent of the way
      // towards the middle. The line starting at 74 ends near 83, and the one nearest the centre
      // is almost upright.
      for (float x = 74.f; x < 190.f; x += 14.f) d.Print(wrapper & Capsule({x, 140.f}, {x + (128.f - x) * 0.16f, 240.f}, 2.f), Darken(l.belly, 0.15f));
      // Painted after the wrapper so that the frosting hangs over its upper edge, with a straight
      // cut at 158.
      d.Part(frosting & RoundRect({0.f, 0.f, 256.f, 158.f}, 0.f), l.fur);
      // A fixed seed gives the same sprinkles on every run. Changing the order or number of draws
      // moves all later ones.
      Rng rng(0xCAFE);
      const Color sprinkles[] = {kSky, kYellow, kMint, kGrape, kOrange};
      for (int i = 0; i < 22; ++i) {
        const Vec2 p{rng.Range(70.f, 186.f), rng.Range(60.f, 150.f)};
        d.Print(frosting.Grown(-4.f) & Capsule(p, p + Rotate({6.f, 0.f}, rng.Range(0.f, kPi)), 2.f), sprinkles[i % 5]);
      }
      break;
    }
    case BodyKind::kSundae: {
      const Shape cone = Polygon({{84.f, 176.f}, {172.f, 176.f}, {128.f, 238.f}}).Grown(4.f);
      d.Part(cone, l.belly);
      d.Print(cone, Paint([col = Darken(l.belly, 0.25f)](Vec2 p, float) {
                // The waffle pattern works like the hatch mark, but y counts for only 0.6, which
                // stretches the squares into tall diamonds.
                const float a = std::fmod(p.x + p.y * 0.6f + 1000.f, 16.f);
                const float b = std::fmod(p.x - p.y * 0.6f + 1000.f, 16.f);
                return (a < 1.8f || b < 1.8f) ? col : kClear;
              }));
      // The scoops go from the widest at the bottom to the smallest on top. Each overlaps the one
      // before it and is lighter, so the order must stay.
      d.Part(Ellipse({128.f, 166.f}, 72.f, 32.f), l.fur);
      d.Part(Ellipse({128.f, 128.f}, 58.f, 28.f), Lighten(l.fur, 0.12f));
      d.Part(Ellipse({128.f, 96.f}, 42.f, 24.f), Lighten(l.fur, 0.22f));
      d.Part(Ellipse({128.f, 74.f}, 18.f, 16.f), Lighten(l.fur, 0.3f));
      break;
    }
    case BodyKind::kBanana:
      d.Print(main & Circle({114.f, 58.f}, 14.f), Hex(0x6A4A22));
      d.Print(main & Circle({114.f, 234.f}, 14.f), Hex(0x6A4A22));
      d.Ink(Polyline(Bezier({150.f, 90.f}, {166.f, 150.f}, {140.f, 210.f}, 16), 1.5f), WithAlpha(Darken(l.fur, 0.35f), 0.6f));
      break;
    case BodyKind::kCup: {
      d.Print(main & RoundRect({0.f, 192.f, 256.f, 256.f}, 0.f), Paint(kClear));
      // The pearls come from a fixed seed and are clipped 5 pixels inside the cup, so none touches
      // its outline. The rim and the gloss strip follow, so they lie above the cup and pearls.
      Rng rng(0xB0BA);
      for (int i = 0; i < 14; ++i) {
        const Vec2 p{rng.Range(88.f, 168.f), rng.Range(200.f, 226.f)};
        d.Print(main.Grown(-5.f) & Circle(p, 7.f), Radial(p - Vec2{2.f, 2.f}, 8.f, Hex(0x6A4A5A), Hex(0x1E1420)));
      }
      d.Part(RoundRect({60.f, 132.f, 196.f, 148.f}, 7.f), Hex(0xF4F0FF), 3.f);
      d.Print(main & RoundRect({76.f, 150.f, 92.f, 226.f}, 8.f), WithAlpha(kWhite, 0.35f), 3.f);
      break;
    }
    default: break;
  }
}

// ---- Whole dolls --------------------------------------------------------

void GroundShadow(Doll& d, float width) {
  // Has to be the first thing painted. It uses ordinary blending, so a later call would darken the
  // feet it is meant to lie under.
  d.c.Fill(Ellipse({128.f, kGround}, width, 11.f), Hex(0x1A0E3A, 0.28f), 10.f);
}

void PaintGrapes(Doll& d, const DollLook& l) {
  GroundShadow(d, 100.f);
  const Vec2 at[] = {{90.f, 172.f}, {166.f, 172.f}, {128.f, 106.f}};
  const EyeKind eyes[] = {EyeKind::kHappy, EyeKind::kShiny, EyeKind::kSleepy};
  const MouthKind mouths[] = {MouthKind::kOpen, MouthKind::kSmile, MouthKind::kCat};
  Frame top = FrameFor(l);
  // Moves the top anchor to the upper edge of the highest grape, whose centre is at 106 with a
  // radius of 48. The leaf is painted before the grapes, which then cover its lower end.
  top.top = {128.f, 58.f};
  DollLook leaf = l;
  Top(d, leaf, top);
  // The two lower grapes come first and the upper one last, so it overlaps both; it is also
  // slightly lighter.
  for (int i = 0; i < 3; ++i) {
    const Shape grape = Circle(at[i], 48.f);
    d.Part(grape, i == 2 ? Lighten(l.fur, 0.08f) : l.fur);
    Gloss(d.c, at[i] + Vec2{-18.f, -20.f}, 10.f, 6.f, -0.6f, 0.5f);
    // A fresh Frame with the three values Face needs. The gap and scale are smaller than usual,
    // because each face has to fit on one grape.
    Frame f;
    f.face = at[i] + Vec2{0.f, -2.f};
    f.gap = 17.f;
    f.k = 0.75f;
    DollLook face = l;
    // Each grape gets its own expression in place of the one in the look. The remaining settings,
    // such as cheeks and snout, are shared by all three.
    face.eyes = eyes[i];
    face.mouth = mouths[i];
    Face(d, face, f);
  }
}

void PaintOcto(Doll& d, const DollLook& l, const Frame& f) {
  GroundShadow(d, 100.f);
  const Vec2 root{128.f, 150.f};
  for (int i = 0; i < 8; ++i) {
    // The eight arms fan across the lower half circle, leaving 8 percent of it free at either end.
    // Their vertical spread is squeezed by 0.55 so that the fan lies flat.
    const float a = kPi * (0.08f + 0.84f * static_cast<float>(i) / 7.f);
    const Vec2 dir{std::cos(a), std::sin(a) * 0.55f};
    const Vec2 mid = root + dir * 70.f + Vec2{0.f, 26.f};
    const Vec2 end = mid + Vec2{dir.x * 30.f, -14.f};
    std::vector<Vec2> pts = Bezier(root, mid, end, 12);
    std::vector<Shape> segs;
    for (std::size_t k = 1; k < pts.size(); ++k) {
      // Each arm is a chain of capsules narrowing from 18 to 6 pixels. A capsule ends with the
      // radius the next one starts with, so there is no step at the joints.
      const float t0 = static_cast<float>(k - 1) / static_cast<float>(pts.size() - 1);
      const float t1 = static_cast<float>(k) / static_cast<float>(pts.size() - 1);
      segs.push_back(TaperedCapsule(pts[k - 1], pts[k], 18.f - 12.f * t0, 18.f - 12.f * t1));
    }
    const Shape tentacle = UnionAll(segs);
    d.Part(tentacle, Darken(l.fur, static_cast<float>(i % 2) * 0.06f), 3.f);
    // Suckers sit at curve points 3, 6 and 9, so the curve above needs at least ten points.
    for (int s = 3; s < 10; s += 3) d.Print(tentacle & Circle(pts[static_cast<std::size_t>(s)] + Vec2{0.f, 6.f}, 4.f), l.belly);
  }
  // The head is painted after the arms and hides their common root at 150, since its lower edge is
  // at 174. Apart from it, this build shows only marks, gloss and face; tops, worn and held things
  // are not painted.
  const Shape head = Ellipse(f.head, f.hrx, f.hry);
  d.Part(head, l.fur);
  Marks(d, l, f, head, nullptr);
  Gloss(d.c, f.head + Vec2{-30.f, -34.f}, 16.f, 9.f, -0.6f, 0.45f);
  Face(d, l, f);
}

// Paints one doll from back to front. The order is the layering, so a step can be moved only if
// its overlap should change. Grapes and octopus have painters of their own and return early.
// Two-piece dolls finish the body before the head, while one-piece dolls put ears and wings behind
// a single mass. Both paths then share face, front ears, top, worn and held things.
Canvas PaintDoll(const DollLook& l, std::uint32_t id) {
  // The seed depends on the id alone, so a doll's fuzz is the same in every run and does not
  // depend on which dolls were painted before it.
  Doll d(0xD0110000u + id);
  const Frame f = FrameFor(l);
  if (l.body == BodyKind::kGrapes) {
    PaintGrapes(d, l);
    return d.c;
  }
  if (l.body == BodyKind::kOcto) {
    PaintOcto(d, l, f);
    return d.c;
  }
  GroundShadow(d, l.body == BodyKind::kWide ? 110.f : 84.f);
  Tail(d, l, f);
  if (TopBehind(l.top)) Top(d, l, f);
  // The back half goes under the body. Worn adds the front half near the end, so both calls are
  // needed for a complete ring.
  if (l.extra == ExtraKind::kSwimRing || l.extra == ExtraKind::kDonut) RingHalf(d, l, f, false);
  const Shape main = MainShape(l, f);
  if (f.separate_head) {
    // Body, then head on top of it.
    if (l.body == BodyKind::kCup) {
      // The straw goes behind the head. The cup itself must wait until the head is done, because
      // the animal sits inside it.
      d.Part(Capsule({196.f, 44.f}, {160.f, 170.f}, 8.f), l.accent, 3.f);
    } else {
      d.Part(main, l.fur);
      Marks(d, l, f, main, nullptr);
      Feet(d, l, f);
      Arms(d, l, f);
      if (l.extra == ExtraKind::kGear) Worn(d, l, f);
    }
    EarsBehind(d, l, f);
    const Shape head = HeadShape(l, f);
    d.Part(head, l.fur);
    if (l.mark == MarkKind::kFluffy) {
      // The fleece surrounds a smooth face in the belly colour, so a fluffy doll gets this oval
      // instead of a printed mark on its head.
      d.Part(Ellipse(f.head + Vec2{0.f, 12.f}, f.hrx * 0.66f, f.hry * 0.6f), l.belly, 3.f);
    } else if (l.mark != MarkKind::kBelly) {
      // The belly mark is left out because it is meant for the body, which already has it.
      Marks(d, l, f, head, &head);
    }
    // The raised arm comes after the head, which would otherwise cover the paw beside it.
    if (l.arms == ArmKind::kWave) Arms(d, l, f, true);
    if (l.body == BodyKind::kBox) {
      for (float s : {-1.f, 1.f}) d.Part(Circle(f.head + Vec2{s * (f.hrx - 12.f), -f.hry + 12.f}, 4.f), kSteelLight, 2.f);
    }
    if (l.body == BodyKind::kCup) {
      // The cup covers the lower part of the head, from about 137 down. The paws come after its
      // rim, so they appear to hang over the edge.
      d.Painted(main, Linear({0.f, 140.f}, {0.f, 232.f}, Hex(0xF2D6B2, 0.96f), Hex(0xD9A878, 0.96f)), Hex(0xD9A878));
      BodyDetails(d, l, main);
      for (float s : {-1.f, 1.f}) d.Part(Ellipse({128.f + s * 44.f, 142.f}, 14.f, 10.f), l.fur, 3.f);
    }
  } else {
    EarsBehind(d, l, f);
    // Wings and flippers go under the body so that only their outer parts stick out. Paws are
    // painted after the body, further down.
    if (l.arms == ArmKind::kWings || l.arms == ArmKind::kFlippers) Arms(d, l, f);
    if (l.body == BodyKind::kPuffer) {
      // The star's inner radius is 6 pixels less than the body's, so the body painted next hides
      // the notches and leaves separate spikes standing out by up to 18 pixels.
      d.Part(Star(f.body, 18, f.brx + 18.f, f.brx - 6.f, 0.1f), Darken(l.fur, 0.2f), 3.f);
    }
    if (l.body == BodyKind::kPudding) d.Part(Ellipse({128.f, 222.f}, 104.f, 16.f), Hex(0xE8F2FF), 3.f);
    // These three are made of layers with their own colours, so BodyDetails paints them entirely.
    // They also get no Marks, and a mark in their look has no effect.
    if (l.body == BodyKind::kMacaron || l.body == BodyKind::kCupcake || l.body == BodyKind::kSundae) {
      BodyDetails(d, l, main);
    } else {
      d.Part(main, l.fur);
      BodyDetails(d, l, main);
      Marks(d, l, f, main, nullptr);
    }
    Feet(d, l, f);
    if (l.arms == ArmKind::kPaws || l.arms == ArmKind::kWave) {
      Arms(d, l, f);
      // Adds the raised arm of a waving doll. No head has to come in between here, so both calls
      // follow each other; for plain paws this one paints nothing.
      Arms(d, l, f, true);
    }
  }
  Face(d, l, f);
  EarsInFront(d, l, f);
  if (!TopBehind(l.top)) Top(d, l, f);
  // Collars, glasses and the front of a ring belong over the finished face and body. The gear is
  // excluded because it was painted earlier, under the head.
  if (l.extra != ExtraKind::kGear) Worn(d, l, f);
  Held(d, l, f);
  return d.c;
}

}  // namespace

void AddDollSprites(SpriteSet& set, const std::vector<DollEntry>& dolls) {
  std::vector<SpriteJob> jobs;
  for (const DollEntry& doll : dolls) {
    // The id is copied for the lambda to capture by value, so a job does not refer back to the
    // caller's table. The look is fetched when the job runs, and the painting needs nothing but
    // the id.
    const std::uint32_t id = doll.id;
    jobs.push_back({doll.sprite, "doll", [id] { return PaintDoll(LookFor(id), id); }});
  }
  set.AddPainted(std::move(jobs));
}

}  // namespace assetgen
