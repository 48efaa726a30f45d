// marble-machine's launcher: the program a player starts. The game itself is
// a module (libmarble-machine-game.so) with well over a hundred shared
// libraries behind it (audio codecs, TLS, fonts, images), which take tens of
// milliseconds to load and bind. So when the run opens a window, this small
// program, which needs SDL alone, first opens the same window the game would
// and shows the launch picture in it (the main screen's backdrop and the
// game's icon), then loads the game and hands it the window. Every other run
// (headless, help, flags this launcher does not know) loads the game at once.
//
// Written against the C library only, with no C++ runtime, and SDL loaded by
// hand: whatever this program links is loaded before the first picture.
#include <SDL.h>
#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "app/exit_codes.h"
#include "app/launch.h"
#include "engine/loader/loaded_calls.h"
#include "engine/platform/window_hints.h"

namespace {

// SDL, loaded by hand and kept out of the program's own list of libraries:
// what a program links is searched first for every symbol the game and its
// libraries look up, and SDL's own dozens of libraries there would slow every
// one of those lookups. Loaded so, they are searched after the game's.
#define MARBLE_LAUNCH_SDL_CALLS(X)                                                                              \
  X(SDL_CreateRenderer) X(SDL_CreateTextureFromSurface) X(SDL_CreateWindow) X(SDL_DestroyRenderer)              \
  X(SDL_DestroyTexture) X(SDL_DestroyWindow) X(SDL_FreeSurface) X(SDL_GetCurrentVideoDriver)                    \
  X(SDL_GetDisplayBounds) X(SDL_GetDisplayUsableBounds) X(SDL_GetNumVideoDisplays) X(SDL_GetRGB)                \
  X(SDL_GetRendererInfo) X(SDL_GetRendererOutputSize) X(SDL_HasIntersection) X(SDL_Init) X(SDL_LoadBMP_RW)      \
  X(SDL_RWFromFile) X(SDL_PumpEvents) X(SDL_Quit) X(SDL_RenderCopy) X(SDL_RenderFillRect) X(SDL_RenderPresent)  \
  X(SDL_SetHint) X(SDL_SetRenderDrawColor) X(SDL_SetTextureBlendMode)

struct Sdl {
  MARBLE_LAUNCH_SDL_CALLS(MARBLE_LOADED_CALL)
};
Sdl sdl;

// The same SDL the game links (by its soname), so the game finds it loaded.
bool LoadSdl() {
  void* library = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_LOCAL);
  return library != nullptr && MARBLE_BIND_CALLS(MARBLE_LAUNCH_SDL_CALLS, library, sdl);
}

SDL_Surface* LoadBmp(const char* file) { return sdl.SDL_LoadBMP_RW(sdl.SDL_RWFromFile(file, "rb"), 1); }

long long MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The folder this program lies in, with a trailing '/'; false when unknown.
bool ProgramFolder(char (&out)[PATH_MAX]) {
  const ssize_t n = readlink("/proc/self/exe", out, sizeof out - 1);
  if (n <= 0) return false;
  out[n] = '\0';
  char* slash = std::strrchr(out, '/');
  if (slash == nullptr) return false;
  slash[1] = '\0';
  return true;
}

// a + b + c into `out`; false when it does not fit.
bool Joined(char (&out)[PATH_MAX], const char* a, const char* b, const char* c = "") {
  size_t used = 0;
  for (const char* part : {a, b, c}) {
    const size_t n = std::strlen(part);
    if (used + n >= sizeof out) return false;
    std::memcpy(out + used, part, n);
    used += n;
  }
  out[used] = '\0';
  return true;
}

bool Readable(const char* path) { return access(path, R_OK) == 0; }

// A whole number in lo..hi written in digits alone (no sign, no blank), as
// the game's flags and files take them.
bool WholeNumber(const char* text, unsigned long long lo, unsigned long long hi, unsigned long long* out) {
  if (text == nullptr || *text == '\0' || std::strlen(text) > 20) return false;
  for (const char* c = text; *c != '\0'; ++c)
    if (*c < '0' || *c > '9') return false;
  errno = 0;
  const unsigned long long value = std::strtoull(text, nullptr, 10);
  if (errno == ERANGE || value < lo || value > hi) return false;
  *out = value;
  return true;
}

bool WholeNumber(const char* text, int lo, int hi, int* out) {
  unsigned long long value = 0;
  if (!WholeNumber(text, static_cast<unsigned long long>(lo), static_cast<unsigned long long>(hi), &value)) return false;
  *out = static_cast<int>(value);
  return true;
}

// A place on the desktop may be left of or above the first display.
bool Coordinate(const char* text, int* out) {
  const bool negative = text[0] == '-';
  if (!WholeNumber(text + (negative ? 1 : 0), 0, 65536, out)) return false;
  if (negative) *out = -*out;
  return true;
}

// What the launcher knows of the run from its flags. The launch picture is
// shown only for the runs it can be sure open a window where it guesses; any
// other flag (headless, a script, a replay, a setting) leaves it all to the game.
struct Run {
  bool window = true;
  const char* data_dir = nullptr;
  int width = 0, height = 0;  // --window-size
};

Run ReadFlags(int argc, char** argv) {
  Run run;
  for (int i = 1; i < argc && run.window; ++i) {
    char name[64];
    const char* value = nullptr;
    const char* arg = argv[i];
    if (const char* eq = std::strchr(arg, '='); eq != nullptr && static_cast<size_t>(eq - arg) < sizeof name) {
      std::memcpy(name, arg, static_cast<size_t>(eq - arg));
      name[eq - arg] = '\0';
      value = eq + 1;
    } else if (std::strlen(arg) < sizeof name) {
      std::strcpy(name, arg);
    } else {
      run.window = false;
      break;
    }
    if (std::strcmp(name, "--verbose") == 0 || std::strcmp(name, "--debug") == 0) {
      if (value != nullptr) run.window = false;
      continue;
    }
    const bool takes_value = std::strcmp(name, "--frames") == 0 || std::strcmp(name, "--seed") == 0 ||
                             std::strcmp(name, "--data-dir") == 0 || std::strcmp(name, "--window-size") == 0;
    if (!takes_value) {
      run.window = false;
      break;
    }
    if (value == nullptr) {
      if (i + 1 >= argc) {
        run.window = false;
        break;
      }
      value = argv[++i];
    }
    // A value the game would refuse: it says so, with no window opened first.
    unsigned long long number = 0;
    if (std::strcmp(name, "--frames") == 0) {
      if (!WholeNumber(value, 0ULL, 1000000000ULL, &number)) run.window = false;
    } else if (std::strcmp(name, "--seed") == 0) {
      if (!WholeNumber(value, 0ULL, ~0ULL, &number)) run.window = false;
    } else if (std::strcmp(name, "--data-dir") == 0) {
      run.data_dir = value;
      if (*value == '\0') run.window = false;
    } else if (std::strcmp(name, "--window-size") == 0) {
      char text[64];
      const char* x = std::strchr(value, 'x');
      if (x == nullptr || static_cast<size_t>(x - value) >= sizeof text) {
        run.window = false;
        break;
      }
      std::memcpy(text, value, static_cast<size_t>(x - value));
      text[x - value] = '\0';
      if (!WholeNumber(text, 1, 16384, &run.width) || !WholeNumber(x + 1, 1, 16384, &run.height)) run.window = false;
    }
  }
  return run;
}

// The window as the game opens it (app/window_state.cpp reads the same file;
// where this reading differs, the game makes the window what it wants).
struct Placement {
  int width = 0, height = 0;
  bool placed = false;
  int x = 0, y = 0;
  bool fullscreen = false;
};

bool ConfigFolder(const Run& run, char (&out)[PATH_MAX]) {
  if (run.data_dir != nullptr) return Joined(out, run.data_dir, "/");
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/')
    return Joined(out, xdg, "/marble-machine/");
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0')
    if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
  return home != nullptr && Joined(out, home, "/.config/marble-machine/");
}

char* Trim(char* s) {
  while (*s == ' ' || *s == '\t') ++s;
  char* end = s + std::strlen(s);
  while (end > s && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r' || end[-1] == '\n')) --end;
  *end = '\0';
  return s;
}

Placement ReadPlacement(const Run& run) {
  Placement p;
  char folder[PATH_MAX], file[PATH_MAX];
  int width = 0, height = 0;
  bool have_x = false, have_y = false;
  if (ConfigFolder(run, folder) && Joined(file, folder, "window.conf"))
    if (FILE* f = std::fopen(file, "r")) {
      char line[512];
      while (std::fgets(line, sizeof line, f) != nullptr) {
        for (char* c = line; *c != '\0'; ++c)
          if (*c == '#' && (c == line || c[-1] == ' ' || c[-1] == '\t')) {
            *c = '\0';
            break;
          }
        char* eq = std::strchr(line, '=');
        if (eq == nullptr) continue;
        *eq = '\0';
        const char* key = Trim(line);
        const char* value = Trim(eq + 1);
        if (std::strcmp(key, "width") == 0) {
          if (!WholeNumber(value, 1, 16384, &width)) width = 0;
        } else if (std::strcmp(key, "height") == 0) {
          if (!WholeNumber(value, 1, 16384, &height)) height = 0;
        } else if (std::strcmp(key, "x") == 0) have_x = Coordinate(value, &p.x);
        else if (std::strcmp(key, "y") == 0) have_y = Coordinate(value, &p.y);
        else if (std::strcmp(key, "fullscreen") == 0) p.fullscreen = std::strcmp(value, "yes") == 0;
      }
      std::fclose(f);
    }
  if (width > 0 && height > 0) p.width = width, p.height = height;
  p.placed = have_x && have_y;
  if (run.width > 0) {
    p.width = run.width;
    p.height = run.height;
    p.fullscreen = false;
  }
  return p;
}

bool OnSomeDisplay(int x, int y, int width, int height) {
  const SDL_Rect window{x, y, width, height};
  for (int i = 0; i < sdl.SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect bounds{0, 0, 0, 0};
    if (sdl.SDL_GetDisplayBounds(i, &bounds) == 0 && sdl.SDL_HasIntersection(&window, &bounds)) return true;
  }
  return false;
}

// The backdrop's bands over the whole window and the icon at its middle, at
// the scale the game's screen will have there.
void DrawLaunchPicture(SDL_Renderer* renderer, SDL_Surface* backdrop, SDL_Surface* icon) {
  int w = 0, h = 0;
  sdl.SDL_GetRendererOutputSize(renderer, &w, &h);
  SDL_RendererInfo info{};
  sdl.SDL_GetRendererInfo(renderer, &info);
  SDL_Texture* stretched = nullptr;
  if (info.name == nullptr || std::strcmp(info.name, "software") != 0)
    // On a GPU the bands are the backdrop stretched, drawn as the icon is:
    // one shader to make before the first picture, not two.
    stretched = sdl.SDL_CreateTextureFromSurface(renderer, backdrop);
  if (stretched != nullptr) {
    sdl.SDL_RenderCopy(renderer, stretched, nullptr, nullptr);
    sdl.SDL_DestroyTexture(stretched);
  } else {
    // Drawing in software, filled rows cost less than a stretched copy.
    const int bands = backdrop->h;
    for (int band = 0; band < bands; ++band) {
      const auto* px = static_cast<const Uint8*>(backdrop->pixels) + band * backdrop->pitch;
      Uint8 r = 0, g = 0, b = 0;
      Uint32 value = 0;
      std::memcpy(&value, px, backdrop->format->BytesPerPixel);
      sdl.SDL_GetRGB(value, backdrop->format, &r, &g, &b);
      const SDL_Rect rect{0, band * h / bands, w, (band + 1) * h / bands - band * h / bands};
      sdl.SDL_SetRenderDrawColor(renderer, r, g, b, 255);
      sdl.SDL_RenderFillRect(renderer, &rect);
    }
  }
  const float sx = static_cast<float>(w) / engine::render::kDesignWidth;
  const float sy = static_cast<float>(h) / engine::render::kDesignHeight;
  const float scale = sx < sy ? sx : sy;
  const int size = static_cast<int>(static_cast<float>(icon->w) * scale + 0.5f);
  if (SDL_Texture* texture = sdl.SDL_CreateTextureFromSurface(renderer, icon)) {
    sdl.SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    const SDL_Rect to{(w - size) / 2, (h - size) / 2, size, size};
    sdl.SDL_RenderCopy(renderer, texture, nullptr, &to);
    sdl.SDL_DestroyTexture(texture);
  }
}

// Opens the game's window with the launch picture in it; false (and nothing
// open) when it cannot, and the game opens its window itself.
bool ShowLaunchPicture(const Run& run, const char* folder, MarbleLaunch& launch) {
  char backdrop_file[PATH_MAX], icon_file[PATH_MAX];
  if (!Joined(backdrop_file, folder, MARBLE_DATA_FROM_BIN, "/generated_assets/launch/backdrop.bmp") ||
      !Joined(icon_file, folder, MARBLE_DATA_FROM_BIN, "/generated_assets/launch/icon.bmp") ||
      !Readable(backdrop_file) || !Readable(icon_file))
    return false;
  const Placement placement = ReadPlacement(run);
  if (!LoadSdl()) return false;
  for (const engine::platform::Hint& hint : engine::platform::kVideoHints) sdl.SDL_SetHint(hint.name, hint.value);
  // The game puts its own stop handlers in place once it is loaded.
  sdl.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (sdl.SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return false;
  SDL_Surface* backdrop = nullptr;
  SDL_Surface* icon = nullptr;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  const auto give_up = [&] {
    if (backdrop) sdl.SDL_FreeSurface(backdrop);
    if (icon) sdl.SDL_FreeSurface(icon);
    if (renderer) sdl.SDL_DestroyRenderer(renderer);
    if (window) sdl.SDL_DestroyWindow(window);
    sdl.SDL_Quit();
    return false;
  };
  if (engine::platform::OnlyAnInvisibleDriver(sdl.SDL_GetCurrentVideoDriver(), std::getenv("SDL_VIDEODRIVER")))
    return give_up();
  int width = placement.width, height = placement.height;
  if (width <= 0 || height <= 0) {
    SDL_Rect usable{0, 0, 0, 0};
    engine::platform::DefaultWindowSize(sdl.SDL_GetDisplayUsableBounds(0, &usable) == 0 ? usable.h : 0, width, height);
  }
  const char* driver = sdl.SDL_GetCurrentVideoDriver();
  const bool knows_places = !(driver && std::strcmp(driver, "wayland") == 0);
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  if (knows_places && placement.placed && OnSomeDisplay(placement.x, placement.y, width, height))
    x = placement.x, y = placement.y;
  for (const engine::platform::Hint& hint : engine::platform::kWindowHints) sdl.SDL_SetHint(hint.name, hint.value);
  window = sdl.SDL_CreateWindow(engine::platform::kWindowTitle, x, y, width, height,
                            engine::platform::kWindowFlags | (placement.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (window == nullptr) return give_up();
  renderer = sdl.SDL_CreateRenderer(window, -1, engine::platform::RendererFlags(true));
  if (renderer == nullptr) renderer = sdl.SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer == nullptr) return give_up();
  backdrop = LoadBmp(backdrop_file);
  icon = LoadBmp(icon_file);
  if (backdrop == nullptr || icon == nullptr || backdrop->h <= 0) return give_up();
  sdl.SDL_PumpEvents();
  DrawLaunchPicture(renderer, backdrop, icon);
  sdl.SDL_RenderPresent(renderer);
  launch.shown_ns = MonotonicNs();
  sdl.SDL_FreeSurface(backdrop);
  sdl.SDL_FreeSurface(icon);
  launch.window = window;
  launch.renderer = renderer;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  MarbleLaunch launch{MonotonicNs(), 0, nullptr, nullptr};
  char folder[PATH_MAX], module[PATH_MAX];
  if (!ProgramFolder(folder)) {
    std::fprintf(stderr, "marble-machine: cannot tell where the program lies (/proc/self/exe)\n");
    return app::kExitMissingAsset;
  }
  // Beside the program in a build; in <libdir>/marble-machine where it is installed.
  if (!Joined(module, folder, MARBLE_GAME_MODULE) || !Readable(module))
    Joined(module, folder, MARBLE_MODULE_FROM_BIN "/", MARBLE_GAME_MODULE);
  if (const Run run = ReadFlags(argc, argv); run.window) ShowLaunchPicture(run, folder, launch);
  void* game = dlopen(module, RTLD_LAZY | RTLD_GLOBAL);
  if (game == nullptr) {
    std::fprintf(stderr, "marble-machine: cannot load the game: %s\n", dlerror());
    return app::kExitMissingAsset;
  }
  const auto run = reinterpret_cast<MarbleRun>(dlsym(game, kMarbleRunSymbol));
  if (run == nullptr) {
    std::fprintf(stderr, "marble-machine: %s has no %s\n", module, kMarbleRunSymbol);
    return app::kExitMissingAsset;
  }
  // The module stays loaded to the end: its static objects and SDL's own
  // handlers are torn down at exit, as they were in a program of one piece.
  return run(argc, argv, &launch);
}
