/*
 * Turns sprite names into textures and remembers the outcome per atlas and name, found or not. Get
 * does the whole path at once: Resolve finds the manifest entry and reserves a slot, Decode reads
 * the picture, Install uploads it into that slot. The work can also be split: Resolve and
 * MakeReady on the renderer's thread, DecodeInto on a worker, then Install with the same Ready.
 * Decode and DecodeInto touch no member; Resolve, MakeReady, Install and Clear use the maps or the
 * renderer without a lock, so they must stay on one thread.
 */
#include "engine/render/sprite_cache.h"

#include <SDL_image.h>

#include <cstddef>
#include <utility>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/render/png_read.h"

namespace engine::render {
namespace {

// False is the cautious answer: a wrong false only costs blending time, while a wrong true would
// draw transparent parts solid. A failed conversion therefore returns false.
bool Opaque(SDL_Surface* surface) {
  const SDL_PixelFormat& f = *surface->format;
  // Without an alpha mask or a palette the format has no place for alpha; a palette can carry it
  // in its colours, so those pictures are converted and checked below.
  if (f.Amask == 0 && f.palette == nullptr) return true;
  // 32-bit pixels with alpha in one byte (what a PNG with alpha decodes to):
  // that byte read in place, without a converted copy of the picture.
  if (f.BytesPerPixel == 4 && f.palette == nullptr && f.Aloss == 0 && f.Ashift % 8 == 0 &&
      SDL_BYTEORDER == SDL_LIL_ENDIAN && !SDL_MUSTLOCK(surface)) {
    // On a little-endian machine the shift gives the byte's place in memory: Ashift 24 is byte 3,
    // so the alpha of pixel x lies at x * 4 + 3.
    const int byte = f.Ashift / 8;
    for (int y = 0; y < surface->h; ++y) {
      const auto* row = static_cast<const Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
      for (int x = 0; x < surface->w; ++x)
        if (row[x * 4 + byte] != 255) return false;
    }
    return true;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (rgba == nullptr) return false;
  bool opaque = true;
  for (int y = 0; y < rgba->h && opaque; ++y) {
    const auto* row = static_cast<const Uint8*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x)
      if (row[x * 4 + 3] != 255) {
        opaque = false;
        break;
      }
  }
  SDL_FreeSurface(rgba);
  return opaque;
}

}  // namespace

// The newline keeps pairs apart that would otherwise run together, such as atlas "a" with name
// "bc" and atlas "ab" with name "c".
std::string SpriteCache::Key(std::string_view atlas, std::string_view name) {
  std::string key;
  key.reserve(atlas.size() + 1 + name.size());
  key.append(atlas).append(1, '\n').append(name);
  return key;
}

// The set is marked as tried before loading, so a failed load is neither repeated nor logged
// again. The entry does not change after that, even in Clear, which keeps the SpriteInfo pointers
// held by the textures valid.
const SpriteManifest* SpriteCache::Set(std::string_view atlas) {
  auto it = sets_.find(atlas);
  if (it == sets_.end()) it = sets_.emplace(std::string(atlas), SetEntry{}).first;
  SetEntry& entry = it->second;
  if (!entry.tried) {
    entry.tried = true;
    const auto folder = SpriteFolder(atlas);
    if (folder.empty()) {
      // Only the default set reports a missing folder, because Resolve sends a named atlas without
      // one to the default set.
      if (atlas.empty()) {
        std::string places;
        for (const auto& p : SpriteFolderCandidates()) places += (places.empty() ? "" : ", ") + p.string();
        log::Error(fmt::format("no sprite manifest ({}) found in {}; sprites draw as placeholders. Set the "
                               "folder with --sprite-dir or MARBLE_SPRITE_DIR.",
                               kSpriteManifestName, places));
      }
    } else {
      std::string error;
      entry.manifest = SpriteManifest::Load(folder, &error);
      if (!entry.manifest) log::Error(fmt::format("sprites not loaded: {}", error));
      else log::Info(fmt::format("{} sprites from {}", entry.manifest->size(), folder.string()));
    }
  }
  return entry.manifest ? &*entry.manifest : nullptr;
}

const SpriteInfo* SpriteCache::Resolve(const std::string& key, const std::string& atlas, const std::string& name) {
  // Creates a slot with a null texture, which Get reads as "already looked up, nothing to draw";
  // Known is true from here on, even before Install.
  sprites_[key];
  // An atlas nobody registered is looked up in the default set.
  const SpriteManifest* set = atlas.empty() || SpriteFolder(atlas).empty() ? Set("") : Set(atlas);
  const SpriteInfo* info = set ? set->Find(name) : nullptr;
  // Without a set there is no error per sprite, since Set has already logged the reason.
  if (info == nullptr && set && missing_logged_.insert(key).second)
    log::Error(fmt::format("sprite \"{}\" is not in the sprite set{}", name,
                           atlas.empty() ? std::string() : fmt::format(" \"{}\"", atlas)));
  return info;
}

SpriteCache::Decoded SpriteCache::Decode(const SpriteInfo& info) {
  Decoded d;
  // The art generator's own PNGs are read the quick way; SDL_image reads
  // anything else, and says what is wrong with a file it cannot read.
  d.surface = ReadPlainPng(info.file);
  if (d.surface == nullptr) d.surface = IMG_Load(info.file.string().c_str());
  if (d.surface == nullptr) d.error = IMG_GetError();
  else d.opaque = Opaque(d.surface);
  return d;
}

SpriteCache::Ready SpriteCache::MakeReady(const SpriteInfo& info) {
  Ready ready;
  if (!keep_pixels_ || !PlainRgbaSize(info.file, &ready.w, &ready.h)) return ready;
  // The format SDL_CreateTextureFromSurface picks for the decoded surface, which it supports as it is.
  ready.texture = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, ready.w, ready.h);
  void* pixels = nullptr;
  if (ready.texture != nullptr && SDL_LockTexture(ready.texture, nullptr, &pixels, &ready.pitch) == 0) {
    ready.pixels = static_cast<std::uint8_t*>(pixels);
  } else if (ready.texture != nullptr) {
    SDL_DestroyTexture(ready.texture);
    ready.texture = nullptr;
  }
  return ready;
}

SpriteCache::Decoded SpriteCache::DecodeInto(const SpriteInfo& info, const Ready& ready,
                                             std::vector<std::uint8_t>& scratch) {
  if (ready.pixels != nullptr && ReadPlainRgbaInto(info.file, ready.pixels, ready.w, ready.h, ready.pitch, scratch)) {
    Decoded d;
    // The surface only wraps the locked pixels, so freeing it later leaves the texture's memory
    // alone. If it cannot be made, Decode runs instead and into_texture stays false, which tells
    // Install to discard the ready texture.
    d.surface = SDL_CreateRGBSurfaceWithFormatFrom(ready.pixels, ready.w, ready.h, 32, ready.pitch,
                                                   SDL_PIXELFORMAT_RGBA32);
    if (d.surface != nullptr) {
      d.into_texture = true;
      d.opaque = Opaque(d.surface);
      return d;
    }
  }
  return Decode(info);
}

const SpriteCache::Texture* SpriteCache::Install(const std::string& key, const std::string& name,
                                                 const SpriteInfo* info, Decoded d, const Ready& ready) {
  // The lock ends here for both outcomes, after the last write to the pixels and before the
  // texture is drawn or destroyed.
  if (ready.texture != nullptr) SDL_UnlockTexture(ready.texture);
  if (!d.into_texture) {
    if (ready.texture != nullptr) SDL_DestroyTexture(ready.texture);
    return Install(key, name, info, std::move(d));
  }
  Texture& slot = sprites_[key];
  slot.texture = ready.texture;
  slot.w = ready.w;
  slot.h = ready.h;
  slot.info = info;
  slot.opaque = d.opaque;
  slot.pixels = d.surface;  // the texture's own pixels
  SDL_SetTextureBlendMode(slot.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(slot.texture, SDL_ScaleModeLinear);
  ++stats_.sprite_textures_loaded;
  return &slot;
}

const SpriteCache::Texture* SpriteCache::Install(const std::string& key, const std::string& name,
                                                 const SpriteInfo* info, Decoded d) {
  Texture& slot = sprites_[key];
  // The slot keeps its null texture, so Get does not read the bad file again until Clear.
  if (d.surface == nullptr) {
    if (missing_logged_.insert(key).second)
      log::Error(fmt::format("cannot load the sprite \"{}\" from {}: {}", name, info->file.string(), d.error));
    return nullptr;
  }
  slot.texture = SDL_CreateTextureFromSurface(r_, d.surface);
  slot.w = d.surface->w;
  slot.h = d.surface->h;
  slot.info = info;
  slot.opaque = d.opaque;
  Uint32 format = 0;
  if (keep_pixels_ && slot.texture && SDL_QueryTexture(slot.texture, &format, nullptr, nullptr, nullptr) == 0) {
    // The texture's pixels are the picture in the texture's format, converted as SDL converts it.
    if (d.surface->format->format == format) {
      // The slot takes over the surface; the pointer left behind is null, which SDL_FreeSurface
      // below accepts.
      slot.pixels = std::exchange(d.surface, nullptr);
    } else {
      slot.pixels = SDL_ConvertSurfaceFormat(d.surface, format, 0);
    }
  }
  SDL_FreeSurface(d.surface);
  if (slot.texture == nullptr) return nullptr;
  SDL_SetTextureBlendMode(slot.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(slot.texture, SDL_ScaleModeLinear);
  ++stats_.sprite_textures_loaded;
  return &slot;
}

const SpriteCache::Texture* SpriteCache::Get(const std::string& atlas, const std::string& name) {
  const std::string key = Key(atlas, name);
  if (auto it = sprites_.find(key); it != sprites_.end()) return it->second.texture ? &it->second : nullptr;
  const SpriteInfo* info = Resolve(key, atlas, name);
  if (info == nullptr) return nullptr;
  return Install(key, name, info, Decode(*info));
}

// Pointers handed out by Get and Install end here. The manifests and the record of logged errors
// stay, so sprites load again on use without repeating their errors.
void SpriteCache::Clear() {
  for (auto& [key, s] : sprites_) {
    SDL_FreeSurface(s.pixels);  // before the texture, whose pixels it may point at
    if (s.texture) SDL_DestroyTexture(s.texture);
  }
  sprites_.clear();
}

}  // namespace engine::render
