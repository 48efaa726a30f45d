/*
 * Keeps a UI root's node at the origin with a uniform scale from design pixels to world units, and
 * tracks enabled cameras in one static list. OnEnable appends to it, OnDisable removes, and
 * Current reads its back.
 */
#include "engine/ui/ui_root.h"

#include <algorithm>
#include <vector>

#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/ui/ui_units.h"

namespace engine::ui {
namespace {

std::vector<Ref<UICamera>>& Cameras() {
  static std::vector<Ref<UICamera>> cameras;
  return cameras;
}

}  // namespace

// A manualHeight of 1000 gives 2 / 1000 = 0.002; zero or less takes the fallback, so nothing
// divides by zero.
float UIRoot::PixelSizeAdjustment() const {
  return manualHeight > 0 ? 2.0F / static_cast<float>(manualHeight) : kUnitsPerPixel;
}

void UIRoot::Apply() {
  const float s = PixelSizeAdjustment();
  const Vec3 want{s, s, s};
  if (node().local_scale() != want) node().set_local_scale(want);
  if (node().local_position() != Vec3{}) node().set_local_position({});
}

UICamera* UICamera::Current() {
  auto& cams = Cameras();
  // Dead refs go first, so back() is a live camera.
  std::erase_if(cams, [](const Ref<UICamera>& c) { return !c; });
  return cams.empty() ? nullptr : cams.back().get();
}

Vec3 UICamera::ScreenToWorldPoint(Vec2 screen) const { return ScreenToWorld(screen); }
Vec2 UICamera::WorldToScreenPoint(Vec3 world) const { return WorldToScreen(world); }
Vec3 UICamera::PointerWorld() { return ScreenToWorld(Input::PointerPosition()); }

void UICamera::OnEnable() { Cameras().emplace_back(this); }

void UICamera::OnDisable() {
  auto& cams = Cameras();
  std::erase_if(cams, [this](const Ref<UICamera>& c) { return !c || c.get() == this; });
}

}  // namespace engine::ui
