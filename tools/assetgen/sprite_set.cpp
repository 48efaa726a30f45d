/*
 * Keeps named sprites in a list and turns it into a JSON manifest and a contact sheet; a separate
 * path encodes one canvas as a PNG file. Sprites enter through Add, which rejects a repeated name.
 * AddPainted runs the paint functions in parallel, then adds the results one by one, so the list
 * follows job order and not finishing order. SavePng converts the canvas to 8-bit RGBA and hands
 * it to WriteRgba, which turns libpng's errors into a false result and a message.
 */
#include "tools/assetgen/sprite_set.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "tools/assetgen/parallel.h"

namespace assetgen {

// Adding may reallocate the list, so a pointer got from Find must not be kept across a later Add.
void SpriteSet::Add(std::string name, std::string group, Canvas image, std::optional<NineSlice> slice) {
  if (Find(name) != nullptr) throw std::logic_error("sprite made twice: " + name);
  sprites_.push_back({std::move(name), std::move(group), std::move(image), slice});
}

void SpriteSet::AddPainted(std::vector<SpriteJob> jobs) {
  // With one slot per job, each painter writes only its own element and needs no lock. The sprite
  // list stays untouched until painting is over, so jobs may read this same set.
  std::vector<std::optional<Canvas>> images(jobs.size());
  ParallelFor(jobs.size(), [&](std::size_t i) { images[i].emplace(jobs[i].paint()); });
  for (std::size_t i = 0; i < jobs.size(); ++i)
    Add(std::move(jobs[i].name), std::move(jobs[i].group), std::move(*images[i]), jobs[i].slice);
}

const Sprite* SpriteSet::Find(const std::string& name) const {
  for (const Sprite& s : sprites_)
    if (s.name == name) return &s;
  return nullptr;
}

std::string ManifestJson(const SpriteSet& set) {
  // Ordered JSON writes keys in the order they are set, not sorted by name.
  nlohmann::ordered_json root;
  root["design_resolution"] = {kDesignWidth, kDesignHeight};
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const Sprite& s : set.All()) {
    nlohmann::ordered_json entry;
    entry["name"] = s.name;
    entry["file"] = std::string(kSpriteFolder) + "/" + s.name + ".png";
    entry["width"] = s.image.Width();
    entry["height"] = s.image.Height();
    entry["group"] = s.group;
    if (s.slice) entry["slice"] = {(*s.slice)[0], (*s.slice)[1], (*s.slice)[2], (*s.slice)[3]};
    list.push_back(std::move(entry));
  }
  root["sprites"] = std::move(list);
  return root.dump(2) + "\n";
}

Canvas ContactSheet(const SpriteSet& set) {
  constexpr int kCell = 136;
  constexpr int kPad = 8;
  constexpr int kColumns = 12;
  const int count = static_cast<int>(set.All().size());
  // Rounds up: 13 sprites give (13 + 11) / 12 = 2 rows. The max below still leaves one row for an
  // empty set.
  const int rows = (count + kColumns - 1) / kColumns;
  Canvas sheet(kColumns * kCell, std::max(1, rows) * kCell);
  // Checkerboard so transparency shows.
  sheet.FillAll(Paint([](Vec2 p, float) {
    const bool dark = (static_cast<int>(p.x / 12.f) + static_cast<int>(p.y / 12.f)) % 2 == 0;
    return dark ? Hex(0xC9C4D6) : Hex(0xE9E6F0);
  }));
  for (int i = 0; i < count; ++i) {
    const Canvas& img = set.All()[static_cast<std::size_t>(i)].image;
    const float cx = static_cast<float>((i % kColumns) * kCell);
    const float cy = static_cast<float>((i / kColumns) * kCell);
    const float room = kCell - 2.f * kPad;
    // The smaller ratio fits the whole picture into 120 by 120 pixels. A 240 by 60 image gets
    // min(0.5, 2) = 0.5 and is drawn 120 by 30; a picture smaller than the room is enlarged.
    const float scale = std::min(room / static_cast<float>(img.Width()), room / static_cast<float>(img.Height()));
    const float w = static_cast<float>(img.Width()) * scale;
    const float h = static_cast<float>(img.Height()) * scale;
    sheet.Stroke(RoundRect(Rect::Sized(cx + 2.f, cy + 2.f, kCell - 4.f, kCell - 4.f), 10.f), Hex(0x8E86A8), 1.5f);
    sheet.DrawScaled(img, Rect::Sized(cx + (kCell - w) * 0.5f, cy + (kCell - h) * 0.5f, w, h));
  }
  return sheet;
}

namespace {

// libpng reports a failure by a long jump back to the setjmp here; nothing
// between the two has a destructor to skip.
bool WriteRgba(std::FILE* out, const std::uint8_t* rgba, int width, int height, char (&why)[200]) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, why,
                                            [](png_structp p, png_const_charp message) {
                                              // The error pointer is the `why` buffer passed at
                                              // creation. The limit of 200 must match its size;
                                              // longer messages are cut.
                                              auto* text = static_cast<char*>(png_get_error_ptr(p));
                                              std::snprintf(text, 200, "%s", message);
                                              png_longjmp(p, 1);
                                            },
                                            nullptr);
  if (png == nullptr) {
    std::snprintf(why, sizeof why, "libpng could not start");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // A libpng error further down returns here with setjmp nonzero, so this branch cleans up after
  // both a missing info struct and a failed write.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Rows filtered by "sub" or "up" only, whichever libpng finds smaller:
  // the files are a few hundredths larger than with every filter on offer,
  // but the game decodes them about a third faster, without the "Paeth"
  // rows that libpng undoes a byte at a time (the background and the boards
  // are most of the first frame's decoding).
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB | PNG_FILTER_UP);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, rgba + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool SavePng(const Canvas& canvas, const std::filesystem::path& file, std::string& error) {
  // The pixel vector lives here, outside WriteRgba, so the long jump cannot skip its destructor.
  const std::vector<std::uint8_t> bytes = canvas.ToRgba8();
  std::FILE* out = std::fopen(file.string().c_str(), "wb");
  if (out == nullptr) {
    error = "cannot write " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  char why[200] = "";
  const bool written = WriteRgba(out, bytes.data(), canvas.Width(), canvas.Height(), why);
  // Buffered bytes may reach the disk only at fclose, so a failed close counts as a failed write.
  // In that case errno gives the reason instead of `why`.
  const bool closed = std::fclose(out) == 0;
  if (!written || !closed) {
    error = "cannot write " + file.string() + ": " + (written ? std::string(std::strerror(errno)) : std::string(why));
    return false;
  }
  return true;
}

}  // namespace assetgen
