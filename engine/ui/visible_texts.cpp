/*
 * Gathers label texts by walking the scene from its root, each parent before its children, into
 * one output list. The clip is passed by value, so a node narrows it for its own subtree and not
 * for its siblings. Formatting is a separate pass.
 */
#include "engine/ui/visible_texts.h"

#include <optional>

#include "engine/render/draw_list.h"
#include "engine/scene/component_cast.h"
#include "engine/ui/label.h"

namespace engine::ui {
namespace {

void Walk(const Node& node, std::optional<render::ClipRect> clip, std::vector<VisibleText>& out) {
  if (!node.active_self()) return;
  // Clip areas come before labels, so a label is tested against its own node's area whatever the
  // component order.
  for (const auto& component : node.components()) {
    const auto* area = ComponentAs<const render::ClipArea>(component.get());
    render::ClipRect rect;
    if (area && area->ClipRectDesign(rect)) clip = clip ? clip->Intersect(rect) : rect;
  }
  for (const auto& component : node.components()) {
    const auto* label = ComponentAs<const Label>(component.get());
    if (!label || label->text().empty() || label->FinalAlpha() <= 0) continue;
    if (clip && !clip->Contains(label->DesignCenter())) continue;
    std::string text = label->PlainText();
    // A text of nothing but colour tags is empty only now.
    if (!text.empty()) out.push_back({node.Path(), std::move(text)});
  }
  for (const auto& child : node.children()) Walk(*child, clip, out);
}

}  // namespace

std::vector<VisibleText> CollectVisibleTexts(const Scene& scene) {
  std::vector<VisibleText> out;
  Walk(scene.root(), std::nullopt, out);
  return out;
}

std::string FormatVisibleTexts(const std::vector<VisibleText>& texts) {
  std::string out;
  for (const VisibleText& t : texts) {
    out += t.path;
    out += '\t';
    for (const char c : t.text) {
      if (c == '\n') out += "\\n";
      else out += c;
    }
    out += '\n';
  }
  return out;
}

}  // namespace engine::ui
