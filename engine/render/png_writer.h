#pragma once
// Writes 32-bit pixels as PNGs with fast settings: the "sub" row filter and
// a deflate encoder of our own made for such rows (engine/render/band_deflate.h,
// about twice as fast as zlib's fastest level and a little smaller).
// Screenshots are test artefacts, written often and looked at now and then:
// a picture a few tenths larger than the smallest is a fair price for
// writing it several times faster than zlib's default level.
//
// A picture is cut into bands of a few rows, each compressed on its own (a
// deflate stream that starts with an empty window and ends on a byte
// boundary) and joined into one stream. That lets the bands be compressed
// at once on several threads, and lets a writer kept for a series of
// pictures keep each band's compressed bytes: a band whose rows did not
// change since the picture before is not compressed again. A script's
// screenshots of a screen where only the lamps and counters move then cost
// a fraction of a full picture each, on one core as on many.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine::render {

class PngWriter {
 public:
  PngWriter();
  ~PngWriter();
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;

  // `pixels` holds `height` rows of `width` pixels, `pitch` bytes apart, each
  // pixel 4 bytes in the order B, G, R, A (SDL's ARGB8888 on a little-endian
  // machine). False with `error` set when the file cannot be written.
  bool Write(const std::filesystem::path& file, const std::uint8_t* pixels, int width, int height, int pitch,
             std::string* error);
  // How many bands the last picture had, and how many of them were
  // compressed (the rest were the same as in the picture before).
  int bands_last() const { return bands_count_; }
  int bands_compressed_last() const { return compressed_last_; }

 private:
  struct Band;
  struct Worker;
  std::vector<Band> bands_;
  std::vector<std::unique_ptr<Worker>> workers_;
  int width_ = 0, height_ = 0;
  int bands_count_ = 0;
  int compressed_last_ = 0;
};

// The cores this process may run on: a run pinned to one core gains
// nothing from more threads.
int CoresToUse();

// One picture with a writer of its own.
bool WritePngBgra(const std::filesystem::path& file, const std::uint8_t* pixels, int width, int height, int pitch,
                  std::string* error);

}  // namespace engine::render
