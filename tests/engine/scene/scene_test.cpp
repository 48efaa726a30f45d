/*
 * Exercises the scene graph and the input queue: node lookup and transforms, the stamps that tell
 * what was written or renamed, component hooks, the order of the per-frame walk, and keys and
 * touches tick by tick. Recorder components write their hooks to a shared list, which the scene
 * fixture points at its own vector for the length of a test, so many tests act, tick and compare
 * that list. Several tests run tables whose state carries over from one row to the next, so rows
 * can't be moved or dropped on their own. Input is static state, so the tests that press keys
 * reset it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace {

// Null outside a SceneTest, and already null again while the fixture's members are being
// destroyed, so hooks that run then record nothing.
std::vector<std::string>* g_events = nullptr;

// Records every hook as "<name>.<hook>".
class Recorder : public engine::Component {
  MARBLE_COMPONENT(Recorder)
 public:
  explicit Recorder(std::string name = {}, int order = 0) : name_(std::move(name)), order_(order) {}
  int UpdateOrder() const override { return order_; }
  void OnCreate() override { Log("create"); }
  void OnStart() override { Log("start"); }
  void OnEnable() override { Log("enable"); }
  void OnDisable() override { Log("disable"); }
  void OnUpdate() override { Log("update"); }
  void OnFocus(bool f) override { Log(f ? "focus+" : "focus-"); }
  void OnQuit() override { Log("quit"); }
  void OnDestroy() override { Log("destroy"); }

 private:
  void Log(const char* hook) {
    if (g_events) g_events->push_back(name_ + "." + hook);
  }
  std::string name_;
  int order_;
};

// One tick of a step table: what happens between ticks, then whose updates the tick runs, in order.
struct TickStep {
  const char* what;
  // Runs outside the tick. Whatever hooks it sets off are cleared before the tick, so they don't
  // show in the comparison.
  std::function<void()> before;
  // Bare names; RunTickSteps adds ".update" to each.
  std::vector<std::string> tick;
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override { g_events = &events; }
  void TearDown() override { g_events = nullptr; }
  void RunTickSteps(const std::vector<TickStep>& steps) {
    for (const TickStep& step : steps) {
      SCOPED_TRACE(step.what);
      step.before();
      events.clear();
      engine.Tick();
      std::vector<std::string> want;
      for (const std::string& name : step.tick) want.push_back(name + ".update");
      // Starts, enables and disables that happen inside the tick are dropped, so a table speaks of
      // updates alone.
      std::erase_if(events, [](const std::string& e) { return !e.ends_with(".update"); });
      EXPECT_EQ(events, want);
    }
  }
  std::vector<std::string> events;
  engine::Engine engine;
  // Refers into the engine above, so it must stay declared after it.
  engine::Scene& scene = engine.scene();
};

TEST_F(SceneTest, PathLookupAndActivity) {
  auto& start = scene.CreateNode("Start");
  auto& menu = start.AddChild("Menu");
  auto& label = menu.AddChild("Record").AddChild("Label");
  EXPECT_EQ(scene.Find("Start/Menu/Record/Label"), &label);
  EXPECT_EQ(start.Find("Menu/Record"), label.parent());
  EXPECT_EQ(scene.Find("Start/Nope/Label"), nullptr);
  // Path names the root as well, while the paths given to Find start below it.
  EXPECT_EQ(label.Path(), "Root/Start/Menu/Record/Label");

  menu.SetActive(false);
  // Switching off a parent leaves the node's own flag alone; only the answer for the whole chain
  // changes.
  EXPECT_TRUE(label.active_self());
  EXPECT_FALSE(label.ActiveInHierarchy());
  EXPECT_EQ(scene.Find("Start/Menu/Record/Label"), &label) << "inactive nodes are still found by path";
}

TEST_F(SceneTest, WorldTransformsComposeAndInvert) {
  auto& parent = scene.CreateNode("P");
  parent.set_local_position({10, 0, 0});
  parent.set_local_scale({2, 2, 1});
  parent.set_local_rotation(90);
  auto& child = parent.AddChild("C");
  child.set_local_position({1, 0, 0});
  // The child's (1, 0) is doubled to (2, 0), turned by 90 degrees to (0, 2), then moved by 10 to
  // (10, 2): scale first, then rotation, then position.
  const auto w = child.world_position();
  EXPECT_NEAR(w.x, 10, 1e-4);
  EXPECT_NEAR(w.y, 2, 1e-4);
  const auto back = parent.WorldToLocal(w);
  EXPECT_NEAR(back.x, 1, 1e-4);
  EXPECT_NEAR(back.y, 0, 1e-4);
  // Under this parent the world origin is local (0, 5): doubled to (0, 10), turned to (-10, 0),
  // moved by 10 to (0, 0).
  child.set_world_position({0, 0, 0});
  EXPECT_NEAR(child.world_position().x, 0, 1e-4);
  EXPECT_NEAR(child.world_position().y, 0, 1e-4);
}

// What moved since a stamp: a write to the node or to any node above it, not
// to a sibling or a child.
TEST_F(SceneTest, APoseStampTellsWhetherTheNodeOrAnythingAboveItWasWritten) {
  auto& top = scene.CreateNode("top");
  auto& mid = top.AddChild("mid");
  auto& leaf = mid.AddChild("leaf");
  auto& sibling = mid.AddChild("sibling");
  auto& below = leaf.AddChild("below");
  auto& elsewhere = scene.CreateNode("elsewhere");
  // The last row leaves the leaf under elsewhere, and the checks after the loop count on that.
  const std::vector<std::pair<const char*, std::function<void()>>> writes_above = {
      {"the leaf's position", [&] { leaf.set_local_position({1, 0, 0}); }},
      {"the leaf's world position", [&] { leaf.set_world_position({0, 1, 0}); }},
      {"the leaf's rotation", [&] { leaf.set_local_rotation(5); }},
      {"the leaf rolled far round", [&] { leaf.set_local_rotation(-123456.7F); }},
      {"the leaf's scale", [&] { leaf.set_local_scale({2, 1, 1}); }},
      {"the leaf's reset", [&] { leaf.ResetLocalTransform(); }},
      {"the parent's position", [&] { mid.set_local_position({0, 2, 0}); }},
      {"the top's rotation", [&] { top.set_local_rotation(30); }},
      {"the leaf moved elsewhere", [&] { leaf.SetParent(&elsewhere); }},
  };
  for (const auto& [what, write] : writes_above) {
    SCOPED_TRACE(what);
    // Read before the write, so a stamp above it can only come from that write.
    const std::uint64_t since = engine::Node::PoseEpoch();
    EXPECT_LE(leaf.LatestPoseStamp(), since);
    write();
    EXPECT_GT(leaf.LatestPoseStamp(), since);
  }
  const std::uint64_t since = engine::Node::PoseEpoch();
  sibling.set_local_position({3, 0, 0});
  below.set_local_rotation(45);
  elsewhere.set_local_scale({1, 1, 1});  // now the leaf's parent: counts
  EXPECT_GT(leaf.LatestPoseStamp(), since);
  const std::uint64_t later = engine::Node::PoseEpoch();
  // The same two nodes as before are written, but this time not the parent. The stamp must stay
  // put, which shows that the rise above was owed to elsewhere alone.
  sibling.set_local_position({4, 0, 0});
  below.set_local_rotation(50);
  EXPECT_LE(leaf.LatestPoseStamp(), later);
}

// The world matrix is kept between calls: after any write on the chain it
// must be the product of the local matrices again, to the bit (the physics
// reads it), and a kept one must not leak to a node that did not move.
TEST_F(SceneTest, AKeptWorldMatrixIsTheFreshProductAfterEveryWrite) {
  auto& top = scene.CreateNode("top");
  auto& mid = top.AddChild("mid");
  auto& leaf = mid.AddChild("leaf");
  auto& elsewhere = scene.CreateNode("elsewhere");
  elsewhere.set_local_position({0.5F, -0.25F, 0});
  elsewhere.set_local_rotation(33);
  top.set_local_rotation(10);
  // A rotation above a scale that differs by axis doesn't commute with it, so a product taken in
  // the wrong order would show.
  mid.set_local_scale({1.5F, 0.75F, 1});
  leaf.set_local_position({0.125F, 0.3F, 0});
  // Goes from the node upwards and puts each parent on the left: top * (mid * leaf). The grouping
  // matters as well as the order, because float products grouped another way can differ in their
  // last bits.
  const auto fresh = [](const engine::Node& n) {
    engine::Mat4 m = n.LocalMatrix();
    for (const engine::Node* p = n.parent(); p; p = p->parent()) m = p->LocalMatrix() * m;
    return m;
  };
  // Stricter than comparing the numbers: 0 and -0 count as different here.
  const auto same = [](const engine::Mat4& a, const engine::Mat4& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; };
  // The leaf goes to elsewhere and later back to mid, so the rows about its new and its old parent
  // hold only in this order.
  const std::vector<std::pair<const char*, std::function<void()>>> writes = {
      {"the leaf's position", [&] { leaf.set_local_position({1, 0, 0}); }},
      {"the leaf's world position", [&] { leaf.set_world_position({0.2F, 1, 0}); }},
      {"the leaf's rotation", [&] { leaf.set_local_rotation(5); }},
      {"the leaf rolled far round", [&] { leaf.set_local_rotation(-123456.7F); }},
      {"the leaf's scale", [&] { leaf.set_local_scale({2, 1, 1}); }},
      {"the leaf's reset", [&] { leaf.ResetLocalTransform(); }},
      {"the parent's position", [&] { mid.set_local_position({0, 2, 0}); }},
      {"the top's rotation", [&] { top.set_local_rotation(30); }},
      {"the top's scale", [&] { top.set_local_scale({0.5F, 0.5F, 1}); }},
      {"the leaf moved elsewhere", [&] { leaf.SetParent(&elsewhere); }},
      {"the leaf's new parent moved", [&] { elsewhere.set_local_position({-1, 0.5F, 0}); }},
      {"the leaf moved back", [&] { leaf.SetParent(&mid); }},
      {"the old parent moved (no longer above)", [&] { elsewhere.set_local_rotation(-60); }},
  };
  for (const auto& [what, write] : writes) {
    SCOPED_TRACE(what);
    // A copy, not a reference, since it is compared after the write, when the node may have
    // replaced its own.
    const engine::Mat4 kept_mid = mid.WorldMatrix();
    (void)leaf.WorldMatrix();  // kept now
    write();
    // The place alone, read before the matrix is worked out again, then kept.
    const engine::Vec3 place = fresh(leaf).Translation();
    const auto same_place = [&](engine::Vec3 p) { return std::memcmp(&p, &place, sizeof(p)) == 0; };
    EXPECT_TRUE(same_place(leaf.world_position()));
    EXPECT_TRUE(same_place(leaf.world_position())) << "the kept place";
    EXPECT_TRUE(same(leaf.WorldMatrix(), fresh(leaf)));
    EXPECT_TRUE(same(leaf.WorldMatrix(), fresh(leaf))) << "the second look";
    EXPECT_TRUE(same_place(leaf.world_position())) << "the place from the kept matrix";
    // mid and elsewhere are checked as well, because a write to the top or to elsewhere itself has
    // to reach their kept matrices too.
    EXPECT_TRUE(same(mid.WorldMatrix(), fresh(mid)));
    EXPECT_TRUE(same(elsewhere.WorldMatrix(), fresh(elsewhere)));
    // Rows whose text begins this way write to the leaf or to elsewhere, not to mid or top, so
    // mid's matrix must still be the one kept before. A new row with such a name has to hold to
    // that.
    if (std::string_view(what).starts_with("the leaf")) {
      EXPECT_TRUE(same(mid.WorldMatrix(), kept_mid));
    }
  }
}

// What moved below a node since a stamp: a write anywhere in its subtree, a
// child made, moved in or moved out; not a write above it or beside it.
TEST_F(SceneTest, ASubtreeStampTellsWhetherAnythingBelowTheNodeWasWritten) {
  auto& top = scene.CreateNode("top");
  auto& base = top.AddChild("base");
  auto& pin = base.AddChild("pin");
  auto& deep = pin.AddChild("deep");
  auto& beside = top.AddChild("beside");
  auto& visitor = beside.AddChild("visitor");
  // The visitor is moved in and then out again, so those two rows need this order.
  const std::vector<std::pair<const char*, std::function<void()>>> below = {
      {"the base itself", [&] { base.set_local_position({1, 0, 0}); }},
      {"a child's position", [&] { pin.set_local_position({0, 1, 0}); }},
      {"a grandchild's rotation", [&] { deep.set_local_rotation(15); }},
      {"a child made", [&] { base.AddChild("new"); }},
      {"a child moved in", [&] { visitor.SetParent(&base); }},
      {"a child moved out", [&] { visitor.SetParent(&beside); }},
  };
  for (const auto& [what, write] : below) {
    SCOPED_TRACE(what);
    const std::uint64_t since = engine::Node::PoseEpoch();
    EXPECT_LE(base.SubtreePoseStamp(), since);
    write();
    EXPECT_GT(base.SubtreePoseStamp(), since);
    EXPECT_GT(top.SubtreePoseStamp(), since) << "the node above hears it too";
  }
  const std::uint64_t since = engine::Node::PoseEpoch();
  top.set_local_position({0, 3, 0});
  beside.set_local_scale({2, 2, 1});
  // The visitor is back under beside by now, so this is no write below base.
  visitor.set_local_position({1, 1, 0});
  EXPECT_LE(base.SubtreePoseStamp(), since);
}

TEST_F(SceneTest, BatchRunsEveryCreateBeforeAnyEnableAndStartsBeforeFirstUpdate) {
  {
    // The inner block ends the batch before the events are read. The enables are held back until
    // both components have had their create, and the starts wait for the tick.
    engine::Scene::Batch batch(scene);
    scene.CreateNode("A").AddComponent<Recorder>("a");
    scene.CreateNode("B").AddComponent<Recorder>("b");
  }
  EXPECT_EQ(events, (std::vector<std::string>{"a.create", "b.create", "a.enable", "b.enable"}));
  events.clear();
  engine.Tick();
  EXPECT_EQ(events, (std::vector<std::string>{"a.start", "b.start", "a.update", "b.update"}));
}

// A component type with no per-frame work of its own (only other hooks).
class StillLife : public engine::Component {
  MARBLE_COMPONENT(StillLife)
 public:
  // Lets the test see that a start still reaches a component whose type has no update.
  void OnStart() override {
    if (g_events) g_events->push_back("still.start");
  }
};

// Components whose type has no OnUpdate leave the per-frame walk after one
// tick, inactive ones of the same type too; the others keep their order,
// and one made active later still gets its updates.
TEST_F(SceneTest, ThePerFrameWalkSkipsTypesWithoutUpdateAndKeepsTheRestInOrder) {
  scene.CreateNode("S1").AddComponent<StillLife>();
  scene.CreateNode("A").AddComponent<Recorder>("a", 1);
  engine::Node& hidden = scene.CreateNode("Hidden");
  hidden.AddComponent<StillLife>();
  hidden.AddComponent<Recorder>("hidden", 0);
  hidden.SetActive(false);
  scene.CreateNode("B").AddComponent<Recorder>("b", -1);
  engine.Tick();
  // Five components less two StillLife make three, so the inactive Recorder still counts: being
  // hidden doesn't take a component out of this number.
  EXPECT_EQ(scene.PerFrameCount(), 3U) << "the two StillLife components are out, the hidden one too";
  EXPECT_EQ(scene.ComponentCount(), 5U) << "but every component is still known to the scene";
  events.clear();
  engine.Tick();
  EXPECT_EQ(events, (std::vector<std::string>{"b.update", "a.update"}));

  hidden.SetActive(true);
  // Joins the walk for its start only, so the count is back at 3 after the two ticks.
  scene.CreateNode("S2").AddComponent<StillLife>();
  events.clear();
  engine.Tick();
  engine.Tick();
  // All the starts of the first tick come before its updates. The updates then follow the orders
  // -1, 0 and 1, and the second tick repeats no start.
  EXPECT_EQ(events, (std::vector<std::string>{"still.start", "hidden.start", "still.start", "b.update",
                                              "hidden.update", "a.update", "b.update", "hidden.update", "a.update"}));
  EXPECT_EQ(scene.PerFrameCount(), 3U);
}

// A Recorder that also does something in its OnUpdate (set per step).
class Actor : public Recorder {
  MARBLE_COMPONENT(Actor)
 public:
  using Recorder::Recorder;
  void OnUpdate() override {
    // Recorded before act runs, so an actor that puts itself to sleep still shows as having run in
    // this tick.
    Recorder::OnUpdate();
    // act is emptied before the call, so each one runs once. The callable being run is held by the
    // expression, so it may set act anew without destroying itself.
    if (act) std::exchange(act, nullptr)();
  }
  std::function<void()> act;
};

// The walk holds only what has per-frame work now: sleeping, waking,
// deactivating and destroying, from outside a tick and from inside another
// component's update, keep the update order and the old rule that a change
// ahead of the walk counts this tick and one behind it the next.
TEST_F(SceneTest, UpdatesThatSleepAndWakeKeepTheirOrderAndTheirTick) {
  engine::Node& na = scene.CreateNode("A");
  engine::Node& nb = scene.CreateNode("B");
  engine::Node& nc = scene.CreateNode("C");
  Actor& a = na.AddComponent<Actor>("a", 0);
  Actor& b = nb.AddComponent<Actor>("b", 1);
  Actor& c = nc.AddComponent<Actor>("c", 2);
  engine.Tick();
  // With orders 0, 1 and 2, b and c are still to come while a updates, and a has already had its
  // turn while c does. Each act is placed in the actor that puts its target ahead of the walk or
  // behind it, and that decides between this tick and the next.
  const std::vector<TickStep> steps = {
      {"all three run", [] {}, {"a", "b", "c"}},
      {"b asleep", [&] { b.SleepUpdates(); }, {"a", "c"}},
      {"still asleep", [] {}, {"a", "c"}},
      {"a wakes b: ahead of the walk, so this tick", [&] { a.act = [&] { b.WakeUpdates(); }; }, {"a", "b", "c"}},
      {"c puts a to sleep and wakes it: behind the walk, so next tick",
       [&] { c.act = [&] { a.SleepUpdates(); a.WakeUpdates(); }; }, {"a", "b", "c"}},
      {"b sleeps in its own update: it ran this tick", [&] { b.act = [&] { b.SleepUpdates(); }; }, {"a", "b", "c"}},
      {"and not the next", [] {}, {"a", "c"}},
      {"asleep survives deactivation", [&] { nb.SetActive(false); nb.SetActive(true); }, {"a", "c"}},
      {"woken while inactive: nothing until active", [&] { nb.SetActive(false); b.WakeUpdates(); }, {"a", "c"}},
      {"active again", [&] { nb.SetActive(true); }, {"a", "b", "c"}},
      {"a deactivates c: gone this tick", [&] { a.act = [&] { nc.SetActive(false); }; }, {"a", "b"}},
      {"b brings c back: ahead, so this tick", [&] { b.act = [&] { nc.SetActive(true); }; }, {"a", "b", "c"}},
      {"a destroys b: it still gets this frame", [&] { a.act = [&] { scene.Destroy(nb); }; }, {"a", "b", "c"}},
      {"and is gone", [] {}, {"a", "c"}},
  };
  RunTickSteps(steps);
  // Only a and c are left; the destroyed b must not keep a place.
  EXPECT_EQ(scene.WalkedCount(), 2U) << "the walk keeps no trace of what left it";
}

// A component that only a key starts sleeps until one goes down: it runs in
// that tick, in its place in the update order, and in no tick without a key.
class KeyWatcher : public Recorder {
  MARBLE_COMPONENT(KeyWatcher)
 public:
  using Recorder::Recorder;
  void OnUpdate() override {
    Recorder::OnUpdate();
    // Waking ends the sleep altogether, so the watcher asks for it again at the end of each
    // update. With stay_awake set it doesn't ask, and once woken it runs every tick.
    if (!stay_awake) SleepUntilKey();
  }
  bool stay_awake = false;
};

TEST_F(SceneTest, UpdatesThatSleepUntilAKeyRunInTheTicksAKeyGoesDown) {
  using engine::InputEventKind;
  using engine::Key;
  // A key left down by an earlier test would count as held, and a new press of it would be no
  // press.
  engine::Input::Reset();
  Actor& a = scene.CreateNode("A").AddComponent<Actor>("a", 0);
  KeyWatcher& k = scene.CreateNode("K").AddComponent<KeyWatcher>("k", 1);
  KeyWatcher& k2 = scene.CreateNode("K2").AddComponent<KeyWatcher>("k2", 2);
  engine.Tick();  // both look once, then sleep
  auto key = [](InputEventKind kind, Key which) { engine::Input::Queue({kind, 0, {}, which}); };
  // Setting stay_awake doesn't wake k; it only bears on k's next update, so that row still expects
  // a alone. Clearing it lets k run once more, and that run puts it to sleep.
  const std::vector<TickStep> steps = {
      {"no key: asleep", [] {}, {"a"}},
      {"a key goes down: both, in order", [&] { key(InputEventKind::KeyDown, Key::Space); }, {"a", "k", "k2"}},
      {"held, not pressed again: asleep", [] {}, {"a"}},
      {"up: no key went down", [&] { key(InputEventKind::KeyUp, Key::Space); }, {"a"}},
      {"the mute key counts too", [&] { key(InputEventKind::KeyDown, Key::M); }, {"a", "k", "k2"}},
      {"a wakes k by hand: awake until it sleeps again",
       [&] {
         // M is still down from the row before. Letting it go wakes nobody, so k runs only because
         // a wakes it, and k2 sleeps on.
         key(InputEventKind::KeyUp, Key::M);
         a.act = [&] { k.WakeUpdates(); };
       },
       {"a", "k"}},
      {"k stays awake while it wants", [&] { k.stay_awake = true; }, {"a"}},
      {"", [&] { a.act = [&] { k.WakeUpdates(); }; }, {"a", "k"}},
      {"still awake", [] {}, {"a", "k"}},
      {"a key: the other wakes, k runs once", [&] { key(InputEventKind::KeyDown, Key::Enter); }, {"a", "k", "k2"}},
      {"k sleeps again for the next key", [&] { k.stay_awake = false; }, {"a", "k"}},
      {"asleep", [] {}, {"a"}},
      {"a key while k2 is inactive wakes it all the same",
       [&] {
         key(InputEventKind::KeyUp, Key::Enter);
         // k2 is switched off before the key's tick. The wake must still be kept for it and is
         // used up one row later, when it is active again though no new key goes down.
         k2.node().SetActive(false);
         key(InputEventKind::KeyDown, Key::Y);
       },
       {"a", "k"}},
      {"so it looks once when active again", [&] { k2.node().SetActive(true); }, {"a", "k2"}},
      {"and sleeps", [] {}, {"a"}},
  };
  RunTickSteps(steps);
  // Y is still down at this point, and Input outlives the fixture.
  engine::Input::Reset();
}

// A node seen standing at a path (its name and every parent's up to the
// root) still stands there for as long as Node::PathEpoch() has not moved:
// checked after every step of a run of renames, moves, destroys, new nodes
// and plain writes, against every node remembered with its path.
TEST_F(SceneTest, ANodeStandsAtItsPathWhileThePathEpochHasNotMoved) {
  engine::Node& a = scene.CreateNode("A");
  engine::Node& b = a.AddChild("B");
  engine::Node& c = b.AddChild("C");
  engine::Node& d = scene.CreateNode("D");
  engine::Node& e = d.AddChild("B");
  struct Seen {
    // A handle rather than a pointer, because some of these nodes are destroyed along the way and
    // must then answer null.
    engine::Ref<engine::Node> node;
    std::string path;
    // The path epoch when the node was last seen standing at path.
    std::uint64_t epoch;
  };
  std::vector<Seen> seen;
  auto look = [&] {
    for (Seen& s : seen) {
      engine::Node* n = s.node.get();
      // A node queued for destruction, or below one that is, no longer stands at its path.
      // Destroying d therefore has to move the epoch at once, not only in the tick that removes
      // it.
      const bool stands = n && n->Path() == s.path && [&] {
        for (const engine::Node* p = n; p; p = p->parent())
          if (p->destroy_queued()) return false;
        return true;
      }();
      // Checks one direction only: an unmoved epoch promises that the path holds, a moved one
      // promises nothing. An epoch that moves more often than needed would still pass.
      if (s.epoch == engine::Node::PathEpoch() && n) {
        EXPECT_TRUE(stands) << s.path;
      }
      // A path can come true again, as when "Bee" is named "B" once more; from then on the node is
      // held to the newer epoch.
      if (n && stands) s.epoch = engine::Node::PathEpoch();  // seen standing there again
    }
  };
  for (engine::Node* n : {&a, &b, &c, &d, &e}) seen.push_back({n, n->Path(), engine::Node::PathEpoch()});
  const std::vector<std::function<void()>> steps = {
      [&] { c.set_local_position({1, 2, 3}); },  // a pose is no path
      [&] { b.AddChild("C"); },                  // nor is a namesake made after it
      [&] { b.set_name("Bee"); },
      [&] { b.set_name("B"); },
      [&] { c.SetParent(&e); },
      [&] { d.SetActive(false); },
      [&] { e.set_name("E"); },
      [&] { scene.Destroy(d); },
      [&] { engine.Tick(); },
      [&] { a.AddChild("D"); },
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    steps[i]();
    look();
  }
  EXPECT_FALSE(seen[4].node) << "destroyed with D";
}

TEST_F(SceneTest, UpdateOrderPutsLowerFirstThenCreationOrder) {
  scene.CreateNode("A").AddComponent<Recorder>("late", 5);
  scene.CreateNode("B").AddComponent<Recorder>("x", 0);
  scene.CreateNode("C").AddComponent<Recorder>("controller", -100);
  scene.CreateNode("D").AddComponent<Recorder>("y", 0);
  // This tick also carries the starts, so its events are dropped and the next one shows updates
  // alone.
  engine.Tick();
  events.clear();
  engine.Tick();
  // The controller was made third but runs first at -100; x and y tie at 0 and keep the order they
  // were made in.
  EXPECT_EQ(events, (std::vector<std::string>{"controller.update", "x.update", "y.update", "late.update"}));
}

TEST_F(SceneTest, InactiveNodeDefersCreationUntilActivated) {
  auto& panel = scene.CreateNode("Panel");
  panel.SetActive(false);
  panel.AddChild("Item").AddComponent<Recorder>("item");
  engine.Tick();
  EXPECT_TRUE(events.empty());
  panel.SetActive(true);
  // Activation brings the create and the enable at once, without waiting for a tick.
  EXPECT_EQ(events, (std::vector<std::string>{"item.create", "item.enable"}));
  // Off and on again before any tick: the enable is repeated but the create is not, and the start
  // comes once, in the tick that follows.
  panel.SetActive(false);
  panel.SetActive(true);
  engine.Tick();
  EXPECT_EQ(events, (std::vector<std::string>{"item.create", "item.enable", "item.disable", "item.enable",
                                              "item.start", "item.update"}));
}

TEST_F(SceneTest, DestroyWaitsForEndOfFrameAndHandlesAnswerGone) {
  auto& node = scene.CreateNode("Ball");
  auto& rec = node.AddComponent<Recorder>("ball");
  // The plain references may not be used once the tick has destroyed the node, so the checks after
  // it go through these handles.
  engine::Ref<engine::Node> node_ref(node);
  engine::Ref<Recorder> comp_ref(rec);
  engine.Tick();
  events.clear();
  scene.Destroy(node);
  EXPECT_TRUE(node_ref) << "still there until the end of the frame";
  engine.Tick();
  EXPECT_FALSE(node_ref);
  EXPECT_TRUE(node_ref.IsGone());
  EXPECT_TRUE(comp_ref.IsGone());
  EXPECT_EQ(events, (std::vector<std::string>{"ball.update", "ball.disable", "ball.destroy"}))
      << "it still gets the frame it was destroyed in";
  EXPECT_EQ(scene.Find("Ball"), nullptr);
}

TEST_F(SceneTest, InstantiateCopiesTreeComponentsAndState) {
  auto& tmpl = scene.CreateNode("Template");
  tmpl.SetActive(false);
  tmpl.set_layer(5);
  auto& child = tmpl.AddChild("Child");
  child.set_local_position({3, 4, 0});
  // The template is inactive and stays so, hence each "copy." event below comes from the
  // instantiated tree. The name reaching it also shows that the component's own state was copied.
  child.AddComponent<Recorder>("copy");
  auto& parent = scene.CreateNode("Parent");

  auto& copy = scene.Instantiate(tmpl, parent);
  EXPECT_EQ(copy.parent(), &parent);
  EXPECT_EQ(copy.layer(), 5);
  // The copy takes over the template's inactive flag, so a caller has to activate it before its
  // hooks run.
  EXPECT_FALSE(copy.active_self());
  ASSERT_NE(copy.Find("Child"), nullptr);
  EXPECT_EQ(copy.Find("Child")->local_position(), (engine::Vec3{3, 4, 0}));
  // The copy must have a component of its own, not share the template's.
  EXPECT_NE(copy.Find("Child")->GetComponent<Recorder>(), child.GetComponent<Recorder>());
  EXPECT_TRUE(events.empty()) << "an inactive copy creates nothing yet";
  copy.SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"copy.create", "copy.enable"}));
}

TEST_F(SceneTest, FocusAndQuitReachLiveComponentsOnce) {
  scene.CreateNode("A").AddComponent<Recorder>("a");
  engine.Tick();
  events.clear();
  // Both changes are queued before one tick. They must arrive in the order queued, neither
  // cancelling the other, and ahead of that tick's update.
  engine::Input::Queue({engine::InputEventKind::FocusLost});
  engine::Input::Queue({engine::InputEventKind::FocusGained});
  engine.Tick();
  engine.Quit();
  // A second quit must not reach the component again: the list below holds a single "a.quit".
  engine.Quit();
  EXPECT_EQ(events, (std::vector<std::string>{"a.focus-", "a.focus+", "a.update", "a.quit"}));
}

TEST_F(SceneTest, CannotParentANodeUnderItsOwnChild) {
  auto& a = scene.CreateNode("A");
  auto& b = a.AddChild("B");
  // Would make a loop of parents, so the call must leave a where it was, under the root.
  a.SetParent(&b);
  EXPECT_EQ(a.parent(), &scene.root());
  // A null parent means the root, not a node without a parent.
  b.SetParent(nullptr);
  EXPECT_EQ(b.parent(), &scene.root());
}

}  // namespace

namespace {

class HidesItself : public engine::Component {
  MARBLE_COMPONENT(HidesItself)
 public:
  // Comes before the enable that is due, so switching the node off here must cancel that enable.
  void OnCreate() override { node().SetActive(false); }
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
  int enables = 0, disables = 0;
};

TEST(SceneLifecycle, AComponentThatHidesItselfInOnCreateHearsNoDisable) {
  engine::Engine engine;
  engine::Node* node = nullptr;
  HidesItself* c = nullptr;
  {
    engine::Scene::Batch batch(engine.scene());
    node = &engine.scene().CreateNode("Bonus");
    c = &node->AddComponent<HidesItself>();
  }
  EXPECT_FALSE(node->active_self());
  // Having heard no enable, the component is owed no disable either: the two hooks must stay in
  // pairs.
  EXPECT_EQ(c->enables, 0);
  EXPECT_EQ(c->disables, 0);
  // The create is behind it and isn't run again, so nothing hides the node this time and the
  // enable gets through.
  node->SetActive(true);
  node->SetActive(false);
  EXPECT_EQ(c->enables, 1);
  EXPECT_EQ(c->disables, 1);
}

}  // namespace

namespace {

// Pressed is the tick a key went down, held until it comes up; Any answers
// for every key but the window switches and the mute key; a text field
// takes every key but the overlay and fullscreen switches.
TEST(InputQueue, KeysPressedAndHeldTickByTick) {
  using engine::Input;
  using engine::InputEventKind;
  using engine::Key;
  Input::Reset();
  auto key = [](InputEventKind kind, Key which) { Input::Queue({kind, 0, {}, which}); };
  struct Step {
    const char* what;
    std::function<void()> queue;
    // Complete lists: any key of the table below that is missing here must answer false.
    std::vector<Key> pressed, held;
    bool any_pressed, any_held;
  };
  // Keys stay down from row to row until a row lets them go, so each expectation includes what
  // earlier rows left held.
  const std::vector<Step> steps = {
      {"nothing", [] {}, {}, {}, false, false},
      {"Space down", [&] { key(InputEventKind::KeyDown, Key::Space); }, {Key::Space}, {Key::Space}, true, true},
      {"held", [] {}, {}, {Key::Space}, false, true},
      {"down again while held is no press", [&] { key(InputEventKind::KeyDown, Key::Space); }, {}, {Key::Space},
       false, true},
      {"up", [&] { key(InputEventKind::KeyUp, Key::Space); }, {}, {}, false, false},
      {"M and Fullscreen are no Any", [&] {
         key(InputEventKind::KeyDown, Key::M);
         key(InputEventKind::KeyDown, Key::Fullscreen);
       },
       {Key::M, Key::Fullscreen}, {Key::M, Key::Fullscreen}, false, false},
      {"down and up in one tick: pressed, not held", [&] {
         key(InputEventKind::KeyUp, Key::M);
         key(InputEventKind::KeyUp, Key::Fullscreen);
         // N goes down and up before the same BeginTick. The press must still be reported for that
         // tick, though the key is no longer held by then.
         key(InputEventKind::KeyDown, Key::N);
         key(InputEventKind::KeyUp, Key::N);
       },
       {Key::N}, {}, true, false},
      {"a text field takes the keys", [&] {
         // With capture on, Enter is kept from KeyPressed and KeyHeld, while DebugOverlay still
         // gets through. As that key doesn't count as Any, both Any answers are false.
         Input::SetTextCapture(true);
         key(InputEventKind::KeyDown, Key::Enter);
         key(InputEventKind::KeyDown, Key::DebugOverlay);
       },
       {Key::DebugOverlay}, {Key::DebugOverlay}, false, false},
  };
  const Key all[] = {Key::Back, Key::Fullscreen, Key::DebugOverlay, Key::Space, Key::Enter, Key::Down, Key::C,
                     Key::Backspace, Key::Other, Key::M, Key::Up, Key::Left, Key::Right, Key::Tab, Key::BackTab,
                     Key::PageUp, Key::PageDown, Key::Home, Key::End, Key::Y, Key::N};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.queue();
    // Takes in what the step queued. No engine runs here, so the test makes each tick itself.
    Input::BeginTick();
    for (Key k : all) {
      const bool pressed = std::find(step.pressed.begin(), step.pressed.end(), k) != step.pressed.end();
      const bool held = std::find(step.held.begin(), step.held.end(), k) != step.held.end();
      EXPECT_EQ(Input::KeyPressed(k), pressed) << static_cast<int>(k);
      EXPECT_EQ(Input::KeyHeld(k), held) << static_cast<int>(k);
    }
    EXPECT_EQ(Input::KeyPressed(Key::Any), step.any_pressed);
    EXPECT_EQ(Input::KeyHeld(Key::Any), step.any_held);
    // Unlike Key::Any, this also counts M, Fullscreen and DebugOverlay, so it follows the whole
    // pressed list.
    EXPECT_EQ(Input::AnyKeyPressed(), !step.pressed.empty());
  }
  // Asked before another BeginTick, while the last row's Enter is still this tick's typing.
  EXPECT_TRUE(Input::KeyTyped(Key::Enter)) << "the field still reads what was typed";
  Input::SetTextCapture(false);
  Input::Reset();
}

TEST(InputQueue, AClickWithinOneTickIsSeenDownThenUp) {
  engine::Input::Reset();
  // Both events are queued before the first BeginTick, yet the end is held back one tick: Began,
  // then Ended, then no touch at all. Code that looks once a tick thus sees both phases of a quick
  // click.
  engine::Input::Queue({engine::InputEventKind::FingerDown, 0, {10, 20}});
  engine::Input::Queue({engine::InputEventKind::FingerUp, 0, {10, 20}});
  engine::Input::BeginTick();
  ASSERT_NE(engine::Input::FindTouch(0), nullptr);
  EXPECT_EQ(engine::Input::FindTouch(0)->phase, engine::TouchPhase::Began);
  engine::Input::BeginTick();
  ASSERT_NE(engine::Input::FindTouch(0), nullptr);
  EXPECT_EQ(engine::Input::FindTouch(0)->phase, engine::TouchPhase::Ended);
  engine::Input::BeginTick();
  EXPECT_EQ(engine::Input::FindTouch(0), nullptr);
}

}  // namespace
