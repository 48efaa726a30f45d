/*
 * Evaluates a curve through timed keys by cubic Hermite interpolation, and reads and writes it as
 * JSON. Evaluation needs the keys in time order, which the reader enforces. The writer puts out
 * four numbers per key, a form the reader takes back.
 */
#include "engine/tween/animation_curve.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/reflect/text_values.h"

namespace engine::tween {

float AnimationCurve::Evaluate(float time) const {
  // Without keys the curve is the identity, so progress stays linear.
  if (keys.empty()) return time;
  if (keys.size() == 1 || time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The time is now strictly between the first and last keys, so the search ends at the first key
  // not before it.
  std::size_t i = 1;
  while (i < keys.size() && keys[i].time < time) ++i;
  const Keyframe& a = keys[i - 1];
  const Keyframe& b = keys[i];
  const float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  const float s = (time - a.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  // Weights of the two values and two tangents. Halfway, s = 0.5, they are 0.5, 0.125, 0.5 and
  // -0.125, so flat tangents between 0 and 10 give 5.
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per unit of time, while s runs from 0 to 1, hence the factor dt.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

bool ReadAnimationCurve(const nlohmann::json& value, AnimationCurve& out, std::string& error) {
  if (!value.is_array() || value.empty()) {
    error = "a curve is a non-empty array of keys";
    return false;
  }
  // Keys gather here first, so `out` stays unchanged on an error.
  std::vector<Keyframe> keys;
  for (const auto& k : value) {
    Keyframe key;
    if (k.is_array() && (k.size() == 2 || k.size() == 4) &&
        std::all_of(k.begin(), k.end(), [](const nlohmann::json& v) { return v.is_number(); })) {
      key.time = k[0].get<float>();
      key.value = k[1].get<float>();
      if (k.size() == 4) {
        key.inTangent = k[2].get<float>();
        key.outTangent = k[3].get<float>();
      }
    } else if (k.is_object()) {
      // Members left out keep the defaults of Keyframe.
      for (const auto& [name, v] : k.items()) {
        float* slot = name == "time"         ? &key.time
                      : name == "value"      ? &key.value
                      : name == "inTangent"  ? &key.inTangent
                      : name == "outTangent" ? &key.outTangent
                                             : nullptr;
        if (slot == nullptr || !v.is_number()) {
          error = "a curve key has a member \"" + name + "\" that is not time, value, inTangent or outTangent";
          return false;
        }
        *slot = v.get<float>();
      }
    } else {
      error = "a curve key is [time, value], [time, value, inTangent, outTangent] or an object";
      return false;
    }
    // Equal times pass: two keys at one time make a jump in value.
    if (!keys.empty() && key.time < keys.back().time) {
      error = "curve keys must be in time order";
      return false;
    }
    keys.push_back(key);
  }
  out.keys = std::move(keys);
  return true;
}

void WriteAnimationCurve(const AnimationCurve& value, std::string& out) {
  out += '[';
  for (std::size_t i = 0; i < value.keys.size(); ++i) {
    const Keyframe& k = value.keys[i];
    if (i > 0) out += ',';
    out += '[' + reflect::FormatJsonFloat(k.time) + ',' + reflect::FormatJsonFloat(k.value) + ',' +
           reflect::FormatJsonFloat(k.inTangent) + ',' + reflect::FormatJsonFloat(k.outTangent) + ']';
  }
  out += ']';
}

}  // namespace engine::tween
