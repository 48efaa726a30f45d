/*
 * Keeps scaled copies of sprite textures and draws them one to one in place of a scaled draw. Draw
 * asks Ready for a copy; Ready first refuses the cases it cannot reproduce, then finds or makes
 * the copy. Copies are told apart by texture address, source rectangle and size, so they must be
 * dropped when a source texture is destroyed, or a new texture at the same address would match an
 * old copy. Each use stamps the copy with `now`, from which DropUnused judges its age.
 */
#include "engine/render/stretch_cache.h"

namespace engine::render {

bool StretchCache::Draw(SDL_Texture* texture, SDL_Surface* pixels, const SDL_Rect& src, const SDL_FRect& dst,
                        const SDL_Rect& clip, int output_w, int output_h, std::uint64_t now) {
  SDL_Rect at{};
  SDL_Texture* copy = Ready(texture, pixels, src, dst, clip, output_w, output_h, now, &at);
  return copy != nullptr && SDL_RenderCopy(r_, copy, nullptr, &at) == 0;
}

SDL_Texture* StretchCache::Ready(SDL_Texture* texture, SDL_Surface* pixels, const SDL_Rect& src, const SDL_FRect& dst,
                                 const SDL_Rect& clip, int output_w, int output_h, std::uint64_t now, SDL_Rect* at) {
  if (texture == nullptr || pixels == nullptr) return nullptr;
  // The software renderer's own rounding of the target rectangle.
  const SDL_Rect d{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w), static_cast<int>(dst.h)};
  // Sizes are compared after rounding: a target 50.9 wide counts as 50, so a source 50 wide and of
  // equal height needs no stretching.
  if (d.w <= 0 || d.h <= 0 || (d.w == src.w && d.h == src.h)) return nullptr;
  if (src.x < 0 || src.y < 0 || src.w <= 0 || src.h <= 0 || src.x + src.w > pixels->w || src.y + src.h > pixels->h)
    return nullptr;
  const int x0 = clip.x > 0 ? clip.x : 0, y0 = clip.y > 0 ? clip.y : 0;
  const int x1 = clip.x + clip.w < output_w ? clip.x + clip.w : output_w;
  const int y1 = clip.y + clip.h < output_h ? clip.y + clip.h : output_h;
  // The copy must lie whole inside both clip and output. With a clip starting at -5 and 100 wide
  // on an output 80 wide, x runs from 0 to 80; a copy at 40 that is 50 wide ends at 90 and is
  // refused.
  if (d.x < x0 || d.y < y0 || d.x + d.w > x1 || d.y + d.h > y1) return nullptr;
  SDL_ScaleMode scale = SDL_ScaleModeNearest;
  Uint32 format = 0;
  if (SDL_GetTextureScaleMode(texture, &scale) != 0 || scale != SDL_ScaleModeLinear) return nullptr;
  if (SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr) != 0 || format != pixels->format->format ||
      !SDL_ISPIXELFORMAT_ALPHA(format) || SDL_BYTESPERPIXEL(format) != 4)
    return nullptr;

  // The position is not in the key, so one copy serves a sprite drawn at many places in one size.
  Copy& copy = copies_[Key{texture, src.x, src.y, src.w, src.h, d.w, d.h}];
  copy.used = now;
  if (copy.texture == nullptr) {
    // Stretched straight into the copy's own pixels: no scratch picture of
    // that size to fill with zeros, stretch into and copy over.
    SDL_Texture* made = SDL_CreateTexture(r_, format, SDL_TEXTUREACCESS_STREAMING, d.w, d.h);
    void* at_pixels = nullptr;
    int pitch = 0;
    bool ok = made != nullptr && SDL_LockTexture(made, nullptr, &at_pixels, &pitch) == 0;
    if (ok) {
      SDL_Surface* into = SDL_CreateRGBSurfaceWithFormatFrom(at_pixels, d.w, d.h, 32, pitch, format);
      SDL_Rect from = src;
      ok = into != nullptr && SDL_SoftStretchLinear(pixels, &from, into, nullptr) == 0;
      SDL_FreeSurface(into);
      SDL_UnlockTexture(made);
    }
    // The entry stays with a null texture, so the next call for it tries again.
    if (!ok) {
      if (made) SDL_DestroyTexture(made);
      return nullptr;
    }
    copy.texture = made;
  }
  // The same colour, alpha and blend as the sprite's own copy.
  Uint8 r = 255, g = 255, b = 255, a = 255;
  // Read and set on every call, not just when the copy is made, because the sprite's modulation
  // may have changed since the last draw.
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  SDL_GetTextureColorMod(texture, &r, &g, &b);
  SDL_GetTextureAlphaMod(texture, &a);
  SDL_GetTextureBlendMode(texture, &blend);
  SDL_SetTextureColorMod(copy.texture, r, g, b);
  SDL_SetTextureAlphaMod(copy.texture, a);
  SDL_SetTextureBlendMode(copy.texture, blend);
  *at = d;
  return copy.texture;
}

void StretchCache::DropUnused(std::uint64_t now, std::uint64_t max_age) {
  for (auto it = copies_.begin(); it != copies_.end();) {
    // With max_age 180, a copy last used in frame 100 is kept in frame 280 and dropped in frame
    // 281.
    if (now - it->second.used > max_age) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = copies_.erase(it);
    } else {
      ++it;
    }
  }
}

void StretchCache::Clear() {
  for (auto& [key, copy] : copies_)
    if (copy.texture) SDL_DestroyTexture(copy.texture);
  copies_.clear();
}

}  // namespace engine::render
