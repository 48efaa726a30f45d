#pragma once
// SDL's lifetime for the program: the subsystems a run needs, started once
// and shut down in reverse order. A windowed run starts video (and audio when
// it can); an offscreen run (headless screenshots) uses the dummy video
// driver, so it never touches a display.
#include <memory>
#include <string>

namespace engine::platform {

// The desktop entry's name (io.marblemachine.MarbleMachine.desktop), which
// is also the AppStream id and the icon's name, given to the window as its
// class: the entry's StartupWMClass says the same. Software centres want a
// reverse-DNS id; the program itself is marble-machine.
inline constexpr const char* kDesktopId = "io.marblemachine.MarbleMachine";

class SdlSession {
 public:
  enum class Mode { Window, Offscreen };

  // Null with `error` set when SDL cannot start the video subsystem for a window.
  static std::unique_ptr<SdlSession> Start(Mode mode, std::string* error);
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;
  ~SdlSession();

  // The audio subsystem, for the mixer; false with `error` set when there is none.
  bool StartAudio(std::string* error);

 private:
  SdlSession() = default;
  bool audio_ = false;
};

}  // namespace engine::platform
