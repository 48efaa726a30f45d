/*
 * Turns a label's text into coloured pieces and queues them as one text item. Setting the text
 * only marks the pieces stale; the next call to pieces() rebuilds them, so several changes between
 * draws cost one parse. A change of colour or of supportEncoding is noticed there too, by
 * comparing with the values last built from.
 */
#include "engine/ui/label.h"

#include <cmath>

#include "engine/ui/color_markup.h"

namespace engine::ui {

void Label::set_text(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  pieces_valid_ = false;
}

std::string Label::PlainText() const { return supportEncoding ? StripColorMarkup(text_) : text_; }

const std::vector<render::TextPiece>& Label::pieces() const {
  // Alpha is pinned to 1 because CollectDraw passes the opacity separately, so changing only the
  // colour's alpha keeps the cached pieces.
  const Color opaque{color.r, color.g, color.b, 1};
  if (!pieces_valid_ || pieces_color_ != opaque || pieces_encoded_ != supportEncoding) {
    if (supportEncoding) {
      pieces_ = ParseColorMarkup(text_, opaque);
    } else {
      pieces_.clear();
      if (!text_.empty()) pieces_.push_back({text_, opaque});
    }
    pieces_color_ = opaque;
    pieces_encoded_ = supportEncoding;
    pieces_valid_ = true;
  }
  return pieces_;
}

void Label::CollectDraw(render::DrawList& list) const {
  if (text_.empty()) return;
  const float alpha = FinalAlpha();
  if (alpha <= 0) return;
  const Vec2 scale = DesignScale();
  const Vec2 center = DesignCenter();
  const float sx = std::fabs(scale.x), sy = std::fabs(scale.y);

  render::DrawItem item;
  item.kind = render::DrawItem::Kind::Text;
  item.depth = FinalDepth();
  render::TextItem& t = item.text;
  t.pieces = pieces();
  t.box = {width * sx, height * sy};
  t.font_size = fontSize * sy;
  t.halign = alignment;
  t.valign = verticalAlignment;
  t.alpha = alpha;
  t.outline = outline;
  t.fit = shrinkToFit;
  t.tracking = letterSpacing;
  // The anchor is the point of the box the alignment refers to.
  t.anchor = center;
  // A box 200 wide centred at x 300 is anchored at 200 for left and 400 for right. With width 0
  // the anchor stays on the centre.
  if (alignment == render::HAlign::Left) t.anchor.x -= t.box.x * 0.5F;
  if (alignment == render::HAlign::Right) t.anchor.x += t.box.x * 0.5F;
  if (verticalAlignment == render::VAlign::Top) t.anchor.y += t.box.y * 0.5F;
  if (verticalAlignment == render::VAlign::Bottom) t.anchor.y -= t.box.y * 0.5F;
  list.Add(std::move(item));
}

}  // namespace engine::ui
