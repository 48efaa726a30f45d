#pragma once
// Where the design screen lands in an output of any size: the largest
// centred area of the design aspect that fits. Around it the renderer draws
// only what is carried to the edges (the background), so no bar shows.
// Three frames meet here:
//   design   the draw list's frame: design pixels, origin at the screen centre, y up
//   screen   input's frame: design pixels, origin at the top-left corner, y down
//   output   pixels of the render target (the window's drawable or a surface)
#include "engine/math/math.h"

namespace engine::render {

// Portrait phone screen; everything the game lays out assumes it.
inline constexpr int kDesignWidth = 720;
inline constexpr int kDesignHeight = 1280;

struct Viewport {
  int output_width = kDesignWidth;
  int output_height = kDesignHeight;
  // Output pixels per design pixel, and the content's top-left corner in output pixels.
  float scale = 1;
  float left = 0;
  float top = 0;

  static Viewport Fit(int output_width, int output_height);

  // Whole pixels, as the content is cut out of the output.
  float content_width() const { return content_width_; }
  float content_height() const { return content_height_; }

  Vec2 DesignToOutput(Vec2 design) const {
    return {left + (design.x + kDesignWidth * 0.5F) * scale, top + (kDesignHeight * 0.5F - design.y) * scale};
  }
  // Output pixels to screen coordinates; points in the bars land outside 0..720 x 0..1280.
  Vec2 OutputToScreen(Vec2 output) const {
    if (scale <= 0) return {};
    return {(output.x - left) / scale, (output.y - top) / scale};
  }
  static Vec2 ScreenToDesign(Vec2 screen) {
    return {screen.x - kDesignWidth * 0.5F, kDesignHeight * 0.5F - screen.y};
  }
  static Vec2 DesignToScreen(Vec2 design) {
    return {design.x + kDesignWidth * 0.5F, kDesignHeight * 0.5F - design.y};
  }

 private:
  float content_width_ = kDesignWidth;
  float content_height_ = kDesignHeight;
};

inline Viewport Viewport::Fit(int output_width, int output_height) {
  Viewport v;
  v.output_width = output_width > 0 ? output_width : 0;
  v.output_height = output_height > 0 ? output_height : 0;
  const float sx = static_cast<float>(v.output_width) / kDesignWidth;
  const float sy = static_cast<float>(v.output_height) / kDesignHeight;
  v.scale = sx < sy ? sx : sy;
  // Whole pixels for the content and the bars, so the content edge is crisp
  // and the two bars differ by at most one pixel.
  const int w = static_cast<int>(std::lround(kDesignWidth * v.scale));
  const int h = static_cast<int>(std::lround(kDesignHeight * v.scale));
  v.content_width_ = static_cast<float>(w);
  v.content_height_ = static_cast<float>(h);
  v.left = static_cast<float>((v.output_width - w) / 2);
  v.top = static_cast<float>((v.output_height - h) / 2);
  return v;
}

}  // namespace engine::render
