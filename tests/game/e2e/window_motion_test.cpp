// Every window, panel and question opens and closes with the one short
// motion. The close is a picture only: the window is off, and its closing
// has done its work, in the tick it was closed; what the player sees is a
// picture of it shrinking and fading for a few frames, which no tap or key
// can reach. Reduce motion keeps the size and shortens the fade.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/render/scene_draw.h"
#include "game/app/game_settings.h"
#include "game/core/feedback/window_motion.h"
#include "game/data/data_table_manager.h"
#include "game/data/string_ids.h"
#include "game/screens/coin/check_coin.h"
#include "game/screens/common/ui_common.h"
#include "game/screens/menus/ui_dolls.h"
#include "tests/game/screens/menus/menu_fixture.h"

namespace {

using engine::render::DrawItem;
using engine::render::DrawList;

constexpr std::string_view kCommon = "Game/UIRoot/Common/";

class WindowMotionFlows : public menu_test::MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    if (HasFatalFailure()) return;
    Calm(false);
  }
  void TearDown() override {
    game::SetCurrentSettings({});
    MenuFixture::TearDown();
  }
  static void Calm(bool on) {
    game::GameSettings settings = game::CurrentSettings();
    settings.reduce_motion = on;
    game::SetCurrentSettings(settings);
  }
  const engine::audio::SilentBackend& Sound() {
    return dynamic_cast<const engine::audio::SilentBackend&>(engine::audio::CurrentBackend());
  }
  game::ClosingWindows& Pictures() { return *game::ClosingWindows::Inst; }
  // A tap whose click is the last thing that happened (what the driver
  // queues is the next tick's input: one tick to take it, no more).
  void TapNow(std::string_view path) {
    driver_->Tap(std::string(path)).Wait(1);
    Play();
  }
  void KeyNow(engine::Key key) {
    driver_->PressKey(key).Wait(2);  // a key plays a finger on its button: one tick more
    Play();
  }

  // The largest sprite a window shows (not a veil out to the edges): what
  // the tests follow on the screen.
  static DrawItem Mark(const engine::Node& window) {
    DrawList items;
    engine::render::CollectSubtreeDraws(window, items);
    std::optional<DrawItem> mark;
    for (const DrawItem& item : items.items())
      if (item.kind == DrawItem::Kind::Sprite && !item.sprite.to_edges &&
          (!mark || item.sprite.size.x * item.sprite.size.y > mark->sprite.size.x * mark->sprite.size.y))
        mark = item;
    EXPECT_TRUE(mark) << window.Path() << " shows no sprite";
    return mark.value_or(DrawItem{});
  }
  // That sprite as the frame draws it now, if it does.
  std::optional<DrawItem> OnScreen(const DrawItem& mark) {
    DrawList frame;
    engine::render::CollectSceneDraws(scene(), frame);
    for (const DrawItem& item : frame.items())
      if (item.kind == DrawItem::Kind::Sprite && item.depth == mark.depth && item.sprite.sprite == mark.sprite.sprite)
        return item;
    return std::nullopt;
  }
  struct Frame {
    bool drawn = false;
    float width = 0, alpha = 0;
  };
  // What the frame draws of `mark` now and after each of the next `ticks`.
  std::vector<Frame> Follow(const DrawItem& mark, int ticks) {
    std::vector<Frame> frames;
    for (int i = 0; i <= ticks; ++i) {
      if (i > 0) Ticks(1);
      const auto item = OnScreen(mark);
      frames.push_back(item ? Frame{true, item->sprite.size.x, item->sprite.tint.a} : Frame{});
    }
    return frames;
  }
};

// Each window: how it is opened, how the player closes it, and the node its
// closing switches off.
struct Window {
  const char* name;
  std::function<void()> open;
  std::string close;  // what the player taps
  std::string root;
};

TEST_F(WindowMotionFlows, EveryWindowPanelAndQuestionClosesWithAShortMotionAndIsGoneAfter) {
  auto* overlay = game::UI_Common::Inst;
  auto doll = game::DataTableManager::GetDollData(1);
  const std::string panels(menu_test::kPanels);
  const std::string common(kCommon);
  const std::vector<Window> windows = {
      {"settings", [this] { OpenMenu("Settings"); }, "UI_Settings/Close", panels + "UI_Settings"},
      {"records", [this] { OpenMenu("Record"); }, "UI_Record/Close", panels + "UI_Record"},
      {"collection", [this] { OpenMenu("Collect"); }, "UI_Dolls/Close", panels + "UI_Dolls"},
      {"stages", [this] { OpenMenu("Stage"); }, "UI_Stage/Close", panels + "UI_Stage"},
      {"a doll's view",
       [this, &doll] {
         OpenMenu("Collect");
         game::UI_Dolls::Inst()->ShowDollHint(doll);
       },
       "UI_Dolls/Hint/Dim", panels + "UI_Dolls/Hint"},
      {"question", [overlay] { overlay->ShowConfirmWindow("?", nullptr, nullptr); }, common + "ConfirmWindow/Pivot/No",
       common + "ConfirmWindow"},
      {"exchange",
       [this] {
         OpenMenu("Settings");
         Tap("UI_Settings/Exchange");
       },
       common + "ChangeWindow/Pivot/No", common + "ChangeWindow"},
      {"free coin", [] { game::CheckCoin::Inst->Show(); }, common + "CheckCoin/Pivot/Close", common + "CheckCoin"},
      {"offline reward", [overlay] { overlay->_offline->Show(30); }, common + "Offline/Pivot/Collect",
       common + "Offline"},
      {"prize",
       [this, overlay] {
         overlay->ShowGetItemHint("!", "ticket", 5);
         Ticks(20);
       },
       common + "GetItemHint/Pivot/Back", common + "GetItemHint"},
      {"big prize",
       [this, overlay] {
         overlay->ShowBigPriceHint("x", 5);
         Ticks(90);  // its count has ended: a tap now closes it
       },
       common + "BigPrice/Pivot/Back", common + "BigPrice"},
      {"tutorial",
       [this, overlay, common] {
         overlay->howToPlay->Show();
         for (const char* card : {"1", "2", "3", "4", "5"})
           if (ActiveAt(common + "HowToPlay/" + card)) Tap("HowToPlay/" + std::string(card));
       },
       common + "HowToPlay/Last/Done", common + "HowToPlay"},
  };
  for (const Window& w : windows) {
    SCOPED_TRACE(w.name);
    w.open();
    Ticks(12);
    engine::Node* root = scene().Find(w.root);
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(root->ActiveInHierarchy()) << "opened";
    const DrawItem mark = Mark(*root);
    ASSERT_TRUE(OnScreen(mark)) << "drawn while open";
    TapNow(w.close);
    EXPECT_FALSE(root->ActiveInHierarchy()) << "closed in the tick of the tap";
    const std::vector<Frame> frames = Follow(mark, 10);
    // Still drawn for a few frames, never larger or stronger than open, and
    // going: smaller and fainter than it was by its last frame.
    int drawn = 0;
    while (drawn < static_cast<int>(frames.size()) && frames[static_cast<std::size_t>(drawn)].drawn) ++drawn;
    EXPECT_GE(drawn, 5) << "frames drawn while closing";
    EXPECT_LE(drawn, 8);
    for (int i = 1; i < drawn; ++i) {
      const Frame& now = frames[static_cast<std::size_t>(i)];
      const Frame& before = frames[static_cast<std::size_t>(i - 1)];
      EXPECT_LE(now.width, before.width) << "frame " << i;
      EXPECT_LT(now.alpha, before.alpha) << "frame " << i;
    }
    if (drawn > 1) {
      EXPECT_LT(frames[static_cast<std::size_t>(drawn - 1)].width, mark.sprite.size.x);
      EXPECT_LT(frames[static_cast<std::size_t>(drawn - 1)].alpha, 0.5F * mark.sprite.tint.a);
    }
    for (std::size_t i = static_cast<std::size_t>(drawn); i < frames.size(); ++i)
      EXPECT_FALSE(frames[i].drawn) << "and gone after, frame " << i;
    EXPECT_EQ(Pictures().Count(), 0u);
    // Close what the window was opened over (the exchange's settings, the
    // view's collection), and let that picture go too.
    for (const char* panel : {"UI_Settings", "UI_Dolls"})
      if (ActiveAt(panels + panel)) Tap(std::string(panel) + "/Close", 12);
  }
}

TEST_F(WindowMotionFlows, AClosingQuestionHasDoneItsWorkAndTakesNoMoreTapsOrKeys) {
  int yes = 0, no = 0;
  auto* overlay = game::UI_Common::Inst;
  overlay->ShowConfirmWindow("?", [&yes] { ++yes; }, [&no] { ++no; });
  Ticks(12);
  const int shut_before = Sound().effects_played();
  TapNow(std::string(menu_test::kConfirm) + "/Pivot/No");
  EXPECT_EQ(no, 1) << "the answer is taken in the tick of the tap";
  EXPECT_FALSE(ConfirmOpen());
  EXPECT_EQ(Sound().last_effect(), "shut");
  EXPECT_GT(Sound().effects_played(), shut_before);
  ASSERT_EQ(Pictures().Count(), 1u) << "its picture is going";
  // The keys that answer it, while its picture is still on the screen, find
  // no question: nothing is answered twice.
  KeyNow(engine::Key::Y);
  ASSERT_EQ(Pictures().Count(), 1u) << "still going";
  KeyNow(engine::Key::N);
  EXPECT_EQ(yes, 0);
  EXPECT_EQ(no, 1);
  // Escape goes to what is left: with nothing open, it asks whether to quit,
  // as it would have without the motion.
  KeyNow(engine::Key::Back);
  EXPECT_TRUE(ConfirmOpen());
  EXPECT_EQ(ConfirmText(), Text(game::str::kConfirmExitGame));
  EXPECT_EQ(Pictures().Count(), 0u) << "the question is back: its old picture has gone";
  No();
  Ticks(12);

  // A panel closed with Escape, and Escape again during its close: the key
  // does not reach the closing panel but goes on to the quit question.
  OpenMenu("Record");
  Ticks(12);
  KeyNow(engine::Key::Back);
  EXPECT_FALSE(ActiveAt(std::string(menu_test::kPanels) + "UI_Record"));
  EXPECT_EQ(Sound().last_effect(), "shut");
  ASSERT_EQ(Pictures().Count(), 1u);
  KeyNow(engine::Key::Back);
  EXPECT_TRUE(ConfirmOpen());
  EXPECT_EQ(ConfirmText(), Text(game::str::kConfirmExitGame));
  EXPECT_FALSE(ActiveAt(std::string(menu_test::kPanels) + "UI_Record"));
  No();
}

TEST_F(WindowMotionFlows, OpeningAgainDuringTheCloseShowsTheWindowOnceAndItGrowsAgain) {
  auto* overlay = game::UI_Common::Inst;
  overlay->ShowConfirmWindow("?", nullptr, nullptr);
  Ticks(12);
  engine::Node& pivot = *scene().Find(std::string(menu_test::kConfirm) + "/Pivot");
  const DrawItem mark = Mark(*scene().Find(menu_test::kConfirm));
  TapNow(std::string(menu_test::kConfirm) + "/Pivot/No");
  Ticks(2);
  ASSERT_EQ(Pictures().Count(), 1u);
  overlay->ShowConfirmWindow("!", nullptr, nullptr);
  EXPECT_EQ(Pictures().Count(), 0u) << "the window itself is back: no picture of it beside it";
  EXPECT_EQ(Sound().last_effect(), "open");
  DrawList frame;
  engine::render::CollectSceneDraws(scene(), frame);
  EXPECT_EQ(std::count_if(frame.items().begin(), frame.items().end(),
                          [&mark](const DrawItem& i) { return i.depth == mark.depth && i.sprite.sprite == mark.sprite.sprite; }),
            1)
      << "drawn once";
  Ticks(1);
  EXPECT_LT(pivot.local_scale().x, 0.99F) << "growing from the start again";
  Ticks(10);
  EXPECT_EQ(pivot.local_scale().x, 1.0F);
  EXPECT_EQ(LabelText(std::string(menu_test::kConfirm) + "/Pivot/Label"), "!");
  // And it closes again as before.
  TapNow(std::string(menu_test::kConfirm) + "/Pivot/No");
  EXPECT_EQ(Pictures().Count(), 1u);
  Ticks(10);
  EXPECT_EQ(Pictures().Count(), 0u);
}

TEST_F(WindowMotionFlows, WithReduceMotionAWindowKeepsItsSizeAndFadesSooner) {
  Calm(true);
  OpenMenu("Settings");
  engine::Node& panel = *Panel("UI_Settings");
  EXPECT_EQ(panel.local_scale().x, 1.0F) << "no growing";
  Ticks(12);
  const DrawItem mark = Mark(panel);
  TapNow("UI_Settings/Close");
  const std::vector<Frame> frames = Follow(mark, 8);
  int drawn = 0;
  while (drawn < static_cast<int>(frames.size()) && frames[static_cast<std::size_t>(drawn)].drawn) ++drawn;
  EXPECT_GE(drawn, 3);
  EXPECT_LE(drawn, 6) << "a shorter fade";
  for (int i = 0; i < drawn; ++i) EXPECT_EQ(frames[static_cast<std::size_t>(i)].width, mark.sprite.size.x);
  for (std::size_t i = static_cast<std::size_t>(drawn); i < frames.size(); ++i) EXPECT_FALSE(frames[i].drawn);
}

}  // namespace
