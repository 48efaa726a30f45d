// Tutorial pictures, one per idea of the how-to-play steps. They are put
// together from the real sprites (buttons, lamps, ball, plunger, tickets)
// so the pictures show exactly what the player will see.
#include <string>

#include "tools/assetgen/art.h"
#include "tools/assetgen/art_common.h"
#include "tools/assetgen/palette.h"
#include "tools/assetgen/stroke_font.h"

namespace assetgen {
namespace {

using namespace palette;

constexpr int kW = 480;
constexpr int kH = 320;

class Scene {
 public:
  explicit Scene(const SpriteSet& set) : c(kW, kH), set_(set) {
    const Shape card = RoundRect({8.f, 8.f, 472.f, 310.f}, 30.f);
    c.Shadow(card, kShadow, {0.f, 4.f}, 10.f);
    c.Fill(card, Linear({0.f, 8.f}, {0.f, 310.f}, Hex(0xFFFDF6), Hex(0xFFEFD8)));
    c.Stroke(card.Grown(-6.f), WithAlpha(kGold, 0.6f), 3.f);
    c.Stroke(card, kPlum, 4.f);
  }

  // Draws sprite `name` centred on `centre` at `scale`; nothing if it is missing.
  void Put(const std::string& name, Vec2 centre, float scale) {
    const Sprite* s = set_.Find(name);
    if (s == nullptr) return;
    const float w = static_cast<float>(s->image.Width()) * scale;
    const float h = static_cast<float>(s->image.Height()) * scale;
    c.DrawScaled(s->image, Rect::Sized(centre.x - w * 0.5f, centre.y - h * 0.5f, w, h));
  }
  // Stretches sprite `name` over `box`.
  void PutIn(const std::string& name, Rect box) {
    if (const Sprite* s = set_.Find(name)) c.DrawScaled(s->image, box);
  }
  const SpriteSet& Set() const { return set_; }

  // Fat arrow from a to b.
  void Arrow(Vec2 a, Vec2 b, Color color) {
    const Vec2 dir = Normalized(b - a);
    const Vec2 side{-dir.y, dir.x};
    const Vec2 neck = b - dir * 24.f;
    const Shape arrow = Capsule(a, neck, 8.f) | Polygon({neck + side * 20.f, b, neck - side * 20.f}).Grown(3.f);
    c.Fill(arrow.Grown(3.f), kInk);
    c.Fill(arrow, Linear(a, b, Lighten(color, 0.35f), color));
  }
  // Rings spreading above a tap.
  void Tap(Vec2 at) {
    for (int i = 0; i < 3; ++i)
      c.Fill(Arc(at, 20.f + 13.f * static_cast<float>(i), kPi * 1.1f, kPi * 1.9f, 4.f),
             WithAlpha(kOrange, 0.9f - 0.25f * static_cast<float>(i)));
  }

  Canvas c;

 private:
  const SpriteSet& set_;
};

// Tap the start button: a coin goes into the slot and the round opens.
Canvas InsertCoin(const SpriteSet& set) {
  Scene s(set);
  const Shape plate = RoundRect({52.f, 76.f, 184.f, 170.f}, 18.f);
  s.c.Shadow(plate, kShadow, {0.f, 3.f}, 6.f);
  s.c.Fill(plate, Linear({0.f, 76.f}, {0.f, 170.f}, kSteelLight, Hex(0x7C889E)));
  s.c.Stroke(plate, kInk, 3.f);
  s.c.Fill(RoundRect({108.f, 96.f, 128.f, 152.f}, 6.f), Hex(0x140C22));
  s.Put("icon_16", {118.f, 86.f}, 0.62f);
  s.Arrow({118.f, 22.f}, {118.f, 52.f}, kGold);
  s.Put("button_orange", {296.f, 226.f}, 1.15f);
  s.Put("icon_16", {220.f, 220.f}, 0.5f);
  OutlinedText(s.c, "10", {276.f, 218.f}, 34.f, 8.f, kWhite, Darken(kOrange, 0.5f), 3.f);
  s.Tap({352.f, 212.f});
  PointingHand(s.c, {362.f, 228.f}, 1.0f, -0.35f);
  return s.c;
}

// Tap BET: a point goes in and the multiplier lamps start to spin.
Canvas Bet(const SpriteSet& set) {
  Scene s(set);
  const char* names[] = {"mult_x10_on", "mult_x8_off", "mult_x6_on", "mult_x4_off", "mult_x2_on"};
  for (int i = 0; i < 5; ++i) s.Put(names[i], {72.f + 84.f * static_cast<float>(i), 70.f}, 0.68f);
  // Motion sweeps under the lamp row: they are changing.
  for (int i = 0; i < 3; ++i)
    s.c.Fill(Arc({240.f, 30.f}, 120.f + 12.f * static_cast<float>(i), kPi * 0.3f, kPi * 0.7f, 4.f), WithAlpha(kGrape, 0.5f));
  s.Put("button_round_red", {236.f, 214.f}, 0.95f);
  s.Tap({236.f, 186.f});
  PointingHand(s.c, {250.f, 214.f}, 1.05f, -0.35f);
  return s.c;
}

// Tap STOP: the lamps freeze on one multiplier.
Canvas Stop(const SpriteSet& set) {
  Scene s(set);
  const char* names[] = {"mult_x10_off", "mult_x8_off", "mult_x6_on", "mult_x4_off", "mult_x2_off"};
  for (int i = 0; i < 5; ++i) s.Put(names[i], {72.f + 84.f * static_cast<float>(i), 70.f}, 0.68f);
  Sparkle(s.c, {266.f, 40.f}, 12.f, kWhite);
  Sparkle(s.c, {212.f, 96.f}, 9.f, kYellow);
  s.Put("button_round_yellow_pressed", {236.f, 214.f}, 0.95f);
  s.Tap({236.f, 190.f});
  PointingHand(s.c, {250.f, 220.f}, 1.05f, -0.35f);
  return s.c;
}

// Pull the plunger down and let go: the ball shoots up the lane.
Canvas Plunger(const SpriteSet& set) {
  Scene s(set);
  s.PutIn("lane", {212.f, 18.f, 268.f, 200.f});
  s.Put("ball", {240.f, 48.f}, 1.f);
  s.Arrow({240.f, 112.f}, {240.f, 78.f}, kMint);
  s.PutIn("plunger_rod", {232.f, 128.f, 248.f, 222.f});
  s.PutIn("plunger_spring", {222.f, 140.f, 258.f, 198.f});
  s.Put("plunger_base", {240.f, 210.f}, 0.7f);
  s.Put("plunger_knob", {240.f, 246.f}, 0.8f);
  PointingHand(s.c, {266.f, 252.f}, 0.8f, -1.15f);
  s.Arrow({350.f, 150.f}, {350.f, 262.f}, kOrange);
  return s.c;
}

// The ball drops through the pins into a lit lamp and pays out.
Canvas Lamp(const SpriteSet& set) {
  Scene s(set);
  const Shape field = RoundRect({40.f, 24.f, 440.f, 296.f}, 20.f);
  s.c.Fill(field, Linear({0.f, 24.f}, {0.f, 296.f}, Hex(0x9BE3FF), Hex(0x3E9BEA)));
  s.c.Stroke(field, kInk, 3.f);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 7; ++col) {
      const float x = 90.f + 50.f * static_cast<float>(col) + (row % 2) * 25.f;
      if (x > 420.f) continue;
      s.Put("pin", {x, 60.f + 44.f * static_cast<float>(row)}, 1.f);
    }
  const bool lit[] = {false, true, false, false, true, false};
  for (int i = 0; i < 6; ++i)
    s.Put(lit[i] ? "lamp_on" : "lamp_off", {90.f + 60.f * static_cast<float>(i), 250.f}, 0.9f);
  // Dotted path of the ball into the second lamp.
  const Vec2 path[] = {{232.f, 42.f}, {214.f, 84.f}, {190.f, 124.f}, {170.f, 168.f}, {156.f, 206.f}};
  for (const Vec2& p : path) s.c.Fill(Circle(p, 3.5f), WithAlpha(kWhite, 0.85f));
  s.Put("ball", {150.f, 232.f}, 0.8f);
  Sparkle(s.c, {118.f, 212.f}, 12.f, kWhite);
  Sparkle(s.c, {186.f, 214.f}, 10.f, kYellow);
  s.Put("icon_16", {218.f, 186.f}, 0.36f);
  s.Put("icon_16", {110.f, 172.f}, 0.3f);
  OutlinedText(s.c, "+", {252.f, 184.f}, 28.f, 7.f, kWhite, kOrange, 3.f);
  return s.c;
}

// Cash out: points become tickets, tickets become dolls.
Canvas CashOut(const SpriteSet& set) {
  Scene s(set);
  s.Put("button_green", {100.f, 168.f}, 0.62f);
  s.Tap({104.f, 150.f});
  PointingHand(s.c, {112.f, 170.f}, 0.8f, -0.35f);
  s.Arrow({168.f, 160.f}, {204.f, 160.f}, kOrange);
  s.Put("ticket", {250.f, 142.f}, 0.8f);
  s.Put("ticket", {262.f, 176.f}, 0.8f);
  s.Arrow({306.f, 160.f}, {342.f, 160.f}, kOrange);
  // The first doll of the collection, whatever the table names it.
  for (const Sprite& sp : s.Set().All()) {
    if (sp.group != "doll") continue;
    s.c.DrawScaled(sp.image, Rect::Around({402.f, 156.f}, 64.f, 64.f));
    break;
  }
  Sparkle(s.c, {440.f, 96.f}, 10.f, kGold);
  return s.c;
}

}  // namespace

void AddTutorialSprites(SpriteSet& set) {
  // The jobs only read the set while they paint; it grows after they finish.
  const SpriteSet& done = set;
  set.AddPainted({
      {"tutorial_insert", "tutorial", [&done] { return InsertCoin(done); }},
      {"tutorial_bet", "tutorial", [&done] { return Bet(done); }},
      {"tutorial_stop", "tutorial", [&done] { return Stop(done); }},
      {"tutorial_plunger", "tutorial", [&done] { return Plunger(done); }},
      {"tutorial_lamp", "tutorial", [&done] { return Lamp(done); }},
      {"tutorial_cashout", "tutorial", [&done] { return CashOut(done); }},
      {"hand_pointer", "tutorial",
       [] {
         Canvas hand(112, 112);
         PointingHand(hand, {40.f, 10.f}, 1.05f, 0.f);
         return hand;
       }},
  });
}

}  // namespace assetgen
