#pragma once
// A curve of keys (time, value, in and out slopes) evaluated with cubic
// Hermite pieces between neighbouring keys, held flat before the first key
// and after the last. The default is the straight line from (0, 0) to (1, 1).
//
// Scene data writes it as an array of keys, each [time, value] (slopes 0),
// [time, value, inTangent, outTangent], or an object with those names.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/reflect/type_descriptor.h"

namespace engine::tween {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
  bool operator==(const Keyframe&) const = default;
};

struct AnimationCurve {
  std::vector<Keyframe> keys{{0, 0, 0, 1}, {1, 1, 1, 0}};

  // The identity on 0..1.
  static AnimationCurve Linear() { return {}; }
  float Evaluate(float time) const;
  bool operator==(const AnimationCurve&) const = default;
};

bool ReadAnimationCurve(const nlohmann::json& value, AnimationCurve& out, std::string& error);
void WriteAnimationCurve(const AnimationCurve& value, std::string& out);

constexpr auto MarbleCustom(const AnimationCurve*) {
  return reflect::CustomOf<AnimationCurve, &ReadAnimationCurve, &WriteAnimationCurve>("AnimationCurve");
}

}  // namespace engine::tween
