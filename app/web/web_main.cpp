// marble in a web browser: the same session as the desktop's, driven by the
// page's animation frames instead of a loop of our own. The page (index.html)
// and pre.js set up the canvas and the save folder before main() runs.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/run_modes.h"
#include "app/run_settings.h"
#include "app/session.h"
#include "engine/platform/web/saved_files.h"
#include "engine/storage/config_file.h"
#include "engine/text/printable.h"
#include "game/app/game_settings.h"

namespace {

std::unique_ptr<app::Session>& TheSession() {
  static std::unique_ptr<app::Session> session;
  return session;
}

// One animation frame: the session's frame, then the save folder's copy when
// the frame saved. A run that ends (it cannot, short of a fault: the page has
// no quit button) goes through the desktop's quit path.
void OneFrame() {
  app::Session& session = *TheSession();
  const bool going_on = session.Frame();
  static bool first = true;
  if (first) {
    first = false;
    EM_ASM({ if (Module.onFirstFrame) Module.onFirstFrame(); });
  }
  engine::platform::web::SyncSavedFiles();
  if (going_on) return;
  emscripten_cancel_main_loop();
  session.Finish();
  engine::platform::web::SyncSavedFilesNow();
}

// The site's settings (pre.js fetched marble.conf from beside the page) taken
// as the desktop takes flags. A refused line is named in the console and left
// out, as a bad line of a player's own file is.
void AddSiteSettings(app::RunSettings& settings) {
  std::ifstream in("/site/marble.conf", std::ios::binary);
  if (!in) return;
  std::ostringstream text;
  text << in.rdbuf();
  const auto file = engine::storage::ConfigFile::Parse(text.str(), "marble.conf (site)");
  for (const auto& entry : file.entries()) {
    game::GameSettings check;
    std::string error;
    if (!game::ApplySetting(check, entry.key, entry.value, &error)) {
      const std::string line = fmt::format("marble.conf (site):{}: {} = {} is left out: {}", entry.line,
                                           engine::text::Printable(entry.key), engine::text::Printable(entry.value),
                                           error);
      std::fprintf(stderr, "%s\n", line.c_str());
      continue;
    }
    settings.settings.emplace_back(entry.key, entry.value);
  }
}

}  // namespace

int main() {
  const auto started = std::chrono::steady_clock::now();
  // The packed data's places (app/web/CMakeLists.txt).
  setenv("MARBLE_ASSET_DIR", "/data/assets", 1);
  setenv("MARBLE_GENERATED_ASSET_DIR", "/data/generated_assets", 1);

  app::RunSettings settings;
  settings.data_dir = engine::platform::web::kSaveFolder;
  // The window is the canvas, which the page sizes to the viewport.
  double css_width = 0;
  double css_height = 0;
  if (emscripten_get_element_css_size("#canvas", &css_width, &css_height) == EMSCRIPTEN_RESULT_SUCCESS &&
      css_width >= 1 && css_height >= 1)
    settings.window_size = fmt::format("{}x{}", std::lround(css_width), std::lround(css_height));
  AddSiteSettings(settings);

  TheSession() = std::make_unique<app::Session>(settings, app::PickRunMode(settings), started);
  if (!TheSession()->Start()) {
    const int code = TheSession()->Finish();
    EM_ASM({ if (Module.onAbort) Module.onAbort("exit code " + $0); }, code);
    return code;
  }
  EM_ASM({ if (Module.onGameStarted) Module.onGameStarted(); });
  // 0 frames per second: the browser's animation frames pace the game.
  emscripten_set_main_loop(OneFrame, 0, false);
  return 0;
}
