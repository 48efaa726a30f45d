#include "engine/render/sdl_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/font_cache.h"
#include "engine/render/font_lookup.h"
#include "engine/render/png_writer.h"
#include "engine/render/redraw_areas.h"
#include "engine/render/scene_draw.h"
#include "engine/render/sprite_cache.h"
#include "engine/render/stretch_cache.h"
#include "engine/render/text_cache.h"
#include "engine/text/utf8.h"

namespace engine::render {
namespace {

// How far the list of a frame drawn in parts is looked through for items put
// in or taken out since the frame before.
constexpr std::size_t kLookAhead = 16;

// Cached textures and layouts unused for this many frames are dropped.
constexpr std::uint64_t kCacheFrames = 180;

bool IsSoftware(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

PixelBox BoxOf(const SDL_Rect& r) { return {r.x, r.y, r.x + r.w, r.y + r.h}; }
SDL_Rect RectOf(const PixelBox& b) { return {b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0}; }

// The pixels a copy to `r` (as the software renderer cuts it to whole
// pixels: toward zero) may touch, with one more all round.
PixelBox Around(const SDL_FRect& r) {
  const int x = static_cast<int>(r.x), y = static_cast<int>(r.y);
  return {x - 1, y - 1, x + static_cast<int>(r.w) + 1, y + static_cast<int>(r.h) + 1};
}

// Items that draw the same pixels wherever they come in the list (the
// order and depth they were sorted by aside).
bool SameLook(const DrawItem& a, const DrawItem& b) {
  if (a.kind != b.kind || a.clipped != b.clipped || (a.clipped && !(a.clip == b.clip))) return false;
  switch (a.kind) {
    case DrawItem::Kind::Sprite: return a.sprite == b.sprite;
    case DrawItem::Kind::Text: return a.text == b.text;
    case DrawItem::Kind::Rect: return a.rect == b.rect;
    case DrawItem::Kind::Circle: return a.circle == b.circle;
  }
  return false;
}

Uint8 Channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.0F, 1.0F) * 255.0F + 0.5F); }

SDL_Color ToSdl(Color c, float alpha = 1.0F) {
  return SDL_Color{Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a * alpha)};
}

}  // namespace

struct SdlRenderer::Impl {
  SDL_Renderer* r;
  Viewport vp;
  RenderStats stats;
  SDL_Rect content{};

  // On the CPU a scaled sprite is stretched at every draw: the software
  // renderer keeps stretched copies (engine/render/stretch_cache.h).
  bool software = IsSoftware(r);
  FontCache fonts;
  TextCache texts{r, fonts, stats};
  SpriteCache sprites{r, stats, software};
  StretchCache stretched{r};
  // The scene's items, kept between frames so the vectors keep their capacity.
  DrawList scene_list;

  // ---- frames drawn again only where they changed --------------------------
  // With `keep_picture` the target still holds the last frame when the next
  // begins (an offscreen surface nothing else draws on): the items that
  // changed are found by comparing the lists, and every item is drawn
  // again cut to the areas around them (engine/render/redraw_areas.h).
  bool keep_picture = false;
  bool last_valid = false;  // the target holds the frame of `last_items`
  int last_w = 0, last_h = 0;
  std::vector<DrawItem> last_items;
  std::vector<ItemBounds> last_bounds;
  std::vector<const DrawItem*> frame_items;  // this frame's scene items, then the overlay's
  std::vector<ItemBounds> frame_bounds;

  // Every drawing call goes through Copy, CopyTurned, Fill, Lines and
  // Triangles below, and every clip through SetClip. `clip_set` is what a
  // whole frame sets on the renderer; while an area is drawn again the
  // renderer's clip is that cut to the area. While measuring nothing is
  // drawn: the calls only add where they would draw to `bounds`.
  bool measuring = false;
  std::optional<PixelBox> area;
  PixelBox clip_set{};
  bool cut_away = false;  // the clip cut to the area leaves nothing
  ItemBounds* bounds = nullptr;

  PixelBox Output() const { return {0, 0, vp.output_width, vp.output_height}; }

  void SetClip(const SDL_Rect* want) {
    clip_set = want ? BoxOf(*want) : Output();
    if (measuring) return;
    if (!area) {
      cut_away = false;
      SDL_RenderSetClipRect(r, want);
      return;
    }
    const PixelBox cut = clip_set.Cut(*area);
    // SDL reads an empty clip rectangle as no clipping at all.
    cut_away = cut.Empty();
    if (cut_away) return;
    const SDL_Rect c = RectOf(cut);
    SDL_RenderSetClipRect(r, &c);
  }

  bool Drawing() const { return !measuring && !cut_away; }

  void Touch(const PixelBox& where, bool whole) {
    if (bounds == nullptr) return;
    const PixelBox b = where.Cut(clip_set);
    bounds->box = bounds->box.Union(b);
    if (whole) bounds->whole = bounds->whole.Union(b);
  }

  void Copy(SDL_Texture* t, const SDL_Rect* src, const SDL_FRect& dst) {
    if (bounds) {
      int tw = 0, th = 0;
      SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
      SDL_Rect from{0, 0, tw, th};
      if (src) SDL_IntersectRect(src, &from, &from);
      // Unscaled copies are copied pixel for pixel; scaled ones are stretched as a whole.
      Touch(Around(dst), from.w != static_cast<int>(dst.w) || from.h != static_cast<int>(dst.h));
    }
    if (Drawing()) SDL_RenderCopyF(r, t, src, &dst);
  }
  void Copy(SDL_Texture* t, const SDL_Rect* src, const SDL_Rect& dst) {
    Copy(t, src, SDL_FRect{static_cast<float>(dst.x), static_cast<float>(dst.y), static_cast<float>(dst.w),
                           static_cast<float>(dst.h)});
  }

  void CopyTurned(SDL_Texture* t, const SDL_Rect* src, const SDL_FRect& dst, double degrees, const SDL_FPoint* pivot,
                  SDL_RendererFlip flip) {
    // SDL copies a picture neither turned nor flipped as a plain copy.
    if (flip == SDL_FLIP_NONE && static_cast<int>(degrees / 360) == degrees / 360) {
      Copy(t, src, dst);
      return;
    }
    if (bounds) {
      // The turned rectangle's corners about the pivot.
      const double a = degrees * 3.14159265358979323846 / 180.0, c = std::cos(a), sn = std::sin(a);
      const double px = dst.x + (pivot ? pivot->x : dst.w * 0.5F), py = dst.y + (pivot ? pivot->y : dst.h * 0.5F);
      double x0 = px, y0 = py, x1 = px, y1 = py;
      for (const auto& [cx, cy] : {std::pair{dst.x, dst.y}, std::pair{dst.x + dst.w, dst.y},
                                   std::pair{dst.x, dst.y + dst.h}, std::pair{dst.x + dst.w, dst.y + dst.h}}) {
        const double dx = cx - px, dy = cy - py;
        const double x = px + dx * c - dy * sn, y = py + dx * sn + dy * c;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
      Touch({static_cast<int>(std::floor(x0)) - 2, static_cast<int>(std::floor(y0)) - 2,
             static_cast<int>(std::ceil(x1)) + 2, static_cast<int>(std::ceil(y1)) + 2},
            true);
    }
    if (Drawing()) SDL_RenderCopyExF(r, t, src, &dst, degrees, pivot, flip);
  }

  void Fill(const SDL_FRect& rect, SDL_Color c) {
    Touch(Around(rect), false);
    if (!Drawing()) return;
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(r, &rect);
  }

  void Lines(const SDL_FRect& rect, SDL_Color c) {
    Touch(Around(rect), true);
    if (!Drawing()) return;
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    SDL_RenderDrawRectF(r, &rect);
  }

  void Triangles(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices) {
    if (bounds && !vertices.empty()) {
      float x0 = vertices[0].position.x, y0 = vertices[0].position.y, x1 = x0, y1 = y0;
      for (const SDL_Vertex& v : vertices) {
        x0 = std::min(x0, v.position.x);
        y0 = std::min(y0, v.position.y);
        x1 = std::max(x1, v.position.x);
        y1 = std::max(y1, v.position.y);
      }
      Touch({static_cast<int>(std::floor(x0)) - 2, static_cast<int>(std::floor(y0)) - 2,
             static_cast<int>(std::ceil(x1)) + 2, static_cast<int>(std::ceil(y1)) + 2},
            true);
    }
    if (Drawing())
      SDL_RenderGeometry(r, nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                         static_cast<int>(indices.size()));
  }

  explicit Impl(SDL_Renderer* target) : r(target) {}

  void ClearCaches() {
    texts.Clear();
    stretched.Clear();  // before the sprites' textures it was made from go
    sprites.Clear();
  }

  TTF_Font* Font(int px, int outline) { return fonts.Get(px, outline); }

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
  }

  // Black everywhere (or in the area drawn again), then the clip of the design screen.
  void Clear() {
    SetClip(nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    if (!area) {
      SDL_RenderClear(r);
    } else {
      // A clear ignores the clip; a plain fill writes the same black.
      const SDL_Rect all = RectOf(*area);
      SDL_RenderFillRect(r, &all);
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SetClip(&content);
  }

  void End() {
    SetClip(nullptr);
    if (stats.frames % 60 != 0) return;
    texts.DropUnused(stats.frames, kCacheFrames);
    stretched.DropUnused(stats.frames, kCacheFrames);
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

  // The frame's items from `first` on, each drawn (or measured) where
  // `wanted` says, with its bounds gathered in `frame_bounds` when
  // `record` is set.
  template <typename Wanted>
  void DrawItems(std::size_t first, bool record, const Wanted& wanted) {
    clip_now = content;
    for (std::size_t i = first; i < frame_items.size(); ++i) {
      if (!wanted(i)) continue;
      const DrawItem& item = *frame_items[i];
      const SDL_Rect want = item.clipped ? OutputClip(item.clip) : content;
      if (want.x != clip_now.x || want.y != clip_now.y || want.w != clip_now.w || want.h != clip_now.h) {
        clip_now = want;
        SetClip(&clip_now);
      }
      // SDL reads an empty clip rectangle as no clipping at all.
      if (clip_now.w <= 0 || clip_now.h <= 0) continue;
      // A list's rows scrolled out of view cost nothing.
      if (item.clipped && OutsideClip(item)) continue;
      if (!measuring) ++stats.items_last_frame;
      bounds = record ? &frame_bounds[i] : nullptr;
      switch (item.kind) {
        case DrawItem::Kind::Rect: DrawRect(item.rect); break;
        case DrawItem::Kind::Circle: DrawCircle(item.circle); break;
        case DrawItem::Kind::Sprite: DrawSprite(item.sprite); break;
        case DrawItem::Kind::Text: DrawText(item.text); break;
      }
      bounds = nullptr;
    }
    if (clip_now.x != content.x || clip_now.y != content.y || clip_now.w != content.w || clip_now.h != content.h) {
      clip_now = content;
      SetClip(&content);
    }
  }

  // One frame of `list` and then `overlay`: drawn whole, or, with a
  // picture kept, only where it changed since the last.
  void Frame(const DrawList& list, const DrawList* overlay) {
    frame_items.clear();
    for (const DrawItem& item : list.items()) frame_items.push_back(&item);
    if (overlay)
      for (const DrawItem& item : overlay->items()) frame_items.push_back(&item);
    frame_bounds.assign(frame_items.size(), ItemBounds{});
    const auto all = [](std::size_t) { return true; };

    std::optional<std::vector<PixelBox>> areas;
    if (keep_picture && last_valid && last_w == vp.output_width && last_h == vp.output_height) areas = Changes();
    if (!areas) {
      Clear();
      DrawItems(0, keep_picture, all);
    } else {
      for (const PixelBox& a : *areas) {
        area = a;
        Clear();
        DrawItems(0, false, [&](std::size_t i) { return frame_bounds[i].box.Intersects(a); });
        area.reset();
      }
      SetClip(&content);
    }
    if (keep_picture) {
      last_items.clear();
      for (const DrawItem* item : frame_items) last_items.push_back(*item);
      last_bounds = frame_bounds;
      last_w = vp.output_width;
      last_h = vp.output_height;
      last_valid = true;
    }
  }

  // Where this frame differs from the last (both lists compared item by
  // item, after their same beginning and before their same end), with the
  // bounds of every item of this frame: those of an unchanged item kept
  // from the last frame, those of a changed one measured. Nullopt when
  // drawing the whole frame is as cheap.
  std::optional<std::vector<PixelBox>> Changes() {
    const std::size_t n = frame_items.size(), m = last_items.size();
    std::size_t head = 0;
    while (head < n && head < m && SameLook(*frame_items[head], last_items[head])) ++head;
    std::size_t tail = 0;
    while (tail < n - head && tail < m - head && SameLook(*frame_items[n - 1 - tail], last_items[m - 1 - tail])) ++tail;
    std::vector<PixelBox> changed;
    std::vector<bool> fresh(n, false);
    for (std::size_t i = 0; i < head; ++i) frame_bounds[i] = last_bounds[i];
    for (std::size_t k = 0; k < tail; ++k) frame_bounds[n - 1 - k] = last_bounds[m - 1 - k];
    // Between them the lists are walked side by side: an item the same as
    // its partner keeps its bounds; one changed in its place, or a few new
    // ones put in or old ones taken out (found by looking a little ahead
    // in either list), count as changed. The items kept stand in the same
    // order in both lists, so a pixel no changed item reaches is drawn by
    // the same items in the same order as before.
    const std::size_t i_end = n - tail, j_end = m - tail;
    std::size_t i = head, j = head;
    const auto same = [&](std::size_t a, std::size_t b) { return SameLook(*frame_items[a], last_items[b]); };
    while (i < i_end && j < j_end) {
      if (same(i, j)) {
        frame_bounds[i++] = last_bounds[j++];
        continue;
      }
      std::size_t put_in = 0, taken_out = 0;
      if (!(i + 1 < i_end && j + 1 < j_end && same(i + 1, j + 1))) {
        for (std::size_t d = 1; d <= kLookAhead && put_in == 0 && taken_out == 0; ++d) {
          if (i + d < i_end && same(i + d, j)) put_in = d;
          else if (j + d < j_end && same(i, j + d)) taken_out = d;
        }
      }
      if (put_in == 0 && taken_out == 0) put_in = taken_out = 1;  // changed in its place
      for (; put_in > 0; --put_in) fresh[i++] = true;
      for (; taken_out > 0; --taken_out) changed.push_back(last_bounds[j++].box);
    }
    for (; i < i_end; ++i) fresh[i] = true;
    for (; j < j_end; ++j) changed.push_back(last_bounds[j].box);
    measuring = true;
    DrawItems(head, true, [&](std::size_t i) { return fresh[i]; });
    measuring = false;
    for (std::size_t i = 0; i < n; ++i)
      if (fresh[i]) changed.push_back(frame_bounds[i].box);
    return RedrawAreas(std::move(changed), frame_bounds, vp.output_width, vp.output_height);
  }

  SDL_FRect OutputRect(Vec2 center, Vec2 size) const {
    const Vec2 c = vp.DesignToOutput(center);
    const float w = size.x * vp.scale, h = size.y * vp.scale;
    return SDL_FRect{c.x - w * 0.5F, c.y - h * 0.5F, w, h};
  }

  void FillRect(const SDL_FRect& rect, SDL_Color c) { Fill(rect, c); }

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
    Triangles(vertices, indices);
  }

  // ---- sprites -------------------------------------------------------------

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
      SpriteCache::Decoded decoded;
      SpriteCache::Ready ready;  // its texture, made first when the picture can be read into it
    };
    std::vector<Job> jobs;
    std::set<std::string> queued;
    const auto collect = [&](const DrawList& l) {
      for (const DrawItem& item : l.items()) {
        if (item.kind != DrawItem::Kind::Sprite || !Drawn(item)) continue;
        std::string key = SpriteCache::Key(item.sprite.atlas, item.sprite.sprite);
        if (sprites.Known(key) || !queued.insert(key).second) continue;
        if (const SpriteInfo* info = sprites.Resolve(key, item.sprite.atlas, item.sprite.sprite))
          jobs.push_back(Job{std::move(key), &item.sprite, info, {}, {}});
      }
    };
    collect(list);
    if (overlay) collect(*overlay);
    if (jobs.size() < 2) {  // nothing to overlap
      for (Job& job : jobs) sprites.Install(job.key, job.item->sprite, job.info, SpriteCache::Decode(*job.info));
      return;
    }
    std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
      return static_cast<long>(a.info->width) * a.info->height > static_cast<long>(b.info->width) * b.info->height;
    });
    for (Job& job : jobs) job.ready = sprites.MakeReady(*job.info);
    std::atomic<std::size_t> next{0};
    std::vector<std::atomic<bool>> decoded(jobs.size());
    std::mutex news_mutex;
    std::condition_variable news;  // a picture decoded, or the font found
    const auto work = [&] {
      std::vector<std::uint8_t> scratch;  // a worker's inflated rows, reused from picture to picture
      for (std::size_t i = next++; i < jobs.size(); i = next++) {
        jobs[i].decoded = SpriteCache::DecodeInto(*jobs[i].info, jobs[i].ready, scratch);
        decoded[i].store(true, std::memory_order_release);
        const std::lock_guard lock(news_mutex);
        news.notify_one();
      }
      // SDL keeps a thread's error text in storage it frees only for threads it made itself:
      // a picture that failed to decode here would leave it behind.
      SDL_TLSCleanup();
    };
    // As many as the cores the run may use: on one, more only take turns (each with its own rows).
    const std::size_t threads = std::min<std::size_t>({jobs.size(), static_cast<std::size_t>(CoresToUse()), 8});
    std::vector<std::thread> workers;
    workers.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) workers.emplace_back(work);
    // The textures are made here, as the pictures come in.
    std::vector<bool> installed(jobs.size(), false);
    const auto install_decoded = [&] {
      for (std::size_t i = 0; i < jobs.size(); ++i)
        if (!installed[i] && decoded[i].load(std::memory_order_acquire)) {
          sprites.Install(jobs[i].key, jobs[i].item->sprite, jobs[i].info, jobs[i].decoded, jobs[i].ready);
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
    if (!fonts.looked_up()) {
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

  void DrawSprite(const SpriteItem& item) {
    const SpriteCache::Texture* tex = sprites.Get(item.atlas, item.sprite);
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
        SetClip(nullptr);
        DrawNineSlice(*tex, all, 1.0F);
        SetClip(&clip_now);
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
    if (item.rotation == 0 && CopyStretched(*tex, src, part)) return;
    CopyTurned(tex->texture, &src, part, -static_cast<double>(item.rotation), &pivot, SDL_FLIP_NONE);
  }

  // A picture (no slices) in its place, then mirrored copies side by side out to the
  // output's edges: each copy meets its neighbour along the edge they share,
  // so the art runs on without a visible join. Whole-pixel tiles leave no gap.
  void DrawToEdges(const SpriteCache::Texture& tex, const SDL_FRect& dst) {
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
    SetClip(nullptr);
    for (int j = first(y0, h); j <= last(y0, h, vp.output_height); ++j) {
      for (int i = first(x0, w); i <= last(x0, w, vp.output_width); ++i) {
        const SDL_Rect d{x0 + i * w, y0 + j * h, w, h};
        const int flip = (i % 2 != 0 ? SDL_FLIP_HORIZONTAL : 0) | (j % 2 != 0 ? SDL_FLIP_VERTICAL : 0);
        if (flip == 0) {
          Copy(tex.texture, nullptr, d);
        } else {
          CopyTurned(tex.texture, nullptr,
                     SDL_FRect{static_cast<float>(d.x), static_cast<float>(d.y), static_cast<float>(d.w),
                               static_cast<float>(d.h)},
                     0, nullptr, static_cast<SDL_RendererFlip>(flip));
        }
      }
    }
    SetClip(&clip_now);
  }

  void DrawNineSlice(const SpriteCache::Texture& tex, const SDL_FRect& dst, float fill) {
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
      SetClip(&clip);
    }
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) {
        const SDL_Rect src{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
        const SDL_Rect d{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
        if (src.w <= 0 || src.h <= 0 || d.w <= 0 || d.h <= 0) continue;
        if (CopyStretched(tex, src, SDL_FRect{static_cast<float>(d.x), static_cast<float>(d.y),
                                              static_cast<float>(d.w), static_cast<float>(d.h)}))
          continue;
        Copy(tex.texture, &src, d);
      }
    }
    if (fill < 1.0F) SetClip(&clip_now);
  }

  // A scaled copy from the software renderer's stretched copies, when they
  // give the same pixels; false when it is left to SDL.
  bool CopyStretched(const SpriteCache::Texture& tex, const SDL_Rect& src, const SDL_FRect& dst) {
    if (!software) return false;
    SDL_Rect at{};
    SDL_Texture* copy = stretched.Ready(tex.texture, tex.pixels, src, dst, RectOf(clip_set), vp.output_width,
                                        vp.output_height, stats.frames, &at);
    if (copy == nullptr) return false;
    Copy(copy, nullptr, at);
    return true;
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

  // With `draw` false only makes what drawing it needs (font, layout, run textures).
  void DrawText(const TextItem& item, bool draw = true) {
    if (item.pieces.empty() || item.alpha <= 0) return;
    int px = std::max(1, static_cast<int>(std::lround(item.font_size * vp.scale)));
    const float wrap = item.box.x > 0 ? item.box.x * vp.scale : 0;
    if (item.fit && (wrap > 0 || item.box.y > 0)) px = texts.FittedSize(item, px, wrap, item.box.y * vp.scale);
    TTF_Font* font = Font(px, 0);
    const TextLayout& layout = texts.Layout(item, px, wrap, font);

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
    const float extra = item.tracking * static_cast<float>(px);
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
        for (const auto& [part, dx] : TrackedParts(font, run.text, extra)) {
          DrawRun(font, outline_font, px, outline, part, x + run.x + dx, y, c, draw);
        }
      }
      y += layout.line_height;
    }
  }

  // A run drawn as it is, or with tracking a character at a time, each
  // where the layout counted it (centred in its extra room).
  static std::vector<std::pair<std::string, float>> TrackedParts(TTF_Font* font, const std::string& text, float extra) {
    std::vector<std::pair<std::string, float>> parts;
    if (extra <= 0) {
      parts.emplace_back(text, 0.0F);
      return parts;
    }
    std::string prefix;
    int count = 0;
    for (char32_t cp : text::DecodeUtf8(text)) {
      int w = 0, h = 0;
      if (!prefix.empty() && TTF_SizeUTF8(font, prefix.c_str(), &w, &h) != 0) w = 0;
      std::string ch;
      text::AppendUtf8(ch, cp);
      parts.emplace_back(ch, static_cast<float>(w) + extra * (static_cast<float>(count) + 0.5F));
      prefix += ch;
      ++count;
    }
    return parts;
  }

  void DrawRun(TTF_Font* font, TTF_Font* outline_font, int px, int outline, const std::string& text, float left,
               float y, SDL_Color c, bool draw) {
    const TextCache::RunTexture* t = texts.Run(font, px, 0, text);
    if (!draw) {
      if (outline_font) texts.Run(outline_font, px, outline, text);
      return;
    }
    if (outline_font) {
      if (const TextCache::RunTexture* o = texts.Run(outline_font, px, outline, text)) {
        SDL_SetTextureColorMod(o->texture, 0, 0, 0);
        SDL_SetTextureAlphaMod(o->texture, c.a);
        // The outlined face advances a little further per glyph than the
        // plain one; fitted to the plain run's width, the outline stays
        // under its glyphs to the end of a long line.
        const float w = t ? static_cast<float>(t->w + 2 * outline) : static_cast<float>(o->w);
        const SDL_FRect d{std::round(left) - static_cast<float>(outline),
                          std::round(y) - static_cast<float>(outline), w, static_cast<float>(o->h)};
        Copy(o->texture, nullptr, d);
      }
    }
    if (t) {
      SDL_SetTextureColorMod(t->texture, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(t->texture, c.a);
      // Whole pixels: glyphs drawn between pixels come out blurred.
      const SDL_FRect d{std::round(left), std::round(y), static_cast<float>(t->w), static_cast<float>(t->h)};
      Copy(t->texture, nullptr, d);
    }
  }

  void DrawMissingFontBox(float x, float y, float w, float h, SDL_Color c) {
    const SDL_FRect box{x + 1, y + h * 0.1F, std::max(2.0F, w - 2), h * 0.8F};
    Lines(box, c);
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
  impl_->Frame(sorted, overlay);
  impl_->End();
}

const Viewport& SdlRenderer::viewport() const { return impl_->vp; }
const RenderStats& SdlRenderer::stats() const { return impl_->stats; }
bool SdlRenderer::FontUsable() { return impl_->fonts.EnsureFace(); }

bool SdlRenderer::FontCovers(std::u32string_view text) {
  TTF_Font* font = impl_->Font(16, 0);
  if (font == nullptr) return false;
  for (char32_t cp : text)
    if (TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp)) == 0) return false;
  return true;
}

void SdlRenderer::ClearCaches() { impl_->ClearCaches(); }

void SdlRenderer::KeepPicture(bool keep) {
  impl_->keep_picture = keep;
  impl_->last_valid = false;
}

}  // namespace engine::render
