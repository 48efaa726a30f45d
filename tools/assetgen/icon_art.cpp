// Prize and stage icons: the coin "icon_16", the "ticket", the bonus
// target faces "icon_0" (coins) and "icon_1" (tickets), and the stage
// badges "icon_21" to "icon_28", one motif and colour per stage.
#include <functional>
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

// Coin centre and radius put the coin at x 9 to 85 and y 8 to 84 of the 96 px canvas. The wider
// margin on the right and below leaves room for the shadow, which is shifted by 2 and 4 px.
Canvas CoinIcon() {
  Canvas c(96, 96);
  const Vec2 o{47.f, 46.f};
  c.Shadow(Circle(o, 38.f), kShadow, {2.f, 4.f}, 7.f);
  GoldCoin(c, o, 38.f);
  Sparkle(c, {76.f, 18.f}, 11.f, kWhite);
  return c;
}

Canvas TicketIcon() {
  Canvas c(96, 96);
  Ticket(c, {48.f, 49.f}, 82.f, -0.22f, Hex(0xFF5A8A));
  return c;
}

// The bonus target's face: a spinning-prize starburst with the prize on it.
void BonusBurst(Canvas& c, Color a, Color b) {
  const Vec2 o{64.f, 64.f};
  c.Glow(Circle(o, 46.f), WithAlpha(Lighten(a, 0.3f), 0.8f), 14.f);
  // The tips reach 60 px from the centre, and the ink outline below adds 2.5, so the burst ends
  // 1.5 px short of the 128 px canvas edge. A larger star would be cut off.
  const Shape burst = Star(o, 14, 60.f, 47.f);
  c.Fill(burst.Grown(2.5f), kInk);
  c.Fill(burst, Paint([o, a, b](Vec2 p, float) {
           const float ang = std::atan2(p.y - o.y, p.x - o.x);
           // Adding pi turns the angle into 0 to 2 pi, which is cut into 14 wedges, as many as the
           // burst has tips. Straight down gives 10.5, so band 10 and colour a; straight up gives
           // 3.5, so band 3 and colour b. The count must stay even, or two wedges of one colour
           // meet on the left, where the angle wraps.
           const int band = static_cast<int>(std::floor((ang + kPi) / (kPi / 7.f)));
           return band % 2 == 0 ? a : b;
         }));
  // The radius stays under the star's inner radius of 47, so at least 6 px of the coloured burst
  // shows all round the disc.
  const Shape disc = Circle(o, 41.f);
  // The light centre sits up and to the left, about 15.6 px from the disc's middle. The far rim is
  // therefore about 56.6 px away, which is why a 56 px ramp just finishes there.
  c.Fill(disc, Radial(o - Vec2{10.f, 12.f}, 56.f, kWhite, Hex(0xE6DEFA)));
  c.Stroke(disc.Grown(-4.f), WithAlpha(a, 0.9f), 3.f);
  c.Stroke(disc, kInk, 2.5f);
}

Canvas BonusCoins() {
  Canvas c(128, 128);
  BonusBurst(c, kGold, kOrange);
  // Drawing order is stacking order: the centres climb from y 80 to 74 to 68, so each coin covers
  // part of the one below it. The coin facing the viewer comes last, with its own shadow falling
  // on the pile.
  GoldCoinTilted(c, {56.f, 80.f}, 22.f, 9.f, 7.f);
  GoldCoinTilted(c, {74.f, 74.f}, 20.f, 8.f, 7.f);
  GoldCoinTilted(c, {60.f, 68.f}, 21.f, 8.5f, 7.f);
  c.Shadow(Circle({66.f, 50.f}, 19.f), kShadow, {1.f, 3.f}, 5.f);
  GoldCoin(c, {66.f, 50.f}, 19.f);
  Sparkle(c, {34.f, 40.f}, 9.f, kWhite);
  Sparkle(c, {96.f, 88.f}, 7.f, kWhite);
  return c;
}

Canvas BonusTickets() {
  Canvas c(128, 128);
  BonusBurst(c, kPink, kGrape);
  Ticket(c, {58.f, 70.f}, 62.f, -0.45f, Hex(0x5AA8FF));
  Ticket(c, {70.f, 60.f}, 62.f, 0.18f, Hex(0xFF5A8A));
  Sparkle(c, {34.f, 38.f}, 9.f, kWhite);
  Sparkle(c, {96.f, 90.f}, 7.f, kWhite);
  return c;
}

// ---- Stage badges -------------------------------------------------------

const Rect kBadge{8.f, 8.f, 152.f, 152.f};

// The back, the motif mask and the rim all take their outline from here, so they agree. The
// gradients in BadgeBack and BadgeFront hold their own coordinates and have to be changed along
// with kBadge.
Shape BadgeShape() { return RoundRect(kBadge, 36.f); }

// Goes first in each stage painter, before InBadge and BadgeFront. The shadow falls in the 8 px
// margin that kBadge leaves round the badge.
void BadgeBack(Canvas& c, Color top, Color bottom) {
  const Shape badge = BadgeShape();
  c.Shadow(badge, kShadow, {0.f, 5.f}, 10.f);
  c.Fill(badge, Linear({0.f, 8.f}, {0.f, 152.f}, top, bottom));
}

// Goes last, because the shine has to lie over the motif and the ink line has to cover the edge
// where InBadge cut it.
void BadgeFront(Canvas& c) {
  const Shape badge = BadgeShape();
  // The shine fades from 0.3 at y 14 to nothing at y 50. The atop blend tints what is already
  // painted and adds no coverage of its own.
  c.Fill(RoundRect({16.f, 14.f, 144.f, 50.f}, 22.f), Linear({0.f, 14.f}, {0.f, 50.f}, WithAlpha(kWhite, 0.3f), WithAlpha(kWhite, 0.f)), 2.f, 1.f, Blend::kAtop);
  c.Stroke(badge.Grown(-5.f), WithAlpha(kWhite, 0.7f), 3.f);
  c.Stroke(badge, kInk, 3.5f);
}

// Motif layer clipped to the badge, so nothing spills over its rim.
void InBadge(Canvas& c, const std::function<void(Canvas&)>& draw) {
  // The layer has the badge's full size, so motifs use badge coordinates directly. Atop fills
  // inside a motif act on the layer's own paint and not on the badge colour beneath.
  Canvas layer(c.Width(), c.Height());
  draw(layer);
  // The mask is applied to the layer before compositing. Masking the badge canvas instead would
  // also cut off the drop shadow. The 1 px inset keeps the motif's soft edge under the ink rim.
  layer.Mask(BadgeShape().Grown(-1.f));
  c.Composite(layer);
}

// Tiny stars scattered over a badge.
void StarDust(Canvas& c, Rng& rng, int count, float opacity) {
  for (int i = 0; i < count; ++i) {
    // Braced initialisers are evaluated left to right, so x is drawn before y with every compiler.
    // Each star takes three draws from the caller's generator, which moves on by three times the
    // count.
    const Vec2 p{rng.Range(10.f, 150.f), rng.Range(10.f, 150.f)};
    const float r = rng.Range(0.8f, 1.8f);
    c.Fill(Circle(p, r), WithAlpha(kWhite, opacity));
  }
}

// The ink is a copy of the shape grown by w, so the outline lies wholly outside s and p covers the
// middle. A translucent p would let the ink show through. Pieces that overlap each keep their own
// outline, with the later one in front.
void Outlined(Canvas& c, const Shape& s, const Paint& p, float w = 2.5f) {
  c.Fill(s.Grown(w), kInk);
  c.Fill(s, p);
}

Canvas FunPlaza() {
  Canvas c(160, 160);
  BadgeBack(c, Hex(0x8FDcFF), Hex(0x3C8FE8));
  InBadge(c, [](Canvas& l) {
    const Vec2 sun{80.f, 70.f};
    // Stepping by 2 paints every other sixteenth of the circle: i = 2 covers pi/4 to 3 pi/8, and
    // the next sixteenth stays empty. The 140 px reach passes the farthest canvas corner, about
    // 120 px away, so the ray ends are not seen.
    for (int i = 0; i < 16; i += 2)
      l.Fill(Polygon({sun, Polar(sun, 140.f, kPi * i / 8.f), Polar(sun, 140.f, kPi * (i + 1) / 8.f)}),
             WithAlpha(kWhite, 0.13f));
    // Balloons.
    const Color balloon[] = {kYellow, kPink, kMint};
    const Vec2 at[] = {{30.f, 44.f}, {128.f, 38.f}, {132.f, 70.f}};
    for (int i = 0; i < 3; ++i) {
      // The string starts at the balloon's lower edge, 12 px under its centre, and is drawn first
      // so that the balloon's outline covers the join.
      l.Fill(Polyline({at[i] + Vec2{0.f, 12.f}, at[i] + Vec2{3.f, 30.f}, at[i] + Vec2{-2.f, 46.f}}, 0.8f), kInk);
      Outlined(l, Ellipse(at[i], 10.f, 12.f), Radial(at[i] - Vec2{3.f, 4.f}, 14.f, Lighten(balloon[i], 0.5f), balloon[i]), 2.f);
    }
    const Shape body = RoundRect({46.f, 84.f, 114.f, 132.f}, 4.f);
    std::vector<Vec2> roof{{80.f, 36.f}, {126.f, 88.f}};
    for (int i = 0; i <= 6; ++i) {
      // Walks the hem from right to left in six steps of about 15.3 px, with y switching between
      // 88 and 95. At i = 3 it stands at x 80, y 95. The polygon then closes from the left corner
      // back to the apex.
      const float x = 126.f - static_cast<float>(i) * (92.f / 6.f);
      roof.push_back({x, 88.f + (i % 2 == 0 ? 0.f : 7.f)});
    }
    const Shape top = Polygon(roof) | Circle({80.f, 40.f}, 4.f);
    const Paint stripes_down([](Vec2 p, float) {
      // Six stripes of 11.33 px fill the 68 px wide body: x 50 falls in stripe 0, red, and x 60 in
      // stripe 1, cream.
      return static_cast<int>(std::floor((p.x - 46.f) / 11.33f)) % 2 == 0 ? kRed : kCream;
    });
    const Vec2 apex{80.f, 36.f};
    const Paint stripes_fan([apex](Vec2 p, float) {
      // Angles are measured from the apex, so the stripes spread downwards like tent cloth.
      // Straight down is 1.571, which over 0.14 gives 11.2, so stripe 11 and cream.
      const float a = std::atan2(p.y - apex.y, p.x - apex.x);
      return static_cast<int>(std::floor(a / 0.14f)) % 2 == 0 ? kRed : kCream;
    });
    Outlined(l, body, stripes_down);
    // The capsule runs far below the tent; intersecting it with the body cuts the doorway off flat
    // at the floor. The roof is drawn afterwards so that its hem hangs over the top.
    l.Fill(Capsule({80.f, 106.f}, {80.f, 150.f}, 11.f) & body, Hex(0x4A1A2A));
    Outlined(l, top, stripes_fan);
    l.Fill(Capsule({80.f, 36.f}, {80.f, 18.f}, 1.5f), kInk);
    Outlined(l, Polygon({{81.f, 17.f}, {100.f, 23.f}, {81.f, 29.f}}), kYellow, 1.8f);
  });
  BadgeFront(c);
  return c;
}

Canvas CandyFactory() {
  Canvas c(160, 160);
  BadgeBack(c, Hex(0xFFC7E6), Hex(0xC78BF2));
  InBadge(c, [](Canvas& l) {
    // The seed is the icon's own number, as in the other scattered badges. Each dot takes three
    // draws and nothing else uses this generator, so raising the count adds dots and leaves the
    // earlier ones in place.
    Rng rng(22);
    for (int i = 0; i < 26; ++i) {
      const Vec2 p{rng.Range(10.f, 150.f), rng.Range(10.f, 150.f)};
      const float r = rng.Range(2.f, 4.f);
      l.Fill(Circle(p, r), WithAlpha(kWhite, 0.5f));
    }
    const Vec2 o{80.f, 82.f};
    // The wrapper ends reach past the sweet's rim, to x 59 on the left where the rim is at x 50.
    // They are drawn before the sweet, which hides those inner ends.
    const Shape left = Polygon({{56.f, 82.f}, {22.f, 58.f}, {30.f, 82.f}, {20.f, 108.f}}).Grown(3.f);
    const Shape right = Polygon({{104.f, 82.f}, {138.f, 58.f}, {130.f, 82.f}, {140.f, 108.f}}).Grown(3.f);
    const Paint wrap = Linear({0.f, 56.f}, {0.f, 110.f}, Hex(0xFFF2A0), Hex(0xFFB23C));
    Outlined(l, left, wrap);
    Outlined(l, right, wrap);
    for (float s : {-1.f, 1.f}) {
      l.Fill(Capsule({80.f + s * 36.f, 74.f}, {80.f + s * 50.f, 66.f}, 1.2f), WithAlpha(kInk, 0.5f));
      l.Fill(Capsule({80.f + s * 36.f, 90.f}, {80.f + s * 50.f, 98.f}, 1.2f), WithAlpha(kInk, 0.5f));
    }
    const Shape sweet = Circle(o, 30.f);
    Outlined(l, sweet, Paint([o](Vec2 p, float) {
               const Vec2 d = p - o;
               // Adding 0.09 radians per pixel of distance bends the straight sectors into a
               // swirl. At distance 20 to the right a is 1.8, which is sector 2 and red.
               const float a = std::atan2(d.y, d.x) + Length(d) * 0.09f;
               // Sector numbers start at -4, and adding 8 makes them positive without changing odd
               // or even. The wrap of the angle skips eight sectors, an even number, so the
               // colours meet without a break.
               return static_cast<int>(std::floor(a / (kPi / 4.f)) + 8) % 2 == 0 ? kRed : kWhite;
             }));
    RimShade(l, sweet, Hex(0x60102A, 0.35f), 8.f);
    Gloss(l, o + Vec2{-11.f, -13.f}, 9.f, 5.f, -0.6f);
  });
  BadgeFront(c);
  return c;
}

Canvas BargainBazaar() {
  Canvas c(160, 160);
  BadgeBack(c, Hex(0xFFE78F), Hex(0xFF9A3C));
  InBadge(c, [](Canvas& l) {
    // The rows lie at y 18, 46, 74 and so on. Every second row starts 14 px further right, half
    // the spacing, which staggers the dots.
    for (float y = 18.f; y < 160.f; y += 28.f)
      for (float x = 18.f + (static_cast<int>(y / 28.f) % 2) * 14.f; x < 160.f; x += 28.f)
        l.Fill(Circle({x, y}, 4.f), WithAlpha(kWhite, 0.35f));
    const Vec2 o{82.f, 72.f};
    const float ang = -0.45f;
    // The tag is grown before the hole is cut, since growing it afterwards would close the 6 px
    // hole. The turn comes last, so hole and tag move together.
    const Shape tag =
        (Polygon({{40.f, 48.f}, {112.f, 48.f}, {136.f, 72.f}, {112.f, 96.f}, {40.f, 96.f}}).Grown(6.f) -
         Circle({118.f, 72.f}, 6.f))
            .Rotated(ang, o);
    // The string starts at the hole's centre in the tag's unturned coordinates and gets the same
    // turn about o, so the two stay joined. Drawn before the tag, it shows through the hole and
    // beyond the edge.
    l.Fill(Polyline({Vec2{118.f, 72.f}, Vec2{140.f, 54.f}, Vec2{150.f, 30.f}}, 1.5f).Rotated(ang, o), kInk);
    l.Shadow(tag, kShadow, {2.f, 4.f}, 6.f);
    Outlined(l, tag, Linear({0.f, 30.f}, {0.f, 120.f}, Hex(0xFF7A86), Hex(0xE8304A)));
    l.Stroke(tag.Grown(-5.f), WithAlpha(kWhite, 0.6f), 2.f);
    const Shape pct = TextShape("%", {0.f, 0.f}, 38.f, 5.5f).Moved({78.f, 72.f}).Rotated(ang, o);
    l.Fill(pct.Grown(2.f), Hex(0x8A1020));
    l.Fill(pct, kWhite);
    l.Shadow(Circle({46.f, 120.f}, 15.f), kShadow, {1.f, 3.f}, 5.f);
    GoldCoin(l, {46.f, 120.f}, 15.f);
    GoldCoin(l, {70.f, 128.f}, 12.f);
  });
  BadgeFront(c);
  return c;
}

Canvas StarlightSky() {
  Canvas c(160, 160);
  BadgeBack(c, Hex(0x3A4AAE), Hex(0x1A1450));
  InBadge(c, [](Canvas& l) {
    Rng rng(24);
    StarDust(l, rng, 30, 0.8f);
    const Vec2 o{72.f, 80.f};
    // The bite is centred about 26 px away, up and to the right. With its 34 px radius it reaches
    // beyond the moon's 40 px rim, so the disc opens into a crescent instead of getting a hole.
    const Shape moon = Circle(o, 40.f) - Circle(o + Vec2{22.f, -14.f}, 34.f);
    l.Glow(moon, WithAlpha(kYellow, 0.5f), 12.f);
    Outlined(l, moon, Radial(o - Vec2{14.f, 0.f}, 50.f, Hex(0xFFF6B0), kGold));
    // Sleepy face on the crescent.
    l.Fill(Arc({52.f, 78.f}, 4.f, 0.2f, kPi - 0.2f, 2.f), kInk);
    // With y growing downwards, the angles between 0 and pi pass through the bottom of the circle,
    // so this arc curves like a smile.
    l.Fill(Arc({58.f, 96.f}, 5.f, 0.3f, kPi - 0.3f, 2.f), kInk);
    l.Fill(Ellipse({46.f, 90.f}, 4.f, 2.5f), WithAlpha(kPink, 0.7f), 2.f);
    const Vec2 stars[] = {{118.f, 48.f}, {124.f, 102.f}, {100.f, 128.f}, {40.f, 34.f}};
    const float size[] = {14.f, 10.f, 7.f, 8.f};
    for (int i = 0; i < 4; ++i) Outlined(l, Star(stars[i], 5, size[i], size[i] * 0.45f), kYellow, 2.f);
  });
  BadgeFront(c);
  return c;
}

Canvas UnderseaPark() {
  Canvas c(160, 160);
  BadgeBack(c, Hex(0x5FE6DC), Hex(0x1F5FB8));
  InBadge(c, [](Canvas& l) {
    for (int i = 0; i < 3; ++i) {
      const float x = 30.f + 50.f * static_cast<float>(i);
      l.Fill(Polygon({{x, 0.f}, {x + 22.f, 0.f}, {x + 56.f, 160.f}, {x + 20.f, 160.f}}), WithAlpha(kWhite, 0.12f), 6.f);
    }
    for (float x : {28.f, 44.f, 122.f, 136.f}) {
      std::vector<Vec2> weed;
      // The strand's x also serves as the phase of the sine, so the four strands sway differently
      // without any random draws. Each climbs from y 156 to y 106.
      for (int k = 0; k <= 10; ++k) weed.push_back({x + 5.f * std::sin(static_cast<float>(k) * 0.9f + x), 156.f - 5.f * k});
      l.Fill(Polyline(weed, 4.f).Grown(2.f), kInk);
      l.Fill(Polyline(weed, 4.f), kMint);
    }
    const Vec2 o{76.f, 80.f};
    const Shape tail = Polygon({{112.f, 80.f}, {138.f, 58.f}, {132.f, 80.f}, {138.f, 102.f}}).Grown(3.f);
    const Shape body = Ellipse(o, 40.f, 28.f);
    const Shape fin = Polygon({{64.f, 54.f}, {84.f, 40.f}, {92.f, 56.f}}).Grown(2.f);
    const Paint orange = Linear({0.f, 50.f}, {0.f, 110.f}, Hex(0xFFC04A), Hex(0xFF6A2A));
    // Tail and fin come before the body, whose fill hides their inner ends; the tail starts at x
    // 109 and the body reaches x 116.
    Outlined(l, tail, orange);
    Outlined(l, fin, orange);
    Outlined(l, body, orange);
    l.Fill(Ellipse(o + Vec2{6.f, 10.f}, 24.f, 12.f), WithAlpha(kWhite, 0.4f), 2.f, 1.f, Blend::kAtop);
    for (float x : {80.f, 94.f})
      l.Fill(Arc({x, 80.f}, 14.f, -0.9f, 0.9f, 3.f), WithAlpha(kWhite, 0.8f), 1.f, 1.f, Blend::kAtop);
    l.Fill(Circle({56.f, 74.f}, 7.f), kWhite);
    l.Fill(Circle({57.f, 75.f}, 4.f), kInk);
    l.Fill(Circle({55.5f, 73.f}, 1.4f), kWhite);
    l.Fill(Arc({46.f, 88.f}, 5.f, 0.2f, 1.9f, 2.f), kInk);
    for (const Vec2& b : {Vec2{36.f, 40.f}, Vec2{28.f, 24.f}, Vec2{44.f, 18.f}}) {
      // Bubble size follows height: y 40 gives radius 10 and y 18 gives 5.6, so the higher bubbles
      // are smaller.
      l.Stroke(Circle(b, b.y / 5.f + 2.f), WithAlpha(kWhite, 0.9f), 2.f);
    }
  });
  BadgeFront(c);
  return c;
}

Canvas VolcanoQuest() {
  Canvas c(160, 160);
  BadgeBack(c, Hex(0xFFB35C), Hex(0xC8324A));
  InBadge(c, [](Canvas& l) {
    for (const Vec2& p : {Vec2{60.f, 38.f}, Vec2{74.f, 28.f}, Vec2{92.f, 34.f}, Vec2{104.f, 22.f}})
      Outlined(l, Circle(p, 12.f), Radial(p - Vec2{3.f, 4.f}, 16.f, Hex(0xF4EEF8), Hex(0xA79CB8)), 2.f);
    const Shape hill = Polygon({{8.f, 150.f}, {58.f, 66.f}, {102.f, 66.f}, {152.f, 150.f}}).Grown(4.f);
    Outlined(l, hill, Linear({0.f, 60.f}, {0.f, 150.f}, Hex(0x9A5A3A), Hex(0x4A2418)));
    std::vector<Vec2> lava{{56.f, 64.f}, {104.f, 64.f}, {110.f, 76.f}, {104.f, 96.f}, {96.f, 80.f}, {88.f, 106.f},
                           {80.f, 82.f}, {70.f, 100.f}, {62.f, 78.f}, {52.f, 86.f}};
    // The lava starts at y 61, just above the hill's top at y 62, so it covers the crest before
    // running down in uneven tongues.
    const Shape flow = Polygon(lava).Grown(3.f);
    Outlined(l, flow, Linear({0.f, 60.f}, {0.f, 106.f}, kYellow, Hex(0xFF4A1E)), 2.f);
    const Vec2 blobs[] = {{46.f, 46.f}, {118.f, 48.f}, {82.f, 50.f}};
    for (const Vec2& b : blobs) {
      l.Glow(Circle(b, 5.f), WithAlpha(kOrange, 0.7f), 6.f);
      Outlined(l, Circle(b, 5.f), kYellow, 1.8f);
    }
  });
  BadgeFront(c);
  return c;
}

Canvas RainbowCastle() {
  Canvas c(160, 160);
  BadgeBack(c, Hex(0xD9F2FF), Hex(0xB9A2FF));
  InBadge(c, [](Canvas& l) {
    const Color bands[] = {kRed, kOrange, kYellow, kMint, kSky, kGrape};
    const Vec2 ctr{80.f, 118.f};
    for (int i = 0; i < 6; ++i) {
      // Each band is 7 px wide and its inner radius is the next band's outer one, 74 to 67, then
      // 67 to 60, so no gap shows between colours.
      const float r = 74.f - 7.f * static_cast<float>(i);
      l.Fill(Circle(ctr, r) - Circle(ctr, r - 7.f), bands[i]);
    }
    const Color wall = Hex(0xFFD6EA);
    const Paint wall_paint = Linear({0.f, 70.f}, {0.f, 150.f}, kWhite, wall);
    const Paint roof = Linear({0.f, 30.f}, {0.f, 80.f}, Lighten(kGrape, 0.3f), Darken(kGrape, 0.1f));
    const Shape keep = RoundRect({54.f, 82.f, 106.f, 150.f}, 3.f);
    const Shape towers = RoundRect({32.f, 72.f, 56.f, 150.f}, 3.f) | RoundRect({104.f, 72.f, 128.f, 150.f}, 3.f);
    Outlined(l, towers, wall_paint);
    Outlined(l, keep, wall_paint);
    for (float x : {44.f, 116.f}) {
      Outlined(l, Polygon({{x - 16.f, 74.f}, {x + 16.f, 74.f}, {x, 40.f}}), roof, 2.f);
      l.Fill(Capsule({x, 40.f}, {x, 30.f}, 1.2f), kInk);
      Outlined(l, Polygon({{x + 1.f, 29.f}, {x + 12.f, 33.f}, {x + 1.f, 37.f}}), kPink, 1.5f);
    }
    // Four battlements, at x 58, 70, 82 and 94. They reach 2 px into the keep, so no gap opens at
    // their feet.
    for (float x = 58.f; x < 104.f; x += 12.f) Outlined(l, RoundRect({x, 74.f, x + 7.f, 84.f}, 1.f), wall_paint, 2.f);
    l.Fill(Capsule({80.f, 126.f}, {80.f, 152.f}, 10.f), Hex(0x8A4A9A));
    for (float x : {44.f, 116.f}) l.Fill(Capsule({x, 96.f}, {x, 104.f}, 3.f), Hex(0x8A4A9A));
    for (const Vec2& p : {Vec2{24.f, 126.f}, Vec2{136.f, 130.f}})
      Outlined(l, Circle(p, 12.f) | Circle(p + Vec2{12.f, 4.f}, 9.f) | Circle(p + Vec2{-12.f, 5.f}, 8.f), kWhite, 2.f);
  });
  BadgeFront(c);
  return c;
}

Canvas DreamGalaxy() {
  Canvas c(160, 160);
  BadgeBack(c, Hex(0x6A2FB8), Hex(0x1C0A48));
  InBadge(c, [](Canvas& l) {
    Rng rng(28);
    for (int i = 0; i < 3; ++i) {
      const Vec2 p{rng.Range(20.f, 140.f), rng.Range(20.f, 140.f)};
      l.Fill(Circle(p, 40.f), Radial(p, 40.f, WithAlpha(i % 2 ? kSky : kPink, 0.35f), WithAlpha(kPink, 0.f)));
    }
    // The stars carry on from the generator that placed the three clouds, so a change in the
    // number of clouds moves the stars too.
    StarDust(l, rng, 30, 0.85f);
    const Vec2 o{80.f, 82.f};
    const float tilt = -0.35f;
    // The ring is cut along the level line through the planet's centre while still untilted, then
    // both halves get the same turn so that they join up. Back half, planet, front half is the
    // order that makes the ring pass round the planet.
    const Shape ring_back = (Ellipse(o, 58.f, 16.f).Outline(7.f) - RoundRect({0.f, o.y, 160.f, 160.f}, 0.f)).Rotated(tilt, o);
    const Shape ring_front = (Ellipse(o, 58.f, 16.f).Outline(7.f) & RoundRect({0.f, o.y, 160.f, 160.f}, 0.f)).Rotated(tilt, o);
    const Paint ring_paint = Linear({20.f, 0.f}, {140.f, 0.f}, Hex(0xFFE38A), Hex(0xFF8AC8));
    Outlined(l, ring_back, ring_paint, 2.f);
    const Shape planet = Circle(o, 32.f);
    Outlined(l, planet, Radial(o - Vec2{10.f, 12.f}, 46.f, {{0.f, Hex(0xFFB8E0)}, {0.5f, Hex(0xC868E8)}, {1.f, Hex(0x5A2AA0)}}));
    for (float y : {-10.f, 6.f})
      l.Fill(Ellipse(o + Vec2{0.f, y}, 34.f, 4.f).Rotated(tilt, o), WithAlpha(kWhite, 0.18f), 2.f, 1.f, Blend::kAtop);
    Outlined(l, ring_front, ring_paint, 2.f);
    Gloss(l, o + Vec2{-12.f, -14.f}, 8.f, 4.f, -0.6f, 0.7f);
    Sparkle(l, {122.f, 34.f}, 12.f, kWhite);
    Sparkle(l, {36.f, 124.f}, 9.f, kWhite);
    Outlined(l, Circle({126.f, 118.f}, 8.f), Radial({123.f, 115.f}, 10.f, kWhite, Hex(0xA9B8D8)), 2.f);
  });
  BadgeFront(c);
  return c;
}

}  // namespace

// The badges are listed in the same stage order as the board themes in AddMachineSprites. The
// painters share no random generator, so adding or moving a row does not alter another picture.
void AddIconSprites(SpriteSet& set) {
  set.AddPainted({
      {"icon_16", "icon", CoinIcon},
      {"ticket", "icon", TicketIcon},
      {"icon_0", "icon", BonusCoins},
      {"icon_1", "icon", BonusTickets},
      {"icon_21", "stage", FunPlaza},
      {"icon_22", "stage", CandyFactory},
      {"icon_23", "stage", BargainBazaar},
      {"icon_24", "stage", StarlightSky},
      {"icon_25", "stage", UnderseaPark},
      {"icon_26", "stage", VolcanoQuest},
      {"icon_27", "stage", RainbowCastle},
      {"icon_28", "stage", DreamGalaxy},
  });
}

}  // namespace assetgen
