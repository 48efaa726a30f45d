#include "tools/assetgen/sprite_set.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "tools/assetgen/parallel.h"

namespace assetgen {

void SpriteSet::Add(std::string name, std::string group, Canvas image, std::optional<NineSlice> slice) {
  if (Find(name) != nullptr) throw std::logic_error("sprite made twice: " + name);
  sprites_.push_back({std::move(name), std::move(group), std::move(image), slice});
}

void SpriteSet::AddPainted(std::vector<SpriteJob> jobs) {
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
    const float scale = std::min(room / static_cast<float>(img.Width()), room / static_cast<float>(img.Height()));
    const float w = static_cast<float>(img.Width()) * scale;
    const float h = static_cast<float>(img.Height()) * scale;
    sheet.Stroke(RoundRect(Rect::Sized(cx + 2.f, cy + 2.f, kCell - 4.f, kCell - 4.f), 10.f), Hex(0x8E86A8), 1.5f);
    sheet.DrawScaled(img, Rect::Sized(cx + (kCell - w) * 0.5f, cy + (kCell - h) * 0.5f, w, h));
  }
  return sheet;
}

bool SavePng(const Canvas& canvas, const std::filesystem::path& file, std::string& error) {
  const std::vector<std::uint8_t> bytes = canvas.ToRgba8();
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, canvas.Width(), canvas.Height(), 32, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) {
    error = std::string("cannot make a surface: ") + SDL_GetError();
    return false;
  }
  const std::size_t row = static_cast<std::size_t>(canvas.Width()) * 4;
  for (int y = 0; y < canvas.Height(); ++y)
    std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch,
                bytes.data() + static_cast<std::size_t>(y) * row, row);
  const int rc = IMG_SavePNG(surface, file.string().c_str());
  SDL_FreeSurface(surface);
  if (rc != 0) {
    error = "cannot write " + file.string() + ": " + IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace assetgen
