/*
 * Registers the menu panels and their cell types, DollItem and StageItem, with the given registry,
 * so that scene data can refer to these components.
 */
#include "game/screens/menus/menu_components.h"

#include "game/screens/menus/batch_sell.h"
#include "game/screens/menus/ui_dolls.h"
#include "game/screens/menus/ui_record.h"
#include "game/screens/menus/ui_settings.h"
#include "game/screens/menus/ui_stage.h"

namespace game {

void RegisterMenuComponents(engine::scenedata::ComponentRegistry& registry) {
  registry.Add<UI_Dolls>();
  registry.Add<DollItem>();
  registry.Add<UI_Stage>();
  registry.Add<StageItem>();
  registry.Add<UI_Record>();
  registry.Add<UI_Settings>();
  registry.Add<BatchSell>();
}

}  // namespace game
