#include "engine/input/input.h"

#include <algorithm>
#include <cstdint>

namespace engine {
namespace {

// A set of keys as one bit each: every component asks about keys every
// tick, and a tick clears the keys that went down in it.
class KeySet {
 public:
  static constexpr std::uint32_t Bit(Key k) { return std::uint32_t{1} << static_cast<unsigned>(k); }
  static_assert(static_cast<unsigned>(Key::Any) < 32, "a key is one bit of 32");
  bool contains(Key k) const { return (bits_ & Bit(k)) != 0; }
  void insert(Key k) { bits_ |= Bit(k); }
  void erase(Key k) { bits_ &= ~Bit(k); }
  void clear() { bits_ = 0; }
  bool empty() const { return bits_ == 0; }
  // Whether any key of the set is also in `mask`.
  bool Any(std::uint32_t mask) const { return (bits_ & mask) != 0; }
  void KeepOnly(std::uint32_t mask) { bits_ &= mask; }

 private:
  std::uint32_t bits_ = 0;
};

// The window switches and the mute key are no answer to "press any key".
constexpr std::uint32_t kCountsAsAny =
    ~(KeySet::Bit(Key::Fullscreen) | KeySet::Bit(Key::DebugOverlay) | KeySet::Bit(Key::M));
// The keys a text field leaves to the game.
constexpr std::uint32_t kPastCapture = KeySet::Bit(Key::DebugOverlay) | KeySet::Bit(Key::Fullscreen);

struct InputState {
  std::vector<InputEvent> queue;
  std::vector<Touch> touches;
  KeySet pressed;
  KeySet held;
  Vec2 pointer{};
  bool capture = false;
  KeySet typed_keys;
  std::string typed;
  std::function<void(const InputEvent&)> observer;
  float wheel = 0;
  Vec2 wheel_at{};
  // The input phase's own lists, kept from tick to tick so that a tick
  // allocates nothing.
  std::vector<InputEvent> applying;
  std::vector<InputEvent> deferred;
  std::vector<int> began_now;
};

InputState& State() {
  static InputState state;
  return state;
}

}  // namespace

void Input::Queue(const InputEvent& event) { State().queue.push_back(event); }

std::vector<InputEvent> Input::BeginTick() {
  auto& s = State();
  // Ended touches lived for one tick; the rest become stationary until moved.
  std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
  for (auto& t : s.touches) t.phase = TouchPhase::Stationary;
  s.pressed.clear();
  s.typed_keys.clear();
  s.typed.clear();
  s.wheel = 0;

  std::vector<InputEvent> forwarded;
  std::vector<InputEvent>& events = s.applying;
  events.clear();
  events.swap(s.queue);
  // A finger that goes down and up between two ticks (a quick click) must
  // still be seen down for one tick: its later events wait for the next one.
  std::vector<InputEvent>& deferred = s.deferred;
  deferred.clear();
  std::vector<int>& began_now = s.began_now;
  began_now.clear();
  for (const auto& e : events) {
    const bool finger_event = e.kind == InputEventKind::FingerDown || e.kind == InputEventKind::FingerMove ||
                              e.kind == InputEventKind::FingerUp;
    const bool waits = finger_event && std::any_of(deferred.begin(), deferred.end(), [&](const InputEvent& d) {
      return d.finger == e.finger;
    });
    if (waits || (e.kind == InputEventKind::FingerUp &&
                  std::find(began_now.begin(), began_now.end(), e.finger) != began_now.end())) {
      deferred.push_back(e);
      continue;
    }
    if (s.observer) s.observer(e);
    switch (e.kind) {
      case InputEventKind::FingerDown: {
        began_now.push_back(e.finger);
        auto it = std::find_if(s.touches.begin(), s.touches.end(), [&](const Touch& t) { return t.finger == e.finger; });
        if (it == s.touches.end()) {
          s.touches.push_back({e.finger, e.position, TouchPhase::Began});
        } else {
          it->position = e.position;
          it->phase = TouchPhase::Began;
        }
        s.pointer = e.position;
        break;
      }
      case InputEventKind::FingerMove:
        for (auto& t : s.touches) {
          if (t.finger != e.finger || t.phase == TouchPhase::Ended) continue;
          t.position = e.position;
          if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
        }
        s.pointer = e.position;
        break;
      case InputEventKind::FingerUp:
        for (auto& t : s.touches) {
          if (t.finger != e.finger) continue;
          t.position = e.position;
          t.phase = TouchPhase::Ended;
        }
        s.pointer = e.position;
        break;
      case InputEventKind::KeyDown:
        s.typed_keys.insert(e.key);
        if (s.capture && e.key != Key::DebugOverlay && e.key != Key::Fullscreen) break;
        if (!s.held.contains(e.key)) s.pressed.insert(e.key);
        s.held.insert(e.key);
        break;
      case InputEventKind::Text:
        s.typed += e.text;
        break;
      case InputEventKind::KeyUp:
        s.held.erase(e.key);
        break;
      case InputEventKind::Wheel:
        s.wheel += e.wheel;
        s.wheel_at = e.position;
        break;
      case InputEventKind::FocusGained:
      case InputEventKind::FocusLost:
      case InputEventKind::QuitRequest:
      case InputEventKind::Command:
        forwarded.push_back(e);
        break;
    }
  }
  // Events queued while this tick ran come after the deferred ones.
  if (!deferred.empty()) {
    deferred.insert(deferred.end(), std::make_move_iterator(s.queue.begin()), std::make_move_iterator(s.queue.end()));
    s.queue.swap(deferred);
  }
  events.clear();
  return forwarded;
}

const std::vector<Touch>& Input::Touches() { return State().touches; }

const Touch* Input::FindTouch(int finger) {
  for (const auto& t : State().touches)
    if (t.finger == finger) return &t;
  return nullptr;
}

Vec2 Input::PointerPosition() { return State().pointer; }
float Input::WheelDelta() { return State().wheel; }
Vec2 Input::WheelPosition() { return State().wheel_at; }
bool Input::KeyPressed(Key key) {
  const KeySet& pressed = State().pressed;
  return key == Key::Any ? pressed.Any(kCountsAsAny) : pressed.contains(key);
}
bool Input::AnyKeyPressed() { return !State().pressed.empty(); }
bool Input::KeyHeld(Key key) {
  const KeySet& held = State().held;
  return key == Key::Any ? held.Any(kCountsAsAny) : held.contains(key);
}
void Input::Reset() {
  auto observer = std::move(State().observer);
  State() = InputState{};
  State().observer = std::move(observer);
}
void Input::SetTextCapture(bool on) {
  auto& s = State();
  if (on && !s.capture) {
    // Keys held when the field took the keyboard let go for the game.
    s.held.KeepOnly(kPastCapture);
  }
  s.capture = on;
}
bool Input::TextCaptured() { return State().capture; }
bool Input::KeyTyped(Key key) { return State().typed_keys.contains(key); }
const std::string& Input::TypedText() { return State().typed; }
void Input::SetObserver(std::function<void(const InputEvent&)> observer) { State().observer = std::move(observer); }

void Input::Observe(const InputEvent& event) {
  if (const auto& observer = State().observer) observer(event);
}

}  // namespace engine
