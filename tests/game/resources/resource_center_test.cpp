/*
 * Exercises a centre that loads meshes, textures and template components by name and hands them to
 * receivers. A request joins the pending entry for its name; a routine driven by engine ticks
 * loads the first entry, caches the result and calls the waiting receivers with their own tags.
 * Caches, pending entries and the instance are static, so every test begins and ends with
 * ResetAll. The base fixture loads from a temporary asset folder, while the derived one fetches
 * archives from a loopback server.
 */
#include "game/resources/resource_center.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/assets/asset_pack.h"
#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/net/http_client.h"
#include "engine/time/time.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/test_support.h"

namespace {

using engine::assets::Mesh;
using engine::assets::Texture;
using game::ResourceCenter;

// One delivery. The frame is part of the equality, so comparing lists checks the timing as well as
// the order.
struct Call {
  std::string who;
  std::string name;
  std::int32_t tag;
  std::uint64_t frame;
  bool operator==(const Call&) const = default;
};

// Notes each delivery with the frame it came in and keeps the resource itself in last for an
// any_cast. The calls vector belongs to the test.
struct Receiver : game::IResourceReceiver {
  Receiver(std::string who, std::vector<Call>* calls) : who(std::move(who)), calls(calls) {}
  void ReceiverResource(const std::string& name, std::int32_t tag, const std::any& resource) override {
    calls->push_back({who, name, tag, engine::Time::Frame()});
    last = resource;
  }
  std::string who;
  std::vector<Call>* calls;
  std::any last;
};

// A receiver that lives on a scene node, so that a test can destroy it while its request is
// pending. calls has to be set before a delivery, which dereferences it.
class ReceiverComponent final : public engine::Component, public game::IResourceReceiver {
  MARBLE_COMPONENT(ReceiverComponent)
 public:
  void ReceiverResource(const std::string& name, std::int32_t tag, const std::any&) override {
    calls->push_back({"component", name, tag, engine::Time::Frame()});
  }
  std::vector<Call>* calls = nullptr;
};

class Lamp final : public engine::Component {
  MARBLE_COMPONENT(Lamp)
};

std::string PinMesh() { return "mmesh 1\n# a triangle\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n"; }

// Two pixels in one row, opaque red and then blue with alpha 128; the second shows that
// transparency survives encoding and loading.
std::string RedPng() {
  Texture t;
  t.width = 2;
  t.height = 1;
  t.rgba = {255, 0, 0, 255, 0, 0, 255, 128};
  std::string error;
  std::string png = engine::assets::EncodePng(t, &error);
  EXPECT_FALSE(png.empty()) << error;
  return png;
}

class ResourceCenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.path() / "Mesh");
    std::filesystem::create_directories(dir.path() / "Textures");
    std::ofstream(dir.path() / "Mesh" / "pin.mesh") << PinMesh();
    std::ofstream(dir.path() / "Mesh" / "bumper.mesh") << PinMesh() << "v 2 2 2\n";
    std::ofstream(dir.path() / "Mesh" / "broken.mesh") << "mmesh 1\nf 0 1 2\n";
    std::ofstream(dir.path() / "Textures" / "lamp.png", std::ios::binary) << RedPng();
    engine::assets::SetAssetRoot(dir.path());
    ResourceCenter::ResetAll();
  }
  // The centre's state and the asset root are process-wide and would reach the next test; the
  // temporary folder is gone by then.
  void TearDown() override {
    ResourceCenter::ResetAll();
    engine::assets::SetAssetRoot({});
  }
  void MakeCentre() {
    ResourceCenter::InitialInstance();
    ASSERT_NE(ResourceCenter::instance(), nullptr);
  }

  // Declared before the engine and so destroyed after it, which keeps the files in place for as
  // long as the engine exists.
  testing_support::TempDir dir;
  engine::Engine engine;
  std::vector<Call> calls;
};

TEST_F(ResourceCenterTest, OneLoadForEveryoneWaitingThenTheCacheAnswersAtOnce) {
  MakeCentre();
  Receiver a("a", &calls), b("b", &calls), c("c", &calls);
  engine.Tick();  // frame 1
  // Three requests for one name make one pending entry with three waiting calls, a being served
  // twice because it asked twice.
  ResourceCenter::LoadMesh(&a, 5, "pin");
  ResourceCenter::LoadMesh(&b, 9, "pin");
  ResourceCenter::LoadMesh(&a, 6, "pin");
  EXPECT_EQ(ResourceCenter::PendingCount(), 1U);
  EXPECT_TRUE(calls.empty()) << "never inside the request";
  engine.RunTicks(3);
  EXPECT_EQ(calls, (std::vector<Call>{{"a", "pin", 5, 2}, {"b", "pin", 9, 2}, {"a", "pin", 6, 2}}));
  const auto mesh = std::any_cast<std::shared_ptr<const Mesh>>(a.last);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->vertices.size(), 3U);
  EXPECT_EQ(mesh->triangles, (std::vector<std::uint32_t>{0, 1, 2}));
  // Frame 1 plus three ticks is frame 4, and the answer carries that number because it comes
  // inside the request.
  ResourceCenter::LoadMesh(&c, "pin");
  EXPECT_EQ(calls.back(), (Call{"c", "pin", 0, 4})) << "from the cache, at once, tag 0";
  EXPECT_EQ(ResourceCenter::meshBase.count("pin"), 1U);
}

TEST_F(ResourceCenterTest, OneResourcePerFrameInRequestOrder) {
  MakeCentre();
  Receiver a("a", &calls);
  engine.Tick();
  // Meshes and textures share one queue: the texture asked for between two meshes arrives between
  // them, one frame apart.
  ResourceCenter::LoadMesh(&a, 1, "bumper");
  ResourceCenter::LoadTexture(&a, 2, "lamp");
  ResourceCenter::LoadMesh(&a, 3, "pin");
  engine.RunTicks(5);
  ASSERT_EQ(calls.size(), 3U);
  EXPECT_EQ(calls[0].name, "bumper");
  EXPECT_EQ(calls[1].name, "lamp");
  EXPECT_EQ(calls[2].name, "pin");
  EXPECT_EQ(calls[1].frame, calls[0].frame + 1);
  EXPECT_EQ(calls[2].frame, calls[1].frame + 1);
  const auto texture = ResourceCenter::resourceTexture.at("lamp");
  EXPECT_EQ(texture->width, 2);
  EXPECT_EQ(texture->rgba, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 128}));
}

TEST_F(ResourceCenterTest, MissingOrBrokenResourcesReachNoOneAndAreNotCached) {
  MakeCentre();
  Receiver a("a", &calls);
  testing_support::LogCapture log;
  ResourceCenter::LoadTexture(&a, 1, "nothing");
  ResourceCenter::LoadMesh(&a, 2, "broken");
  engine.RunTicks(4);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(ResourceCenter::resourceTexture.empty());
  EXPECT_TRUE(ResourceCenter::meshBase.empty());
  // A failed load from disk gives up its entry, so it does not hold back the one behind it.
  EXPECT_EQ(ResourceCenter::PendingCount(), 0U);
  EXPECT_TRUE(log.Contains("broken.mesh does not load: line 2"));
  ResourceCenter::LoadTexture(&a, 1, "nothing");
  EXPECT_EQ(ResourceCenter::PendingCount(), 1U) << "a later request starts over";
}

TEST_F(ResourceCenterTest, ADestroyedReceiverIsSkipped) {
  MakeCentre();
  auto& gone = engine.scene().CreateNode("Gone").AddComponent<ReceiverComponent>();
  auto& stays = engine.scene().CreateNode("Stays").AddComponent<ReceiverComponent>();
  gone.calls = stays.calls = &calls;
  // The first frame's load is the bumper; the receiver is gone before the pin's.
  ResourceCenter::LoadMesh(&stays, 1, "bumper");
  ResourceCenter::LoadMesh(&gone, 2, "pin");
  ResourceCenter::LoadMesh(&stays, 3, "pin");
  engine.scene().Destroy(gone.node());
  engine.RunTicks(3);
  // Tag 1 came with the bumper and tag 3 with the pin; tag 2 belonged to the destroyed node and
  // did not stop the other receiver of the same mesh.
  ASSERT_EQ(calls.size(), 2U);
  EXPECT_EQ(calls[1].tag, 3);
}

TEST_F(ResourceCenterTest, WithoutACentreRequestsWaitForOne) {
  Receiver a("a", &calls);
  ResourceCenter::LoadMesh(&a, 1, "pin");
  engine.RunTicks(3);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(ResourceCenter::PendingCount(), 1U);
  MakeCentre();
  ResourceCenter::StartLoadResources();
  engine.RunTicks(3);
  EXPECT_EQ(calls.size(), 1U);
}

TEST_F(ResourceCenterTest, ASecondCentreRemovesItselfAndTheFirstKeepsServing) {
  MakeCentre();
  ResourceCenter* first = ResourceCenter::instance();
  auto& second = engine.scene().CreateNode("Other").AddComponent<ResourceCenter>();
  EXPECT_EQ(ResourceCenter::instance(), first);
  EXPECT_FALSE(second.enabled());
  engine.Tick();
  Receiver a("a", &calls);
  ResourceCenter::LoadMesh(&a, 1, "pin");
  engine.RunTicks(3);
  EXPECT_EQ(calls.size(), 1U);
  EXPECT_EQ(ResourceCenter::instance(), first);
}

TEST_F(ResourceCenterTest, ACentreDestroyedWhileLoadingKeepsThePendingReceivers) {
  MakeCentre();
  Receiver a("a", &calls);
  ResourceCenter::LoadMesh(&a, 0, "bumper");
  ResourceCenter::LoadMesh(&a, 1, "pin");
  // The node survives into the next tick, long enough for the bumper; the pin stays pending for a
  // later centre.
  engine.scene().Destroy(ResourceCenter::instance()->node());
  engine.RunTicks(3);
  EXPECT_EQ(ResourceCenter::instance(), nullptr);
  EXPECT_EQ(ResourceCenter::PendingCount(), 1U);
  EXPECT_EQ(calls.size(), 1U) << "the bumper came before the centre went";
  MakeCentre();
  ResourceCenter::StartLoadResources();
  engine.RunTicks(3);
  EXPECT_EQ(calls.size(), 2U);
}

TEST_F(ResourceCenterTest, APartOfANodeTemplateIsCachedAndDelivered) {
  MakeCentre();
  engine::Node& prefab = engine.templates().Create("Prefab/Lamp");
  Lamp& lamp = prefab.AddComponent<Lamp>();
  std::map<std::string, engine::Ref<Lamp>> lamps;
  Receiver a("a", &calls);
  // "lamp" is the key in the caller's map and "Prefab/Lamp" the template's path. The receiver gets
  // a pointer to the template's own component, not to a copy.
  ResourceCenter::LoadResource<Lamp>(&a, 4, &lamps, "lamp", "Prefab/Lamp");
  engine.RunTicks(3);
  ASSERT_EQ(calls.size(), 1U);
  EXPECT_EQ(std::any_cast<Lamp*>(a.last), &lamp);
  EXPECT_EQ(lamps.at("lamp").get(), &lamp);
}

// Over HTTP: every resource is an archive whose main asset it is.
class ResourceCenterWeb : public ResourceCenterTest {
 protected:
  void SetUp() override {
    ResourceCenterTest::SetUp();
    ResourceCenter::ResourcesURL = server.url() + "/res/";
    client = &engine.OwnSystem(engine::Phase::Routines, std::make_unique<engine::net::HttpClient>());
  }
  void TearDown() override {
    // The address is static, and the server behind it ends with this test.
    ResourceCenter::ResourcesURL.clear();
    ResourceCenterTest::TearDown();
  }
  // Ends quietly at the deadline, so callers have to check the outcome themselves. The sleep
  // leaves the server time to answer between ticks.
  void RunUntil(const std::function<bool()>& done, double seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
      engine.Tick();
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  }
  testing_support::LoopbackHttpServer server;
  engine::net::HttpClient* client = nullptr;
};

TEST_F(ResourceCenterWeb, TheMainAssetOfTheArchiveIsDelivered) {
  // An archive is looked up at the base URL plus the kind's folder and the name, without an
  // extension.
  server.Set("/res/Mesh/pin", engine::assets::AssetPack::Encode({{"readme.txt", "hi"}, {"pin.mesh", PinMesh()}}, 1));
  server.Set("/res/Textures/lamp", engine::assets::AssetPack::Encode({{"lamp.png", RedPng()}}, 0));
  MakeCentre();
  Receiver a("a", &calls);
  // Requests queue while no routine runs, then the web routine takes them.
  ResourceCenter::instance()->Loading = true;
  ResourceCenter::LoadMesh(&a, 1, "pin");
  ResourceCenter::LoadTexture(&a, 2, "lamp");
  ResourceCenter::instance()->Loading = false;
  ResourceCenter::StartLoadFromWeb();
  RunUntil([&] { return calls.size() == 2; });
  ASSERT_EQ(calls.size(), 2U);
  EXPECT_EQ(ResourceCenter::meshBase.at("pin")->vertices.size(), 3U);
  EXPECT_EQ(ResourceCenter::resourceTexture.at("lamp")->height, 1);
}

TEST_F(ResourceCenterWeb, AFailedFetchSaysWhereFromAndWhy) {
  MakeCentre();
  Receiver a("a", &calls);
  ResourceCenter::instance()->Loading = true;
  ResourceCenter::LoadMesh(&a, 1, "gone");
  ResourceCenter::instance()->Loading = false;
  testing_support::LogCapture log;
  ResourceCenter::StartLoadFromWeb();
  const std::string line = "the download of " + server.url() + "/res/Mesh/gone failed: HTTP status 404";
  RunUntil([&] { return log.Contains(line); });
  EXPECT_TRUE(log.Contains(line));
  EXPECT_TRUE(calls.empty());
}

TEST_F(ResourceCenterWeb, AFailedEntryStaysFirstAndIsFetchedAgainLater) {
  // The transfer succeeds and only the content is bad. Unlike a failed load from disk, the entry
  // stays pending.
  server.Set("/res/Mesh/pin", "not an archive");
  MakeCentre();
  Receiver a("a", &calls);
  ResourceCenter::instance()->Loading = true;
  ResourceCenter::LoadMesh(&a, 1, "pin");
  ResourceCenter::instance()->Loading = false;
  testing_support::LogCapture log;
  ResourceCenter::StartLoadFromWeb();
  // Waiting for the log line as well matters: the request can be counted before the client has
  // judged the body.
  RunUntil([&] { return server.CountRequests("/res/Mesh/pin") >= 1 && log.Contains("holds no archive"); });
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(ResourceCenter::PendingCount(), 1U);
  server.Set("/res/Mesh/pin", engine::assets::AssetPack::Encode({{"pin.mesh", PinMesh()}}, 0));
  RunUntil([&] { return !calls.empty(); });
  EXPECT_EQ(calls.size(), 1U);
  EXPECT_EQ(server.CountRequests("/res/Mesh/pin"), 2) << "retried after a pause, not every frame";
}

}  // namespace
