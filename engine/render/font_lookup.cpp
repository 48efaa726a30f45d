#include "engine/render/font_lookup.h"

#include "engine/render/font_file.h"

#include <mutex>
#include <string>
#include <thread>

namespace engine::render {
namespace {

struct FontSetting {
  bool overridden = false;
  bool looked_up = false;
  std::optional<FontFace> face;
};

FontSetting& Setting() {
  static FontSetting setting;
  return setting;
}

std::mutex& SettingMutex() {
  static std::mutex mutex;
  return mutex;
}

// The early lookup's thread, joined at exit (before the setting it writes goes).
struct EarlyLookup {
  std::thread thread;
  ~EarlyLookup() {
    if (thread.joinable()) thread.join();
  }
};

}  // namespace

std::optional<FontFace> GameFont() {
  const std::lock_guard lock(SettingMutex());
  auto& s = Setting();
  if (!s.overridden && !s.looked_up) {
    s.face = FindFont();
    s.looked_up = true;
  }
  return s.face;
}

void LookUpGameFontSoon() {
#ifndef __EMSCRIPTEN__
  Setting();
  SettingMutex();
  static EarlyLookup early;
  if (!early.thread.joinable()) {
    early.thread = std::thread([] {
      if (const auto face = GameFont()) ReadFontFile(*face);
    });
  }
#endif
  // In the browser the page's one packed font is in memory already, and a
  // thread started here may only begin once the main thread gives the page
  // back: the first frame would wait for it on the main thread for ever.
}

void SetFontFace(std::optional<FontFace> face) {
  const std::lock_guard lock(SettingMutex());
  auto& s = Setting();
  s.overridden = face.has_value();
  s.looked_up = false;
  s.face = std::move(face);
}

}  // namespace engine::render
