#pragma once
// Immediate-mode overlay drawing for development aids: labels, a toggle, a
// button and boxes, laid out in screen coordinates (design pixels, origin at
// the top-left, y down; the screen is 720 x 1280). Components that draw this
// way implement OverlayClient; the Overlay runs their OnGUI once per drawn
// frame while it is switched on and hands the renderer the items on top of
// the scene.
//
// OnGUI may change its own component (a toggle's state); it runs outside the
// render step, which stays read-only.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/math/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/overlay_source.h"

namespace engine::debug {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
};

struct TextStyle {
  render::HAlign halign = render::HAlign::Left;
  render::VAlign valign = render::VAlign::Top;
  Color color{1, 1, 1, 1};
  int fontSize = 20;      // design pixels
  bool wordWrap = false;  // wrap at the rectangle's width
  bool outline = true;    // readable over any scene
};

class Gui {
 public:
  // The pass being run, so static helpers can draw; null outside a pass.
  static Gui* Current() { return current_; }
  static float ScreenWidth();
  static float ScreenHeight();

  // `text` may carry colour tags ("[FF0000]red[-]").
  void Label(const Rect& rect, std::string_view text, const TextStyle& style = {});
  void Label(const Rect& rect, std::vector<render::TextPiece> pieces, const TextStyle& style = {});
  void Box(const Rect& rect, Color color);
  // Returns the new state: flipped when a press began inside `rect` since the last pass.
  bool Toggle(const Rect& rect, bool value, std::string_view text);
  // True when a press began inside `rect` since the last pass.
  bool Button(const Rect& rect, std::string_view text);
  // A one-line text box: a press inside it gives it the keyboard (the game
  // then sees no keys), a press elsewhere, Enter or Escape takes it back.
  // Typing appends to `value`, Backspace removes its last character. Returns
  // true when `value` changed. `hint` shows while it is empty.
  bool TextField(const Rect& rect, std::string& value, std::string_view hint);

  // Moves what follows right and down by `origin` (the overlay sets it per client).
  void SetOrigin(Vec2 origin) { origin_ = origin; }

 private:
  friend class Overlay;
  struct Keyboard {
    std::optional<Rect> focus;  // the field that has it, where it was drawn
    std::string typed;          // typed since the last pass
    int backspaces = 0;
    bool done = false;          // Enter or Escape
    bool field_pressed = false; // a field took a press this pass
  };
  Gui(render::DrawList& out, std::vector<Vec2>& presses, Keyboard& keyboard)
      : out_(out), presses_(presses), keyboard_(keyboard) {}
  bool TakePress(const Rect& rect);
  Rect Place(const Rect& rect) const { return {rect.x + origin_.x, rect.y + origin_.y, rect.width, rect.height}; }

  static inline Gui* current_ = nullptr;
  render::DrawList& out_;
  std::vector<Vec2>& presses_;
  Keyboard& keyboard_;
  Vec2 origin_{};
};

class OverlayClient {
 public:
  virtual ~OverlayClient() = default;
  virtual void OnGUI(Gui& gui) = 0;
};

// The overlay switch and its pass. Add it to the engine in the input phase:
// there it reads the toggle key (Key::DebugOverlay, F3) and the presses that
// its widgets answer to.
class Overlay final : public TickSystem, public render::OverlaySource {
 public:
  bool enabled() const { return enabled_; }
  // Calls the toggle handler when the state changes.
  void SetEnabled(bool enabled);
  // Told of every change (the program activates its overlay nodes with it).
  void SetToggleHandler(std::function<void(bool)> handler) { on_toggle_ = std::move(handler); }

  void Tick(float delta_seconds) override;

  // Runs OnGUI of every live OverlayClient in scene order (each with its
  // node's local x, y as the origin) and returns what they drew, in draw
  // order. Empty while switched off.
  const render::DrawList& Draw(Scene& scene);
  const render::DrawList& items() const { return items_; }
  // A screenshot's overlay: what Draw returns, or null while switched off.
  const render::DrawList* OverlayItems(Scene& scene) override { return enabled_ ? &Draw(scene) : nullptr; }
  // Whether a text field has the keyboard.
  bool typing() const { return keyboard_.focus.has_value(); }

 private:
  bool enabled_ = false;
  std::function<void(bool)> on_toggle_;
  std::vector<Vec2> presses_;
  Gui::Keyboard keyboard_;
  render::DrawList items_;
};

}  // namespace engine::debug
