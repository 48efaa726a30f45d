#include "engine/render/screenshot.h"

#include <algorithm>
#include <cstdint>
#include <chrono>
#include <future>
#include <utility>
#include <thread>

#include "engine/render/offscreen.h"
#include "engine/render/png_writer.h"
#include "engine/render/sdl_renderer.h"

namespace engine::render {

struct ScreenshotRenderer::Pending {
  std::filesystem::path file;
  std::vector<std::uint8_t> pixels;  // the encoder's copy; reused once it is written
  std::future<std::string> error;    // empty when written
};

ScreenshotRenderer::ScreenshotRenderer() = default;

ScreenshotRenderer::~ScreenshotRenderer() {
  Finish();
  renderer_.reset();  // it holds textures of the target's SDL renderer
}

bool ScreenshotRenderer::Take(Scene& scene, OverlaySource* overlay, int width, int height,
                              const std::filesystem::path& file, std::string* error) {
  if (!target_ || target_->width() != width || target_->height() != height) {
    renderer_.reset();
    target_ = OffscreenTarget::Create(width, height, error);
    if (!target_) return false;
    renderer_ = std::make_unique<SdlRenderer>(target_->renderer());
    ++renderers_made_;
  }
  const DrawList* overlay_items = overlay ? overlay->OverlayItems(scene) : nullptr;
  renderer_->RenderScene(scene, overlay_items);

  // Files written by now give their buffers back: a fresh one of several
  // megabytes costs more in page faults than the copy itself.
  while (!pending_.empty() && pending_.front()->error.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
    Reap();
  std::vector<std::uint8_t> pixels;
  if (!spare_.empty()) {
    pixels = std::move(spare_.back());
    spare_.pop_back();
  }
  if (!target_->CopyBgra(pixels)) return target_->SavePng(file, error);
  // No more pictures in flight than cores: wait for the oldest first.
  const std::size_t most = std::max(1U, std::thread::hardware_concurrency());
  if (pending_.size() >= most) Reap();
  auto job = std::make_unique<Pending>();
  job->file = file;
  job->pixels = std::move(pixels);
  job->error = std::async(std::launch::async, [file, width, height, data = job->pixels.data()] {
    std::string why;
    return WritePngBgra(file, data, width, height, width * 4, &why) ? std::string() : why;
  });
  pending_.push_back(std::move(job));
  return true;
}

void ScreenshotRenderer::Reap() {
  Pending& job = *pending_.front();
  std::string why = job.error.get();
  if (!why.empty()) failures_.push_back({job.file, std::move(why)});
  if (spare_.size() < 2) spare_.push_back(std::move(job.pixels));
  pending_.pop_front();
}

std::vector<ScreenshotRenderer::Failure> ScreenshotRenderer::Finish() {
  while (!pending_.empty()) Reap();
  spare_.clear();
  return std::exchange(failures_, {});
}

bool RenderScreenshot(Scene& scene, OverlaySource* overlay, int width, int height, const std::filesystem::path& file,
                      std::string* error) {
  ScreenshotRenderer shots;
  if (!shots.Take(scene, overlay, width, height, file, error)) return false;
  const auto failures = shots.Finish();
  if (!failures.empty() && error) *error = failures.front().error;
  return failures.empty();
}

}  // namespace engine::render
