// Pictures of the coin loop: the stand-in advert's video screen and banner,
// the countdown dial, the free-coin stopwatch and the sleeping moon of the
// offline reward. No words in them: the texts are labels from the string
// table, so both languages share the pictures.
#include <cmath>

#include "tools/assetgen/art.h"
#include "tools/assetgen/art_common.h"
#include "tools/assetgen/palette.h"
#include "tools/assetgen/stroke_font.h"

namespace assetgen {
namespace {

using namespace palette;

// The advert that plays: a cartoon marble machine spot on a sunburst, a big
// ball flying, coins raining and a play sign.
Canvas AdVideoScreen() {
  constexpr float w = 640.f, h = 400.f;
  Canvas c(640, 400);
  const Shape frame = RoundRect({6.f, 6.f, w - 6.f, h - 6.f}, 28.f);
  c.Shadow(frame, kShadow, {0.f, 5.f}, 10.f);
  c.Fill(frame, Linear({0.f, 6.f}, {0.f, h - 6.f}, kSteelLight, kSteelDark));
  const Shape screen = RoundRect({24.f, 24.f, w - 24.f, h - 24.f}, 16.f);
  c.Fill(screen, Linear({0.f, 24.f}, {0.f, h - 24.f}, Hex(0x5B3FD0), Hex(0x1B1240)));
  // Sunburst rays from the middle.
  const Vec2 mid{w * 0.5f, h * 0.55f};
  for (int i = 0; i < 16; ++i) {
    const float a0 = kPi * 2.f * static_cast<float>(i) / 16.f;
    const float a1 = a0 + kPi / 16.f;
    const Shape ray = Polygon({mid, mid + Vec2{std::cos(a0), std::sin(a0)} * 520.f,
                               mid + Vec2{std::cos(a1), std::sin(a1)} * 520.f}) &
                      screen;
    c.Fill(ray, WithAlpha(kViolet, 0.45f));
  }
  c.Glow(Circle(mid, 70.f), WithAlpha(kLampGlow, 0.8f), 60.f);
  // A lit lamp row along the bottom.
  for (int i = 0; i < 7; ++i) {
    const Vec2 at{92.f + 76.f * static_cast<float>(i), h - 64.f};
    const bool lit = i % 2 == 0;
    c.Fill(Circle(at, 22.f), kSteelDark);
    c.Fill(Circle(at, 17.f), lit ? Radial(at, 17.f, kLampHot, kLampOn) : Paint(kLampOff));
    if (lit) c.Glow(Circle(at, 17.f), WithAlpha(kLampGlow, 0.7f), 14.f);
  }
  // Coins on arcs, and the ball on its way.
  for (int i = 0; i < 9; ++i) {
    const float t = static_cast<float>(i) / 8.f;
    const Vec2 at{90.f + 460.f * t, 90.f + 70.f * std::sin(t * kPi * 2.f)};
    GoldCoin(c, at, 16.f + 5.f * std::sin(t * kPi));
  }
  c.Shadow(Circle({470.f, 240.f}, 46.f), kShadow, {0.f, 6.f}, 8.f);
  SteelBall(c, {470.f, 240.f}, 46.f);
  for (int i = 0; i < 3; ++i)
    c.Fill(Capsule({380.f - 40.f * static_cast<float>(i), 250.f + 18.f * static_cast<float>(i)},
                   {420.f - 40.f * static_cast<float>(i), 246.f + 18.f * static_cast<float>(i)}, 5.f),
           WithAlpha(kWhite, 0.6f));
  // The play sign.
  const Vec2 play{w * 0.5f - 70.f, h * 0.5f};
  c.Fill(Circle(play, 62.f), WithAlpha(kNight, 0.55f));
  c.Stroke(Circle(play, 62.f), WithAlpha(kWhite, 0.9f), 6.f);
  c.Fill(Polygon({play + Vec2{-20.f, -32.f}, play + Vec2{34.f, 0.f}, play + Vec2{-20.f, 32.f}}).Grown(3.f), kWhite);
  Sparkle(c, {120.f, 180.f}, 14.f, kGoldLight);
  Sparkle(c, {560.f, 120.f}, 18.f, kWhite);
  Gloss(c, {160.f, 60.f}, 120.f, 18.f, -0.08f, 0.35f);
  return c;
}

// The banner strip: a red-to-orange ribbon with a gold edge, small stars at
// its ends and room for a line of text. Drawn 9-sliced.
Canvas AdBanner() {
  Canvas c(320, 56);
  const Shape strip = RoundRect({2.f, 2.f, 318.f, 54.f}, 14.f);
  c.Fill(strip, Linear({0.f, 2.f}, {0.f, 54.f}, Hex(0xFF6B4A), Hex(0xD4283E)));
  c.Stroke(strip.Grown(-4.f), WithAlpha(kGoldLight, 0.9f), 2.f);
  c.Stroke(strip, kGoldDark, 3.f);
  c.Fill(RoundRect({10.f, 6.f, 310.f, 22.f}, 8.f), WithAlpha(kWhite, 0.18f));
  c.Fill(Star({24.f, 28.f}, 5, 9.f, 4.f), kYellow);
  c.Fill(Star({296.f, 28.f}, 5, 9.f, 4.f), kYellow);
  return c;
}

// The countdown dial of the advert: a dark disk in a gold ring.
Canvas AdCountdown() {
  Canvas c(160, 160);
  const Vec2 mid{80.f, 80.f};
  c.Shadow(Circle(mid, 70.f), kShadow, {0.f, 4.f}, 8.f);
  c.Fill(Circle(mid, 70.f), Linear({0.f, 10.f}, {0.f, 150.f}, kGoldLight, kGoldDark));
  c.Fill(Circle(mid, 58.f), Radial(mid, 58.f, Hex(0x3E2A80), Hex(0x1B1240)));
  for (int i = 0; i < 12; ++i) {
    const float a = kPi * 2.f * static_cast<float>(i) / 12.f;
    const Vec2 dir{std::cos(a), std::sin(a)};
    c.Fill(Capsule(mid + dir * 50.f, mid + dir * 55.f, 2.f), WithAlpha(kGoldLight, 0.8f));
  }
  return c;
}

// A stopwatch with a coin in front: the free coin on its way.
Canvas CoinClock() {
  Canvas c(128, 128);
  const Vec2 mid{58.f, 68.f};
  c.Shadow(Circle(mid, 48.f), kShadow, {0.f, 4.f}, 6.f);
  c.Fill(RoundRect({50.f, 6.f, 66.f, 22.f}, 4.f), kSteelDark);
  c.Fill(Capsule({92.f, 26.f}, {100.f, 18.f}, 6.f), kSteelDark);
  c.Fill(Circle(mid, 48.f), Linear({0.f, 20.f}, {0.f, 116.f}, kSteelLight, kSteel));
  c.Stroke(Circle(mid, 48.f), kInk, 3.f);
  c.Fill(Circle(mid, 38.f), kCream);
  for (int i = 0; i < 12; ++i) {
    const float a = kPi * 2.f * static_cast<float>(i) / 12.f;
    const Vec2 dir{std::cos(a), std::sin(a)};
    c.Fill(Capsule(mid + dir * 30.f, mid + dir * 34.f, 1.6f), kInk);
  }
  c.Fill(Capsule(mid, mid + Vec2{0.f, -26.f}, 3.f), kInk);
  c.Fill(Capsule(mid, mid + Vec2{16.f, 8.f}, 3.f), kRed);
  c.Fill(Circle(mid, 4.f), kInk);
  c.Shadow(Circle({94.f, 96.f}, 24.f), kShadow, {0.f, 3.f}, 4.f);
  GoldCoin(c, {94.f, 96.f}, 24.f);
  Gloss(c, {42.f, 44.f}, 14.f, 7.f, -0.6f, 0.7f);
  return c;
}

// A sleeping crescent moon over a pile of coins: what came in while you were away.
Canvas OfflineMoon() {
  Canvas c(240, 176);
  const Vec2 mid{110.f, 70.f};
  c.Glow(Circle(mid, 52.f), WithAlpha(kGoldLight, 0.7f), 28.f);
  const Shape moon = Circle(mid, 54.f) - Circle(mid + Vec2{30.f, -18.f}, 46.f);
  c.Shadow(moon, kShadow, {0.f, 4.f}, 6.f);
  c.Fill(moon, Linear({60.f, 20.f}, {150.f, 120.f}, kGoldLight, kGold));
  c.Stroke(moon, kGoldDark, 3.f);
  // A closed eye and a smile on the crescent.
  c.Fill(Arc({84.f, 70.f}, 9.f, 0.2f, kPi - 0.2f, 3.f), kInk);
  c.Fill(Arc({92.f, 94.f}, 10.f, 0.3f, kPi - 0.3f, 3.f), kInk);
  c.Fill(Circle({76.f, 86.f}, 6.f), WithAlpha(kPink, 0.6f));
  // Little stars round it.
  c.Fill(Star({186.f, 36.f}, 5, 12.f, 5.f), kYellow);
  c.Fill(Star({206.f, 82.f}, 5, 8.f, 3.5f), kYellow);
  Sparkle(c, {40.f, 30.f}, 10.f, kWhite);
  // The coin pile.
  for (int row = 0; row < 3; ++row) {
    const int n = 4 - row;
    for (int i = 0; i < n; ++i) {
      const float x = 120.f + 34.f * (static_cast<float>(i) - static_cast<float>(n - 1) * 0.5f);
      GoldCoinTilted(c, {x, 156.f - 14.f * static_cast<float>(row)}, 18.f, 8.f, 5.f);
    }
  }
  return c;
}

}  // namespace

void AddCoinLoopSprites(SpriteSet& set) {
  set.AddPainted({
      {"ad_video_screen", "coin", AdVideoScreen},
      {"ad_banner", "coin", AdBanner, NineSlice{40, 0, 40, 0}},
      {"ad_countdown", "coin", AdCountdown},
      {"coin_clock", "coin", CoinClock},
      {"offline_moon", "coin", OfflineMoon},
  });
}

}  // namespace assetgen
