/*
 * Turns each SDL event into zero or more engine InputEvents, appended to a vector the caller owns.
 * Keyboard keys, controller buttons and the left stick come out as KeyDown and KeyUp, while the
 * left mouse button and touches come out as finger events. Translate remembers between calls what
 * is held (mouse button, fingers, stick directions, which kind of Tab), because a release has to
 * be matched to its own press. Events therefore have to reach the same translator in the order
 * they arrived.
 */
#include "engine/platform/sdl_events.h"

#include <SDL.h>

namespace engine::platform {

Key KeyFromSdl(std::int32_t code) {
  switch (code) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Back;
    case SDLK_F11: return Key::Fullscreen;
    case SDLK_F3: return Key::DebugOverlay;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_DOWN: return Key::Down;
    case SDLK_c: return Key::C;
    case SDLK_m: return Key::M;
    case SDLK_UP: return Key::Up;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_TAB: return Key::Tab;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_y: return Key::Y;
    case SDLK_n: return Key::N;
    case SDLK_BACKSPACE: return Key::Backspace;
    default: return Key::Other;
  }
}

bool IsFullscreenKey(std::int32_t code, std::uint16_t modifiers) {
  // KMOD_ALT is a mask covering both Alt keys, so either one counts; F11 counts whatever modifiers
  // are held.
  return code == SDLK_F11 || ((code == SDLK_RETURN || code == SDLK_KP_ENTER) && (modifiers & KMOD_ALT) != 0);
}

Key KeyFromControllerButton(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return Key::Space;
    case SDL_CONTROLLER_BUTTON_X: return Key::Enter;
    case SDL_CONTROLLER_BUTTON_Y: return Key::C;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::Right;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return Key::BackTab;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return Key::Tab;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK: return Key::Back;
    default: return Key::Other;
  }
}

int SdlEventTranslator::FingerFor(std::int64_t touch, std::int64_t finger) {
  // The touch device is part of the key, so equal finger numbers on two devices stay two separate
  // fingers.
  const auto key = std::make_pair(touch, finger);
  if (auto it = fingers_.find(key); it != fingers_.end()) return it->second.id;
  // The lowest id from 1 up that no finger holds; 0 is the mouse.
  int id = 1;
  // The map is ordered by touch and finger, not by id, so the scan starts over after each bump: an
  // entry already passed may hold the new id. With ids 1 and 3 held, the first pass raises id to
  // 2, the second finds no holder, and 2 is returned.
  for (bool taken = true; taken; ) {
    taken = false;
    for (const auto& [k, d] : fingers_)
      if (d.id == id) {
        taken = true;
        ++id;
        break;
      }
  }
  // The position is only a placeholder here; Translate writes the real one right after the call.
  fingers_[key] = Down{id, {}};
  return id;
}

void SdlEventTranslator::LiftAll(std::vector<InputEvent>& out) {
  // Clearing mouse_down_ also makes the real button release, if it still arrives, a duplicate that
  // Translate drops.
  if (mouse_down_) {
    out.push_back({InputEventKind::FingerUp, 0, mouse_position_, Key::Other});
    mouse_down_ = false;
  }
  for (const auto& [key, down] : fingers_) out.push_back({InputEventKind::FingerUp, down.id, down.position, Key::Other});
  // Once forgotten, a finger still on the glass sends motion and up events that find no entry and
  // are ignored until it goes down again.
  fingers_.clear();
}

void SdlEventTranslator::Translate(const SDL_Event& e, const PointerMapping& map, std::vector<InputEvent>& out) {
  switch (e.type) {
    case SDL_QUIT:
      out.push_back({InputEventKind::QuitRequest, 0, {}, Key::Other});
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        out.push_back({InputEventKind::FocusGained, 0, {}, Key::Other});
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // The lifts are queued before FocusLost, so a drag has ended by the time the game hears of
        // the loss.
        LiftAll(out);
        out.push_back({InputEventKind::FocusLost, 0, {}, Key::Other});
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat is dropped, so a held key gives one KeyDown.
      if (e.key.repeat != 0) break;
      Key key = IsFullscreenKey(e.key.keysym.sym, e.key.keysym.mod) ? Key::Fullscreen : KeyFromSdl(e.key.keysym.sym);
      // Shift+Tab goes back; its release lets go of whichever went down,
      // even when Shift was let go first.
      if (key == Key::Tab) {
        if (e.type == SDL_KEYDOWN) tab_back_ = (e.key.keysym.mod & KMOD_SHIFT) != 0;
        if (tab_back_) key = Key::BackTab;
      }
      out.push_back({e.type == SDL_KEYDOWN ? InputEventKind::KeyDown : InputEventKind::KeyUp, 0, {}, key});
      break;
    }
    case SDL_TEXTINPUT:
      out.push_back({InputEventKind::Text, 0, {}, Key::Other, false, e.text.text});
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const Key key = KeyFromControllerButton(e.cbutton.button);
      // An unmapped button is dropped, whereas an unmapped keyboard key is still queued as
      // Key::Other.
      if (key == Key::Other) break;
      out.push_back({e.type == SDL_CONTROLLERBUTTONDOWN ? InputEventKind::KeyDown : InputEventKind::KeyUp, 0, {}, key});
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX) break;
      const bool vertical = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY;
      // Each way the stick can lean is a key of its own: down, up, left,
      // right. A swing across lets go of one way before it takes the other.
      for (const bool releases : {true, false}) {
        for (const int sign : {1, -1}) {
          const Key key = vertical ? (sign > 0 ? Key::Down : Key::Up) : (sign > 0 ? Key::Right : Key::Left);
          // The first lookup creates the entry as false (not held); the reference lets the new
          // state be stored in place below.
          bool& down = stick_down_[e.caxis.which][static_cast<int>(key)];
          // Computed as int because full deflection at -32768 becomes 32768, which does not fit in
          // 16 bits.
          const int value = sign * static_cast<int>(e.caxis.value);
          // A value of 12000 keeps a held direction down but does not press one that is up.
          const bool now = down ? value > kStickRelease : value > kStickPress;
          if (now == down || now == releases) continue;
          down = now;
          out.push_back({now ? InputEventKind::KeyDown : InputEventKind::KeyUp, 0, {}, key});
        }
      }
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      // A stick held over on a controller that went away is let go.
      if (auto it = stick_down_.find(e.cdevice.which); it != stick_down_.end()) {
        for (const auto& [key, down] : it->second)
          if (down) out.push_back({InputEventKind::KeyUp, 0, {}, static_cast<Key>(key)});
        stick_down_.erase(it);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // A touch screen's synthetic mouse would press finger 0 a second time.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // Only a change of state goes out, so each FingerDown of the mouse is paired with one
      // FingerUp.
      if (down == mouse_down_) break;
      mouse_down_ = down;
      mouse_position_ = map.FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      out.push_back({down ? InputEventKind::FingerDown : InputEventKind::FingerUp, 0, mouse_position_, Key::Other});
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      // Followed while up too: the wheel scrolls what is under the pointer.
      mouse_position_ = map.FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      if (!mouse_down_) break;
      out.push_back({InputEventKind::FingerMove, 0, mouse_position_, Key::Other});
      break;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.y == 0) break;
      // A flipped wheel reports its values with the opposite sign, so a y of -1 becomes 1 notch
      // here.
      const float notches = static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
      // The wheel event is placed at the last position a motion or button event stored.
      InputEvent wheel{InputEventKind::Wheel, 0, mouse_position_, Key::Other};
      wheel.wheel = notches;
      out.push_back(wheel);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const auto key = std::make_pair(static_cast<std::int64_t>(e.tfinger.touchId),
                                      static_cast<std::int64_t>(e.tfinger.fingerId));
      const Vec2 p = map.FromFraction(e.tfinger.x, e.tfinger.y);
      if (e.type == SDL_FINGERDOWN) {
        // A finger already known keeps its id; otherwise this call inserts the entry whose
        // position is filled in next.
        const int id = FingerFor(key.first, key.second);
        fingers_[key].position = p;
        out.push_back({InputEventKind::FingerDown, id, p, Key::Other});
        break;
      }
      const auto it = fingers_.find(key);
      if (it == fingers_.end()) break;  // a finger that went down before we listened
      it->second.position = p;
      out.push_back({e.type == SDL_FINGERUP ? InputEventKind::FingerUp : InputEventKind::FingerMove, it->second.id, p,
                     Key::Other});
      // Erased last, because the event above still reads the id through the iterator; from here on
      // the id can be given to a new finger.
      if (e.type == SDL_FINGERUP) fingers_.erase(it);
      break;
    }
    default:
      break;
  }
}

}  // namespace engine::platform
