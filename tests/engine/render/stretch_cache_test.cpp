// The software renderer's stretched copies must give the very pixels SDL's
// own scaled copy gives, or say no and draw nothing: each case is drawn
// both ways on two targets over the same striped background and compared
// byte for byte.
#include "engine/render/stretch_cache.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/offscreen.h"

namespace {

using engine::render::OffscreenTarget;
using engine::render::StretchCache;

constexpr int kW = 160, kH = 120;

// A sprite with colour noise and every kind of alpha (clear, half, solid),
// in the format the game's decoded pictures have.
SDL_Surface* Sprite(int w, int h, bool opaque) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  std::uint32_t seed = 99;
  for (int y = 0; y < h; ++y) {
    auto* row = static_cast<std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
    for (int x = 0; x < w; ++x) {
      seed = seed * 1103515245U + 12345U;
      std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x) * 4;
      p[0] = static_cast<std::uint8_t>(seed >> 24);
      p[1] = static_cast<std::uint8_t>(x * 9);
      p[2] = static_cast<std::uint8_t>(y * 7);
      p[3] = opaque ? 255 : static_cast<std::uint8_t>((x + y) % 3 == 0 ? 0 : (x % 2 ? 128 : 255));
    }
  }
  return s;
}

struct Case {
  const char* what;
  SDL_Rect src;
  SDL_FRect dst;
  SDL_Rect clip;
  bool cached;  // whether the stretched copy may stand in
  bool opaque = false;
  SDL_Color tint{255, 255, 255, 255};
  SDL_ScaleMode scale = SDL_ScaleModeLinear;
};

struct Drawn {
  std::unique_ptr<OffscreenTarget> target;
  SDL_Texture* texture = nullptr;
};

// A target with stripes under the sprite, the sprite's texture made as the
// sprite cache makes it, with the case's tint, blend and clip set.
Drawn Prepare(const Case& c, SDL_Surface* sprite) {
  std::string error;
  Drawn d{OffscreenTarget::Create(kW, kH, &error)};
  EXPECT_TRUE(d.target) << error;
  SDL_Renderer* r = d.target->renderer();
  for (int x = 0; x < kW; x += 10) {
    SDL_SetRenderDrawColor(r, static_cast<Uint8>(x), static_cast<Uint8>(255 - x), 90, 255);
    const SDL_Rect stripe{x, 0, 10, kH};
    SDL_RenderFillRect(r, &stripe);
  }
  d.texture = SDL_CreateTextureFromSurface(r, sprite);
  SDL_SetTextureBlendMode(d.texture, c.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(d.texture, c.scale);
  SDL_SetTextureColorMod(d.texture, c.tint.r, c.tint.g, c.tint.b);
  SDL_SetTextureAlphaMod(d.texture, c.tint.a);
  SDL_RenderSetClipRect(r, &c.clip);
  return d;
}

std::vector<std::uint8_t> Pixels(const OffscreenTarget& t) {
  std::vector<std::uint8_t> out;
  EXPECT_TRUE(t.CopyBgra(out));
  return out;
}

TEST(StretchCache, GivesSdlsOwnPixelsOrDeclines) {
  const SDL_Rect all{0, 0, kW, kH};
  const std::vector<Case> cases = {
      {"scaled down, blended", {0, 0, 20, 20}, {30, 40, 14, 14}, all, true},
      {"scaled up, fractional place and size", {0, 0, 20, 20}, {10.7F, 5.2F, 61.9F, 33.5F}, all, true},
      {"stretched one way only", {0, 0, 20, 20}, {0, 0, 20, 90}, all, true},
      {"a part of the sprite (a bar partly filled)", {0, 0, 7, 20}, {50, 50, 30, 60}, all, true},
      {"tinted and faded", {0, 0, 20, 20}, {20, 20, 50, 40}, all, true, false, {200, 120, 40, 150}},
      {"opaque, copied without blending", {0, 0, 20, 20}, {5, 5, 100, 70}, all, true, true},
      {"inside a clip rectangle", {0, 0, 20, 20}, {40, 40, 30, 30}, {30, 30, 60, 60}, true},
      {"cut by the clip rectangle", {0, 0, 20, 20}, {40, 40, 30, 30}, {50, 30, 60, 60}, false},
      {"past the output's edge", {0, 0, 20, 20}, {140, 100, 30, 30}, all, false},
      {"not scaled", {0, 0, 20, 20}, {10, 10, 20, 20}, all, false},
      {"nearest scaling", {0, 0, 20, 20}, {10, 10, 40, 40}, all, false, false, {255, 255, 255, 255},
       SDL_ScaleModeNearest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SDL_Surface* sprite = Sprite(20, 20, c.opaque);
    Drawn sdl = Prepare(c, sprite);
    Drawn ours = Prepare(c, sprite);
    ASSERT_TRUE(sdl.target && ours.target);
    SDL_RenderCopyF(sdl.target->renderer(), sdl.texture, &c.src, &c.dst);
    const auto before = Pixels(*ours.target);
    StretchCache cache(ours.target->renderer());
    // Twice: the copy made by the first draw serves the second, over what the first drew.
    const bool drawn = cache.Draw(ours.texture, sprite, c.src, c.dst, c.clip, kW, kH, 1);
    EXPECT_EQ(drawn, c.cached);
    if (drawn) {
      EXPECT_EQ(Pixels(*ours.target), Pixels(*sdl.target));
      SDL_RenderCopyF(sdl.target->renderer(), sdl.texture, &c.src, &c.dst);
      EXPECT_TRUE(cache.Draw(ours.texture, sprite, c.src, c.dst, c.clip, kW, kH, 2));
      EXPECT_EQ(Pixels(*ours.target), Pixels(*sdl.target));
    } else {
      EXPECT_EQ(Pixels(*ours.target), before) << "a declined copy drew something";
    }
    cache.Clear();
    SDL_DestroyTexture(sdl.texture);
    SDL_DestroyTexture(ours.texture);
    SDL_FreeSurface(sprite);
  }
}

}  // namespace
