// The effects at their busiest: the moment after a big win on the main screen
// (the burst, coins flying to the balance and a shower of 40, the shake, the
// lamps' chaser and flash, the ball's trail), against the same screen with
// the effects switched off (the screen as it was before it had any). One
// tick of the game, and one frame drawn at 1080 x 1920 in the software
// renderer (screenshots) and in the renderer a window gets (accelerated
// where the machine has one; the label says which).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/bench_store.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/render/offscreen.h"
#include "engine/render/sdl_renderer.h"
#include "game/app/game_setup.h"
#include "game/core/feedback/effect_layer.h"
#include "game/core/feedback/machine_lights.h"
#include "game/core/game_main.h"
#include "game/core/machine/light_manager.h"
#include "game/screens/main/ui_main.h"
#include "game/screens/menus/ui_settings.h"

namespace {

// A round on the main screen, a bet stopped on x10, and the ball into a lit lamp.
struct BigWin {
  explicit BigWin(bool effects) {
    engine::log::SetStderrEnabled(false);
    game::BuildMainScene(engine);
    engine.RunTicks(5);
    game::UI_Main& main = *game::UI_Main::Inst;
    game::GameMain::saveData->Money = 100;
    game::GameMain::saveData->FirstPlay = false;
    if (!effects) {
      game::EffectLayer::Inst->set_enabled(false);
      game::MachineLights::Inst->set_enabled(false);
    }
    main.GameStart();
    main.InsertPoint(nullptr);
    main.InsertPoint(nullptr);
    main.ClickStop();
    main.lightManager->RanType(0);
    for (auto& lamp : main.lightManager->_lightTriggers) {
      if (!lamp->On) continue;
      main._ball->set_world_position(lamp->node().world_position());
      main.HitOn();
      main.FinishRound();
      break;
    }
    engine.RunTicks(20);  // the shower is over the whole screen, the coins half way to the balance
  }
  ~BigWin() {
    game::GameMain::saveData.reset();
    engine::log::SetStderrEnabled(true);
  }
  bench::BenchStore store;
  engine::Engine engine;
};

void Tick(benchmark::State& state, bool effects) {
  BigWin win(effects);
  // The same moment every iteration: the effects' state is put back as it was.
  for (auto _ : state) {
    win.engine.Tick();
    state.PauseTiming();
    if (effects && game::EffectLayer::Inst->ParticleCount() < 40) {
      game::EffectLayer::Inst->CoinShower(40);
      game::EffectLayer::Inst->Shake(14, 0.7F);
    }
    state.ResumeTiming();
  }
  if (effects) state.counters["particles"] = static_cast<double>(game::EffectLayer::Inst->ParticleCount());
}
void BM_BigWinTick(benchmark::State& state) { Tick(state, true); }
void BM_BigWinTickWithoutEffects(benchmark::State& state) { Tick(state, false); }
BENCHMARK(BM_BigWinTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BigWinTickWithoutEffects)->Unit(benchmark::kMicrosecond);

// A frame at 1080 x 1920. range(0): 0 the software renderer, 1 a window's.
void Frame(benchmark::State& state, bool effects) {
  BigWin win(effects);
  std::string error;
  std::unique_ptr<engine::render::OffscreenTarget> target;
  SDL_Window* window = nullptr;
  SDL_Renderer* sdl = nullptr;
  if (state.range(0) == 0) {
    target = engine::render::OffscreenTarget::Create(1080, 1920, &error);
    if (!target) return state.SkipWithError(error.c_str());
    sdl = target->renderer();
  } else {
    // Without a display, SDL's offscreen driver (EGL: accelerated where Mesa or a GPU is there).
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return state.SkipWithError(SDL_GetError());
    window = SDL_CreateWindow("bench", 0, 0, 1080, 1920, SDL_WINDOW_HIDDEN);
    if (window) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (window && !sdl) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl) return state.SkipWithError(SDL_GetError());
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl, &info);
    state.SetLabel(std::string("window renderer ") + (info.name ? info.name : "?"));
  }
  {
    engine::render::SdlRenderer renderer(sdl);
    renderer.RenderScene(win.engine.scene());
    for (auto _ : state) {
      renderer.RenderScene(win.engine.scene());
      if (window) SDL_RenderPresent(sdl);
    }
    state.counters["items"] = renderer.stats().items_last_frame;
  }
  if (window) {
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
  }
}
void BM_BigWinFrame1080p(benchmark::State& state) { Frame(state, true); }
void BM_BigWinFrame1080pWithoutEffects(benchmark::State& state) { Frame(state, false); }
BENCHMARK(BM_BigWinFrame1080p)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BigWinFrame1080pWithoutEffects)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A closing window: the settings panel's picture three frames into its close
// (shrinking and fading over the main screen), against the same panel open,
// both drawn at 1080 x 1920 in the software renderer. The picture does not
// age between draws: every iteration draws the same frame.
void PanelFrame(benchmark::State& state, bool closing) {
  bench::BenchStore store;
  engine::log::SetStderrEnabled(false);
  {
    engine::Engine engine;
    game::BuildMainScene(engine);
    engine.RunTicks(5);
    game::GameMain::saveData->FirstPlay = false;
    game::UI_Settings::Inst()->Show();
    engine.RunTicks(12);
    if (closing) {
      game::UI_Settings::Inst()->Close();
      engine.RunTicks(3);
    }
    std::string error;
    auto target = engine::render::OffscreenTarget::Create(1080, 1920, &error);
    if (!target) {
      state.SkipWithError(error.c_str());
    } else {
      engine::render::SdlRenderer renderer(target->renderer());
      renderer.RenderScene(engine.scene());
      for (auto _ : state) renderer.RenderScene(engine.scene());
      state.counters["items"] = renderer.stats().items_last_frame;
    }
    game::GameMain::saveData.reset();
  }
  engine::log::SetStderrEnabled(true);
}
void BM_ClosingPanelFrame1080p(benchmark::State& state) { PanelFrame(state, true); }
void BM_OpenPanelFrame1080p(benchmark::State& state) { PanelFrame(state, false); }
BENCHMARK(BM_ClosingPanelFrame1080p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPanelFrame1080p)->Unit(benchmark::kMillisecond);

}  // namespace
