#pragma once
// Drawing pieces more than one sprite family uses.
#include "tools/assetgen/canvas.h"

namespace assetgen {

// Transparent colour, the start of shading ramps painted "atop" a part.
inline constexpr Color kClear{0.f, 0.f, 0.f, 0.f};

// Darkens the last `width` pixels inside the outline of `shape` (painted
// atop what is there): the turned-under edge of a rounded, stuffed part.
void RimShade(Canvas& c, const Shape& shape, Color rim, float width);
// A soft white gloss spot, the usual highlight of a shiny round part.
void Gloss(Canvas& c, Vec2 centre, float rx, float ry, float angle, float opacity = 0.85f);
// Four-pointed twinkle.
void Sparkle(Canvas& c, Vec2 centre, float radius, Color color, float opacity = 1.f);
// Chrome-polished steel ball of radius r (no shadow).
void SteelBall(Canvas& c, Vec2 centre, float r);
// Gold coin with an embossed star, face-on, radius r (no shadow).
void GoldCoin(Canvas& c, Vec2 centre, float r);
// A gold coin seen at a slant (coin piles), ry < rx.
void GoldCoinTilted(Canvas& c, Vec2 centre, float rx, float ry, float thickness);
// A prize ticket, `width` long, turned by `angle`, in `color`.
void Ticket(Canvas& c, Vec2 centre, float width, float angle, Color color);
// White cartoon glove pointing its index finger at `tip`, `scale` 1 is
// about 90 px tall; `angle` turns it about the fingertip.
void PointingHand(Canvas& c, Vec2 tip, float scale, float angle);
// Rounded text in `fill` with an outline of `outline_width` in `outline`.
void OutlinedText(Canvas& c, const char* text, Vec2 centre, float height, float stroke, Color fill, Color outline,
                  float outline_width);

}  // namespace assetgen
