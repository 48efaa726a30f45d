#include "engine/render/screenshot.h"

#include <algorithm>
#include <cstdint>
#include <future>
#include <thread>

#include "engine/debug/gui.h"
#include "engine/render/offscreen.h"
#include "engine/render/png_writer.h"
#include "engine/render/sdl_renderer.h"

namespace engine::render {

struct ScreenshotRenderer::Pending {
  std::filesystem::path file;
  std::future<std::string> error;  // empty when written
};

ScreenshotRenderer::ScreenshotRenderer() = default;

ScreenshotRenderer::~ScreenshotRenderer() {
  Finish();
  renderer_.reset();  // it holds textures of the target's SDL renderer
}

bool ScreenshotRenderer::Take(Scene& scene, debug::Overlay* overlay, int width, int height,
                              const std::filesystem::path& file, std::string* error) {
  if (!target_ || target_->width() != width || target_->height() != height) {
    renderer_.reset();
    target_ = OffscreenTarget::Create(width, height, error);
    if (!target_) return false;
    renderer_ = std::make_unique<SdlRenderer>(target_->renderer());
    ++renderers_made_;
  }
  const DrawList* overlay_items = overlay && overlay->enabled() ? &overlay->Draw(scene) : nullptr;
  renderer_->RenderScene(scene, overlay_items);

  std::vector<std::uint8_t> pixels;
  if (!target_->CopyBgra(pixels)) return target_->SavePng(file, error);
  // No more writers than cores: wait for the oldest first.
  const std::size_t most = std::max(1U, std::thread::hardware_concurrency());
  if (pending_.size() >= most) pending_.front()->error.wait();
  auto job = std::make_unique<Pending>();
  job->file = file;
  job->error = std::async(std::launch::async, [file, width, height, pixels = std::move(pixels)] {
    std::string why;
    return WritePngBgra(file, pixels.data(), width, height, width * 4, &why) ? std::string() : why;
  });
  pending_.push_back(std::move(job));
  return true;
}

std::vector<ScreenshotRenderer::Failure> ScreenshotRenderer::Finish() {
  std::vector<Failure> failures;
  for (auto& job : pending_) {
    std::string why = job->error.get();
    if (!why.empty()) failures.push_back({job->file, std::move(why)});
  }
  pending_.clear();
  return failures;
}

bool RenderScreenshot(Scene& scene, debug::Overlay* overlay, int width, int height, const std::filesystem::path& file,
                      std::string* error) {
  ScreenshotRenderer shots;
  if (!shots.Take(scene, overlay, width, height, file, error)) return false;
  const auto failures = shots.Finish();
  if (!failures.empty() && error) *error = failures.front().error;
  return failures.empty();
}

}  // namespace engine::render
