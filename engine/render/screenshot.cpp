#include "engine/render/screenshot.h"

#include "engine/debug/gui.h"
#include "engine/render/offscreen.h"
#include "engine/render/sdl_renderer.h"

namespace engine::render {

bool RenderScreenshot(Scene& scene, debug::Overlay* overlay, int width, int height, const std::filesystem::path& file,
                      std::string* error) {
  auto target = OffscreenTarget::Create(width, height, error);
  if (!target) return false;
  SdlRenderer renderer(target->renderer());
  const DrawList* overlay_items = overlay && overlay->enabled() ? &overlay->Draw(scene) : nullptr;
  renderer.RenderScene(scene, overlay_items);
  return target->SavePng(file, error);
}

}  // namespace engine::render
