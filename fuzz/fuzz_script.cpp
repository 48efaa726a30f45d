// The script reader: the input is a script text, parsed; a script that
// parses is run by the driver over an empty scene for a bounded number of
// ticks (taps on paths that name nothing are logged and skipped).
#include "engine/core/engine.h"
#include "engine/playback/script_driver.h"
#include "engine/time/time.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  const std::string_view text = fuzz::AsText(data, size);
  const engine::input::Script script = engine::input::ParseScript(text);
  if (!script.ok()) return 0;
  static engine::Engine* engine = new engine::Engine();
  engine::input::ScriptDriver driver(engine->scene());
  driver.SetScreenshotHandler([](const std::string&) {});
  driver.SetQuitHandler([] {});
  driver.LoadText(text);
  for (int tick = 0; tick < 200 && !driver.done(); ++tick) {
    driver.Tick(engine::Time::kTickSeconds);
    engine->Tick();
  }
  return 0;
}
