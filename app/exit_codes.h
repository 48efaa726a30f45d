#pragma once
// The program's exit codes (the README lists them).
namespace app {

constexpr int kExitUsage = 1;
constexpr int kExitBadDataFolder = 2;
constexpr int kExitBadStore = 3;
constexpr int kExitNoWindow = 4;
constexpr int kExitScreenshotFailed = 5;
constexpr int kExitBadScript = 6;
constexpr int kExitMissingAsset = 7;
constexpr int kExitSaveNotDurable = 8;
constexpr int kExitReplayDiffers = 9;
// Another copy of the game is running on the same data folder; nothing was touched.
constexpr int kExitAlreadyRunning = 10;
// A run stopped by SIGINT or SIGTERM, after its quit path: 128 + the signal, as shells report it.
constexpr int kExitSignalBase = 128;

}  // namespace app
