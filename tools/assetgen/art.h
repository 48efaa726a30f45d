#pragma once
// The sprite families. Each Add* function paints its sprites into the set;
// later families may reuse earlier sprites by name (the tutorials show the
// real buttons, ball and plunger), so main() calls them in this order.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetgen/sprite_set.h"

namespace assetgen {

struct DollEntry {
  std::uint32_t id = 0;
  std::string sprite;  // Art2D: the sprite (and file) name
};

// The main screen's background, as the sprite "background" is painted.
Canvas MachineBackground();
void AddMachineSprites(SpriteSet& set);  // ball, pin, lamps, plunger, lane, boards, multiplier lamps
void AddUiSprites(SpriteSet& set);       // buttons, panels, menu icons, small marks
void AddMenuSprites(SpriteSet& set);     // the menu panels' sliders
void AddIconSprites(SpriteSet& set);     // coin, ticket, bonus targets, stage icons
void AddDollSprites(SpriteSet& set, const std::vector<DollEntry>& dolls);
void AddTutorialSprites(SpriteSet& set);  // needs the three families above
void AddCoinLoopSprites(SpriteSet& set);  // advert, free-coin and offline-reward pictures

}  // namespace assetgen
