/*
 * Checks the JSON scene loader against fixture files and inline texts, with Holder as a probe
 * component that records its hooks and bound calls. The SceneData fixture registers the component
 * types, points the asset root at the fixtures and installs the template loader. Tests then load
 * through a SceneLoader or the engine's templates, and inspect the resulting nodes and the
 * loader's problem list. Hooks write into the running test's order list through g_order, so that
 * creation and start can be compared in sequence.
 */
#include "engine/scenedata/scene_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/scenedata/clone_remap.h"
#include "engine/tween/tween_scene_data.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_scene_data.h"
#include "tests/support/test_support.h"

namespace {

// Points at the running fixture's order vector between SetUp and TearDown and is null otherwise,
// which is why Holder's hooks test it before writing.
std::vector<std::string>* g_order = nullptr;

// A component with a field of every kind, registered for these tests.
class Holder : public engine::Component {
  MARBLE_COMPONENT(Holder)
 public:
  int count = 0;
  float speed = 1;
  std::string title;
  std::vector<int> steps;
  // The z of 7 is a marker: a file giving only [1, 2] must yield {1, 2, 7}, and a default of 0
  // could not be told apart from a z that was reset.
  engine::Vec3 offset{0, 0, 7};
  engine::Ref<engine::Node> target;
  engine::Ref<engine::ui::Label> caption;
  std::vector<engine::Ref<engine::Node>> items;
  engine::CallbackList onDone;

  // Kept out of the field list below, since calls and caption_set_at_create hold what happened at
  // run time, not values read from a file.
  std::vector<std::string> calls;
  bool caption_set_at_create = false;

  void Ping() { calls.push_back("Ping"); }
  // Records the name of the node it was handed, so a test can tell which argument a binding
  // carried; a null argument is recorded as text instead of being dereferenced.
  void Pick(engine::Node* n) { calls.push_back(n ? n->name() : "null"); }
  void OnCreate() override {
    // Sampled inside the hook, because once the load has returned, a reference set too late would
    // look the same as one set in time.
    caption_set_at_create = caption.get() != nullptr;
    if (g_order) g_order->push_back("create " + node().name());
  }
  void OnStart() override {
    if (g_order) g_order->push_back("start " + node().name());
  }
};
// The first list names the fields a file may set, the second the methods a binding may call. The
// names double as the JSON spellings, so renaming a member here means changing the fixtures and
// the inline cases too; a method outside the list, such as "Pong", is reported as not bindable.
MARBLE_SCENE_COMPONENT(Holder, (count, speed, title, steps, offset, target, caption, items, onDone), (Ping, Pick))

const std::string kFixtures = std::string(MARBLE_ASSET_DIR) + "/../tests/engine/scenedata/fixtures";

class SceneData : public ::testing::Test {
 protected:
  // The registry and the asset root are process-wide while the fixture is built anew for each
  // test, so registration repeats within one run. All of this has to precede the first load, which
  // looks up component types by name and asset files under the root.
  void SetUp() override {
    auto& registry = engine::scenedata::ComponentRegistry::Global();
    // The fixtures hold widgets and tweens.
    engine::ui::RegisterUiComponents(registry);
    engine::tween::RegisterTweenComponents(registry);
    registry.Add<Holder>();
    engine::assets::SetAssetRoot(kFixtures);
    engine::scenedata::InstallTemplateLoader(engine);
    g_order = &order;
  }
  void TearDown() override {
    // Cleared before the fixture's members are destroyed: order is declared last and so goes
    // first, and a hook running after that must not find a pointer to it.
    g_order = nullptr;
    engine::assets::SetAssetRoot({});
  }

  engine::Engine engine;
  // Bound from engine during member initialization, so it has to stay declared after engine.
  engine::Scene& scene = engine.scene();
  std::vector<std::string> order;
};

TEST_F(SceneData, BuildsNodesComponentsValuesAndReferences) {
  testing_support::LogCapture logs;
  engine::scenedata::SceneLoader loader(scene);
  engine::Node* panel = loader.LoadAsset("UIPanel/Sample", scene.root());
  ASSERT_NE(panel, nullptr);
  // The streamed text is evaluated only when the expectation fails, so front() is not reached on
  // an empty list.
  EXPECT_TRUE(loader.problems().empty()) << loader.problems().front().Text();
  EXPECT_EQ(logs.Count(engine::log::Severity::Error), 0);

  EXPECT_EQ(panel->layer(), 5);
  engine::Node* body = panel->Find("Body");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->local_position(), (engine::Vec3{0, 100, 0}));
  EXPECT_EQ(body->local_scale(), (engine::Vec3{2, 2, 1}));
  EXPECT_EQ(body->local_rotation(), 30);
  // Find reaches Item although the node is inactive, as the next expectations show.
  engine::Node* item = panel->Find("Body/Item");
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(item->active_self());

  auto* h = panel->GetComponent<Holder>();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->count, 3);
  EXPECT_EQ(h->speed, 2.5F);
  EXPECT_EQ(h->title, "Hi");
  EXPECT_EQ(h->steps, (std::vector<int>{1, 2}));
  EXPECT_EQ(h->offset, (engine::Vec3{1, 2, 7})) << "a Vec3 written as [x, y] keeps its z";
  EXPECT_EQ(h->target.get(), item);
  EXPECT_EQ(h->caption.get(), panel->Find("Body/Caption")->GetComponent<engine::ui::Label>());
  ASSERT_EQ(h->items.size(), 3U);
  EXPECT_EQ(h->items[0].get(), item);
  EXPECT_EQ(h->items[1].get(), panel) << "\"\" is the file's root";
  EXPECT_FALSE(h->items[2].IsSet()) << "null leaves the entry empty";

  const auto* label = h->caption.get();
  EXPECT_EQ(label->text(), "[FF0000]x[-]");
  EXPECT_EQ(label->alignment, engine::render::HAlign::Left);
  EXPECT_EQ(label->color, (engine::Color{1, 1, 0, 1}));

  auto* tween = item->GetComponent<engine::tween::TweenScale>();
  ASSERT_NE(tween, nullptr);
  EXPECT_FALSE(tween->enabled());
  EXPECT_EQ(tween->method, engine::tween::Tween::Method::EaseOut);
  EXPECT_EQ(tween->to, (engine::Vec3{1.2F, 1.2F, 1}));

  // The two invocations run in this order, so calls ends as "Ping" from onDone, then "Item" from
  // the button, whose binding passes the Item node to Pick.
  h->onDone.Invoke();
  auto* button = item->GetComponent<engine::ui::Button>();
  button->onClick.Invoke();
  EXPECT_EQ(h->calls, (std::vector<std::string>{"Ping", "Item"}));
}

TEST_F(SceneData, AWholeFileIsCreatedBeforeAnythingStarts) {
  engine::scenedata::SceneLoader loader(scene);
  engine::Node* panel = loader.LoadAsset("UIPanel/Sample", scene.root());
  ASSERT_NE(panel, nullptr);
  // OnCreate has already run when LoadAsset returns, while OnStart waits for the first Tick; only
  // then does "start Sample" join the list.
  EXPECT_EQ(order, (std::vector<std::string>{"create Sample"}));
  EXPECT_TRUE(panel->GetComponent<Holder>()->caption_set_at_create) << "references are set before OnCreate";
  engine.Tick();
  EXPECT_EQ(order, (std::vector<std::string>{"create Sample", "start Sample"}));
}

TEST_F(SceneData, TemplateCopiesPointAtTheirOwnNodes) {
  engine::Node* tmpl = engine.templates().Find("UIPanel/Sample");
  ASSERT_NE(tmpl, nullptr);
  // The second Find must give the same pointer, so the template is held and shared rather than
  // built again for each lookup.
  EXPECT_EQ(engine.templates().Find("UIPanel/Sample"), tmpl) << "loaded once";
  EXPECT_TRUE(order.empty()) << "nothing in a template runs";

  engine::Node& parent = scene.CreateNode("UI");
  // Copies the template and moves references within it over to the matching nodes of the copy.
  // Without that step target would still point at the template's Item, and changes made through it
  // would reach the shared template.
  engine::Node& copy = engine::scenedata::Instantiate(scene, *tmpl, parent);
  auto* h = copy.GetComponent<Holder>();
  engine::Node* item = copy.Find("Body/Item");
  EXPECT_EQ(h->target.get(), item);
  EXPECT_EQ(h->caption.get(), copy.Find("Body/Caption")->GetComponent<engine::ui::Label>());
  EXPECT_EQ(h->items[1].get(), &copy);
  EXPECT_TRUE(h->caption_set_at_create) << "remapped before its OnCreate";
  EXPECT_EQ(h->onDone.entries().front().callback.target(), h);

  // Buttons remap themselves even through a plain Scene::Instantiate.
  engine::Node& plain = scene.Instantiate(*tmpl, parent);
  const auto& click = plain.Find("Body/Item")->GetComponent<engine::ui::Button>()->onClick.entries().front().callback;
  EXPECT_EQ(click.target(), plain.GetComponent<Holder>());
  EXPECT_EQ(click.argument(), plain.Find("Body/Item"));
}

TEST_F(SceneData, ReferencesReachTemplatesAndTheSceneRoot) {
  // Created before the load because references are resolved while the file loads; this node lies
  // outside the loaded tree, yet items[0] has to find it.
  engine::Node& elsewhere = scene.CreateNode("Elsewhere");
  engine::scenedata::SceneLoader loader(scene);
  engine::Node* outer = loader.LoadAsset("UIPanel/Outer", scene.root());
  ASSERT_NE(outer, nullptr);
  EXPECT_TRUE(loader.problems().empty());
  auto* h = outer->GetComponent<Holder>();
  EXPECT_EQ(h->target.get(), engine.templates().Find("UIPanel/Sample"));
  EXPECT_EQ(h->items[0].get(), &elsewhere);
  // Two references to one template give the same node, not two separately loaded ones.
  EXPECT_EQ(h->items[1].get(), h->target.get());
}

// One faulty text and the single problem it must cause. node_path is the expected path counted
// from the file's own root, as in "R/A", and is empty when the problem belongs to the text as a
// whole; message needs to be only a part of the reported text.
struct BadCase {
  const char* name;
  const char* json;
  const char* node_path;
  const char* message;
  // False where no tree can be built at all, in which case LoadText must return null.
  bool rest_loads = true;
};

TEST_F(SceneData, ProblemsAreReportedWithFileAndNodeAndTheRestLoads) {
  // Every case but the first two has a child "Ok" with a Label that must survive.
  const char* ok = R"({"name": "Ok", "components": [{"type": "Label", "text": "fine"}]})";
  // OK is a placeholder for the healthy child and makes the text valid JSON only after
  // replacement. A nameless node appears as "?" in its path, giving "R/?". The onDone cases use
  // both accepted shapes, an array of bindings and a single binding object. In the case with
  // caption "", the path means the root R, which carries a Holder but no Label.
  const BadCase cases[] = {
      {"not JSON", "{\"name\": ", "", "not JSON", false},
      {"not a node", "[1, 2]", "", "one node object", false},
      {"unknown type", R"({"name": "R", "components": [{"type": "Nope"}, {"type": "Holder", "count": 2}], "children": [OK]})",
       "R", "unknown component type \"Nope\""},
      {"unknown field", R"({"name": "R", "components": [{"type": "Label", "colour": "#FF0000", "text": "t"}], "children": [OK]})",
       "R", "Label has no field \"colour\""},
      {"wrong type", R"({"name": "R", "children": [{"name": "A", "components": [{"type": "Label", "fontSize": "big"}]}, OK]})",
       "R/A", "Label.fontSize"},
      {"bad enum", R"({"name": "R", "components": [{"type": "Label", "alignment": "Middle"}], "children": [OK]})",
       "R", "Label.alignment"},
      {"bad colour", R"({"name": "R", "components": [{"type": "Sprite", "color": "#12345"}], "children": [OK]})",
       "R", "Sprite.color"},
      {"bad position", R"({"name": "R", "position": [1], "children": [OK]})", "R", "position"},
      {"unknown node key", R"({"name": "R", "positon": [1, 2, 3], "children": [OK]})", "R", "unknown node key \"positon\""},
      {"no name", R"({"name": "R", "children": [{"active": true}, OK]})", "R/?", "needs a \"name\""},
      {"child not an object", R"({"name": "R", "children": [3, OK]})", "R", "a node is a JSON object"},
      {"enabled not a bool", R"({"name": "R", "components": [{"type": "Label", "enabled": 1}], "children": [OK]})",
       "R", "Label.enabled"},
      {"missing path", R"({"name": "R", "components": [{"type": "Holder", "caption": "Nope/Label", "count": 4}], "children": [OK]})",
       "R", "no node at path \"Nope/Label\""},
      {"reference without its type", R"({"name": "R", "components": [{"type": "Holder", "caption": ""}], "children": [OK]})",
       "R", "node \"\" has no Label"},
      {"reference not a text", R"({"name": "R", "components": [{"type": "Holder", "target": 5}], "children": [OK]})",
       "R", "a reference is a path text"},
      {"missing template", R"({"name": "R", "components": [{"type": "Holder", "target": "@UIPanel/Nope"}], "children": [OK]})",
       "R", "there is no template \"UIPanel/Nope\""},
      {"unknown method", R"({"name": "R", "components": [{"type": "Holder", "onDone": [{"component": "Holder", "method": "Pong"}]}], "children": [OK]})",
       "R", "Holder has no bindable method \"Pong\""},
      {"binding to an unknown type", R"({"name": "R", "components": [{"type": "Holder", "onDone": {"component": "Nope", "method": "Ping"}}], "children": [OK]})",
       "R", "unknown component type \"Nope\""},
      {"binding target lacks the component", R"({"name": "R", "components": [{"type": "Holder", "onDone": {"target": "Ok", "component": "Holder", "method": "Ping"}}], "children": [OK]})",
       "R", "node \"Ok\" has no Holder"},
      {"argument for a method without one", R"({"name": "R", "components": [{"type": "Holder", "onDone": {"component": "Holder", "method": "Ping", "arg": "Ok"}}], "children": [OK]})",
       "R", "Holder.Ping takes no argument"},
      {"text after the node", R"({"name": "R", "children": [OK]} {"name": "Second"})", "",
       "goes on after its JSON value"},
      {"number that reads as 0", R"({"name": "R", "layer": 1e2, "children": [OK]})", "",
       "the number 1e2 at layer is not a 64-bit integer"},
      {"binding with a stray member", R"({"name": "R", "components": [{"type": "Holder", "onDone": {"component": "Holder", "method": "Ping", "args": "Ok"}}], "children": [OK]})",
       "R", "unknown binding member \"args\""},
  };
  for (const BadCase& c : cases) {
    std::string text = c.json;
    // Replaces the first OK only, which is enough as a case holds at most one. The search is
    // case-sensitive, so a binding target written "Ok" stays as it is.
    if (auto at = text.find("OK"); at != std::string::npos) text.replace(at, 2, ok);
    engine::Node& parent = scene.CreateNode("Parent");
    // Made anew for each case, so the error count below covers this load alone.
    testing_support::LogCapture logs;
    engine::scenedata::SceneLoader loader(scene);
    engine::Node* root = loader.LoadText(text, parent, "bad.json");
    // Exactly one problem: a fault must not set off follow-up reports. A failure here leaves the
    // whole test, so later cases do not run.
    ASSERT_EQ(loader.problems().size(), 1U) << c.name;
    const auto& p = loader.problems().front();
    EXPECT_EQ(p.file, "bad.json") << c.name;
    EXPECT_EQ(p.node_path, c.node_path) << c.name;
    EXPECT_NE(p.message.find(c.message), std::string::npos) << c.name << ": " << p.message;
    EXPECT_EQ(logs.Count(engine::log::Severity::Error, p.message), 1) << c.name << ": every problem is logged";
    if (c.rest_loads) {
      ASSERT_NE(root, nullptr) << c.name;
      engine::Node* ok_node = root->Find("Ok");
      ASSERT_NE(ok_node, nullptr) << c.name;
      ASSERT_NE(ok_node->GetComponent<engine::ui::Label>(), nullptr) << c.name;
      EXPECT_EQ(ok_node->GetComponent<engine::ui::Label>()->text(), "fine") << c.name;
      // Applies to the two cases that give a count, 2 beside an unknown component and 4 beside an
      // unresolved caption. The field defaults to 0, so a positive value proves it was read.
      if (auto* h = root->GetComponent<Holder>(); h && text.find("\"count\"") != std::string::npos) {
        EXPECT_GT(h->count, 0) << c.name << ": the component's good fields still load";
      }
    } else {
      EXPECT_EQ(root, nullptr) << c.name;
    }
    scene.Destroy(parent);
    engine.Tick();
  }
}

TEST_F(SceneData, NestingTooDeepIsCutOffNotFollowed) {
  // 240 nodes: deeper than the loader follows, within what the JSON reader
  // takes (two JSON levels a node).
  std::string text;
  // Each round opens an object and an array, so 240 rounds plus the leaf reach 481 JSON levels,
  // under the reader's limit of 512 that the next test names. The loader's own limit is therefore
  // the one that trips, and the root is still returned.
  for (int i = 0; i < 240; ++i) text += R"({"name": "n", "children": [)";
  text += R"({"name": "leaf"})";
  for (int i = 0; i < 240; ++i) text += "]}";
  engine::scenedata::SceneLoader loader(scene);
  testing_support::LogCapture logs;
  EXPECT_NE(loader.LoadText(text, scene.root(), "deep.json"), nullptr);
  ASSERT_EQ(loader.problems().size(), 1U);
  EXPECT_NE(loader.problems()[0].message.find("deeper than"), std::string::npos);
}

// A file nested far beyond any screen, in the node tree or inside one value:
// refused by the reader with one problem, never followed down the stack.
TEST_F(SceneData, AFileNestedTensOfThousandsDeepIsRefusedWithoutACrash) {
  constexpr int kDepth = 60000;
  std::string nodes;
  // Two levels a round make 120000 levels through the node tree; value instead puts 60000 arrays
  // inside one field, so both routes into deep recursion are covered.
  for (int i = 0; i < kDepth; ++i) nodes += R"({"name": "n", "children": [)";
  for (int i = 0; i < kDepth; ++i) nodes += "]}";
  const std::string value = R"({"name": "R", "components": [{"type": "Label", "text": )" + std::string(kDepth, '[') +
                            std::string(kDepth, ']') + "}]}";
  for (const std::string& text : {nodes, value}) {
    engine::scenedata::SceneLoader loader(scene);
    testing_support::LogCapture logs;
    // Null, unlike the 240-node case, because the reader rejects the text before there is a tree
    // to keep.
    EXPECT_EQ(loader.LoadText(text, scene.root(), "deep.json"), nullptr);
    ASSERT_EQ(loader.problems().size(), 1U);
    EXPECT_NE(loader.problems()[0].message.find("nesting is deeper than 512"), std::string::npos)
        << loader.problems()[0].message;
  }
}

TEST_F(SceneData, AMissingFileIsReported) {
  engine::scenedata::SceneLoader loader(scene);
  testing_support::LogCapture logs;
  EXPECT_EQ(loader.LoadAsset("UIPanel/Absent", scene.root()), nullptr);
  ASSERT_EQ(loader.problems().size(), 1U);
  EXPECT_NE(loader.problems()[0].message.find("no scene file"), std::string::npos);
  // A template lookup for an absent file likewise ends in null, so callers have to check the
  // result of Find.
  EXPECT_EQ(engine.templates().Find("Stage/99"), nullptr);
}

}  // namespace
