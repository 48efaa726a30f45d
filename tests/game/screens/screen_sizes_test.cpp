// The main screen drawn by the software renderer at phone, tablet and desktop
// sizes, in both languages, with every counter at its largest: checked by its
// pixels for black bars, for seams in the sliced sprites and for text outside
// its frame; and the floating hints measured for contrast. Set
// MARBLE_SHOT_DIR to keep the pictures for a look.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/playback/script_driver.h"
#include "engine/render/offscreen.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/viewport.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_units.h"
#include "game/core/game_main.h"
#include "game/core/machine/light_manager.h"
#include "game/screens/main/ui_main.h"
#include "game/screens/common/ui_common.h"
#include "tests/game/core/game_fixture.h"

namespace {

using engine::render::DrawItem;
using engine::render::DrawList;
using engine::render::OffscreenTarget;
using engine::render::Rgba;
using engine::render::SdlRenderer;
using engine::render::Viewport;

constexpr std::int32_t kMost = 2147483647;

struct Box {
  float left, top, right, bottom;  // output pixels
};

int Sum(Rgba p) { return p.r + p.g + p.b; }
int Distance(Rgba a, Rgba b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// WCAG relative luminance of an sRGB colour.
double Luminance(Rgba p) {
  const auto lin = [](int c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(p.r) + 0.7152 * lin(p.g) + 0.0722 * lin(p.b);
}
double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// A seam is a gap between the pieces of a sprite: drawn alone on black, a
// line one pixel thin across the sprite's middle shows the black behind it
// while the pixels on either side of it are the sprite's.
struct Seam {
  bool vertical;
  int at;
};
std::optional<Seam> FindSeam(const OffscreenTarget& t, int left, int top, int right, int bottom) {
  const auto gap = [](Rgba before, Rgba p, Rgba after) { return Sum(p) < 12 && Sum(before) > 45 && Sum(after) > 45; };
  left = std::max(left, 1);
  top = std::max(top, 1);
  right = std::min(right, t.width() - 2);
  bottom = std::min(bottom, t.height() - 2);
  const int rows = bottom - top + 1, cols = right - left + 1;
  if (rows < 4 || cols < 4) return std::nullopt;
  for (int x = left; x <= right; ++x) {
    int n = 0;
    for (int y = top; y <= bottom; ++y) n += gap(t.PixelAt(x - 1, y), t.PixelAt(x, y), t.PixelAt(x + 1, y));
    if (n * 2 > rows) return Seam{true, x};
  }
  for (int y = top; y <= bottom; ++y) {
    int n = 0;
    for (int x = left; x <= right; ++x) n += gap(t.PixelAt(x, y - 1), t.PixelAt(x, y), t.PixelAt(x, y + 1));
    if (n * 2 > cols) return Seam{false, y};
  }
  return std::nullopt;
}

// The box of a widget in output pixels.
Box OutputBox(const Viewport& vp, engine::Vec2 center, engine::Vec2 size) {
  const engine::Vec2 c = vp.DesignToOutput(center);
  return {c.x - size.x * vp.scale * 0.5F, c.y - size.y * vp.scale * 0.5F, c.x + size.x * vp.scale * 0.5F,
          c.y + size.y * vp.scale * 0.5F};
}

struct Ink {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool any() const { return right >= 0; }
};
Ink InkOf(const OffscreenTarget& t) {
  Ink ink;
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x)
      if (Sum(t.PixelAt(x, y)) > 0) {
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
      }
  return ink;
}

bool Inside(const Ink& ink, const Box& box, float margin) {
  return ink.left >= box.left - margin && ink.right <= box.right + margin && ink.top >= box.top - margin &&
         ink.bottom <= box.bottom + margin;
}

void Keep(const OffscreenTarget& t, const std::string& name) {
  if (const char* dir = std::getenv("MARBLE_SHOT_DIR")) {
    std::string error;
    t.SavePng(std::filesystem::path(dir) / name, &error);
  }
}

class ScreenFixture : public testing_support::GameFixture {
 protected:
  // A record with every counter at its largest, in `language`.
  void StartWithLargestCounts(int language) {
    prefs().SetString("PlayerSaveJ", fmt::format(R"({{"Money":{0},"Ticket":{0},"Record_Score":{0},"LanguageSet":{1},)"
                                                 R"("FirstLogin":false}})",
                                                 kMost, language));
    prefs().Flush();
    StartGame();
    Run(30);
  }
  void Run(int ticks) {
    for (int i = 0; i < ticks; ++i) engine_->Tick();
  }
  void Tap(const char* path) {
    engine::input::ScriptDriver driver(engine_->scene());
    driver.Tap(path).Wait(2);
    engine_->AddSystem(engine::Phase::EndOfFrame, &driver);
    while (!driver.done()) engine_->Tick();
    engine_->RemoveSystem(&driver);
    Run(10);
  }
};

struct ScreenCase {
  int width, height, language;
};
std::string Name(const ScreenCase& c) { return fmt::format("{}x{}_{}", c.width, c.height, c.language == 0 ? "zh" : "en"); }

class ScreenSizes : public ScreenFixture, public ::testing::WithParamInterface<ScreenCase> {
 protected:
  // Draws the whole screen and checks the picture: no black bar along any
  // edge, no seam; then every label alone: its ink inside its box and inside
  // the sprite it sits on.
  void CheckScreen(const std::string& name) {
    const auto [w, h, language] = GetParam();
    std::string error;
    auto target = OffscreenTarget::Create(w, h, &error);
    ASSERT_TRUE(target) << error;
    SdlRenderer renderer(target->renderer());
    renderer.RenderScene(engine_->scene());
    Keep(*target, name + ".png");
    EXPECT_EQ(renderer.stats().placeholders_last_frame, 0);

    int dark_edge = 0;
    for (int x = 0; x < w; ++x) dark_edge += (Sum(target->PixelAt(x, 0)) < 8) + (Sum(target->PixelAt(x, h - 1)) < 8);
    for (int y = 0; y < h; ++y) dark_edge += (Sum(target->PixelAt(0, y)) < 8) + (Sum(target->PixelAt(w - 1, y)) < 8);
    EXPECT_EQ(dark_edge, 0) << name << ": black pixels along the picture's edges (bars)";

    const Viewport& vp = renderer.viewport();
    // Every sprite big enough to show one, alone: no seam across its middle
    // half (its corners may be rounded or see-through).
    std::vector<engine::ui::Sprite*> sprites;
    engine_->scene().root().GetComponentsInChildren(sprites);
    int sprites_checked = 0;
    for (engine::ui::Sprite* sprite : sprites) {
      if (!sprite->enabled() || sprite->FinalAlpha() < 0.99F || sprite->extendToEdges) continue;
      const engine::Vec2 sc = sprite->DesignScale();
      const Box box = OutputBox(vp, sprite->DesignCenter(), {sprite->width * std::fabs(sc.x), sprite->height * std::fabs(sc.y)});
      if (box.right - box.left < 24 || box.bottom - box.top < 24) continue;
      DrawList list;
      sprite->CollectDraw(list);
      renderer.RenderList(list);
      const float qw = (box.right - box.left) / 4, qh = (box.bottom - box.top) / 4;
      const auto seam = FindSeam(*target, static_cast<int>(box.left + qw), static_cast<int>(box.top + qh),
                                 static_cast<int>(box.right - qw), static_cast<int>(box.bottom - qh));
      ++sprites_checked;
      EXPECT_FALSE(seam) << name << ": a seam through " << sprite->spriteName << " (" << sprite->node().Path()
                         << "), " << (seam->vertical ? "column " : "row ") << seam->at;
    }
    EXPECT_GT(sprites_checked, 10) << name;

    std::vector<engine::ui::Label*> labels;
    engine_->scene().root().GetComponentsInChildren(labels);
    int checked = 0;
    for (engine::ui::Label* label : labels) {
      if (!label->enabled() || label->text().empty() || label->FinalAlpha() <= 0) continue;
      if (label->node().Path().find("DebugOverlay") != std::string::npos) continue;
      DrawList list;
      label->CollectDraw(list);
      renderer.RenderList(list);
      const Ink ink = InkOf(*target);
      if (!ink.any()) continue;
      ++checked;
      const engine::Vec2 scale = label->DesignScale();
      const float font_px = label->fontSize * std::fabs(scale.y) * vp.scale;
      const float outline = label->outline ? std::max(1.0F, font_px / 10.0F) : 0.0F;
      const Box box = OutputBox(vp, label->DesignCenter(),
                                {label->width * std::fabs(scale.x), label->height * std::fabs(scale.y)});
      EXPECT_TRUE(Inside(ink, box, outline + 1.5F))
          << name << ": \"" << label->PlainText() << "\" (" << label->node().Path() << ") inks " << ink.left << ".."
          << ink.right << " x " << ink.top << ".." << ink.bottom << ", its box is " << box.left << ".." << box.right
          << " x " << box.top << ".." << box.bottom;
      // The sprite it sits on (a pill, a button) is its frame too.
      if (const engine::Node* parent = label->node().parent()) {
        if (const auto* frame = parent->GetComponent<engine::ui::Sprite>(); frame && frame->enabled()) {
          const engine::Vec2 fs = frame->DesignScale();
          const Box outer = OutputBox(vp, frame->DesignCenter(),
                                      {frame->width * std::fabs(fs.x), frame->height * std::fabs(fs.y)});
          EXPECT_TRUE(Inside(ink, outer, 0.5F))
              << name << ": \"" << label->PlainText() << "\" spills out of " << parent->Path();
        }
      }
    }
    EXPECT_GT(checked, 8) << name << ": too few labels drawn to mean anything";

    // No control of the main screen lies on another (windows over it may).
    struct Hit {
      std::string path;
      float left, top, right, bottom;
    };
    std::vector<Hit> hits;
    std::vector<engine::ui::Button*> buttons;
    if (engine::Node* screen = engine_->scene().Find("Game/UIRoot/Main")) screen->GetComponentsInChildren(buttons);
    for (const engine::ui::Button* b : buttons) {
      if (!b->IsActiveAndEnabled() || !b->isEnabled) continue;
      const engine::Vec2 half = b->HitSize() * 0.5F;
      const engine::Vec2 a = engine::ui::WorldToScreen(b->node().LocalToWorld({b->center.x - half.x, b->center.y - half.y, 0}));
      const engine::Vec2 c = engine::ui::WorldToScreen(b->node().LocalToWorld({b->center.x + half.x, b->center.y + half.y, 0}));
      hits.push_back({b->node().Path(), std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)});
    }
    for (std::size_t i = 0; i < hits.size(); ++i)
      for (std::size_t j = i + 1; j < hits.size(); ++j) {
        const Hit &p = hits[i], &q = hits[j];
        const bool overlap = p.left < q.right - 1 && q.left < p.right - 1 && p.top < q.bottom - 1 && q.top < p.bottom - 1;
        EXPECT_FALSE(overlap) << name << ": " << p.path << " lies on " << q.path;
      }
  }
};

TEST_P(ScreenSizes, MenuAndRoundFillTheWindowWithNoSeamAndEveryTextInItsFrame) {
  StartWithLargestCounts(GetParam().language);
  CheckScreen(Name(GetParam()) + "_menu");
  // The first round opens the tutorial: its last step names the keys.
  Tap("Game/UIRoot/Main/Start/Start");
  for (const char* step : {"HowToPlay/1", "HowToPlay/2", "HowToPlay/3", "HowToPlay/4"}) Tap(step);
  ASSERT_TRUE(engine_->scene().Find("Game/UIRoot/Common/HowToPlay/Last")->ActiveInHierarchy());
  Run(20);
  CheckScreen(Name(GetParam()) + "_tutorial_last");
  Tap("HowToPlay/Last/Done");
  // A round with the largest balance and bet.
  ASSERT_TRUE(game::UI_Main::Inst);
  game::UI_Main::Inst->curPoint = kMost;
  game::UI_Main::Inst->passPoint = 99;
  game::UI_Main::Inst->UpdateAllPoints();
  Run(2);
  CheckScreen(Name(GetParam()) + "_round");
  // The windows over the round: the cash-out question, then the big win with
  // its count at the largest.
  game::UI_Main::Inst->GameClose();
  Run(20);
  CheckScreen(Name(GetParam()) + "_confirm");
  game::UI_Common::Inst->ClickNo();
  game::UI_Common::Inst->ShowBigPriceHint("99 x 10 = ", kMost);
  Run(200);
  CheckScreen(Name(GetParam()) + "_big_win");
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenSizes,
                         ::testing::Values(ScreenCase{720, 1280, 0}, ScreenCase{720, 1280, 1},
                                           ScreenCase{1080, 1920, 0}, ScreenCase{1080, 1920, 1},
                                           ScreenCase{1920, 1080, 0}, ScreenCase{1920, 1080, 1},
                                           ScreenCase{2560, 1080, 0}, ScreenCase{2560, 1080, 1},
                                           ScreenCase{480, 800, 0}, ScreenCase{480, 800, 1},
                                           // Odd sizes between the common ones.
                                           ScreenCase{733, 999, 1}, ScreenCase{1366, 768, 0}),
                         [](const auto& info) { return Name(info.param); });

// Lit and dark lamps told apart without colour: in grey, a lit lamp has a
// bright ring round its bezel where a dark one shows the board behind.
// The update strip shows while the main screen is already in play: it sits
// in the gap between the top row and the board, on none of the top row's
// plates, the video offer or the board's frame (it once ran into the video
// offer and onto the coin plate).
TEST_F(ScreenFixture, TheUpdateStripCoversNothingOfTheMainScreen) {
  StartWithLargestCounts(1);
  engine::Node* strip = engine_->scene().Find("Game/UIRoot/UpdateStrip/Pivot");
  engine::Node* video = engine_->scene().Find("Game/UIRoot/Main/Video");
  ASSERT_TRUE(strip && video);
  strip->SetActive(true);
  video->SetActive(true);
  Run(1);
  const auto box = [](const engine::Node& n) {
    const auto* sprite = n.GetComponent<engine::ui::Sprite>();
    const engine::Vec2 a = engine::ui::WorldToScreen(n.LocalToWorld({-sprite->width / 2, -sprite->height / 2, 0}));
    const engine::Vec2 c = engine::ui::WorldToScreen(n.LocalToWorld({sprite->width / 2, sprite->height / 2, 0}));
    return Box{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
  };
  const Box back = box(*strip->Find("Back"));
  std::vector<engine::ui::Sprite*> sprites;
  engine_->scene().Find("Game/UIRoot/Main")->GetComponentsInChildren(sprites);
  int checked = 0;
  for (const engine::ui::Sprite* sprite : sprites) {
    const engine::Node& n = sprite->node();
    // The background, drawn to the window's edges, lies under everything.
    if (!n.ActiveInHierarchy() || sprite->extendToEdges) continue;
    const Box b = box(n);
    if (b.bottom < back.top - 200 || b.top > back.bottom + 200) continue;  // far from the strip
    ++checked;
    const bool overlap = back.left < b.right && b.left < back.right && back.top < b.bottom && b.top < back.bottom;
    EXPECT_FALSE(overlap) << n.Path() << " lies under the strip";
  }
  EXPECT_GT(checked, 5);
}

TEST_F(ScreenFixture, LitLampsDifferFromDarkOnesInShapeNotOnlyColour) {
  StartWithLargestCounts(1);
  auto* grid = engine_->scene().Find("Game/UIRoot/Main/Playfield/LightGrid");
  ASSERT_TRUE(grid);
  std::vector<game::LightTrigger*> lamps;
  grid->GetComponentsInChildren(lamps);
  ASSERT_EQ(lamps.size(), 10U);
  for (std::size_t i = 0; i < lamps.size(); ++i) lamps[i]->SetOnOff(i % 2 == 0);
  std::string error;
  auto target = OffscreenTarget::Create(720, 1280, &error);
  SdlRenderer renderer(target->renderer());
  renderer.RenderScene(engine_->scene());
  Keep(*target, "lamps.png");
  const Viewport& vp = renderer.viewport();
  // Grey pixels brighter than 0.8 in a ring 26 to 27 design pixels from each
  // lamp's centre, just outside the bezel.
  const auto ring_brightness = [&](const game::LightTrigger& lamp) {
    const engine::Vec2 c = vp.DesignToOutput(engine::ui::WorldToDesign(lamp.node().world_position()));
    int bright = 0, all = 0;
    for (int a = 0; a < 360; a += 3)
      for (float r = 26; r <= 27; r += 1) {
        const float rad = static_cast<float>(a) * 3.14159265F / 180.0F;
        const Rgba p = target->PixelAt(static_cast<int>(c.x + r * std::cos(rad)), static_cast<int>(c.y + r * std::sin(rad)));
        const double grey = Luminance(p);
        bright += grey > 0.8;
        ++all;
      }
    return static_cast<double>(bright) / all;
  };
  for (std::size_t i = 0; i < lamps.size(); ++i) {
    const double share = ring_brightness(*lamps[i]);
    if (i % 2 == 0) EXPECT_GT(share, 0.5) << "lit lamp " << i;
    else EXPECT_LT(share, 0.1) << "dark lamp " << i;
  }
}

// How well a hint's text stands out from what is right around it: the
// screen is drawn with the label and without it; the label's fill is the
// changed pixels close to its ink colour, and what it is drawn over is the
// band 2 to 3 pixels around them (its outline, its plate, the art). Their
// median luminances give the WCAG contrast ratio.
struct Measured {
  double ratio = 0;
  int fill_pixels = 0;
};

class HintContrast : public ScreenFixture {
 protected:
  Measured Measure(const std::string& label_path, Rgba ink, const std::string& shot) {
    engine::Node* node = engine_->scene().Find(label_path);
    EXPECT_TRUE(node && node->ActiveInHierarchy()) << label_path;
    auto* label = node ? node->GetComponent<engine::ui::Label>() : nullptr;
    if (!label) return {};
    std::string error;
    auto with = OffscreenTarget::Create(720, 1280, &error);
    auto without = OffscreenTarget::Create(720, 1280, &error);
    {
      SdlRenderer renderer(with->renderer());
      renderer.RenderScene(engine_->scene());
      label->set_enabled(false);
      SdlRenderer bare(without->renderer());
      bare.RenderScene(engine_->scene());
      label->set_enabled(true);
    }
    Keep(*with, shot + ".png");
    const int w = 720, h = 1280;
    std::vector<std::uint8_t> fill(static_cast<std::size_t>(w) * h, 0), changed(fill.size(), 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const Rgba a = with->PixelAt(x, y), b = without->PixelAt(x, y);
        const std::size_t i = static_cast<std::size_t>(y) * w + x;
        changed[i] = Distance(a, b) > 24;
        fill[i] = changed[i] && Distance(a, ink) < 90;
      }
    std::vector<double> inner, around;
    for (int y = 3; y < h - 3; ++y)
      for (int x = 3; x < w - 3; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * w + x;
        if (fill[i]) {
          inner.push_back(Luminance(with->PixelAt(x, y)));
          continue;
        }
        // In the band: some fill pixel 2 or 3 away, none nearer.
        bool near = false, band = false;
        for (int dy = -3; dy <= 3 && !near; ++dy)
          for (int dx = -3; dx <= 3; ++dx) {
            if (!fill[static_cast<std::size_t>(y + dy) * w + x + dx]) continue;
            if (std::max(std::abs(dx), std::abs(dy)) < 2) near = true;
            else band = true;
          }
        if (band && !near) around.push_back(Luminance(with->PixelAt(x, y)));
      }
    return {Contrast(Median(inner), Median(around)), static_cast<int>(inner.size())};
  }
};

struct HintCase {
  const char* name;
  const char* text;  // as the game shows it, colour tags and all
  Rgba ink;
};

TEST_F(HintContrast, EveryFloatingHintReadsAtFourAndAHalfToOne) {
  StartWithLargestCounts(1);
  const HintCase float_hints[] = {
      {"not_enough_coins", "[FF0000]Not enough coins! A round costs 10.[-]", {255, 0, 0, 255}},
      {"round_opened", "[FFFF00]-10 coins. Good luck!", {255, 255, 0, 255}},
      {"tickets_won", "[60CAFF]+12 tickets", {0x60, 0xCA, 0xFF, 255}},
      {"plain", "Bet limit reached: 10!!", {255, 255, 255, 255}},
  };
  for (const HintCase& c : float_hints) {
    game::UI_Common::Inst->ShowFloatHint(c.text);
    Run(20);  // risen a little, not yet fading
    const Measured m = Measure("Game/UIRoot/Common/FloatHint/Pivot/Label", c.ink, std::string("hint_") + c.name);
    EXPECT_GT(m.fill_pixels, 300) << c.name;
    EXPECT_GE(m.ratio, 4.5) << c.name;
  }
  Run(120);  // the last floating hint gone
  // The payout hint over the board and the prize window.
  game::UI_Common::Inst->ShowPriceHint("4 x 2 = ", 8);
  Run(30);
  const struct {
    const char* path;
    Rgba ink;
  } price[] = {{"Game/UIRoot/Common/PriceHint/Pivot/Label", {0xFF, 0xE3, 0x6E, 255}},
               {"Game/UIRoot/Common/PriceHint/Pivot/Counter", {0x2A, 0x1B, 0x47, 255}},
               {"Game/UIRoot/Common/PriceHint/Pivot/Counter2", {0x7C, 0xFF, 0x8A, 255}}};
  for (const auto& p : price) {
    const Measured m = Measure(p.path, p.ink, "hint_price");
    EXPECT_GT(m.fill_pixels, 100) << p.path;
    EXPECT_GE(m.ratio, 4.5) << p.path;
  }
  Run(200);
  game::UI_Common::Inst->ShowGetItemHint("Bonus!", "ticket", 98);
  Run(30);
  for (const auto& p : {std::pair{"Game/UIRoot/Common/GetItemHint/Pivot/Label", Rgba{0xFF, 0xE3, 0x6E, 255}},
                        std::pair{"Game/UIRoot/Common/GetItemHint/Pivot/Counter", Rgba{0x7C, 0xFF, 0x8A, 255}}}) {
    const Measured m = Measure(p.first, p.second, "hint_item");
    EXPECT_GT(m.fill_pixels, 100) << p.first;
    EXPECT_GE(m.ratio, 4.5) << p.first;
  }
}

// The confirm window's questions: whole sentences in yellow (the free-coin
// window's video offer), a yellow number in a sentence (a stage's price) and
// plain text. They were drawn straight on the cream window, where yellow
// reads at about 1.1 to 1.
TEST_F(HintContrast, EveryConfirmQuestionReadsAtFourAndAHalfToOne) {
  StartWithLargestCounts(1);
  const struct {
    const char* name;
    const char* text;
    Rgba ink;
    int least_fill;  // one number is few pixels
  } questions[] = {
      {"video_offer_zh", "[FFFF00]觀看影片獲得30金幣?", {255, 255, 0, 255}, 300},
      {"stage_price_en", "Unlock this stage for [FFFF00]2,000[-] tickets?", {255, 255, 0, 255}, 80},
      {"stage_price_zh", "要花 [FFFF00]50[-] 張彩票解鎖這個關卡嗎？", {255, 255, 0, 255}, 40},
      {"plain_en", "Cash out? Your points become tickets.", {0xFF, 0xF6, 0xE0, 255}, 300},
  };
  for (const auto& q : questions) {
    game::UI_Common::Inst->ShowConfirmWindow(q.text, nullptr, nullptr);
    Run(2);
    const Measured m = Measure("Game/UIRoot/Common/ConfirmWindow/Pivot/Label", q.ink, std::string("confirm_") + q.name);
    EXPECT_GT(m.fill_pixels, q.least_fill) << q.name;
    EXPECT_GE(m.ratio, 4.5) << q.name;
    game::UI_Common::Inst->ClickNo();
  }
}

// The measure tells the fault that was reported: red text with no outline
// on the old see-through navy plate reads well under 4.5 to 1.
TEST_F(HintContrast, RedOnTheSeeThroughPlateWithoutOutlineFails) {
  StartWithLargestCounts(1);
  engine::Node* pivot = engine_->scene().Find("Game/UIRoot/Common/FloatHint/Pivot");
  ASSERT_TRUE(pivot);
  pivot->Find("Back")->GetComponent<engine::ui::Sprite>()->set_sprite_name("hint_plate");
  pivot->Find("Label")->GetComponent<engine::ui::Label>()->outline = false;
  game::UI_Common::Inst->ShowFloatHint("[FF0000]Not enough coins! A round costs 10.[-]");
  Run(20);
  const Measured m = Measure("Game/UIRoot/Common/FloatHint/Pivot/Label", {255, 0, 0, 255}, "hint_old_plate");
  EXPECT_GT(m.fill_pixels, 300);
  EXPECT_LT(m.ratio, 4.5);
}

}  // namespace
