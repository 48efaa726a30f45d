// The menu panels' own furniture: the volume and exchange sliders (track,
// filled part, knob) and the scroll bar of long lists.
#include <vector>

#include "tools/assetgen/art.h"
#include "tools/assetgen/art_common.h"
#include "tools/assetgen/palette.h"

namespace assetgen {
namespace {

using namespace palette;

// A groove the filled part lies in; the middle stretches sideways (9-slice 20, 0, 20, 0).
Canvas SliderTrack() {
  Canvas c(240, 40);
  const Shape groove = RoundRect({4.f, 8.f, 236.f, 32.f}, 12.f);
  c.Fill(groove, Linear({0.f, 8.f}, {0.f, 32.f}, Hex(0x3A2C5C), Hex(0x6A5C8C)));
  c.Fill(groove - groove.Moved({0.f, 3.f}), Hex(0x000000, 0.3f), 2.f, 1.f, Blend::kAtop);
  c.Stroke(groove, kInk, 2.5f);
  return c;
}

// The part of the groove up to the value, lit (9-slice 20, 0, 20, 0).
Canvas SliderFill() {
  Canvas c(240, 40);
  const Shape bar = RoundRect({6.f, 10.f, 234.f, 30.f}, 10.f);
  c.Fill(bar, Linear({0.f, 10.f}, {0.f, 30.f}, Lighten(kMint, 0.35f), Darken(kMint, 0.15f)));
  c.Fill(RoundRect({14.f, 12.f, 226.f, 17.f}, 2.5f), WithAlpha(kWhite, 0.45f), 1.5f);
  c.Stroke(bar, WithAlpha(Darken(kMint, 0.5f), 0.8f), 1.5f);
  return c;
}

// The knob the finger drags.
Canvas SliderThumb() {
  Canvas c(64, 64);
  const Vec2 o{32.f, 31.f};
  const Shape knob = Circle(o, 24.f);
  c.Shadow(knob, kShadow, {0.f, 3.f}, 5.f);
  c.Fill(knob, Radial(o - Vec2{7.f, 8.f}, 32.f, kGoldLight, kGoldDark));
  c.Stroke(knob.Grown(-4.f), WithAlpha(kWhite, 0.5f), 2.f);
  c.Stroke(knob, kInk, 2.5f);
  return c;
}

}  // namespace

void AddMenuSprites(SpriteSet& set) {
  std::vector<SpriteJob> jobs;
  jobs.push_back({"slider_track", "ui", SliderTrack, NineSlice{20, 0, 20, 0}});
  jobs.push_back({"slider_fill", "ui", SliderFill, NineSlice{20, 0, 20, 0}});
  jobs.push_back({"slider_thumb", "ui", SliderThumb});
  set.AddPainted(std::move(jobs));
}

}  // namespace assetgen
