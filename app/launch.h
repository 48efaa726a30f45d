#pragma once
// What the launcher (launch_main.cpp) hands the game it loads: when the
// program started, and the window it opened with the launch picture in it,
// if it opened one. Plain C, as the launcher links nothing but SDL and libc.
struct SDL_Window;
struct SDL_Renderer;

extern "C" {

struct MarbleLaunch {
  long long started_ns;   // the monotonic clock at the launcher's start
  long long shown_ns;     // when the launch picture was presented; 0 when there is none
  SDL_Window* window;     // null when the launcher opened none
  SDL_Renderer* renderer;
};

// The game's entry in its module: runs the whole program and returns its exit code.
using MarbleRun = int (*)(int argc, char** argv, const MarbleLaunch* launch);

}  // extern "C"

inline constexpr const char* kMarbleRunSymbol = "marble_machine_run";
