#pragma once
// Stretched copies of sprites for the software renderer. SDL's software
// renderer draws a scaled texture by stretching it into a fresh scratch
// surface (linear filtering) and blending that, on every draw: a
// screenshot series draws the same board and the same 149 pins at the same
// sizes in every frame. A stretched copy made once, with the same stretch,
// and then drawn unscaled gives the same pixels for a part of the cost, as
// long as nothing cuts the copy: SDL stretches a clipped copy from a shifted
// source rectangle instead, so a copy that reaches past the clip rectangle
// is drawn the usual way.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <tuple>

namespace engine::render {

class StretchCache {
 public:
  explicit StretchCache(SDL_Renderer* target) : r_(target) {}
  StretchCache(const StretchCache&) = delete;
  StretchCache& operator=(const StretchCache&) = delete;
  ~StretchCache() { Clear(); }

  // Draws `src` of `texture` (whose pixels are `pixels`, in its format)
  // into `dst` as SDL_RenderCopyF would, from a stretched copy; false, with
  // nothing drawn, when the copy would not give the same pixels (no pixels,
  // no scaling, a cut copy, nearest scaling or a format without alpha).
  // `clip` is the clip rectangle set on the renderer, inside the output of
  // `output_w` x `output_h`. `now` marks the copy used in that frame.
  bool Draw(SDL_Texture* texture, SDL_Surface* pixels, const SDL_Rect& src, const SDL_FRect& dst,
            const SDL_Rect& clip, int output_w, int output_h, std::uint64_t now);
  // What Draw draws: the stretched copy (made on first use) with the
  // sprite's colour, alpha and blend set on it, to be copied unscaled to
  // `at`; null where Draw declines.
  SDL_Texture* Ready(SDL_Texture* texture, SDL_Surface* pixels, const SDL_Rect& src, const SDL_FRect& dst,
                     const SDL_Rect& clip, int output_w, int output_h, std::uint64_t now, SDL_Rect* at);
  // Drops the copies not used since more than `max_age` frames before `now`.
  void DropUnused(std::uint64_t now, std::uint64_t max_age);
  void Clear();

 private:
  struct Copy {
    SDL_Texture* texture = nullptr;  // null: the copy could not be made
    std::uint64_t used = 0;
  };
  using Key = std::tuple<SDL_Texture*, int, int, int, int, int, int>;  // texture, source rectangle, size
  SDL_Renderer* r_;
  std::map<Key, Copy> copies_;
};

}  // namespace engine::render
