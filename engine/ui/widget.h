#pragma once
// The base of everything the UI draws (labels, sprites), and Panel, which
// groups a subtree: its alpha multiplies every widget's alpha below it and
// its depth is added to their depths, so a whole window fades or sits above
// another as one.
//
// A widget's rectangle is centred on its node: width and height are design
// pixels in the node's own frame, scaled by the node's world scale. Under a
// UI root one local unit is one design pixel.
#include <string_view>

#include "engine/math/math.h"
#include "engine/render/draw_list.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scenedata/component_table.h"

namespace engine::ui {

class Widget : public Component, public render::Drawable {
 public:
  static constexpr std::string_view kTypeName = "Widget";

  Color color{};   // tint; its alpha is the widget's own alpha
  int depth = 0;   // draw order within the screen: higher draws on top
  float width = 100;
  float height = 100;

  float alpha() const { return color.a; }
  void set_alpha(float a) { color.a = a; }
  // The alpha drawn: own alpha times every enclosing panel's.
  float FinalAlpha() const;
  // The depth drawn and hit-tested: own depth plus every enclosing panel's.
  int FinalDepth() const;

  // Where the widget's centre lands in the draw list's frame, how much the
  // node's world scale stretches it, and its world rotation in degrees.
  Vec2 DesignCenter() const;
  Vec2 DesignScale() const;
  float DesignRotation() const;
};

class Panel final : public Component {
  MARBLE_COMPONENT(Panel)

 public:
  float alpha = 1;  // multiplies the alpha of every widget below
  int depth = 0;    // added to the depth of every widget below
};

// Shifts everything drawn below its node by `offset` design pixels, without
// moving a node: a screen can shake while its physics and buttons stay put
// (and its backdrop, drawn out to the edges, stays as the frame).
class ViewOffset final : public Component, public render::DrawOffset {
  MARBLE_COMPONENT(ViewOffset)

 public:
  Vec2 offset{};
  Vec2 DrawOffsetDesign() const override { return offset; }
};

// Product of the alphas of the enabled panels on `node` and its ancestors.
float HierarchyAlpha(const Node& node);
// Sum of the depths of the enabled panels on `node` and its ancestors.
int HierarchyDepth(const Node& node);
// The world rotation about z of `node`, in degrees.
float WorldRotation(const Node& node);

// The widget fields every widget shares, first in every widget's table.
template <class T>
constexpr auto MarbleSceneBase(const Widget*, const T*) {
  using namespace engine::scenedata;
  return Describe<T>(Fields(FieldOf<T, &Widget::color>("color"), FieldOf<T, &Widget::depth>("depth"),
                            FieldOf<T, &Widget::width>("width"), FieldOf<T, &Widget::height>("height")),
                     Methods());
}

MARBLE_SCENE_COMPONENT(Panel, (alpha, depth), ())
MARBLE_SCENE_COMPONENT(ViewOffset, (offset), ())

}  // namespace engine::ui
