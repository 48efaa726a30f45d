#include "engine/render/text_measure.h"

#include <SDL_ttf.h>

#include <cmath>
#include <map>
#include <string>

#include "engine/render/font_file.h"
#include "engine/render/font_lookup.h"
#include "engine/render/text_layout.h"

namespace engine::render {
namespace {

class FontMeasurer final : public TextMeasurer {
 public:
  explicit FontMeasurer(TTF_Font* font) : font_(font) {}
  float Width(std::string_view utf8) override {
    if (utf8.empty()) return 0;
    int w = 0, h = 0;
    const std::string text(utf8);
    return TTF_SizeUTF8(font_, text.c_str(), &w, &h) == 0 ? static_cast<float>(w) : 0.0F;
  }
  float LineHeight() override { return static_cast<float>(TTF_FontLineSkip(font_)); }

 private:
  TTF_Font* font_;
};

// Fonts by pixel size, opened on first use and kept for the run, then closed
// at exit, so that a leak check at exit finds none. The cache holds a
// TTF_Init of its own (SDL_ttf counts them): whoever else starts and stops
// SDL_ttf meanwhile, its fonts stay valid until the cache closes them.
class FontCache {
 public:
  ~FontCache() {
    for (const auto& [px, font] : fonts_)
      if (font) TTF_CloseFont(font);
    if (started_) TTF_Quit();
  }
  TTF_Font* Of(int px) {
    if (!started_ && !tried_) {
      tried_ = true;
      started_ = TTF_Init() == 0;
    }
    if (!started_) return nullptr;
    if (auto it = fonts_.find(px); it != fonts_.end()) return it->second;
    const auto face = GameFont();
    TTF_Font* font = face ? OpenFontFace(*face, px) : nullptr;
    if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    fonts_[px] = font;
    return font;
  }

 private:
  std::map<int, TTF_Font*> fonts_;
  bool tried_ = false;
  bool started_ = false;
};

TTF_Font* FontOf(int px) {
  static FontCache cache;
  return cache.Of(px);
}

}  // namespace

std::optional<TextExtent> MeasureText(const TextItem& item) {
  const int px = std::max(1, static_cast<int>(std::lround(item.font_size)));
  TTF_Font* font = FontOf(px);
  if (!font) return std::nullopt;
  FontMeasurer font_measurer(font);
  TrackedMeasurer measurer(font_measurer, item.tracking * static_cast<float>(px));
  const TextLayout layout = LayoutText(item.pieces, item.box.x > 0 ? item.box.x : 0, measurer);
  return TextExtent{{layout.width, layout.height()}, static_cast<int>(layout.lines.size())};
}

}  // namespace engine::render
