#pragma once
// A render target with no display: an SDL software renderer drawing into a
// surface in memory. Screenshots, tests and benchmarks render through it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;

namespace engine::render {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba&) const = default;
};

class OffscreenTarget {
 public:
  // Null with `error` set when SDL cannot make the surface or renderer.
  static std::unique_ptr<OffscreenTarget> Create(int width, int height, std::string* error);
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;
  ~OffscreenTarget();

  SDL_Renderer* renderer() const { return renderer_; }
  int width() const;
  int height() const;
  Rgba PixelAt(int x, int y) const;
  // Paints every pixel (a plain picture to save, a known background).
  void Fill(Rgba color);
  // Writes the surface as a PNG; false with `error` set when it cannot.
  bool SavePng(const std::filesystem::path& file, std::string* error) const;
  // A copy of the picture as rows of width x 4 bytes, B, G, R, A (what
  // WritePngBgra takes); false when the surface holds another layout.
  bool CopyBgra(std::vector<std::uint8_t>& out) const;
  // The picture in place, in that layout, `pitch` bytes a row; null when the
  // surface holds another layout. Valid until the next drawing.
  const std::uint8_t* BgraPixels(int* pitch) const;

 private:
  OffscreenTarget() = default;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

}  // namespace engine::render
