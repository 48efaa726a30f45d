#pragma once
// The widgets as scene data names them; each widget's table is beside it.
#include "engine/scenedata/component_registry.h"

namespace engine::ui {

// Label, Sprite, Panel, ViewOffset, Grid, Button, Slider, ScrollView, ButtonSound,
// KeyTap, UIRoot and UICamera.
void RegisterUiComponents(scenedata::ComponentRegistry& registry);

}  // namespace engine::ui
