/*
 * Feeds finger events at design points into the UI and checks which button gets the press, release
 * and click, and what hangs on them. Events are queued first and handled when the engine ticks, so
 * whether a tick runs between two events is part of each case. A button takes a finger when it
 * goes down and keeps it until it is lifted; a click also needs the finger to be over that button
 * at the end. Other tests cover the callback lists behind these events, the hit box, button
 * sounds, and which button wins where several overlap.
 */
#include "engine/ui/button.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/audio/audio.h"
#include "engine/ui/button_sound.h"
#include "engine/ui/sprite.h"
#include "tests/support/test_support.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::InputEventKind;
using engine::ui::Button;
using engine::Callback;
using ui_test::Screen;

// Equality lets a whole row of counters be checked at once, and GoogleTest finds PrintTo to show
// them in words when a check fails.
struct Counts {
  int press = 0, release = 0, click = 0;
  bool operator==(const Counts&) const = default;
  friend void PrintTo(const Counts& c, std::ostream* os) {
    *os << "press " << c.press << ", release " << c.release << ", click " << c.click;
  }
};

// Two 100x100 buttons: A at (0, 0) depth 1 and B at (300, 0); C overlaps A
// at (40, 0) with depth 5. Fingers go down/move/up at design points.
class ButtonEvents : public ui_test::UiFixture {
 protected:
  ButtonEvents() {
    Make("A", 0, 0, 1);
    Make("B", 300, 0, 1);
    Make("C", 40, 0, 5);
  }

  Button& Make(const std::string& name, float x, float y, int depth) {
    engine::Node& n = AddNode(name.c_str(), x, y);
    auto& b = n.AddComponent<Button>();
    b.size = {100, 100};
    b.depth = depth;
    // The callbacks keep this reference. It stays good while more buttons are added, because
    // std::map does not move its entries; erasing an entry would leave its callbacks dangling.
    Counts& c = counts[name];
    b.onPress.Add(Callback::Function([&c] { ++c.press; }));
    b.onRelease.Add(Callback::Function([&c] { ++c.release; }));
    b.onClick.Add(Callback::Function([&c] { ++c.click; }));
    buttons[name] = &b;
    return b;
  }

  // Runs a tick straight after the event, so each call is a separate frame for the buttons.
  void Step(InputEventKind kind, int finger, float x, float y) {
    Finger(kind, finger, Screen(x, y));
    engine.Tick();
  }

  std::map<std::string, Counts> counts;
  std::map<std::string, Button*> buttons;
};

struct Touch {
  InputEventKind kind;
  int finger;
  float x, y;
  // When set, no tick runs after this event, and the next one is handled in the same tick.
  bool same_tick_as_next = false;
};

struct EventCase {
  const char* name;
  std::vector<Touch> touches;
  Counts a, b, c;
};

TEST_F(ButtonEvents, PressReleaseAndClickFollowTheFinger) {
  using K = InputEventKind;
  // A spans x from -50 to 50, C from -10 to 90 and B from 250 to 350. So -30 touches A alone, 20
  // lies on both A and C and goes to C for its depth, and 350 is the last point that still hits B.
  const EventCase cases[] = {
      {"tap", {{K::FingerDown, 0, -30, 0}, {K::FingerUp, 0, -30, 0}}, {1, 1, 1}, {}, {}},
      {"release outside is no click",
       {{K::FingerDown, 0, -30, 0}, {K::FingerMove, 0, -30, 300}, {K::FingerUp, 0, -30, 300}},
       {1, 1, 0}, {}, {}},
      {"moving out and back in still clicks",
       {{K::FingerDown, 0, -30, 0}, {K::FingerMove, 0, -30, 300}, {K::FingerMove, 0, -30, 10}, {K::FingerUp, 0, -30, 10}},
       {1, 1, 1}, {}, {}},
      {"release over another button clicks neither",
       {{K::FingerDown, 0, -30, 0}, {K::FingerMove, 0, 300, 0}, {K::FingerUp, 0, 300, 0}},
       {1, 1, 0}, {}, {}},
      {"higher depth wins where two overlap", {{K::FingerDown, 0, 20, 0}, {K::FingerUp, 0, 20, 0}}, {}, {}, {1, 1, 1}},
      {"began on nothing, lifted over a button",
       {{K::FingerDown, 0, 0, 400}, {K::FingerMove, 0, -30, 0}, {K::FingerUp, 0, -30, 0}},
       {}, {}, {}},
      {"down and up in one tick", {{K::FingerDown, 0, 300, 0, true}, {K::FingerUp, 0, 300, 0}}, {}, {1, 1, 1}, {}},
      {"edge of the hit box counts", {{K::FingerDown, 0, 350, 0}, {K::FingerUp, 0, 350, 0}}, {}, {1, 1, 1}, {}},
      {"just outside misses", {{K::FingerDown, 0, 351, 0}, {K::FingerUp, 0, 351, 0}}, {}, {}, {}},
  };
  for (const EventCase& c : cases) {
    // Counters are set back to zero in place, as the callbacks still point at them.
    for (auto& entry : counts) entry.second = {};
    for (const Touch& t : c.touches) {
      Finger(t.kind, t.finger, Screen(t.x, t.y));
      if (!t.same_tick_as_next) engine.Tick();
    }
    engine.Tick();  // the ended touch leaves
    EXPECT_EQ(counts["A"], c.a) << c.name << " (A)";
    EXPECT_EQ(counts["B"], c.b) << c.name << " (B)";
    EXPECT_EQ(counts["C"], c.c) << c.name << " (C)";
  }
}

TEST_F(ButtonEvents, EachFingerKeepsTheButtonItPressed) {
  Finger(InputEventKind::FingerDown, 0, Screen(-30, 0));
  Finger(InputEventKind::FingerDown, 1, Screen(300, 0));
  engine.Tick();
  // Both fingers went down in one tick, yet each is tied to its own button by finger number.
  EXPECT_EQ(runtime.events().Captured(0), buttons["A"]);
  EXPECT_EQ(runtime.events().Captured(1), buttons["B"]);
  Step(InputEventKind::FingerUp, 1, 300, 0);
  EXPECT_EQ(counts["B"], (Counts{1, 1, 1}));
  EXPECT_EQ(counts["A"], (Counts{1, 0, 0})) << "the other finger's button is still held";
  EXPECT_TRUE(buttons["A"]->pressed());
  Step(InputEventKind::FingerUp, 0, -30, 0);
  EXPECT_EQ(counts["A"], (Counts{1, 1, 1}));
}

TEST_F(ButtonEvents, DisabledOrHiddenButtonsLetTouchesThrough) {
  // x = 20 lies on both A and C, and C would win by depth, so a click on A shows that C was passed
  // over.
  buttons["C"]->isEnabled = false;
  Step(InputEventKind::FingerDown, 0, 20, 0);
  Step(InputEventKind::FingerUp, 0, 20, 0);
  EXPECT_EQ(counts["A"].click, 1);
  EXPECT_EQ(counts["C"].press, 0);

  buttons["C"]->isEnabled = true;
  buttons["C"]->node().SetActive(false);
  Step(InputEventKind::FingerDown, 0, 20, 0);
  Step(InputEventKind::FingerUp, 0, 20, 0);
  // The counters run on from the first half, so the second click makes 2.
  EXPECT_EQ(counts["A"].click, 2);
}

TEST_F(ButtonEvents, AButtonHiddenWhileHeldForgetsThePress) {
  Step(InputEventKind::FingerDown, 0, 300, 0);
  buttons["B"]->node().SetActive(false);
  Step(InputEventKind::FingerUp, 0, 300, 0);
  // Shown again and ticked to make sure that no late release or click arrives; only the press from
  // before it was hidden is counted.
  buttons["B"]->node().SetActive(true);
  engine.Tick();
  EXPECT_EQ(counts["B"], (Counts{1, 0, 0}));
  EXPECT_FALSE(buttons["B"]->pressed());
}

// A small component with a method to bind as a click callback.
class Closer : public engine::Component {
  MARBLE_COMPONENT(Closer)
 public:
  int closed = 0;
  void Close() { ++closed; }
};

TEST_F(ButtonEvents, OneShotClickCallbackAddedTwiceRunsOnce) {
  auto& closer = ui_root->AddComponent<Closer>();
  Button& b = *buttons["B"];
  EXPECT_TRUE(b.onClick.Add(Callback(&closer, &Closer::Close), true));
  // The two callbacks are built separately but compare equal, as they name the same object and
  // method.
  EXPECT_FALSE(b.onClick.Add(Callback(&closer, &Closer::Close), true)) << "the same method is listed once";
  // A click inside one tick is seen down in that tick and up in the next.
  Finger(InputEventKind::FingerDown, 0, Screen(300, 0));
  Finger(InputEventKind::FingerUp, 0, Screen(300, 0));
  engine.RunTicks(2);
  EXPECT_EQ(closer.closed, 1);
  Finger(InputEventKind::FingerDown, 0, Screen(300, 0));
  Finger(InputEventKind::FingerUp, 0, Screen(300, 0));
  engine.RunTicks(2);
  EXPECT_EQ(closer.closed, 1) << "a one-shot callback leaves after it ran";
  EXPECT_EQ(counts["B"].click, 2) << "the lasting callbacks stay";
}

TEST(CallbackList, CallbacksOfGoneObjectsAndRemovalsDuringARun) {
  engine::Engine engine;
  engine::Node& n = engine.scene().CreateNode("n");
  auto& a = n.AddComponent<Closer>();
  auto& b = n.AddComponent<Closer>();
  engine::CallbackList list;
  const Callback call_b(&b, &Closer::Close);
  // Callbacks run in the order they were added, so this one takes call_b out before its turn
  // comes, and the run still goes on to the callback of a.
  list.Add(Callback::Function([&] { list.Remove(call_b); }, "remove-b"));
  list.Add(call_b);
  list.Add(Callback(&a, &Closer::Close));
  list.Invoke();
  EXPECT_EQ(b.closed, 0) << "removed by an earlier callback of the same run";
  EXPECT_EQ(a.closed, 1);

  engine.scene().Destroy(a);
  engine.Tick();
  list.Invoke();
  // Two callbacks were left after the first run, the remover and the one of a; with a destroyed,
  // only the remover stays.
  EXPECT_EQ(list.size(), 1U) << "the callback of a destroyed object is dropped";
  EXPECT_TRUE(list.Contains(Callback::Function([] {}, "remove-b"))) << "functions with equal keys are equal";
}

TEST_F(ButtonEvents, HitBoxFollowsScaleAndFallsBackToTheWidgetSize) {
  engine::Node& n = AddNode("Scaled", -250, 300);
  n.set_local_scale({2, 2, 1});
  auto& sprite = n.AddComponent<engine::ui::Sprite>();
  sprite.width = 40;
  sprite.height = 20;
  auto& b = n.AddComponent<Button>();  // size 0: the sprite's 40x20, doubled by the scale
  // 40x20 doubled is 80x40, which reaches 40 to each side and 20 up and down from the node.
  // Offsets of 39 and 19 are inside, while 41 across or 21 up is outside.
  EXPECT_TRUE(b.HitTest(engine::ui::ScreenToWorld(Screen(-250 + 39, 300 + 19))));
  EXPECT_FALSE(b.HitTest(engine::ui::ScreenToWorld(Screen(-250 + 41, 300))));
  EXPECT_FALSE(b.HitTest(engine::ui::ScreenToWorld(Screen(-250, 300 + 21))));
}

TEST_F(ButtonEvents, ButtonSoundPlaysItsClipOnItsStep) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.path() / "Audio");
  std::ofstream(dir.path() / "Audio" / "click.wav") << "RIFF";
  engine::assets::SetAssetRoot(dir.path());
  auto backend = std::make_unique<engine::audio::SilentBackend>();
  // Ownership moves to the audio module below, so this plain pointer is kept to read the records
  // and must not be used once the backend is replaced.
  auto* silent = backend.get();
  engine::audio::SetBackend(std::move(backend));

  Button& b = *buttons["B"];
  auto& on_click = b.node().AddComponent<engine::ui::ButtonSound>();
  on_click.clip = "Audio/click";
  on_click.volume = 0.5F;
  auto& on_press = b.node().AddComponent<engine::ui::ButtonSound>();
  on_press.clip = "Audio/click";
  on_press.trigger = engine::ui::ButtonSound::Trigger::OnPress;

  Step(InputEventKind::FingerDown, 0, 300, 0);
  EXPECT_EQ(silent->effects_played(), 1) << "the press sound";
  // No volume was set on the press sound, so it plays at the default of 1 and can be told from the
  // click's 0.5.
  EXPECT_EQ(silent->last_effect_volume(), 1);
  Step(InputEventKind::FingerUp, 0, 300, 0);
  EXPECT_EQ(silent->effects_played(), 2) << "the click sound";
  EXPECT_EQ(silent->last_effect(), "click");
  EXPECT_EQ(silent->last_effect_volume(), 0.5F);

  Step(InputEventKind::FingerDown, 0, 300, 0);
  Step(InputEventKind::FingerUp, 0, 300, 400);
  // The third effect is the press sound of this touch; the click sound would have made it 4.
  EXPECT_EQ(silent->effects_played(), 3) << "a release outside is no click";

  // The backend and the asset root outlive a test, so both are put back before the temporary
  // folder goes away, or later tests would still use them.
  engine::audio::SetBackend(nullptr);
  engine::assets::SetAssetRoot({});
}

}  // namespace

namespace {

// Buttons of the same depth over one point: the one later in scene order
// (a node's components, then its children, depth first) takes the touch,
// whatever order they went live in; one that left takes nothing.
class HitOrder : public ui_test::UiFixture {
 protected:
  Button& At(engine::Node& node, int depth = 0) {
    auto& b = node.AddComponent<Button>();
    b.size = {100, 100};
    b.depth = depth;
    return b;
  }
  // Asks the hit search directly, without sending a touch, at the point where these tests place
  // all their nodes.
  Button* Top() { return engine::ui::TopButtonAt(engine.scene(), engine::ui::ScreenToWorld(Screen(0, 0))); }
};

TEST_F(HitOrder, TheLaterInSceneOrderWinsATieAndOnlyLiveButtonsCount) {
  // Hit depth counts the hierarchy too: the child's is set so all of them tie.
  engine::Node& a = AddNode("a", 0, 0);
  engine::Node& b = AddNode("b", 0, 0);
  engine::Node& a_child = AddNode("a_child", 0, 0, &a);
  Button& on_a = At(a, 1);
  Button& on_b = At(b, 1);
  Button& on_a_child = At(a_child, 0);
  // Moves the child's own depth by the difference in hit depth, so that only scene order is left
  // to decide.
  on_a_child.depth += on_a.HitDepth() - on_a_child.HitDepth();
  ASSERT_EQ(on_a_child.HitDepth(), on_a.HitDepth());
  ASSERT_EQ(on_b.HitDepth(), on_a.HitDepth());
  EXPECT_EQ(Top(), &on_b) << "a later sibling beats an earlier one and the earlier one's child";

  b.SetActive(false);
  EXPECT_EQ(Top(), &on_a_child) << "a child comes after its parent";
  a_child.SetActive(false);
  EXPECT_EQ(Top(), &on_a);
  Button& second_on_a = At(a, 1);
  EXPECT_EQ(Top(), &second_on_a) << "on one node, the later component";

  b.SetActive(true);
  a_child.SetActive(true);
  EXPECT_EQ(Top(), &on_b) << "back as it was";
  engine.scene().Destroy(b);
  engine.Tick();
  EXPECT_EQ(Top(), &on_a_child) << "a destroyed subtree takes no touch";
  // A button can be taken out by disabling the component or by clearing isEnabled; from here on
  // both ways are used until nothing is left to hit.
  on_a_child.set_enabled(false);
  EXPECT_EQ(Top(), &second_on_a);
  second_on_a.isEnabled = false;
  on_a.isEnabled = false;
  EXPECT_EQ(Top(), nullptr);
}

}  // namespace
