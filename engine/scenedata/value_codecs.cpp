/*
 * Converts Vec2, Vec3 and Color between JSON and the engine's structs. The vector readers and the
 * array form of a colour go through ReadNumbers, which checks the whole value into a local buffer
 * before it touches the caller's floats, so a refused value leaves the target as it was. A colour
 * text goes through ParseHexColor instead. The writers append the array form to the output string
 * through WriteNumbers, even for a colour that was read from text.
 */
#include "engine/scenedata/value_codecs.h"

#include <nlohmann/json.hpp>

#include "engine/reflect/text_values.h"

namespace engine {
namespace {

using nlohmann::json;

// out comes in filled with the current values, since an object may leave out members from
// min_count on and those fall back to it. names needs max_count entries, and max_count can be at
// most 4, the size of the local buffer.
bool ReadNumbers(const json& value, float* out, std::size_t min_count, std::size_t max_count,
                 const char* const* names, std::string& error, const char* what) {
  float read[4] = {};
  std::size_t count = 0;
  if (value.is_array()) {
    if (value.size() < min_count || value.size() > max_count) {
      error = std::string(what) + " needs " + std::to_string(min_count) +
              (min_count == max_count ? "" : " to " + std::to_string(max_count)) + " numbers";
      return false;
    }
    for (const auto& v : value) {
      if (!v.is_number()) {
        error = std::string(what) + " holds a value that is not a number";
        return false;
      }
      // A short array leaves count below max_count, so the tail of out is not written: [1, 2] read
      // into a Vec3 with z = 5 gives (1, 2, 5).
      read[count++] = v.get<float>();
    }
  } else if (value.is_object()) {
    for (const auto& [key, v] : value.items()) {
      std::size_t i = 0;
      while (i < max_count && key != names[i]) ++i;
      if (i == max_count || !v.is_number()) {
        error = std::string(what) + " has a member \"" + key + "\" that is not one of its numbers";
        return false;
      }
    }
    for (std::size_t i = 0; i < max_count; ++i) {
      if (auto it = value.find(names[i]); it != value.end()) {
        // The loop above refused members that are not numbers, so this conversion cannot throw.
        read[i] = it->get<float>();
      } else if (i < min_count) {
        error = std::string(what) + " lacks \"" + names[i] + "\"";
        return false;
      } else {
        read[i] = out[i];
      }
    }
    count = max_count;
  } else {
    error = std::string(what) + " is an array of numbers";
    return false;
  }
  for (std::size_t i = 0; i < count; ++i) out[i] = read[i];
  return true;
}

void WriteNumbers(const float* values, std::size_t count, std::string& out) {
  out += '[';
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out += ',';
    out += reflect::FormatJsonFloat(values[i]);
  }
  out += ']';
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool ReadVec2(const json& value, Vec2& out, std::string& error) {
  static const char* const kNames[] = {"x", "y"};
  float v[2] = {out.x, out.y};
  if (!ReadNumbers(value, v, 2, 2, kNames, error, "a Vec2")) return false;
  out = {v[0], v[1]};
  return true;
}

void WriteVec2(const Vec2& value, std::string& out) {
  const float v[2] = {value.x, value.y};
  WriteNumbers(v, 2, out);
}

bool ReadVec3(const json& value, Vec3& out, std::string& error) {
  static const char* const kNames[] = {"x", "y", "z"};
  float v[3] = {out.x, out.y, out.z};
  if (!ReadNumbers(value, v, 2, 3, kNames, error, "a Vec3")) return false;
  out = {v[0], v[1], v[2]};
  return true;
}

void WriteVec3(const Vec3& value, std::string& out) {
  const float v[3] = {value.x, value.y, value.z};
  WriteNumbers(v, 3, out);
}

bool ParseHexColor(std::string_view hex, Color& out) {
  // Both allowed lengths are even, so the loop can read hex[i + 1] without running past the end.
  if (hex.size() != 6 && hex.size() != 8) return false;
  float channels[4] = {0, 0, 0, 1};
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = HexDigit(hex[i]);
    const int lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    // Two digits make one byte: "80" is 8 * 16 + 0 = 128, and 128 / 255 is about 0.502. Six digits
    // do not reach channels[3], which keeps its opaque 1.
    channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0F;
  }
  out = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

bool ReadColor(const json& value, Color& out, std::string& error) {
  if (value.is_string()) {
    std::string_view text = value.get_ref<const std::string&>();
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    Color c;
    if (!ParseHexColor(text, c)) {
      error = "a colour text is \"#RRGGBB\" or \"#RRGGBBAA\" in hex digits";
      return false;
    }
    out = c;
    return true;
  }
  static const char* const kNames[] = {"r", "g", "b", "a"};
  float v[4] = {out.r, out.g, out.b, 1.0F};
  if (!value.is_array()) {
    error = "a colour is \"#RRGGBB\" or an array [r, g, b] or [r, g, b, a] of 0..1 numbers";
    return false;
  }
  if (!ReadNumbers(value, v, 3, 4, kNames, error, "a colour")) return false;
  // Unlike Vec3's z, a missing alpha does not keep the old value: [r, g, b] makes the colour
  // opaque.
  out = {v[0], v[1], v[2], value.size() == 4 ? v[3] : 1.0F};
  return true;
}

void WriteColor(const Color& value, std::string& out) {
  const float v[4] = {value.r, value.g, value.b, value.a};
  WriteNumbers(v, 4, out);
}

}  // namespace engine
