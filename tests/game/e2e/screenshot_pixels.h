#pragma once
// A PNG screenshot read back for its pixels, with regions named in design
// pixels (720 x 1280, origin at the centre, y up) as the scene places things.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace e2e_pixels {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// A box in design pixels: its centre and its size.
struct Box {
  float x = 0, y = 0, w = 0, h = 0;
};

class Picture {
 public:
  // Empty (ok() false, with error set) when the file is not a readable PNG.
  static Picture Load(const std::filesystem::path& file);
  bool ok() const { return width_ > 0; }
  const std::string& error() const { return error_; }
  int width() const { return width_; }
  int height() const { return height_; }
  Rgb At(int x, int y) const;
  // The share (0 to 1) of the box's pixels for which `match` holds; the box
  // is scaled from the design size to the picture's.
  double Share(Box box, const std::function<bool(Rgb)>& match) const;
  // The share of the box's pixels that differ (by more than `tolerance` in a
  // channel) from the same pixels of `other`.
  double ShareDifferent(const Picture& other, Box box, int tolerance = 24) const;

 private:
  struct Span {
    int x0, y0, x1, y1;
  };
  Span ToPixels(Box box) const;
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> rgb_;
  std::string error_;
};

inline bool Cream(Rgb p) { return p.r > 225 && p.g > 215 && p.b > 180 && p.r - p.b > 10; }
inline bool NearWhite(Rgb p) { return p.r > 215 && p.g > 215 && p.b > 215; }
inline bool Ink(Rgb p) { return p.r < 90 && p.g < 70 && p.b < 120; }
inline bool Gold(Rgb p) { return p.r > 200 && p.g > 150 && p.b < 140; }
inline bool Dark(Rgb p) { return p.r + p.g + p.b < 120; }
inline bool Blue(Rgb p) { return p.b > 170 && p.r < 140 && p.b - p.r > 60; }
inline bool Green(Rgb p) { return p.g > 150 && p.r < 150 && p.g - p.b > 20; }

}  // namespace e2e_pixels
