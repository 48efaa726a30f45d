/*
 * Runs the overlay's widget pass: ticks gather presses and typing, and a draw lets every live
 * client issue its widgets, which consume that input as they are drawn. Several ticks may come
 * before one draw, so input accumulates until a draw uses it and drops the rest. Every widget ends
 * in Label or Box, which append to one list, so call order is paint order. Between passes only the
 * keyboard focus is remembered, as a rectangle; a widget's value belongs to its caller.
 */
#include "engine/debug/gui.h"

#include "engine/text/utf8.h"
#include "engine/ui/color_markup.h"
#include "engine/input/input.h"
#include "engine/render/viewport.h"
#include "engine/scene/node.h"

namespace engine::debug {
namespace {

// Presses waiting for a pass are few; a run that never draws keeps no more.
constexpr std::size_t kMaxPresses = 16;

Vec2 ToDesign(float x, float y) { return render::Viewport::ScreenToDesign({x, y}); }

// Depth first, a node's own clients before its children's. An inactive or destroy-queued node ends
// the walk there, so its whole subtree stays out.
void Visit(Node& node, std::vector<std::pair<Vec2, OverlayClient*>>& clients) {
  if (!node.active_self() || node.destroy_queued()) return;
  for (const auto& component : node.components()) {
    if (!component->IsActiveAndEnabled()) continue;
    if (auto* client = ComponentAs<OverlayClient>(component.get()))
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
  // The rectangle shrinks to one anchor point that matches the alignment: x 100 and width 200 give
  // 100, 200 or 300 for left, centre and right.
  if (style.halign == render::HAlign::Center) x += rect.width * 0.5F;
  if (style.halign == render::HAlign::Right) x += rect.width;
  if (style.valign == render::VAlign::Middle) y += rect.height * 0.5F;
  if (style.valign == render::VAlign::Bottom) y += rect.height;
  text.anchor = ToDesign(x, y);
  text.box = {style.wordWrap ? rect.width : 0.0F, 0.0F};
  // Widgets derive the size from their height, and a very flat one truncates to 0; the floor of 1
  // covers that.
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

// The first match is erased, so one press answers one widget, and where rectangles overlap the one
// issued first gets it. A second press in the same rectangle stays in the list.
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
  // Centres the square vertically: a height of 40 gives a side of 24 and an offset of 8.
  const Rect box{rect.x + 2, rect.y + (rect.height - side) * 0.5F, side, side};
  Box(box, Color{0.9F, 0.9F, 0.9F, 0.9F});
  Box({box.x + 2, box.y + 2, box.width - 4, box.height - 4},
      value ? Color{0.2F, 0.75F, 0.3F, 1} : Color{0.15F, 0.15F, 0.15F, 1});
  TextStyle style;
  style.valign = render::VAlign::Middle;
  style.fontSize = static_cast<int>(side * 0.8F);
  // The 8 is the 2 left of the square plus the gap of 6, so the label ends at the rectangle's
  // right edge.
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

// A field is recognised by its placed rectangle, compared exactly, so it must be issued at the
// same place and size in each pass to go on receiving text.
bool Gui::TextField(const Rect& rect, std::string& value, std::string_view hint) {
  // Only for the focus comparison: Box, Label and TakePress add the origin themselves, and passing
  // them this one would add it twice.
  const Rect placed = Place(rect);
  const auto same = [&](const Rect& r) {
    return r.x == placed.x && r.y == placed.y && r.width == placed.width && r.height == placed.height;
  };
  bool changed = false;
  if (TakePress(rect)) {
    keyboard_.focus = placed;
    keyboard_.field_pressed = true;
  }
  const bool focused = keyboard_.focus && same(*keyboard_.focus);
  if (focused) {
    // Within one pass the text comes before the backspaces (typing, then mending).
    if (!keyboard_.typed.empty()) {
      value += keyboard_.typed;
      changed = true;
    }
    for (int i = 0; i < keyboard_.backspaces && !value.empty(); ++i) {
      // Drop the last whole character, not its last byte.
      std::size_t cut = value.size() - 1;
      while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
      // The cut is now at the character's first byte: "aé" is three bytes, the cut steps from 2
      // back to 1, and "a" remains.
      value.erase(cut);
      changed = true;
    }
    // Consumed here, so a field that takes the focus later in this pass does not receive the same
    // text.
    keyboard_.typed.clear();
    keyboard_.backspaces = 0;
    // Comes after the edits, so text that arrived along with Enter is still kept.
    if (keyboard_.done) keyboard_.focus.reset();
  }
  Box(rect, focused ? Color{0.1F, 0.1F, 0.15F, 0.95F} : Color{0.2F, 0.2F, 0.25F, 0.85F});
  Box({rect.x, rect.y + rect.height - 2, rect.width, 2}, focused ? Color{1, 0.85F, 0.2F, 1} : Color{0.6F, 0.6F, 0.6F, 1});
  TextStyle style;
  style.valign = render::VAlign::Middle;
  style.fontSize = static_cast<int>(std::min(rect.height * 0.6F, 20.0F));
  if (value.empty() && !focused) style.color = Color{0.7F, 0.7F, 0.7F, 1};
  const std::string shown = value.empty() && !focused ? std::string(hint) : value + (focused ? "|" : "");
  // The text as typed: colour tags in it are not tags.
  Label({rect.x + 6, rect.y, rect.width - 12, rect.height}, {{shown, style.color}}, style);
  return changed;
}

void Overlay::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  presses_.clear();
  keyboard_ = {};
  // Draw returns early while switched off and would not release the capture, leaving the game
  // without its keys.
  Input::SetTextCapture(false);
  if (!enabled_) items_.Clear();
  // Called last, so the handler finds the new state already in place.
  if (on_toggle_) on_toggle_(enabled_);
}

void Overlay::Tick(float /*delta_seconds*/) {
  if (Input::KeyPressed(Key::DebugOverlay)) SetEnabled(!enabled_);
  if (!enabled_) return;
  if (keyboard_.focus) {
    keyboard_.typed += Input::TypedText();
    // KeyTyped still answers while the capture hides keys from KeyPressed. It is a yes or no per
    // tick, so a tick adds at most one backspace.
    if (Input::KeyTyped(Key::Backspace)) ++keyboard_.backspaces;
    if (Input::KeyTyped(Key::Enter) || Input::KeyTyped(Key::Back)) keyboard_.done = true;
  }
  for (const Touch& touch : Input::Touches())
    if (touch.phase == TouchPhase::Began && presses_.size() < kMaxPresses) presses_.push_back(touch.position);
}

const render::DrawList& Overlay::Draw(Scene& scene) {
  items_.Clear();
  if (!enabled_) return items_;
  Gui gui(items_, presses_, keyboard_);
  // Read before the clients run, since widgets erase the presses they take.
  const bool pressed = !presses_.empty();
  keyboard_.field_pressed = false;
  std::vector<std::pair<Vec2, OverlayClient*>> clients;
  // The clients are collected before the first OnGUI, so the walk itself never overlaps with a
  // client changing its nodes.
  Visit(scene.root(), clients);
  Gui::current_ = &gui;
  for (auto& [origin, client] : clients) {
    gui.SetOrigin(origin);
    client->OnGUI(gui);
  }
  Gui::current_ = nullptr;
  // A press anywhere but in a field takes the keyboard back.
  if (pressed && !keyboard_.field_pressed) keyboard_.focus.reset();
  keyboard_.done = false;
  keyboard_.typed.clear();
  keyboard_.backspaces = 0;
  // Follows the focus as this pass left it, so the next input phase already withholds keys from
  // the game or returns them.
  Input::SetTextCapture(keyboard_.focus.has_value());
  // Presses that hit no widget end here; otherwise a widget appearing later could answer an old
  // one.
  presses_.clear();
  return items_;
}

}  // namespace engine::debug
