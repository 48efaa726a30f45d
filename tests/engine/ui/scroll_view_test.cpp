// The scroll view as a finger, a wheel and the renderer meet it: a list of
// ten 100-pixel rows in a 300-pixel frame.
#include "engine/ui/scroll_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/offscreen.h"
#include "engine/render/scene_draw.h"
#include "engine/render/sdl_renderer.h"
#include "engine/ui/sprite.h"
#include "tests/engine/render/render_test_support.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::InputEventKind;
using engine::ui::Button;
using engine::Callback;
using engine::ui::ScrollView;
using ui_test::Screen;

constexpr float kFrameY = 100;       // the frame's centre, design pixels
constexpr float kFrameH = 300;       // so it spans y -50 .. 250
constexpr float kRowStep = 110;
constexpr float kFirstRowY = 200;    // row k sits at 200 - 110 k in the frame's centre
constexpr int kRows = 10;
// The last row's bottom (200 - 990 - 50 = -840, relative to the frame's
// centre: -940) must come up to the frame's bottom (-150).
constexpr float kMaxOffset = 790;

class ScrollViewTest : public ui_test::UiFixture {
 protected:
  ScrollViewTest() {
    list_node = &AddNode("List", 0, kFrameY);
    list = &list_node->AddComponent<ScrollView>();
    list->size = {200, kFrameH};
    list_node->AddComponent<Button>();
    content = &AddNode("Content", 0, 0, list_node);
    list->content = content;
    for (int k = 0; k < kRows; ++k) {
      engine::Node& row = AddNode(("Row" + std::to_string(k)).c_str(), 0, kFirstRowY - kRowStep * k - kFrameY, content);
      auto& sprite = row.AddComponent<engine::ui::Sprite>();
      sprite.width = 180;
      sprite.height = 100;
      sprite.depth = 1;
      if (k == 0 || k == 3) {
        auto& b = row.AddComponent<Button>();
        int& clicks = k == 0 ? row0_clicks : row3_clicks;
        b.onClick.Add(Callback::Function([&clicks] { ++clicks; }));
      }
    }
    list->onTap.Add(Callback::Function([this] { ++taps; }));
    // Everything behind the list answers a touch too.
    engine::Node& behind = AddNode("Behind", 0, 0);
    auto& b = behind.AddComponent<Button>();
    b.size = {720, 1280};
    b.depth = -10;
    b.onClick.Add(Callback::Function([this] { ++behind_clicks; }));
    engine.Tick();
  }

  void Step(InputEventKind kind, float x, float y) {
    Finger(kind, 0, Screen(x, y));
    engine.Tick();
  }
  // Finger down at (x, y0), moved to y1 in `ticks` equal steps, still down.
  void DragHold(float x, float y0, float y1, int ticks) {
    Step(InputEventKind::FingerDown, x, y0);
    for (int i = 1; i <= ticks; ++i) Step(InputEventKind::FingerMove, x, y0 + (y1 - y0) * static_cast<float>(i) / ticks);
  }
  // The same, then up (the tick of the release already coasts).
  void Drag(float x, float y0, float y1, int ticks) {
    DragHold(x, y0, y1, ticks);
    Step(InputEventKind::FingerUp, x, y1);
  }
  void Tap(float x, float y) {
    Step(InputEventKind::FingerDown, x, y);
    Step(InputEventKind::FingerUp, x, y);
  }
  void Wheel(float x, float y, float notches) {
    engine::InputEvent e;
    e.kind = InputEventKind::Wheel;
    e.position = Screen(x, y);
    e.wheel = notches;
    engine::Input::Queue(e);
    engine.Tick();
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) engine.Tick();
  }

  engine::Node* list_node = nullptr;
  engine::Node* content = nullptr;
  ScrollView* list = nullptr;
  int taps = 0, row0_clicks = 0, row3_clicks = 0, behind_clicks = 0;
};

TEST_F(ScrollViewTest, MeasuresHowFarTheListCanGo) {
  EXPECT_FLOAT_EQ(list->MaxOffset(), kMaxOffset);
  // Rows taken away: the list is shorter and an offset beyond its new end comes back.
  list->ScrollTo(1);
  for (int k = 5; k < kRows; ++k) content->child(static_cast<std::size_t>(k))->SetActive(false);
  list->RecalculateBounds();
  EXPECT_FLOAT_EQ(list->MaxOffset(), kMaxOffset - 5 * kRowStep);
  EXPECT_FLOAT_EQ(list->offset(), list->MaxOffset());
  // A list that fits its frame does not move.
  for (int k = 2; k < kRows; ++k) content->child(static_cast<std::size_t>(k))->SetActive(false);
  list->RecalculateBounds();
  EXPECT_FLOAT_EQ(list->MaxOffset(), 0);
}

TEST_F(ScrollViewTest, TheListFollowsTheFingerThenCoastsToAStop) {
  const float start_y = content->world_position().y;
  DragHold(0, 0, 100, 10);
  EXPECT_NEAR(list->offset(), 100, 0.01);
  EXPECT_NEAR((content->world_position().y - start_y) * engine::ui::kPixelsPerUnit, 100, 0.01)
      << "the content moved with the finger";
  EXPECT_GT(list->velocity(), 300) << "it leaves with the finger's speed";
  Step(InputEventKind::FingerUp, 0, 100);
  const float coasting = list->offset();
  EXPECT_GT(coasting, 100);
  Ticks(300);
  EXPECT_EQ(list->velocity(), 0);
  const float rest = list->offset();
  EXPECT_GT(rest, coasting);
  EXPECT_LT(rest, kMaxOffset);
  Ticks(30);
  EXPECT_EQ(list->offset(), rest) << "at rest it stays";
  EXPECT_EQ(taps, 0) << "a drag is no tap";
}

TEST_F(ScrollViewTest, AFingerHeldStillBeforeLettingGoDoesNotFling) {
  Step(InputEventKind::FingerDown, 0, 0);
  for (int i = 1; i <= 10; ++i) Step(InputEventKind::FingerMove, 0, static_cast<float>(10 * i));
  Ticks(30);  // held still
  Step(InputEventKind::FingerUp, 0, 100);
  Ticks(60);
  EXPECT_NEAR(list->offset(), 100, 2);
}

TEST_F(ScrollViewTest, PastEitherEndItFollowsLessAndSpringsBack) {
  struct Case {
    const char* what;
    float from;     // offset before the drag
    float pull;     // finger movement (up is positive)
    float end;      // the end it must come back to
  };
  for (const Case& c : {Case{"before the start", 0, -200, 0}, Case{"after the end", kMaxOffset, 200, kMaxOffset}}) {
    SCOPED_TRACE(c.what);
    list->SetOffset(c.from);
    Step(InputEventKind::FingerDown, 0, 0);
    for (int i = 1; i <= 10; ++i) Step(InputEventKind::FingerMove, 0, c.pull * static_cast<float>(i) / 10);
    const float over = list->offset() - c.end;
    EXPECT_GT(std::fabs(over), 20) << "it goes past the end";
    EXPECT_LT(std::fabs(over), std::fabs(c.pull) * 0.6F) << "but less far than the finger";
    EXPECT_GT(over * c.pull, 0) << "in the finger's direction";
    Step(InputEventKind::FingerUp, 0, c.pull);
    Ticks(60);
    EXPECT_FLOAT_EQ(list->offset(), c.end) << "a second later it is back at the end";
  }
}

TEST_F(ScrollViewTest, TheWheelScrollsWhatIsUnderThePointerAndStopsAtTheEnds) {
  Wheel(0, kFrameY, -2);  // towards the player: down the list
  EXPECT_FLOAT_EQ(list->offset(), 2 * list->wheelStep);
  Wheel(300, -400, -2);  // not over the list
  EXPECT_FLOAT_EQ(list->offset(), 2 * list->wheelStep);
  Wheel(0, kFrameY, 100);
  EXPECT_FLOAT_EQ(list->offset(), 0);
  Wheel(0, kFrameY, -100);
  EXPECT_FLOAT_EQ(list->offset(), kMaxOffset);
  // A window over the list takes the wheel away from it.
  engine::Node& window = AddNode("Window", 0, kFrameY);
  auto& cover = window.AddComponent<Button>();
  cover.size = {400, 400};
  cover.depth = 50;
  Wheel(0, kFrameY, 3);
  EXPECT_FLOAT_EQ(list->offset(), kMaxOffset);
}

TEST_F(ScrollViewTest, ATapIsATapAndAFingerThatBeganOnAButtonInTheListScrollsIt) {
  Tap(0, kFirstRowY - kRowStep * 2);  // row 2 has no button of its own
  EXPECT_EQ(taps, 1);
  Tap(0, kFirstRowY);  // row 0's button is on top of the list
  EXPECT_EQ(row0_clicks, 1);
  EXPECT_EQ(taps, 1);

  // Down on row 0's button, then along the list: the list takes the finger.
  DragHold(0, kFirstRowY, kFirstRowY + 40, 8);
  EXPECT_NEAR(list->offset(), 40, 0.01) << "the list moved from where the finger went down";
  Step(InputEventKind::FingerUp, 0, kFirstRowY + 40);
  EXPECT_EQ(row0_clicks, 1) << "the button forgot the press";
  EXPECT_EQ(taps, 1);
  // A small wobble on the button is still a click.
  list->SetOffset(0);
  Step(InputEventKind::FingerDown, 0, kFirstRowY);
  Step(InputEventKind::FingerMove, 3, kFirstRowY + 4);
  Step(InputEventKind::FingerUp, 3, kFirstRowY + 4);
  EXPECT_EQ(row0_clicks, 2);
  EXPECT_FLOAT_EQ(list->offset(), 0);
}

TEST_F(ScrollViewTest, ButtonsCutAwayByTheFrameTakeNoTouch) {
  // Row 3 (y -130) lies below the frame (which ends at -50): a tap there
  // reaches what is behind, not the hidden row.
  Tap(0, kFirstRowY - kRowStep * 3);
  EXPECT_EQ(row3_clicks, 0);
  EXPECT_EQ(behind_clicks, 1);
  // Scrolled into the frame, the same row answers.
  list->SetOffset(kRowStep * 2);
  Ticks(1);
  Tap(0, kFirstRowY - kRowStep * 3 + kRowStep * 2);
  EXPECT_EQ(row3_clicks, 1);
}

TEST_F(ScrollViewTest, NothingOfTheListIsDrawnOutsideTheFrame) {
  // A red block much taller than the frame, under the list.
  auto& block = content->AddChild("Block").AddComponent<render_test::ItemsDrawable>();
  block.items.push_back(render_test::Rect({0, 0}, {180, 1200}, {1, 0, 0, 1}, 5));
  engine::render::DrawList list_items;
  engine::render::CollectSceneDraws(engine.scene(), list_items);
  ASSERT_FALSE(list_items.items().empty());
  for (const auto& item : list_items.items()) {
    EXPECT_TRUE(item.clipped);
    EXPECT_FLOAT_EQ(item.clip.min.y, kFrameY - kFrameH / 2);
    EXPECT_FLOAT_EQ(item.clip.max.y, kFrameY + kFrameH / 2);
  }

  std::string error;
  auto target = engine::render::OffscreenTarget::Create(720, 1280, &error);
  ASSERT_TRUE(target) << error;
  engine::render::SdlRenderer renderer(target->renderer());
  renderer.RenderScene(engine.scene());
  const auto red = [](engine::render::Rgba p) { return p.r > 200 && p.g < 40 && p.b < 40; };
  // Screen rows: the frame spans y 390 .. 690.
  EXPECT_EQ(render_test::CountPixels(*target, 300, 392, 420, 688, red), 120 * 296) << "inside: all red";
  EXPECT_EQ(render_test::CountPixels(*target, 300, 40, 420, 388, red), 0) << "above the frame: none";
  EXPECT_EQ(render_test::CountPixels(*target, 300, 692, 420, 1240, red), 0) << "below the frame: none";
}

}  // namespace

namespace {

// A window of another shape letterboxes the design screen: the frame is cut
// where it lands in the window, scaled, not at its design pixels.
TEST_F(ScrollViewTest, TheFrameHoldsInALetterboxedWindowToo) {
  auto& block = content->AddChild("Block").AddComponent<render_test::ItemsDrawable>();
  block.items.push_back(render_test::Rect({0, 0}, {180, 1200}, {1, 0, 0, 1}, 5));
  std::string error;
  auto target = engine::render::OffscreenTarget::Create(1000, 1000, &error);
  ASSERT_TRUE(target) << error;
  engine::render::SdlRenderer renderer(target->renderer());
  renderer.RenderScene(engine.scene());
  const auto& vp = renderer.viewport();
  const engine::Vec2 top = vp.DesignToOutput({0, kFrameY + kFrameH / 2});
  const engine::Vec2 bottom = vp.DesignToOutput({0, kFrameY - kFrameH / 2});
  const int x0 = static_cast<int>(vp.DesignToOutput({-80, 0}).x), x1 = static_cast<int>(vp.DesignToOutput({80, 0}).x);
  const auto red = [](engine::render::Rgba p) { return p.r > 200 && p.g < 40; };
  const int inside = render_test::CountPixels(*target, x0, static_cast<int>(top.y) + 2, x1, static_cast<int>(bottom.y) - 2, red);
  EXPECT_EQ(inside, (x1 - x0) * (static_cast<int>(bottom.y) - 2 - static_cast<int>(top.y) - 2));
  EXPECT_EQ(render_test::CountPixels(*target, x0, 0, x1, static_cast<int>(top.y) - 1, red), 0);
  EXPECT_EQ(render_test::CountPixels(*target, x0, static_cast<int>(bottom.y) + 1, x1, 1000, red), 0);
}

}  // namespace
