#pragma once
// The sprites' textures, each made once from its picture: the sprite sets'
// manifests read on first use, a sprite the set lacks or whose file does not
// load logged once and then remembered as missing. Decoding a picture is
// surface work that any thread may do (Decode); making its texture belongs
// to the renderer's thread (Install).
#include <SDL.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include <cstdint>

#include "engine/render/sdl_renderer.h"
#include "engine/render/sprite_set.h"

namespace engine::render {

class SpriteCache {
 public:
  struct Texture {
    SDL_Texture* texture = nullptr;  // null: the file could not be loaded
    int w = 0, h = 0;
    const SpriteInfo* info = nullptr;
    // No transparent pixel: drawn without blending, which the software
    // renderer does several times faster (backgrounds).
    bool opaque = false;
    // The texture's own pixels, in its format, kept by a cache that keeps
    // pixels (see the constructor); null otherwise.
    SDL_Surface* pixels = nullptr;
  };
  // A sprite's picture, decoded.
  struct Decoded {
    SDL_Surface* surface = nullptr;
    bool opaque = false;
    std::string error;
    // Read straight into the texture Ready made (`surface` then only
    // points at the texture's pixels).
    bool into_texture = false;
  };
  // A texture made before its picture is read, locked, for a cache that
  // keeps pixels: the software renderer's textures are plain memory, and a
  // picture read straight into one needs no decoded copy to upload.
  struct Ready {
    SDL_Texture* texture = nullptr;
    std::uint8_t* pixels = nullptr;
    int pitch = 0, w = 0, h = 0;
  };

  // Counts the textures it makes in `stats.sprite_textures_loaded`. With
  // `keep_pixels` each texture keeps a copy of its pixels: the software
  // renderer makes stretched copies from them (engine/render/stretch_cache.h).
  SpriteCache(SDL_Renderer* target, RenderStats& stats, bool keep_pixels = false)
      : r_(target), stats_(stats), keep_pixels_(keep_pixels) {}
  SpriteCache(const SpriteCache&) = delete;
  SpriteCache& operator=(const SpriteCache&) = delete;
  ~SpriteCache() { Clear(); }

  static std::string Key(std::string_view atlas, std::string_view name);

  // The sprite's texture, loaded on first use; null (after one logged
  // error) when there is none.
  const Texture* Get(const std::string& atlas, const std::string& name);
  // Whether the sprite has been looked up already (found or not).
  bool Known(const std::string& key) const { return sprites_.contains(key); }
  // The sprite's entry in its set; null (after one logged error) when the
  // set lacks it. Takes the cache slot, so a missing sprite is looked up once.
  const SpriteInfo* Resolve(const std::string& key, const std::string& atlas, const std::string& name);
  static Decoded Decode(const SpriteInfo& info);
  // The locked texture for the art generator's plain RGBA picture of the
  // sprite, on this cache's thread; none for any other file or cache.
  Ready MakeReady(const SpriteInfo& info);
  // Reads the picture into `ready` on any thread (with `scratch` for its
  // rows), or, when that does not go, decodes it as Decode does.
  static Decoded DecodeInto(const SpriteInfo& info, const Ready& ready, std::vector<std::uint8_t>& scratch);
  // Install for a picture decoded with `ready` made for it.
  const Texture* Install(const std::string& key, const std::string& name, const SpriteInfo* info, Decoded d,
                         const Ready& ready);
  // Makes the texture of a decoded sprite and frees the surface.
  const Texture* Install(const std::string& key, const std::string& name, const SpriteInfo* info, Decoded d);

  void Clear();

 private:
  struct SetEntry {
    bool tried = false;
    std::optional<SpriteManifest> manifest;
  };
  const SpriteManifest* Set(std::string_view atlas);

  SDL_Renderer* r_;
  RenderStats& stats_;
  bool keep_pixels_;
  std::map<std::string, SetEntry, std::less<>> sets_;
  std::unordered_map<std::string, Texture> sprites_;
  std::set<std::string> missing_logged_;
};

}  // namespace engine::render
