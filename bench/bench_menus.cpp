// Opening the menu panels. The first opening makes the panel from its
// template (the file read and parsed, the nodes built, a grid filled with its
// cells) and fills it from the record; a later one only fills it again. Both
// must fit well inside a frame (16.7 ms). Beside the first opening, its
// bare-library part: nlohmann parsing the same template text.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/bench_store.h"
#include "engine/core/engine.h"
#include "engine/render/offscreen.h"
#include "engine/render/sdl_renderer.h"
#include "engine/scene/node.h"
#include "game/app/game_setup.h"
#include "game/screens/main/ui_main.h"
#include "game/screens/menus/batch_sell.h"

namespace {

// The menu button of each panel, and its template's name.
struct Menu {
  const char* button;
  const char* panel;
};
constexpr Menu kMenus[] = {{"Collect", "UI_Dolls"}, {"Stage", "UI_Stage"}, {"Record", "UI_Record"},
                           {"Settings", "UI_Settings"}};

engine::Node* MenuButton(const Menu& menu) {
  return game::UI_Main::Inst ? game::UI_Main::Inst->node().Find(std::string("Start/Menu/") + menu.button) : nullptr;
}

std::string TemplateText(const Menu& menu) {
  std::ifstream in(std::string(MARBLE_ASSET_DIR) + "/UIPanel/" + menu.panel + ".json");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A whole game on the main screen, as each first opening starts from.
std::unique_ptr<engine::Engine> FreshMainScreen() {
  auto e = std::make_unique<engine::Engine>();
  game::BuildMainScene(*e);
  e->Tick();
  return e;
}

// The game gone, and the record it loaded with it, so the next one loads its own.
void DropGame(std::unique_ptr<engine::Engine>& e) {
  e.reset();
  game::GameMain::saveData.reset();
}

void BM_MenuFirstOpen(benchmark::State& state) {
  const Menu& menu = kMenus[state.range(0)];
  state.SetLabel(menu.panel);
  bench::BenchStore store;
  for (auto _ : state) {
    state.PauseTiming();
    auto e = FreshMainScreen();
    engine::Node* button = MenuButton(menu);
    if (!button) state.SkipWithError("no menu button");
    state.ResumeTiming();
    game::UI_Main::Inst->ClickMenu(button);
    state.PauseTiming();
    DropGame(e);
    state.ResumeTiming();
  }
}
// Each iteration builds a whole game first (untimed): a fixed count keeps the run short.
BENCHMARK(BM_MenuFirstOpen)->DenseRange(0, 3)->Iterations(40)->Unit(benchmark::kMicrosecond);

// Closed and opened again: the panel is kept, only refilled.
void BM_MenuReopen(benchmark::State& state) {
  const Menu& menu = kMenus[state.range(0)];
  state.SetLabel(menu.panel);
  bench::BenchStore store;
  engine::Engine e;
  game::BuildMainScene(e);
  e.Tick();
  engine::Node* button = MenuButton(menu);
  if (!button) state.SkipWithError("no menu button");
  game::UI_Main::Inst->ClickMenu(button);
  engine::Node* panel = game::GameMain::Inst->UIInst[menu.panel].get();
  for (auto _ : state) {
    panel->SetActive(false);
    game::UI_Main::Inst->ClickMenu(button);
  }
}
BENCHMARK(BM_MenuReopen)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The exchange window lives in the overlay from the start: every opening is a refill.
void BM_ExchangeOpen(benchmark::State& state) {
  bench::BenchStore store;
  engine::Engine e;
  game::BuildMainScene(e);
  e.Tick();
  for (auto _ : state) {
    game::BatchSell::Inst->Show(nullptr);
    game::BatchSell::Inst->No();
  }
}
BENCHMARK(BM_ExchangeOpen)->Unit(benchmark::kMicrosecond);

// What the player waits for on the first opening: the panel made and its
// first frame drawn (its texts rendered into textures the first time), with
// the renderer already warm from the main screen. Beside it, a frame of the
// same screen drawn again.
void BM_MenuFirstOpenAndDraw(benchmark::State& state) {
  const Menu& menu = kMenus[state.range(0)];
  state.SetLabel(menu.panel);
  bench::BenchStore store;
  std::string error;
  auto target = engine::render::OffscreenTarget::Create(720, 1280, &error);
  if (!target) state.SkipWithError(error.c_str());
  for (auto _ : state) {
    state.PauseTiming();
    auto e = FreshMainScreen();
    auto renderer = std::make_unique<engine::render::SdlRenderer>(target->renderer());
    renderer->RenderScene(e->scene());
    engine::Node* button = MenuButton(menu);
    state.ResumeTiming();
    game::UI_Main::Inst->ClickMenu(button);
    renderer->RenderScene(e->scene());
    state.PauseTiming();
    renderer.reset();
    DropGame(e);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MenuFirstOpenAndDraw)->DenseRange(0, 3)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_MenuOpenFrameRedrawn(benchmark::State& state) {
  const Menu& menu = kMenus[state.range(0)];
  state.SetLabel(menu.panel);
  bench::BenchStore store;
  std::string error;
  auto target = engine::render::OffscreenTarget::Create(720, 1280, &error);
  if (!target) state.SkipWithError(error.c_str());
  engine::Engine e;
  game::BuildMainScene(e);
  e.Tick();
  engine::render::SdlRenderer renderer(target->renderer());
  game::UI_Main::Inst->ClickMenu(MenuButton(menu));
  renderer.RenderScene(e.scene());
  for (auto _ : state) renderer.RenderScene(e.scene());
}
BENCHMARK(BM_MenuOpenFrameRedrawn)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The bare library's share of a first opening: parsing the template text.
void BM_ParsePanelTemplateBare(benchmark::State& state) {
  const Menu& menu = kMenus[state.range(0)];
  state.SetLabel(menu.panel);
  const std::string text = TemplateText(menu);
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParsePanelTemplateBare)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
