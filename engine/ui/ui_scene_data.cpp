/*
 * Adds the UI's component types to the registry the caller passes in. Each type is fixed at
 * compile time, so a new component needs its header included above and its own Add here before
 * this call can register it.
 */
#include "engine/ui/ui_scene_data.h"

#include "engine/ui/button.h"
#include "engine/ui/button_sound.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/grid.h"
#include "engine/ui/key_tap.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"

namespace engine::ui {

void RegisterUiComponents(scenedata::ComponentRegistry& registry) {
  registry.Add<Label>();
  registry.Add<Sprite>();
  registry.Add<Panel>();
  registry.Add<ViewOffset>();
  registry.Add<Grid>();
  registry.Add<Button>();
  registry.Add<Slider>();
  registry.Add<ScrollView>();
  registry.Add<ButtonSound>();
  registry.Add<KeyTap>();
  registry.Add<Focusable>();
  registry.Add<FocusNavigator>();
  registry.Add<UIRoot>();
  registry.Add<UICamera>();
}

}  // namespace engine::ui
