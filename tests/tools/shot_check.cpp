// Checks a screenshot the program wrote, by its pixels: its size, and that
// no black bar runs along any edge (the background reaches every edge).
// Usage: shot_check FILE.png WIDTH HEIGHT; prints what is wrong, exit 1.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: shot_check FILE.png WIDTH HEIGHT\n");
    return 2;
  }
  SDL_Surface* loaded = IMG_Load(argv[1]);
  if (loaded == nullptr) {
    std::fprintf(stderr, "%s: cannot read: %s\n", argv[1], IMG_GetError());
    return 1;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (s == nullptr) return 1;
  int failures = 0;
  const int w = std::atoi(argv[2]), h = std::atoi(argv[3]);
  if (s->w != w || s->h != h) {
    std::fprintf(stderr, "%s: %dx%d, not %dx%d\n", argv[1], s->w, s->h, w, h);
    ++failures;
  }
  const auto dark = [s](int x, int y) {
    const auto* p = static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch + x * 4;
    return p[0] + p[1] + p[2] < 8;
  };
  int black = 0;
  for (int x = 0; x < s->w; ++x) black += dark(x, 0) + dark(x, s->h - 1);
  for (int y = 0; y < s->h; ++y) black += dark(0, y) + dark(s->w - 1, y);
  if (black > 0) {
    std::fprintf(stderr, "%s: %d black pixels along the edges (a bar)\n", argv[1], black);
    ++failures;
  }
  SDL_FreeSurface(s);
  return failures == 0 ? 0 : 1;
}
