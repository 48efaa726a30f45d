#pragma once
// The JSON forms of the engine's small value types, as the reflection's custom
// codecs, so that component fields of these types bind from scene data:
//
//   Vec2   [x, y]          or {"x": .., "y": ..}
//   Vec3   [x, y, z]       or [x, y] (z keeps its value) or {"x", "y", "z"}
//   Color  "#RRGGBB", "#RRGGBBAA" (the "#" may be left out)
//          or [r, g, b] / [r, g, b, a] on a 0..1 scale
//
// and the names of the draw list's text alignments.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/math.h"
#include "engine/reflect/type_descriptor.h"
#include "engine/render/draw_list.h"

namespace engine {

bool ReadVec2(const nlohmann::json& value, Vec2& out, std::string& error);
void WriteVec2(const Vec2& value, std::string& out);
bool ReadVec3(const nlohmann::json& value, Vec3& out, std::string& error);
void WriteVec3(const Vec3& value, std::string& out);
bool ReadColor(const nlohmann::json& value, Color& out, std::string& error);
void WriteColor(const Color& value, std::string& out);

// "RRGGBB" or "RRGGBBAA" (no "#") to a colour; false when it is not hex of that length.
bool ParseHexColor(std::string_view hex, Color& out);

constexpr auto MarbleCustom(const Vec2*) { return reflect::CustomOf<Vec2, &ReadVec2, &WriteVec2>("Vec2"); }
constexpr auto MarbleCustom(const Vec3*) { return reflect::CustomOf<Vec3, &ReadVec3, &WriteVec3>("Vec3"); }
constexpr auto MarbleCustom(const Color*) { return reflect::CustomOf<Color, &ReadColor, &WriteColor>("Color"); }

}  // namespace engine

namespace engine::render {
MARBLE_ENUM(HAlign, Left, Center, Right)
MARBLE_ENUM(VAlign, Top, Middle, Bottom)
}  // namespace engine::render
