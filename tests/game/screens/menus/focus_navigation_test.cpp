// The game driven by keys alone, on the real scene: the focus ring reaches
// every control of every screen, window and question, moves the way the
// arrow pressed, follows the lists, and a press with it is a tap on the
// control; the round's own keys keep their meaning while the ring is away.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/key_tap.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_units.h"
#include "game/core/machine/my_joy_stick.h"
#include "game/screens/menus/batch_sell.h"
#include "game/screens/menus/menu_text.h"
#include "game/screens/menus/ui_dolls.h"
#include "tests/game/screens/menus/menu_fixture.h"

namespace {

using engine::Key;
using engine::ui::FocusNavigator;

class FocusNavigation : public menu_test::MenuFixture {
 protected:
  void Press(Key key, int settle = 3) {
    driver_->PressKey(key).Wait(settle);
    Play();
  }
  FocusNavigator& Nav() { return *FocusNavigator::Current(); }
  engine::Node* Focused() { return Nav().focused(); }
  std::string FocusedPath() {
    std::string path;
    for (const engine::Node* n = Focused(); n != nullptr && n->parent() != nullptr; n = n->parent())
      path = "/" + n->name() + path;
    return path;
  }
  // Tab until `node` has the focus; false when a whole round of Tab never reached it.
  bool TabTo(const engine::Node* node) {
    for (int i = 0; i < 80; ++i) {
      if (Nav().shown() && Focused() == node) return true;
      Press(Key::Tab, 1);
    }
    return false;
  }
  // What the player can press in `root`'s subtree: every live, enabled
  // button with something bound to it, and every list cell that takes a tap.
  static std::set<const engine::Node*> ControlsUnder(const engine::Node& root) {
    std::set<const engine::Node*> out;
    std::function<void(const engine::Node&)> walk = [&](const engine::Node& n) {
      if (!n.active_self()) return;
      if (const auto* b = n.GetComponent<engine::ui::Button>(); b && b->isEnabled && b->IsActiveAndEnabled() &&
          (!b->onClick.empty() || !b->onPress.empty() || !b->onRelease.empty() ||
           n.GetComponent<engine::ui::Slider>()))
        out.insert(&n);
      if (const auto* spot = n.GetComponent<engine::ui::Focusable>(); spot && spot->IsActiveAndEnabled())
        out.insert(&n);
      for (const auto& c : n.children()) walk(*c);
    };
    walk(root);
    return out;
  }
  // The controls Tab visits, in one full turn from where the ring is.
  std::set<const engine::Node*> TabTurn() {
    Press(Key::Tab, 1);  // brings the ring out (or steps once)
    std::set<const engine::Node*> seen;
    for (int i = 0; i < 200; ++i) {
      if (!seen.insert(Focused()).second) break;
      Press(Key::Tab, 1);
    }
    return seen;
  }
};

// Every control of each screen, window and question, and nothing outside
// the one on top: what Tab visits is exactly what a finger could press there.
TEST_F(FocusNavigation, TabVisitsEveryControlOfTheScreenOnTopAndNothingBelowIt) {
  save().Ticket = 100000;
  game::GameMain::Inst->AddDoll(game::DollSave(1));
  struct Screen {
    const char* name;
    std::function<void()> open;
    std::string root;
  };
  const std::vector<Screen> screens = {
      {"start screen", [] {}, "Game/UIRoot/Main"},
      {"collection", [&] { OpenMenu("Collect"); }, std::string(menu_test::kPanels) + "UI_Dolls"},
      {"a doll shown large", [&] { Tap("UI_Dolls/Scroll/Content/Grid/Cell"); },
       std::string(menu_test::kPanels) + "UI_Dolls/Hint"},
      {"stages", [&] { OpenMenu("Stage"); }, std::string(menu_test::kPanels) + "UI_Stage"},
      {"records", [&] { OpenMenu("Record"); }, std::string(menu_test::kPanels) + "UI_Record"},
      {"settings", [&] { OpenMenu("Settings"); }, std::string(menu_test::kPanels) + "UI_Settings"},
      {"the exchange over the settings", [&] { Tap("UI_Settings/Exchange"); }, std::string(menu_test::kExchange)},
      {"a question", [&] { game::menus::Confirm("?", nullptr); }, std::string(menu_test::kConfirm)},
      {"the round", [&] { OpenRound(100); }, "Game/UIRoot/Main"},
  };
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.name);
    // Each screen from the main screen with nothing open (the large doll and
    // the exchange from the panel they sit on).
    if (std::string(s.name) == "a doll shown large") OpenMenu("Collect");
    if (std::string(s.name) == "the exchange over the settings") OpenMenu("Settings");
    s.open();
    Ticks(20);
    engine::Node* root = scene().Find(s.root);
    ASSERT_TRUE(root && root->ActiveInHierarchy());
    const std::set<const engine::Node*> want = ControlsUnder(*root);
    ASSERT_FALSE(want.empty());
    std::set<const engine::Node*> seen = TabTurn();
    // The doll view sits inside the collection's node: the panel's own
    // controls are under its veil.
    for (const engine::Node* n : seen) EXPECT_TRUE(want.contains(n)) << n->name() << " is not on the screen on top";
    for (const engine::Node* n : want) EXPECT_TRUE(seen.contains(n)) << n->name() << " was never reached";
    // Everything closed again with the back key, one thing a press.
    for (int i = 0; i < 6 && engine::ui::KeyTap::Bound(scene(), Key::Back); ++i) Press(Key::Back, 6);
    EXPECT_FALSE(engine::ui::KeyTap::Bound(scene(), Key::Back)) << "the back key closed it all";
  }
}

// An arrow moves to a control that lies that way, or nowhere when none does.
TEST_F(FocusNavigation, AnArrowGoesToAControlThatLiesThatWay) {
  OpenRound(100);
  Ticks(10);
  Press(Key::Tab, 1);
  const auto targets = Nav().Targets();
  ASSERT_GT(targets.size(), 4U);
  struct Way {
    Key key;
    engine::Vec2 dir;
  };
  for (const auto& from : targets) {
    for (const Way w : {Way{Key::Up, {0, -1}}, Way{Key::Down, {0, 1}}, Way{Key::Left, {-1, 0}}, Way{Key::Right, {1, 0}}}) {
      ASSERT_TRUE(TabTo(from.node));
      bool any_that_way = false;
      for (const auto& t : targets)
        if (t.node != from.node && (t.center - from.center).x * w.dir.x + (t.center - from.center).y * w.dir.y > 1)
          any_that_way = true;
      Press(w.key, 1);
      // The plunger's knob, pressed with Down, is only moved from.
      engine::Node* now = Focused();
      if (!any_that_way) {
        EXPECT_EQ(now, from.node) << from.node->name();
        continue;
      }
      ASSERT_NE(now, from.node) << from.node->name() << " stayed though a control lies that way";
      engine::Vec2 at{};
      for (const auto& t : targets)
        if (t.node == now) at = t.center;
      EXPECT_GT((at - from.center).x * w.dir.x + (at - from.center).y * w.dir.y, 1) << from.node->name();
    }
  }
}

// With the ring out, Enter on a control is a tap on it: a panel opens, a
// doll is offered, Y buys it and N does not, the back key closes the view.
TEST_F(FocusNavigation, EnterOnTheRingIsATapAndYAndNAnswer) {
  save().Ticket = 100000;
  const std::int32_t tickets = save().Ticket;
  ASSERT_TRUE(TabTo(At("Start/Menu/Collect")));
  Press(Key::Enter, 8);
  ASSERT_TRUE(Panel("UI_Dolls")->ActiveInHierarchy());
  // The ring went into the panel at once.
  ASSERT_TRUE(Focused() && Focused()->parent());
  engine::Node* cell = nullptr;
  for (int i = 0; i < 40 && !cell; ++i) {
    if (Focused()->GetComponent<engine::ui::Focusable>()) cell = Focused();
    else Press(Key::Tab, 1);
  }
  ASSERT_TRUE(cell) << "no doll cell took the focus";
  Press(Key::Enter, 4);
  ASSERT_TRUE(ActiveAt(menu_test::kConfirm));
  Press(Key::N, 4);
  EXPECT_FALSE(ActiveAt(menu_test::kConfirm));
  EXPECT_EQ(save().Ticket, tickets);
  EXPECT_EQ(Focused(), cell) << "the ring came back to the doll";
  Press(Key::Enter, 4);
  ASSERT_TRUE(ActiveAt(menu_test::kConfirm));
  Press(Key::Y, 4);
  EXPECT_LT(save().Ticket, tickets) << "bought";
  EXPECT_TRUE(InPanel("UI_Dolls", "Hint")->ActiveInHierarchy());
  Press(Key::Back, 4);
  EXPECT_FALSE(InPanel("UI_Dolls", "Hint")->ActiveInHierarchy());
  EXPECT_TRUE(Panel("UI_Dolls")->ActiveInHierarchy());
}

// While the ring is away Space bets and Enter stops; the ring out, they
// press what it is on; after a press on the main screen, or back from a
// panel, they are the round's keys again. A first Enter where nothing binds
// it only brings the ring out.
TEST_F(FocusNavigation, TheRoundKeysKeepTheirMeaningWhileTheRingIsAway) {
  OpenRound(100);
  Ticks(4);
  Press(Key::Space);
  EXPECT_EQ(main().passPoint, 1);
  EXPECT_FALSE(Nav().shown());
  ASSERT_TRUE(TabTo(At("GamePanel/Help")));
  EXPECT_EQ(main().passPoint, 1) << "moving the ring bets nothing";
  ASSERT_TRUE(TabTo(At("GamePanel/InsertPoint")));
  Press(Key::Space);
  EXPECT_EQ(main().passPoint, 2) << "the ring pressed the bet button";
  EXPECT_FALSE(Nav().shown()) << "and went away";
  Press(Key::Space);
  EXPECT_EQ(main().passPoint, 3);
  ASSERT_TRUE(TabTo(At("Start/Menu/Collect")) || TabTo(At("GamePanel/Help")));

  // Back from a panel opened with the ring, Enter stops the roulette again.
  main().ClickMenu(At("Start/Menu/Settings"));
  Ticks(8);
  Press(Key::Down, 1);
  EXPECT_TRUE(Nav().shown());
  Press(Key::Back, 6);
  ASSERT_FALSE(Panel("UI_Settings")->ActiveInHierarchy());
  EXPECT_FALSE(Nav().shown());
  Press(Key::Enter);
  EXPECT_TRUE(main().StopAlready) << "Enter stopped the roulette";

  // A question: the first Enter shows the ring on Yes, the second answers.
  bool yes = false;
  game::menus::Confirm("?", [&] { yes = true; });
  Ticks(2);
  Press(Key::Enter);
  EXPECT_TRUE(Nav().shown());
  EXPECT_FALSE(yes);
  EXPECT_EQ(FocusedPath(), std::string("/Game/UIRoot/Common/ConfirmWindow/Pivot/Yes"));
  Press(Key::Enter);
  EXPECT_TRUE(yes);
}

// A list scrolls to what takes the focus; PageDown, PageUp, Home and End
// move through it by frames and to its ends.
TEST_F(FocusNavigation, AListFollowsTheFocusAndPagesWithTheKeys) {
  OpenMenu("Collect");
  auto* view = InPanel("UI_Dolls", "Scroll")->GetComponent<engine::ui::ScrollView>();
  ASSERT_TRUE(view);
  const auto in_frame = [&] {
    engine::render::ClipRect frame;
    EXPECT_TRUE(view->ClipRectDesign(frame));
    const engine::Vec2 at = engine::ui::WorldToDesign(Focused()->world_position());
    return frame.Contains({at.x, at.y + 80}) && frame.Contains({at.x, at.y - 80});
  };
  Press(Key::Tab, 1);
  while (!Focused()->GetComponent<engine::ui::Focusable>()) Press(Key::Tab, 1);
  std::set<const engine::Node*> cells;
  for (int i = 0; i < 12; ++i) {
    cells.insert(Focused());
    EXPECT_TRUE(in_frame()) << "cell " << i << " is scrolled into the frame";
    Press(Key::Down, 1);
  }
  EXPECT_GE(view->offset(), view->MaxOffset() - 1) << "Down reached the bottom row";
  Press(Key::Home, 1);
  EXPECT_NEAR(view->offset(), 0, 1);
  EXPECT_TRUE(in_frame());
  const engine::Node* first = Focused();
  Press(Key::PageDown, 1);
  EXPECT_NE(Focused(), first);
  EXPECT_GT(view->offset(), 0);
  EXPECT_TRUE(in_frame());
  Press(Key::End, 1);
  EXPECT_TRUE(in_frame());
  EXPECT_GE(view->offset(), view->MaxOffset() - 1);
  Press(Key::PageUp, 1);
  EXPECT_LT(view->offset(), view->MaxOffset());
  EXPECT_TRUE(in_frame());
}

// Left and Right move a focused slider by a step, through its button.
TEST_F(FocusNavigation, LeftAndRightMoveAFocusedSlider) {
  OpenMenu("Settings");
  engine::Node* music = InPanel("UI_Settings", "Music/Slider");
  auto* slider = music->GetComponent<engine::ui::Slider>();
  slider->set_value(0.5F);
  ASSERT_TRUE(TabTo(music));
  Press(Key::Right, 2);
  EXPECT_NEAR(slider->value(), 0.6F, 0.02F);
  Press(Key::Left, 2);
  Press(Key::Left, 2);
  EXPECT_NEAR(slider->value(), 0.4F, 0.02F);
  EXPECT_EQ(Focused(), music) << "the ring stays on the slider";
}

// The plunger pressed with the ring pulls while Enter is held, as by Down.
TEST_F(FocusNavigation, ThePlungerPressedWithTheRingPullsWhileTheKeyIsHeld) {
  OpenRound(100);
  Ticks(4);
  engine::Node* knob = main()._joyStick->_button.get();
  ASSERT_TRUE(TabTo(knob));
  engine::Input::Queue({engine::InputEventKind::KeyDown, 0, {}, Key::Enter});
  Ticks(30);
  EXPECT_GT(-knob->local_position().y, 20.0F) << "pulled";
  engine::Input::Queue({engine::InputEventKind::KeyUp, 0, {}, Key::Enter});
  Ticks(4);
  EXPECT_NEAR(knob->local_position().y, 0, 1) << "let go";
}

// The ring is drawn around the focused control, in the picture, and gone
// after a click.
TEST_F(FocusNavigation, TheRingIsDrawnAroundTheFocusedControl) {
  engine::Node* collect = At("Start/Menu/Collect");
  ASSERT_TRUE(TabTo(collect));
  const auto* b = collect->GetComponent<engine::ui::Button>();
  const engine::Vec2 c = ScreenOf(*collect);
  const engine::Vec2 half = b->HitSize() * 0.5F;
  const auto ring = [](engine::render::Rgba p) { return p.r > 220 && p.g > 180 && p.g < 240 && p.b < 90; };
  // Just outside the button's edge, on all four sides.
  const auto sides = [&](const engine::render::OffscreenTarget& shot) {
    const int x0 = static_cast<int>(c.x - half.x) - 9, x1 = static_cast<int>(c.x + half.x) + 9;
    const int y0 = static_cast<int>(c.y - half.y) - 9, y1 = static_cast<int>(c.y + half.y) + 9;
    const int cx = static_cast<int>(c.x), cy = static_cast<int>(c.y);
    return menu_test::Count(shot, {cx - 10, y0 - 3, cx + 10, y0 + 3}, ring) > 0 &&
           menu_test::Count(shot, {cx - 10, y1 - 3, cx + 10, y1 + 3}, ring) > 0 &&
           menu_test::Count(shot, {x0 - 3, cy - 10, x0 + 3, cy + 10}, ring) > 0 &&
           menu_test::Count(shot, {x1 - 3, cy - 10, x1 + 3, cy + 10}, ring) > 0;
  };
  auto shot = Shot("focus_ring_collect");
  ASSERT_TRUE(shot);
  EXPECT_TRUE(sides(*shot));
  driver_->TapAt({360, 300}).Wait(4);
  Play();
  EXPECT_FALSE(Nav().shown());
  auto after = Shot("focus_ring_gone");
  ASSERT_TRUE(after);
  EXPECT_FALSE(sides(*after));
}

}  // namespace

namespace {

// The ring round a volume slider keeps off the slider's caption, in both
// languages and for both sliders.
TEST_F(FocusNavigation, TheRingOfASliderLeavesItsCaptionClear) {
  for (int language : {0, 1}) {
    UseLanguage(language);
    OpenMenu("Settings");
    for (const char* row : {"Music", "Sound"}) {
      SCOPED_TRACE(std::string(row) + " in language " + std::to_string(language));
      engine::Node* slider = InPanel("UI_Settings", std::string(row) + "/Slider");
      engine::Node* caption = InPanel("UI_Settings", std::string(row) + "/Label");
      ASSERT_TRUE(slider && caption);
      ASSERT_TRUE(TabTo(slider));
      engine::Vec2 a, b;
      ASSERT_TRUE(Nav().RingBounds(a, b));
      const auto* label = caption->GetComponent<engine::ui::Label>();
      ASSERT_FALSE(label->text().empty());
      const engine::Vec2 c = ScreenOf(*caption);
      // The caption's box, left-aligned text inside it: what its text may fill.
      const float top = c.y - label->height * 0.5F, bottom = c.y + label->height * 0.5F;
      const float left = c.x - label->width * 0.5F, right = c.x + label->width * 0.5F;
      const bool apart = bottom <= a.y || top >= b.y || right <= a.x || left >= b.x;
      EXPECT_TRUE(apart) << "ring " << a.y << ".." << b.y << ", caption " << top << ".." << bottom;
    }
    Press(Key::Back);
  }
}

}  // namespace
