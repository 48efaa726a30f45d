#pragma once
// The game's own icon, for the desktop: a marble machine in a rounded
// square, painted once large and scaled to the freedesktop icon sizes.
#include <filesystem>
#include <string>
#include <vector>

#include "tools/assetgen/canvas.h"

namespace assetgen {

// The sizes of the hicolor icon theme that desktops look in for an app icon;
// 192 and 512 are also the two a phone wants for a web page on its home screen.
inline const std::vector<int> kAppIconSizes = {16, 22, 24, 32, 48, 64, 128, 192, 256, 512};
inline constexpr const char* kAppIconName = "io.marblemachine.MarbleMachine";

Canvas AppIcon(int size);
// Writes icons/hicolor/<N>x<N>/apps/io.marblemachine.MarbleMachine.png (the
// desktop entry's name) under `out` for every size.
bool WriteAppIcons(const std::filesystem::path& out, std::string& error);

// The launch picture, shown while the game's code loads, drawn by a launcher
// that has SDL alone (BMP files): launch/backdrop.bmp, one pixel wide, the
// main screen background's mean colour in each of kLaunchBands rows from
// the top, and launch/icon.bmp, the icon at kLaunchIconSize with its
// transparency, drawn at the middle of the screen over the bands.
inline constexpr int kLaunchBands = 64;
inline constexpr int kLaunchIconSize = 256;
bool WriteLaunchPicture(const std::filesystem::path& out, std::string& error);

}  // namespace assetgen
