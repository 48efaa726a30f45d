#pragma once
// The everyday tweens: local scale, position and rotation of their node, the
// alpha of the widget or panel on it, the colour of the widget on it. Each
// has `from` and `to`, and a Begin(node, duration, target) that starts one
// from the current value to `target` (duration 0 or less: jumps there).
#include "engine/math/math.h"
#include "engine/tween/tween.h"
#include "engine/ui/widget.h"

namespace engine::tween {

class TweenScale final : public Tween {
  MARBLE_COMPONENT(TweenScale)

 public:
  Vec3 from{1, 1, 1};
  Vec3 to{1, 1, 1};

  Vec3 value() const;
  void set_value(Vec3 v);
  static TweenScale& Begin(Node& node, float duration, Vec3 scale);
  // Takes a template's start and end scale, duration and easing (method,
  // steeper curves, curve), for the press pulse; the delay stays this tween's.
  void CopyPulseFrom(const TweenScale& pulse);

 protected:
  void OnUpdate(float factor, bool isFinished) override;
};

class TweenPosition final : public Tween {
  MARBLE_COMPONENT(TweenPosition)

 public:
  Vec3 from{};
  Vec3 to{};
  bool worldSpace = false;

  Vec3 value() const;
  void set_value(Vec3 v);
  static TweenPosition& Begin(Node& node, float duration, Vec3 position, bool world_space = false);

 protected:
  void OnUpdate(float factor, bool isFinished) override;
};

// Rotation about z, in degrees (x and y are kept for scene data written in three axes).
class TweenRotation final : public Tween {
  MARBLE_COMPONENT(TweenRotation)

 public:
  Vec3 from{};
  Vec3 to{};

  static TweenRotation& Begin(Node& node, float duration, float degrees);

 protected:
  void OnUpdate(float factor, bool isFinished) override;
};

// The alpha of the widget on its node, or of the panel there when there is no widget.
class TweenAlpha final : public Tween {
  MARBLE_COMPONENT(TweenAlpha)

 public:
  float from = 1;
  float to = 1;

  float value() const;
  void set_value(float alpha);
  static TweenAlpha& Begin(Node& node, float duration, float alpha);

 protected:
  void OnUpdate(float factor, bool isFinished) override;
};

class TweenColor final : public Tween {
  MARBLE_COMPONENT(TweenColor)

 public:
  Color from{};
  Color to{};

  Color value() const;
  void set_value(Color c);
  static TweenColor& Begin(Node& node, float duration, Color color);

 protected:
  void OnUpdate(float factor, bool isFinished) override;
};

MARBLE_SCENE_COMPONENT_BASED(TweenScale, Tween, (from, to), ())
MARBLE_SCENE_COMPONENT_BASED(TweenPosition, Tween, (from, to, worldSpace), ())
MARBLE_SCENE_COMPONENT_BASED(TweenRotation, Tween, (from, to), ())
MARBLE_SCENE_COMPONENT_BASED(TweenAlpha, Tween, (from, to), ())
MARBLE_SCENE_COMPONENT_BASED(TweenColor, Tween, (from, to), ())

}  // namespace engine::tween
