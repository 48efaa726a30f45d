/*
 * Draws into a 32-bit surface in memory through SDL's software renderer and gives the picture back
 * as single pixels, packed rows, a pointer or a PNG. The surface is made before the renderer that
 * draws into it and freed after it. SDL may queue draw calls, so whatever touches the pixels
 * flushes the renderer first.
 */
#include "engine/render/offscreen.h"

#include <cstring>

#include <SDL.h>
#include <SDL_image.h>

#include <fmt/format.h>

#include "engine/render/png_writer.h"

namespace engine::render {

std::unique_ptr<OffscreenTarget> OffscreenTarget::Create(int width, int height, std::string* error) {
  // At the upper limit the pixels take 16384 x 16384 x 4 bytes = 1 GiB, which still fits a signed
  // 32-bit count.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    if (error) *error = fmt::format("a screenshot of {}x{} pixels cannot be made", width, height);
    return nullptr;
  }
  std::unique_ptr<OffscreenTarget> target(new OffscreenTarget());
  target->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (target->surface_ == nullptr) {
    if (error) *error = fmt::format("cannot make a {}x{} surface: {}", width, height, SDL_GetError());
    return nullptr;
  }
  target->renderer_ = SDL_CreateSoftwareRenderer(target->surface_);
  // Returning here destroys the half-built target, whose destructor frees the surface and skips
  // the null renderer.
  if (target->renderer_ == nullptr) {
    if (error) *error = fmt::format("cannot make a software renderer: {}", SDL_GetError());
    return nullptr;
  }
  return target;
}

OffscreenTarget::~OffscreenTarget() {
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

int OffscreenTarget::width() const { return surface_->w; }
int OffscreenTarget::height() const { return surface_->h; }

Rgba OffscreenTarget::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {};
  SDL_RenderFlush(renderer_);
  // Rows lie `pitch` bytes apart: with a pitch of 40, pixel (3, 2) starts at byte 2 x 40 + 3 x 4 =
  // 92.
  const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
  Uint32 value = 0;
  SDL_memcpy(&value, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
  Rgba out;
  SDL_GetRGBA(value, surface_->format, &out.r, &out.g, &out.b, &out.a);
  return out;
}

void OffscreenTarget::Fill(Rgba c) {
  // Queued draws must land before the fill, or they would be painted over it later.
  SDL_RenderFlush(renderer_);
  SDL_FillRect(surface_, nullptr, SDL_MapRGBA(surface_->format, c.r, c.g, c.b, c.a));
}

bool OffscreenTarget::SavePng(const std::filesystem::path& file, std::string* error) const {
  // The software renderer may batch: flush what it holds into the surface first.
  SDL_RenderFlush(renderer_);
  // ARGB8888 names a 32-bit value, 0xAARRGGBB; only little-endian memory holds it as B, G, R, A,
  // the order WritePngBgra takes.
  if (SDL_BYTEORDER == SDL_LIL_ENDIAN && surface_->format->format == SDL_PIXELFORMAT_ARGB8888) {
    if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
    const bool ok = WritePngBgra(file, static_cast<const std::uint8_t*>(surface_->pixels), surface_->w, surface_->h,
                                 surface_->pitch, error);
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    return ok;
  }
  if (IMG_SavePNG(surface_, file.string().c_str()) != 0) {
    if (error) *error = fmt::format("cannot write {}: {}", file.string(), IMG_GetError());
    return false;
  }
  return true;
}

}  // namespace engine::render

namespace engine::render {

const std::uint8_t* OffscreenTarget::BgraPixels(int* pitch) const {
  // A surface that needs locking is refused too: the pointer outlives this call, and no lock would
  // be held while it is read.
  if (SDL_BYTEORDER != SDL_LIL_ENDIAN || surface_->format->format != SDL_PIXELFORMAT_ARGB8888 ||
      SDL_MUSTLOCK(surface_))
    return nullptr;
  SDL_RenderFlush(renderer_);
  *pitch = surface_->pitch;
  return static_cast<const std::uint8_t*>(surface_->pixels);
}

bool OffscreenTarget::CopyBgra(std::vector<std::uint8_t>& out) const {
  if (SDL_BYTEORDER != SDL_LIL_ENDIAN || surface_->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
  SDL_RenderFlush(renderer_);
  if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
  // Rows are packed without the surface's padding, so a row of 3 pixels is 12 bytes whatever the
  // pitch.
  const std::size_t row = static_cast<std::size_t>(surface_->w) * 4;
  out.resize(row * static_cast<std::size_t>(surface_->h));
  const auto* pixels = static_cast<const std::uint8_t*>(surface_->pixels);
  for (int y = 0; y < surface_->h; ++y)
    std::memcpy(out.data() + row * static_cast<std::size_t>(y), pixels + static_cast<std::ptrdiff_t>(y) * surface_->pitch,
                row);
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  return true;
}

}  // namespace engine::render
