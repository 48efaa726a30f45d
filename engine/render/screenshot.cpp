#include "engine/render/screenshot.h"

#include <cstdint>
#include <utility>

#include "engine/render/offscreen.h"
#include "engine/render/png_writer.h"
#include "engine/render/sdl_renderer.h"

namespace engine::render {

namespace {
// Pictures drawn but not yet written, at most: a script that takes them
// faster than they are written waits rather than holding a growing heap of
// pixels.
constexpr std::size_t kMostWaiting = 2;
// Buffers of written pictures kept for the next ones: a fresh one of several
// megabytes costs more in page faults than the copy itself. As many as can
// be waiting and being written, so that none is ever made afresh after the
// first few.
constexpr std::size_t kMostSpare = kMostWaiting + 1;
}  // namespace

ScreenshotRenderer::ScreenshotRenderer() = default;

ScreenshotRenderer::~ScreenshotRenderer() {
  Finish();
  if (writer_.joinable()) {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    writer_.join();
  }
  renderer_.reset();  // it holds textures of the target's SDL renderer
}

bool ScreenshotRenderer::Take(Scene& scene, OverlaySource* overlay, int width, int height,
                              const std::filesystem::path& file, std::string* error) {
  if (!target_ || target_->width() != width || target_->height() != height) {
    renderer_.reset();
    target_ = OffscreenTarget::Create(width, height, error);
    if (!target_) return false;
    renderer_ = std::make_unique<SdlRenderer>(target_->renderer());
    renderer_->KeepPicture(true);
    ++renderers_made_;
  }
  const DrawList* overlay_items = overlay ? overlay->OverlayItems(scene) : nullptr;
  renderer_->RenderScene(scene, overlay_items);

  // On one core a writer thread only takes turns with this one: the file is
  // written here, from the picture in place, with no copy to hand over.
  if (in_place_ < 0) in_place_ = CoresToUse() == 1 ? 1 : 0;
  int pitch = 0;
  if (in_place_ == 1 && !writer_.joinable()) {
    if (const std::uint8_t* in_place = target_->BgraPixels(&pitch)) {
      if (!png_) png_ = std::make_unique<PngWriter>();
      return png_->Write(file, in_place, width, height, pitch, error);
    }
  }

  std::vector<std::uint8_t> pixels;
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return queue_.size() < kMostWaiting; });
    if (!spare_.empty()) {
      pixels = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  if (!target_->CopyBgra(pixels)) {
    // Another pixel layout: written at once, after the files before it.
    WaitForWriter();
    return target_->SavePng(file, error);
  }
  if (!writer_.joinable()) {
    png_ = std::make_unique<PngWriter>();
    writer_ = std::thread([this] { WriteFiles(); });
  }
  {
    const std::lock_guard lock(mutex_);
    queue_.push_back(Job{file, std::move(pixels), width, height});
  }
  changed_.notify_all();
  return true;
}

void ScreenshotRenderer::WriteFiles() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;
    Job job = std::move(queue_.front());
    queue_.pop_front();
    writing_ = true;
    lock.unlock();
    changed_.notify_all();  // room in the queue
    std::string why;
    const bool written = png_->Write(job.file, job.pixels.data(), job.width, job.height, job.width * 4, &why);
    lock.lock();
    writing_ = false;
    if (!written) failures_.push_back({job.file, std::move(why)});
    if (spare_.size() < kMostSpare) spare_.push_back(std::move(job.pixels));
    changed_.notify_all();
  }
}

void ScreenshotRenderer::WaitForWriter() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return queue_.empty() && !writing_; });
}

std::vector<ScreenshotRenderer::Failure> ScreenshotRenderer::Finish() {
  WaitForWriter();
  const std::lock_guard lock(mutex_);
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
