/*
 * Keeps rendered text runs, layouts and fitted font sizes, so that unchanged text is not measured
 * or rendered again. FittedSize picks a size by trying Layout at several, Layout breaks the pieces
 * into lines with a measurer, and Run makes the texture of one string. All three stamp their
 * entries with stats_.frames, so the `now` given to DropUnused must come from the same counter.
 */
#include "engine/render/text_cache.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/text/printable.h"

namespace engine::render {
namespace {

class TtfMeasurer final : public TextMeasurer {
 public:
  explicit TtfMeasurer(TTF_Font* font) : font_(font) {}
  float Width(std::string_view utf8) override {
    if (utf8.empty()) return 0;
    int w = 0, h = 0;
    // SDL_ttf needs a terminated string, which a string_view does not promise.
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
    // At 20 px, two Latin letters and one CJK character come to 11 + 11 + 20 = 42.
    for (char32_t cp : DecodeUtf8(utf8)) w += IsCjkBreakable(cp) ? px_ : px_ * 0.55F;
    return w;
  }
  float LineHeight() override { return px_ * 1.25F; }

 private:
  float px_;
};

// The wrap width is rounded to a tenth, so 100.01 and 100.04 share a key. The separator byte after
// each piece marks where its text ends. Colours are part of the key, so a colour change makes a
// new layout.
std::string LayoutKey(const TextItem& item, int px, float wrap) {
  std::string key = fmt::format("{}|{:.1f}|{:.3f}|", px, wrap, item.tracking);
  for (const TextPiece& p : item.pieces)
    key += fmt::format("{:.3f},{:.3f},{:.3f},{:.3f}|{}\x1f", p.color.r, p.color.g, p.color.b, p.color.a, p.text);
  return key;
}

// A zero or negative wrap or height sets no limit. The half pixel allows for rounding: in a box 40
// high, a layout of 40.4 fits and one of 40.6 does not. Broken words refuse a layout whatever its
// size, so FittedSize goes on to a smaller font.
bool Fits(const TextLayout& layout, float wrap, float box_height) {
  if (layout.broke_words) return false;
  if (wrap > 0 && layout.width > wrap + 0.5F) return false;
  return box_height <= 0 || layout.height() <= box_height + 0.5F;
}

// A character the font has no glyph for draws as the font's box. Said once
// a character, with a text it came in: a table from a live update can bring
// characters the browser version's packed font was not cut with.
void WarnOfMissingGlyphs(TTF_Font* font, std::string_view utf8) {
  // Shared by all fonts and caches, so a character is reported once in the life of the process.
  static std::unordered_set<char32_t> told;
  for (const char32_t cp : DecodeUtf8(utf8)) {
    if (cp < 0x20 || cp > 0x10FFFF || told.contains(cp) || TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp)) != 0)
      continue;
    told.insert(cp);
    log::Warning(fmt::format("the font has no glyph for U+{:04X}: it shows as a box in \"{}\"",
                             static_cast<std::uint32_t>(cp), text::Printable(utf8, 200)));
  }
}

}  // namespace

const TextCache::RunTexture* TextCache::Run(TTF_Font* font, int px, int outline, const std::string& text) {
  // `font` must already have this size and outline: here they only name the entry and are not
  // applied.
  const std::string key = fmt::format("{}|{}|{}", px, outline, text);
  if (auto it = runs_.find(key); it != runs_.end()) {
    it->second.used = stats_.frames;
    return &it->second;
  }
  WarnOfMissingGlyphs(font, text);
  // White takes on a colour modulation exactly, and the colour is not in the key, so one texture
  // can serve the same run in several colours.
  SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (surface == nullptr) return nullptr;
  RunTexture t;
  t.texture = SDL_CreateTextureFromSurface(r_, surface);
  t.w = surface->w;
  t.h = surface->h;
  t.used = stats_.frames;
  SDL_FreeSurface(surface);
  if (t.texture == nullptr) return nullptr;
  SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
  ++stats_.text_textures_made;
  return &(runs_[key] = t);
}

const TextLayout& TextCache::Layout(const TextItem& item, int px, float wrap, TTF_Font* font) {
  // The negative size keeps layouts made with estimated widths apart from those measured with a
  // font of the same size.
  const std::string key = LayoutKey(item, font ? px : -px, wrap);
  auto it = layouts_.find(key);
  if (it == layouts_.end()) {
    LayoutEntry entry;
    // Tracking is a share of the font size: 0.05 at 40 px gives 2 pixels.
    const float extra = item.tracking * static_cast<float>(px);
    if (font) {
      TtfMeasurer m(font);
      TrackedMeasurer tracked(m, extra);
      entry.layout = LayoutText(item.pieces, wrap, tracked);
    } else {
      BoxMeasurer m(static_cast<float>(px));
      TrackedMeasurer tracked(m, extra);
      entry.layout = LayoutText(item.pieces, wrap, tracked);
    }
    ++stats_.layouts_made;
    it = layouts_.emplace(key, std::move(entry)).first;
  }
  it->second.used = stats_.frames;
  return it->second.layout;
}

// Remembered per text and box, so a steady screen measures once.
int TextCache::FittedSize(const TextItem& item, int px, float wrap, float box_height) {
  const std::string key = fmt::format("fit|{:.1f}|{}", box_height, LayoutKey(item, px, wrap));
  if (auto it = fitted_.find(key); it != fitted_.end()) {
    it->second.used = stats_.frames;
    return it->second.px;
  }
  constexpr int kSmallest = 6;
  // The answer when nothing fits: 6, or px itself if that is smaller, even though the text then
  // overflows its box.
  int best = std::min(px, kSmallest);
  const auto fits = [&](int size) {
    TTF_Font* font = fonts_.Get(size, 0);
    return Fits(Layout(item, size, wrap, font), wrap, box_height);
  };
  if (fits(px)) {
    best = px;
  } else {
    // The fit is monotonic enough in the size for a bisection.
    int lo = kSmallest, hi = px - 1;
    // From px 40 the search covers 6 to 39 and tries 22 first; if that fits, best becomes 22 and
    // the search goes on from 23 for a larger size.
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
  fitted_[key] = FittedEntry{best, stats_.frames};
  return best;
}

void TextCache::DropUnused(std::uint64_t now, std::uint64_t max_age) {
  for (auto it = runs_.begin(); it != runs_.end();) {
    if (now - it->second.used > max_age) {
      // No null check is needed, because Run stores a texture only after it was made.
      SDL_DestroyTexture(it->second.texture);
      it = runs_.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(layouts_, [=](const auto& e) { return now - e.second.used > max_age; });
  std::erase_if(fitted_, [=](const auto& e) { return now - e.second.used > max_age; });
}

void TextCache::Clear() {
  for (auto& [key, t] : runs_) SDL_DestroyTexture(t.texture);
  runs_.clear();
  layouts_.clear();
  fitted_.clear();
}

}  // namespace engine::render
