#include "engine/render/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/render/font_file.h"
#include "engine/render/font_lookup.h"
#include "engine/render/scene_draw.h"
#include "engine/render/sprite_set.h"
#include "engine/render/text_layout.h"

namespace engine::render {
namespace {

// Cached textures and layouts unused for this many frames are dropped.
constexpr std::uint64_t kCacheFrames = 180;

Uint8 Channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.0F, 1.0F) * 255.0F + 0.5F); }

SDL_Color ToSdl(Color c, float alpha = 1.0F) {
  return SDL_Color{Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a * alpha)};
}

class TtfMeasurer final : public TextMeasurer {
 public:
  explicit TtfMeasurer(TTF_Font* font) : font_(font) {}
  float Width(std::string_view utf8) override {
    if (utf8.empty()) return 0;
    int w = 0, h = 0;
    const std::string text(utf8);
    if (TTF_SizeUTF8(font_, text.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
  }
  float LineHeight() override { return static_cast<float>(TTF_FontLineSkip(font_)); }

 private:
  TTF_Font* font_;
};

// Without a font: Latin about half an em wide, CJK a full em.
class BoxMeasurer final : public TextMeasurer {
 public:
  explicit BoxMeasurer(float px) : px_(px) {}
  float Width(std::string_view utf8) override {
    float w = 0;
    for (char32_t cp : DecodeUtf8(utf8)) w += IsCjkBreakable(cp) ? px_ : px_ * 0.55F;
    return w;
  }
  float LineHeight() override { return px_ * 1.25F; }

 private:
  float px_;
};

}  // namespace

struct SdlRenderer::Impl {
  SDL_Renderer* r;
  Viewport vp;
  RenderStats stats;
  SDL_Rect content{};

  // Fonts by (pixel size, outline width).
  bool font_tried = false;
  std::optional<FontFace> face;
  bool font_ok = false;
  struct OpenFont {
    TTF_Font* font = nullptr;
    std::uint64_t used = 0;
  };
  // A window being resized asks for a new size every frame: unused sizes are closed.
  std::map<std::pair<int, int>, OpenFont> fonts;

  struct TextTexture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    std::uint64_t used = 0;
  };
  std::unordered_map<std::string, TextTexture> text_textures;
  struct LayoutEntry {
    TextLayout layout;
    std::uint64_t used = 0;
  };
  std::unordered_map<std::string, LayoutEntry> layouts;
  struct FittedEntry {
    int px = 0;
    std::uint64_t used = 0;
  };
  std::unordered_map<std::string, FittedEntry> fitted;

  struct SpriteSetEntry {
    bool tried = false;
    std::optional<SpriteManifest> manifest;
  };
  std::map<std::string, SpriteSetEntry, std::less<>> sets;
  struct SpriteTexture {
    SDL_Texture* texture = nullptr;  // null: the file could not be loaded
    int w = 0, h = 0;
    const SpriteInfo* info = nullptr;
    // No transparent pixel: drawn without blending, which the software
    // renderer does several times faster (backgrounds).
    bool opaque = false;
  };
  std::unordered_map<std::string, SpriteTexture> sprites;
  std::set<std::string> missing_logged;
  // The scene's items, kept between frames so the vectors keep their capacity.
  DrawList scene_list;

  explicit Impl(SDL_Renderer* target) : r(target) {
    // TTF_Init counts its users; the matching TTF_Quit is in the destructor.
    if (TTF_Init() != 0) log::Error(fmt::format("cannot start the font library: {}", TTF_GetError()));
  }

  ~Impl() {
    ClearCaches();
    for (auto& [key, open] : fonts) TTF_CloseFont(open.font);
    fonts.clear();
    TTF_Quit();
  }

  void ClearCaches() {
    for (auto& [key, t] : text_textures) SDL_DestroyTexture(t.texture);
    text_textures.clear();
    layouts.clear();
    fitted.clear();
    for (auto& [key, s] : sprites)
      if (s.texture) SDL_DestroyTexture(s.texture);
    sprites.clear();
  }

  // ---- fonts ---------------------------------------------------------------

  bool EnsureFace() {
    if (!font_tried) {
      font_tried = true;
      face = GameFont();
      if (!face) {
        log::Error(fmt::format("no installed font covers Chinese (fontconfig \"{}\"); texts are drawn as boxes. "
                               "Install the Debian package fonts-wqy-microhei.",
                               kDefaultFontPattern));
      } else {
        TTF_Font* probe = OpenFontFace(*face, 16);
        if (probe == nullptr) {
          log::Error(fmt::format("cannot open the font {} (face {}): {}; texts are drawn as boxes",
                                 face->file.string(), face->index, TTF_GetError()));
        } else {
          font_ok = true;
          fonts[{16, 0}] = OpenFont{probe, 0};
        }
      }
    }
    return font_ok;
  }

  TTF_Font* Font(int px, int outline) {
    if (!EnsureFace()) return nullptr;
    const auto key = std::make_pair(px, outline);
    if (auto it = fonts.find(key); it != fonts.end()) {
      it->second.used = stats.frames;
      return it->second.font;
    }
    TTF_Font* font = OpenFontFace(*face, px);
    if (font == nullptr) return nullptr;
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (outline > 0) TTF_SetFontOutline(font, outline);
    fonts[key] = OpenFont{font, stats.frames};
    return font;
  }

  // ---- frame ---------------------------------------------------------------

  void Begin() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(r, &w, &h) != 0) {
      w = kDesignWidth;
      h = kDesignHeight;
    }
    vp = Viewport::Fit(w, h);
    content = SDL_Rect{static_cast<int>(vp.left), static_cast<int>(vp.top),
                       static_cast<int>(std::lround(vp.content_width())),
                       static_cast<int>(std::lround(vp.content_height()))};
    ++stats.frames;
    stats.items_last_frame = 0;
    stats.placeholders_last_frame = 0;
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(r, &content);
  }

  void End() {
    SDL_RenderSetClipRect(r, nullptr);
    if (stats.frames % 60 != 0) return;
    const std::uint64_t now = stats.frames;
    for (auto it = text_textures.begin(); it != text_textures.end();) {
      if (now - it->second.used > kCacheFrames) {
        SDL_DestroyTexture(it->second.texture);
        it = text_textures.erase(it);
      } else {
        ++it;
      }
    }
    std::erase_if(layouts, [now](const auto& e) { return now - e.second.used > kCacheFrames; });
    std::erase_if(fitted, [now](const auto& e) { return now - e.second.used > kCacheFrames; });
    for (auto it = fonts.begin(); it != fonts.end();) {
      // The 16-pixel face stays: it answers coverage questions.
      if (it->first != std::make_pair(16, 0) && now - it->second.used > kCacheFrames) {
        TTF_CloseFont(it->second.font);
        it = fonts.erase(it);
      } else {
        ++it;
      }
    }
  }

  // The rectangle items are cut to now: the letterbox's content, or a
  // clipped item's rectangle inside it.
  SDL_Rect clip_now{};

  SDL_Rect OutputClip(const ClipRect& c) const {
    const Vec2 a = vp.DesignToOutput({c.min.x, c.max.y});
    const Vec2 b = vp.DesignToOutput({c.max.x, c.min.y});
    const int x0 = std::max(content.x, static_cast<int>(std::floor(a.x + 0.5F)));
    const int y0 = std::max(content.y, static_cast<int>(std::floor(a.y + 0.5F)));
    const int x1 = std::min(content.x + content.w, static_cast<int>(std::floor(b.x + 0.5F)));
    const int y1 = std::min(content.y + content.h, static_cast<int>(std::floor(b.y + 0.5F)));
    return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }

  static bool OutsideClip(const DrawItem& item) {
    Vec2 c{}, size{};
    if (item.kind == DrawItem::Kind::Sprite && item.sprite.rotation == 0) {
      c = item.sprite.center;
      size = item.sprite.size;
    } else if (item.kind == DrawItem::Kind::Rect) {
      c = item.rect.center;
      size = item.rect.size;
    } else {
      return false;  // texts and circles: not worth the sums
    }
    if (size.x <= 0 || size.y <= 0) return false;  // drawn at the sprite's own size
    return c.x + size.x * 0.5F < item.clip.min.x || c.x - size.x * 0.5F > item.clip.max.x ||
           c.y + size.y * 0.5F < item.clip.min.y || c.y - size.y * 0.5F > item.clip.max.y;
  }

  void DrawItems(const DrawList& list) {
    clip_now = content;
    for (const DrawItem& item : list.items()) {
      const SDL_Rect want = item.clipped ? OutputClip(item.clip) : content;
      if (want.x != clip_now.x || want.y != clip_now.y || want.w != clip_now.w || want.h != clip_now.h) {
        clip_now = want;
        SDL_RenderSetClipRect(r, &clip_now);
      }
      // SDL reads an empty clip rectangle as no clipping at all.
      if (clip_now.w <= 0 || clip_now.h <= 0) continue;
      // A list's rows scrolled out of view cost nothing.
      if (item.clipped && OutsideClip(item)) continue;
      ++stats.items_last_frame;
      switch (item.kind) {
        case DrawItem::Kind::Rect: DrawRect(item.rect); break;
        case DrawItem::Kind::Circle: DrawCircle(item.circle); break;
        case DrawItem::Kind::Sprite: DrawSprite(item.sprite); break;
        case DrawItem::Kind::Text: DrawText(item.text); break;
      }
    }
    if (clip_now.x != content.x || clip_now.y != content.y || clip_now.w != content.w || clip_now.h != content.h) {
      clip_now = content;
      SDL_RenderSetClipRect(r, &content);
    }
  }

  SDL_FRect OutputRect(Vec2 center, Vec2 size) const {
    const Vec2 c = vp.DesignToOutput(center);
    const float w = size.x * vp.scale, h = size.y * vp.scale;
    return SDL_FRect{c.x - w * 0.5F, c.y - h * 0.5F, w, h};
  }

  void FillRect(const SDL_FRect& rect, SDL_Color c) {
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(r, &rect);
  }

  void DrawRect(const RectItem& item) { FillRect(OutputRect(item.center, item.size), ToSdl(item.color)); }

  void DrawCircle(const CircleItem& item) {
    const Vec2 c = vp.DesignToOutput(item.center);
    const float radius = item.radius * vp.scale;
    if (radius <= 0) return;
    const int segments = std::clamp(static_cast<int>(radius * 0.8F), 12, 96);
    const SDL_Color color = ToSdl(item.color);
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(static_cast<std::size_t>(segments) + 1);
    vertices.push_back(SDL_Vertex{SDL_FPoint{c.x, c.y}, color, SDL_FPoint{0, 0}});
    for (int i = 0; i < segments; ++i) {
      const float a = 6.28318530718F * static_cast<float>(i) / static_cast<float>(segments);
      vertices.push_back(
          SDL_Vertex{SDL_FPoint{c.x + radius * std::cos(a), c.y + radius * std::sin(a)}, color, SDL_FPoint{0, 0}});
    }
    std::vector<int> indices;
    indices.reserve(static_cast<std::size_t>(segments) * 3);
    for (int i = 0; i < segments; ++i) {
      indices.push_back(0);
      indices.push_back(1 + i);
      indices.push_back(1 + (i + 1) % segments);
    }
    SDL_RenderGeometry(r, nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
  }

  // ---- sprites -------------------------------------------------------------

  const SpriteManifest* Set(std::string_view atlas) {
    auto it = sets.find(atlas);
    if (it == sets.end()) it = sets.emplace(std::string(atlas), SpriteSetEntry{}).first;
    SpriteSetEntry& entry = it->second;
    if (!entry.tried) {
      entry.tried = true;
      const auto folder = SpriteFolder(atlas);
      if (folder.empty()) {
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

  // The sprite's entry in the manifest; null (after one logged error) when
  // the set lacks it. Makes the cache slot, so a missing sprite is looked
  // up once.
  const SpriteInfo* Resolve(const std::string& key, const std::string& atlas, const std::string& name) {
    sprites[key];
    // An atlas nobody registered is looked up in the default set.
    const SpriteManifest* set = atlas.empty() || SpriteFolder(atlas).empty() ? Set("") : Set(atlas);
    const SpriteInfo* info = set ? set->Find(name) : nullptr;
    if (info == nullptr && set && missing_logged.insert(key).second)
      log::Error(fmt::format("sprite \"{}\" is not in the sprite set{}", name,
                             atlas.empty() ? std::string() : fmt::format(" \"{}\"", atlas)));
    return info;
  }

  // A sprite's picture, decoded: surface work only, so any thread may do it.
  struct Decoded {
    SDL_Surface* surface = nullptr;
    bool opaque = false;
    std::string error;
  };
  static Decoded Decode(const SpriteInfo& info) {
    Decoded d;
    d.surface = IMG_Load(info.file.string().c_str());
    if (d.surface == nullptr) d.error = IMG_GetError();
    else d.opaque = Opaque(d.surface);
    return d;
  }

  // Makes the texture of a decoded sprite (on the renderer's thread) and frees the surface.
  const SpriteTexture* Install(const std::string& key, const std::string& name, const SpriteInfo* info, Decoded d) {
    SpriteTexture& slot = sprites[key];
    if (d.surface == nullptr) {
      if (missing_logged.insert(key).second)
        log::Error(fmt::format("cannot load the sprite \"{}\" from {}: {}", name, info->file.string(), d.error));
      return nullptr;
    }
    slot.texture = SDL_CreateTextureFromSurface(r, d.surface);
    slot.w = d.surface->w;
    slot.h = d.surface->h;
    slot.info = info;
    slot.opaque = d.opaque;
    SDL_FreeSurface(d.surface);
    if (slot.texture == nullptr) return nullptr;
    SDL_SetTextureBlendMode(slot.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(slot.texture, SDL_ScaleModeLinear);
    ++stats.sprite_textures_loaded;
    return &slot;
  }

  static std::string SpriteKey(const SpriteItem& item) { return item.atlas + '\n' + item.sprite; }

  // The sprite's texture; null (after one logged error) when there is none.
  const SpriteTexture* Sprite(const std::string& atlas, const std::string& name) {
    const std::string key = atlas + '\n' + name;
    if (auto it = sprites.find(key); it != sprites.end()) return it->second.texture ? &it->second : nullptr;
    const SpriteInfo* info = Resolve(key, atlas, name);
    if (info == nullptr) return nullptr;
    return Install(key, name, info, Decode(*info));
  }

  // Whether DrawItems draws `item` at all.
  bool Drawn(const DrawItem& item) const {
    const SDL_Rect want = item.clipped ? OutputClip(item.clip) : content;
    if (want.w <= 0 || want.h <= 0) return false;
    return !(item.clipped && OutsideClip(item));
  }

  // Before a frame that draws sprites not loaded yet (the first frame, a new
  // screen): decodes them all at once on worker threads, the largest first,
  // while this thread finds the font and renders the frame's texts into
  // their textures. Drawing then finds everything in the caches, so the
  // pixels are the same as when each is loaded as it is drawn.
  void Prepare(const DrawList& list, const DrawList* overlay) {
    struct Job {
      std::string key;
      const SpriteItem* item;
      const SpriteInfo* info;
      Decoded decoded;
    };
    std::vector<Job> jobs;
    std::set<std::string> queued;
    const auto collect = [&](const DrawList& l) {
      for (const DrawItem& item : l.items()) {
        if (item.kind != DrawItem::Kind::Sprite || !Drawn(item)) continue;
        std::string key = SpriteKey(item.sprite);
        if (sprites.contains(key) || !queued.insert(key).second) continue;
        if (const SpriteInfo* info = Resolve(key, item.sprite.atlas, item.sprite.sprite))
          jobs.push_back(Job{std::move(key), &item.sprite, info, {}});
      }
    };
    collect(list);
    if (overlay) collect(*overlay);
    if (jobs.size() < 2) {  // nothing to overlap
      for (Job& job : jobs) Install(job.key, job.item->sprite, job.info, Decode(*job.info));
      return;
    }
    std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
      return static_cast<long>(a.info->width) * a.info->height > static_cast<long>(b.info->width) * b.info->height;
    });
    std::atomic<std::size_t> next{0};
    std::vector<std::atomic<bool>> decoded(jobs.size());
    std::mutex news_mutex;
    std::condition_variable news;  // a picture decoded, or the font found
    const auto work = [&] {
      for (std::size_t i = next++; i < jobs.size(); i = next++) {
        jobs[i].decoded = Decode(*jobs[i].info);
        decoded[i].store(true, std::memory_order_release);
        const std::lock_guard lock(news_mutex);
        news.notify_one();
      }
      // SDL keeps a thread's error text in storage it frees only for threads it made itself:
      // a picture that failed to decode here would leave it behind.
      SDL_TLSCleanup();
    };
    const std::size_t threads =
        std::min<std::size_t>({jobs.size(), std::max(1U, std::thread::hardware_concurrency()), 8});
    std::vector<std::thread> workers;
    workers.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) workers.emplace_back(work);
    // The textures are made here, as the pictures come in.
    std::vector<bool> installed(jobs.size(), false);
    const auto install_decoded = [&] {
      for (std::size_t i = 0; i < jobs.size(); ++i)
        if (!installed[i] && decoded[i].load(std::memory_order_acquire)) {
          Install(jobs[i].key, jobs[i].item->sprite, jobs[i].info, jobs[i].decoded);
          installed[i] = true;
        }
    };
    const auto any_new = [&] {
      for (std::size_t i = 0; i < jobs.size(); ++i)
        if (!installed[i] && decoded[i].load(std::memory_order_acquire)) return true;
      return false;
    };
    // The font lookup (fontconfig) runs beside the decoding too; nothing
    // here touches the font until it is done.
    if (!font_tried) {
      bool found = false;
      std::thread lookup([&] {
        GameFont();
        const std::lock_guard lock(news_mutex);
        found = true;
        news.notify_one();
      });
      for (;;) {
        {
          std::unique_lock lock(news_mutex);
          news.wait(lock, [&] { return found || any_new(); });
          if (found) break;
        }
        install_decoded();
      }
      lookup.join();
    }
    const auto warm = [&](const DrawList& l) {
      for (const DrawItem& item : l.items())
        if (item.kind == DrawItem::Kind::Text && Drawn(item)) {
          DrawText(item.text, /*draw=*/false);
          install_decoded();
        }
    };
    warm(list);
    if (overlay) warm(*overlay);
    for (auto& w : workers) w.join();
    install_decoded();
  }

  static bool Opaque(SDL_Surface* surface) {
    if (surface->format->Amask == 0 && surface->format->palette == nullptr) return true;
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

  void DrawSprite(const SpriteItem& item) {
    const SpriteTexture* tex = Sprite(item.atlas, item.sprite);
    Vec2 size = item.size;
    if (tex && size.x == 0 && size.y == 0) size = {static_cast<float>(tex->w), static_cast<float>(tex->h)};
    const SDL_FRect dst = OutputRect(item.center, size);
    if (dst.w <= 0 || dst.h <= 0) return;
    if (tex == nullptr) {
      DrawPlaceholder(dst, item.sprite);
      return;
    }
    const float fill = std::clamp(item.fill, 0.0F, 1.0F);
    if (fill <= 0) return;
    const SDL_Color tint = ToSdl(item.tint);
    SDL_SetTextureColorMod(tex->texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(tex->texture, tint.a);
    SDL_SetTextureBlendMode(tex->texture,
                            tex->opaque && tint.a == 255 && item.rotation == 0 ? SDL_BLENDMODE_NONE
                                                                               : SDL_BLENDMODE_BLEND);
    if (item.to_edges) {
      if (tex->info->slice) {
        // A sliced sprite is made to stretch (a dimming sheet): it covers the
        // whole output, its borders at the output's edges.
        const SDL_FRect all{std::min(dst.x, 0.0F), std::min(dst.y, 0.0F),
                            std::max(dst.x + dst.w, static_cast<float>(vp.output_width)) - std::min(dst.x, 0.0F),
                            std::max(dst.y + dst.h, static_cast<float>(vp.output_height)) - std::min(dst.y, 0.0F)};
        SDL_RenderSetClipRect(r, nullptr);
        DrawNineSlice(*tex, all, 1.0F);
        SDL_RenderSetClipRect(r, &clip_now);
      } else {
        DrawToEdges(*tex, dst);
      }
      return;
    }
    const bool sliced = tex->info->slice && item.rotation == 0 &&
                        (std::fabs(size.x - static_cast<float>(tex->w)) > 0.5F ||
                         std::fabs(size.y - static_cast<float>(tex->h)) > 0.5F);
    if (sliced) {
      DrawNineSlice(*tex, dst, fill);
      return;
    }
    const SDL_Rect src{0, 0, std::max(1, static_cast<int>(std::lround(static_cast<float>(tex->w) * fill))), tex->h};
    SDL_FRect part = dst;
    part.w = dst.w * fill;
    // Rotation about the full sprite's centre, so a partly filled bar turns as a whole.
    const SDL_FPoint pivot{dst.w * 0.5F, dst.h * 0.5F};
    SDL_RenderCopyExF(r, tex->texture, &src, &part, -static_cast<double>(item.rotation), &pivot, SDL_FLIP_NONE);
  }

  // A picture (no slices) in its place, then mirrored copies side by side out to the
  // output's edges: each copy meets its neighbour along the edge they share,
  // so the art runs on without a visible join. Whole-pixel tiles leave no gap.
  void DrawToEdges(const SpriteTexture& tex, const SDL_FRect& dst) {
    const int x0 = static_cast<int>(std::lround(dst.x)), y0 = static_cast<int>(std::lround(dst.y));
    const int w = static_cast<int>(std::lround(dst.x + dst.w)) - x0;
    const int h = static_cast<int>(std::lround(dst.y + dst.h)) - y0;
    if (w <= 0 || h <= 0) return;
    // Tiles i (columns) and j (rows) relative to the one in place.
    const auto first = [](int origin, int size) { return origin > 0 ? -((origin + size - 1) / size) : 0; };
    const auto last = [](int origin, int size, int out) {
      const int after = out - (origin + size);
      return after > 0 ? (after + size - 1) / size : 0;
    };
    SDL_RenderSetClipRect(r, nullptr);
    for (int j = first(y0, h); j <= last(y0, h, vp.output_height); ++j) {
      for (int i = first(x0, w); i <= last(x0, w, vp.output_width); ++i) {
        const SDL_Rect d{x0 + i * w, y0 + j * h, w, h};
        const int flip = (i % 2 != 0 ? SDL_FLIP_HORIZONTAL : 0) | (j % 2 != 0 ? SDL_FLIP_VERTICAL : 0);
        if (flip == 0) SDL_RenderCopy(r, tex.texture, nullptr, &d);
        else SDL_RenderCopyEx(r, tex.texture, nullptr, &d, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
      }
    }
    SDL_RenderSetClipRect(r, &content);
  }

  void DrawNineSlice(const SpriteTexture& tex, const SDL_FRect& dst, float fill) {
    const auto& b = *tex.info->slice;
    float l = static_cast<float>(b[0]) * vp.scale, t = static_cast<float>(b[1]) * vp.scale;
    float rr = static_cast<float>(b[2]) * vp.scale, bt = static_cast<float>(b[3]) * vp.scale;
    // Borders wider than the target shrink together.
    if (l + rr > dst.w && l + rr > 0) {
      const float k = dst.w / (l + rr);
      l *= k;
      rr *= k;
    }
    if (t + bt > dst.h && t + bt > 0) {
      const float k = dst.h / (t + bt);
      t *= k;
      bt *= k;
    }
    const int sx[4] = {0, b[0], std::max(b[0], tex.w - b[2]), tex.w};
    const int sy[4] = {0, b[1], std::max(b[1], tex.h - b[3]), tex.h};
    // Slice edges on whole output pixels: pieces that each round their own
    // fractional edges leave a one-pixel gap (a seam) between them in the
    // software renderer.
    const auto px = [](float v) { return static_cast<int>(std::lround(v)); };
    int dx[4] = {px(dst.x), px(dst.x + l), px(dst.x + dst.w - rr), px(dst.x + dst.w)};
    int dy[4] = {px(dst.y), px(dst.y + t), px(dst.y + dst.h - bt), px(dst.y + dst.h)};
    dx[2] = std::max(dx[2], dx[1]);
    dy[2] = std::max(dy[2], dy[1]);
    SDL_Rect clip = clip_now;
    if (fill < 1.0F) {
      const int right = static_cast<int>(std::lround(dst.x + dst.w * fill));
      clip.w = std::max(0, std::min(clip_now.x + clip_now.w, right) - clip.x);
      if (clip.w <= 0) return;
      SDL_RenderSetClipRect(r, &clip);
    }
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) {
        const SDL_Rect src{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
        const SDL_Rect d{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
        if (src.w <= 0 || src.h <= 0 || d.w <= 0 || d.h <= 0) continue;
        SDL_RenderCopy(r, tex.texture, &src, &d);
      }
    }
    if (fill < 1.0F) SDL_RenderSetClipRect(r, &clip_now);
  }

  void DrawPlaceholder(const SDL_FRect& dst, const std::string& name) {
    ++stats.placeholders_last_frame;
    const float cell = std::max(4.0F, 12.0F * vp.scale);
    for (float y = dst.y; y < dst.y + dst.h; y += cell) {
      for (float x = dst.x; x < dst.x + dst.w; x += cell) {
        const bool odd = (static_cast<int>((x - dst.x) / cell) + static_cast<int>((y - dst.y) / cell)) % 2 != 0;
        const SDL_FRect c{x, y, std::min(cell, dst.x + dst.w - x), std::min(cell, dst.y + dst.h - y)};
        FillRect(c, odd ? SDL_Color{40, 0, 40, 255} : SDL_Color{255, 0, 255, 255});
      }
    }
    TextItem label;
    label.pieces.push_back({name, Color{1, 1, 1, 1}});
    const Vec2 centre = Viewport::ScreenToDesign(vp.OutputToScreen({dst.x + dst.w * 0.5F, dst.y + dst.h * 0.5F}));
    label.anchor = centre;
    label.box = {dst.w / vp.scale, 0};
    label.font_size = std::clamp(dst.h / vp.scale / 3.0F, 10.0F, 22.0F);
    label.outline = true;
    DrawText(label);
  }

  // ---- text ----------------------------------------------------------------

  static std::string LayoutKey(const TextItem& item, int px, float wrap) {
    std::string key = fmt::format("{}|{:.1f}|", px, wrap);
    for (const TextPiece& p : item.pieces)
      key += fmt::format("{:.3f},{:.3f},{:.3f},{:.3f}|{}\x1f", p.color.r, p.color.g, p.color.b, p.color.a, p.text);
    return key;
  }

  const TextTexture* RunTexture(TTF_Font* font, int px, int outline, const std::string& text) {
    const std::string key = fmt::format("{}|{}|{}", px, outline, text);
    if (auto it = text_textures.find(key); it != text_textures.end()) {
      it->second.used = stats.frames;
      return &it->second;
    }
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (surface == nullptr) return nullptr;
    TextTexture t;
    t.texture = SDL_CreateTextureFromSurface(r, surface);
    t.w = surface->w;
    t.h = surface->h;
    t.used = stats.frames;
    SDL_FreeSurface(surface);
    if (t.texture == nullptr) return nullptr;
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    ++stats.text_textures_made;
    return &(text_textures[key] = t);
  }

  // The layout of `item` at `px` pixels (cached).
  const TextLayout& Layout(const TextItem& item, int px, float wrap, TTF_Font* font) {
    const std::string key = LayoutKey(item, font ? px : -px, wrap);
    auto it = layouts.find(key);
    if (it == layouts.end()) {
      LayoutEntry entry;
      if (font) {
        TtfMeasurer m(font);
        entry.layout = LayoutText(item.pieces, wrap, m);
      } else {
        BoxMeasurer m(static_cast<float>(px));
        entry.layout = LayoutText(item.pieces, wrap, m);
      }
      ++stats.layouts_made;
      it = layouts.emplace(key, std::move(entry)).first;
    }
    it->second.used = stats.frames;
    return it->second.layout;
  }

  static bool Fits(const TextLayout& layout, float wrap, float box_height) {
    if (layout.broke_words) return false;
    if (wrap > 0 && layout.width > wrap + 0.5F) return false;
    return box_height <= 0 || layout.height() <= box_height + 0.5F;
  }

  // The largest pixel size, at most `px`, at which the text fits its box;
  // remembered per text and box, so a steady screen measures once.
  int FittedSize(const TextItem& item, int px, float wrap, float box_height) {
    const std::string key = fmt::format("fit|{:.1f}|{}", box_height, LayoutKey(item, px, wrap));
    if (auto it = fitted.find(key); it != fitted.end()) {
      it->second.used = stats.frames;
      return it->second.px;
    }
    constexpr int kSmallest = 6;
    int best = std::min(px, kSmallest);
    const auto fits = [&](int size) {
      TTF_Font* font = Font(size, 0);
      return Fits(Layout(item, size, wrap, font), wrap, box_height);
    };
    if (fits(px)) {
      best = px;
    } else {
      // The fit is monotonic enough in the size for a bisection.
      int lo = kSmallest, hi = px - 1;
      while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (fits(mid)) {
          best = mid;
          lo = mid + 1;
        } else {
          hi = mid - 1;
        }
      }
    }
    fitted[key] = FittedEntry{best, stats.frames};
    return best;
  }

  // With `draw` false only makes what drawing it needs (font, layout, run textures).
  void DrawText(const TextItem& item, bool draw = true) {
    if (item.pieces.empty() || item.alpha <= 0) return;
    int px = std::max(1, static_cast<int>(std::lround(item.font_size * vp.scale)));
    const float wrap = item.box.x > 0 ? item.box.x * vp.scale : 0;
    if (item.fit && (wrap > 0 || item.box.y > 0)) px = FittedSize(item, px, wrap, item.box.y * vp.scale);
    TTF_Font* font = Font(px, 0);
    const TextLayout& layout = Layout(item, px, wrap, font);

    const Vec2 anchor = vp.DesignToOutput(item.anchor);
    const float bw = wrap;
    const float bh = item.box.y > 0 ? item.box.y * vp.scale : 0;
    float box_left = anchor.x, box_top = anchor.y;
    if (item.halign == HAlign::Center) box_left -= bw * 0.5F;
    if (item.halign == HAlign::Right) box_left -= bw;
    if (item.valign == VAlign::Middle) box_top -= bh * 0.5F;
    if (item.valign == VAlign::Bottom) box_top -= bh;
    float y = box_top;
    if (item.valign == VAlign::Middle) y += (bh - layout.height()) * 0.5F;
    if (item.valign == VAlign::Bottom) y += bh - layout.height();

    // A solid outline a tenth of the size: light text then reads at 4.5:1 or
    // better on the cream windows and bright boards as well as on dark art.
    const int outline = item.outline && font ? std::max(1, px / 10) : 0;
    TTF_Font* outline_font = outline > 0 ? Font(px, outline) : nullptr;
    for (const TextLine& line : layout.lines) {
      float x = box_left;
      if (item.halign == HAlign::Center) x += (bw - line.width) * 0.5F;
      if (item.halign == HAlign::Right) x += bw - line.width;
      for (const TextRun& run : line.runs) {
        const SDL_Color c = ToSdl(run.color, item.alpha);
        if (font == nullptr) {
          if (draw) DrawMissingFontBox(x + run.x, y, run.width, layout.line_height, c);
          continue;
        }
        const TextTexture* t = RunTexture(font, px, 0, run.text);
        if (!draw) {
          if (outline_font) RunTexture(outline_font, px, outline, run.text);
          continue;
        }
        if (outline_font) {
          if (const TextTexture* o = RunTexture(outline_font, px, outline, run.text)) {
            SDL_SetTextureColorMod(o->texture, 0, 0, 0);
            SDL_SetTextureAlphaMod(o->texture, c.a);
            // The outlined face advances a little further per glyph than the
            // plain one; fitted to the plain run's width, the outline stays
            // under its glyphs to the end of a long line.
            const float w = t ? static_cast<float>(t->w + 2 * outline) : static_cast<float>(o->w);
            const SDL_FRect d{std::round(x + run.x) - static_cast<float>(outline),
                              std::round(y) - static_cast<float>(outline), w, static_cast<float>(o->h)};
            SDL_RenderCopyF(r, o->texture, nullptr, &d);
          }
        }
        if (t) {
          SDL_SetTextureColorMod(t->texture, c.r, c.g, c.b);
          SDL_SetTextureAlphaMod(t->texture, c.a);
          // Whole pixels: glyphs drawn between pixels come out blurred.
          const SDL_FRect d{std::round(x + run.x), std::round(y), static_cast<float>(t->w),
                            static_cast<float>(t->h)};
          SDL_RenderCopyF(r, t->texture, nullptr, &d);
        }
      }
      y += layout.line_height;
    }
  }

  void DrawMissingFontBox(float x, float y, float w, float h, SDL_Color c) {
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    const SDL_FRect box{x + 1, y + h * 0.1F, std::max(2.0F, w - 2), h * 0.8F};
    SDL_RenderDrawRectF(r, &box);
  }
};

SdlRenderer::SdlRenderer(SDL_Renderer* target) : impl_(std::make_unique<Impl>(target)) {}
SdlRenderer::~SdlRenderer() = default;

void SdlRenderer::RenderScene(const Scene& scene, const DrawList* overlay) {
  CollectSceneDraws(scene, impl_->scene_list);
  RenderList(impl_->scene_list, overlay);
}

void SdlRenderer::RenderList(const DrawList& sorted, const DrawList* overlay) {
  impl_->Begin();
  impl_->Prepare(sorted, overlay);
  impl_->DrawItems(sorted);
  if (overlay) impl_->DrawItems(*overlay);
  impl_->End();
}

const Viewport& SdlRenderer::viewport() const { return impl_->vp; }
const RenderStats& SdlRenderer::stats() const { return impl_->stats; }
bool SdlRenderer::FontUsable() { return impl_->EnsureFace(); }

bool SdlRenderer::FontCovers(std::u32string_view text) {
  TTF_Font* font = impl_->Font(16, 0);
  if (font == nullptr) return false;
  for (char32_t cp : text)
    if (TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp)) == 0) return false;
  return true;
}

void SdlRenderer::ClearCaches() { impl_->ClearCaches(); }

}  // namespace engine::render
