#include "engine/debug/gui.h"

#include "engine/ui/color_markup.h"
#include "engine/input/input.h"
#include "engine/render/viewport.h"
#include "engine/scene/node.h"

namespace engine::debug {
namespace {

// Presses waiting for a pass are few; a run that never draws keeps no more.
constexpr std::size_t kMaxPresses = 16;

Vec2 ToDesign(float x, float y) { return render::Viewport::ScreenToDesign({x, y}); }

void Visit(Node& node, std::vector<std::pair<Vec2, OverlayClient*>>& clients) {
  if (!node.active_self() || node.destroy_queued()) return;
  for (const auto& component : node.components()) {
    if (!component->IsActiveAndEnabled()) continue;
    if (auto* client = dynamic_cast<OverlayClient*>(component.get()))
      clients.emplace_back(node.local_position().xy(), client);
  }
  for (const auto& child : node.children()) Visit(*child, clients);
}

}  // namespace

float Gui::ScreenWidth() { return static_cast<float>(render::kDesignWidth); }
float Gui::ScreenHeight() { return static_cast<float>(render::kDesignHeight); }

void Gui::Label(const Rect& rect, std::string_view text, const TextStyle& style) {
  Label(rect, ui::ParseColorMarkup(text, style.color), style);
}

void Gui::Label(const Rect& where, std::vector<render::TextPiece> pieces, const TextStyle& style) {
  if (pieces.empty()) return;
  const Rect rect = Place(where);
  render::DrawItem item;
  item.kind = render::DrawItem::Kind::Text;
  render::TextItem& text = item.text;
  text.pieces = std::move(pieces);
  float x = rect.x, y = rect.y;
  if (style.halign == render::HAlign::Center) x += rect.width * 0.5F;
  if (style.halign == render::HAlign::Right) x += rect.width;
  if (style.valign == render::VAlign::Middle) y += rect.height * 0.5F;
  if (style.valign == render::VAlign::Bottom) y += rect.height;
  text.anchor = ToDesign(x, y);
  text.box = {style.wordWrap ? rect.width : 0.0F, 0.0F};
  text.font_size = static_cast<float>(style.fontSize > 0 ? style.fontSize : 1);
  text.halign = style.halign;
  text.valign = style.valign;
  text.outline = style.outline;
  out_.Add(std::move(item));
}

void Gui::Box(const Rect& where, Color color) {
  const Rect rect = Place(where);
  render::DrawItem item;
  item.kind = render::DrawItem::Kind::Rect;
  item.rect.center = ToDesign(rect.x + rect.width * 0.5F, rect.y + rect.height * 0.5F);
  item.rect.size = {rect.width, rect.height};
  item.rect.color = color;
  out_.Add(std::move(item));
}

bool Gui::TakePress(const Rect& where) {
  const Rect rect = Place(where);
  for (auto it = presses_.begin(); it != presses_.end(); ++it) {
    if (rect.Contains(*it)) {
      presses_.erase(it);
      return true;
    }
  }
  return false;
}

bool Gui::Toggle(const Rect& rect, bool value, std::string_view label) {
  if (TakePress(rect)) value = !value;
  const float side = std::min(rect.height, 24.0F);
  const Rect box{rect.x + 2, rect.y + (rect.height - side) * 0.5F, side, side};
  Box(box, Color{0.9F, 0.9F, 0.9F, 0.9F});
  Box({box.x + 2, box.y + 2, box.width - 4, box.height - 4},
      value ? Color{0.2F, 0.75F, 0.3F, 1} : Color{0.15F, 0.15F, 0.15F, 1});
  TextStyle style;
  style.valign = render::VAlign::Middle;
  style.fontSize = static_cast<int>(side * 0.8F);
  Label({box.x + side + 6, rect.y, rect.width - side - 8, rect.height}, label, style);
  return value;
}

bool Gui::Button(const Rect& rect, std::string_view label) {
  const bool pressed = TakePress(rect);
  Box(rect, pressed ? Color{0.5F, 0.5F, 0.55F, 0.9F} : Color{0.25F, 0.25F, 0.3F, 0.85F});
  TextStyle style;
  style.halign = render::HAlign::Center;
  style.valign = render::VAlign::Middle;
  style.fontSize = static_cast<int>(std::min(rect.height * 0.6F, 22.0F));
  Label(rect, label, style);
  return pressed;
}

void Overlay::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  presses_.clear();
  if (!enabled_) items_.Clear();
  if (on_toggle_) on_toggle_(enabled_);
}

void Overlay::Tick(float /*delta_seconds*/) {
  if (Input::KeyPressed(Key::DebugOverlay)) SetEnabled(!enabled_);
  if (!enabled_) return;
  for (const Touch& touch : Input::Touches())
    if (touch.phase == TouchPhase::Began && presses_.size() < kMaxPresses) presses_.push_back(touch.position);
}

const render::DrawList& Overlay::Draw(Scene& scene) {
  items_.Clear();
  if (!enabled_) return items_;
  Gui gui(items_, presses_);
  std::vector<std::pair<Vec2, OverlayClient*>> clients;
  Visit(scene.root(), clients);
  Gui::current_ = &gui;
  for (auto& [origin, client] : clients) {
    gui.SetOrigin(origin);
    client->OnGUI(gui);
  }
  Gui::current_ = nullptr;
  presses_.clear();
  return items_;
}

}  // namespace engine::debug
