#pragma once
// The game's colours. Everything is painted from these so the machine,
// the screens and the dolls look like one toy.
#include "tools/assetgen/geometry.h"

namespace assetgen::palette {

// Outlines and dark text: a deep plum rather than black, softer on bright colours.
inline constexpr Color kInk = Hex(0x2A1B47);
inline constexpr Color kNight = Hex(0x1B1240);
inline constexpr Color kPlum = Hex(0x3E2A80);
inline constexpr Color kViolet = Hex(0x6B46D6);
inline constexpr Color kCream = Hex(0xFFF5DF);
inline constexpr Color kWhite = Hex(0xFFFFFF);
inline constexpr Color kShadow = Hex(0x140A2E, 0.38f);

// Candy brights.
inline constexpr Color kRed = Hex(0xFF4B5C);
inline constexpr Color kOrange = Hex(0xFF9A2E);
inline constexpr Color kYellow = Hex(0xFFD23C);
inline constexpr Color kMint = Hex(0x35D58F);
inline constexpr Color kSky = Hex(0x4CC3F5);
inline constexpr Color kBlue = Hex(0x3D7BFF);
inline constexpr Color kGrape = Hex(0x8D5CF6);
inline constexpr Color kPink = Hex(0xFF7FB6);

// Metals.
inline constexpr Color kGoldLight = Hex(0xFFF1A8);
inline constexpr Color kGold = Hex(0xFFC22E);
inline constexpr Color kGoldDark = Hex(0xC0761A);
inline constexpr Color kSteelLight = Hex(0xF5F8FC);
inline constexpr Color kSteel = Hex(0xA7B3C6);
inline constexpr Color kSteelDark = Hex(0x4B566A);

// Lamps.
inline constexpr Color kLampHot = Hex(0xFFFDEB);
inline constexpr Color kLampOn = Hex(0xFFD640);
inline constexpr Color kLampGlow = Hex(0xFFB52E);
inline constexpr Color kLampOff = Hex(0x5B4636);
inline constexpr Color kLampOffDeep = Hex(0x3C2D24);

}  // namespace assetgen::palette
