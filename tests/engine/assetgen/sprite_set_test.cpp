// The generated sprite set: the names the game and the renderer ask for,
// the manifest, the written files, and that pictures which must differ do.
#include <gtest/gtest.h>

// Linked in only when tools/assetgen is part of the build.
#ifdef MARBLE_HAVE_ASSETGEN

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "tests/support/test_support.h"
#include "tools/assetgen/doll_catalog.h"
#include "tools/assetgen/generator.h"

namespace {

using namespace assetgen;
namespace fs = std::filesystem;

// Mean difference of two same-sized exported pictures over all channels, 0..1.
float Difference(const std::vector<std::uint8_t>& pa, const std::vector<std::uint8_t>& pb) {
  // The loop runs over pa's length, so pb must be at least as long, and pa must not be empty or
  // the division gives NaN. If one of the four channels differs by 255 in every pixel, the result
  // is 0.25.
  double sum = 0.0;
  for (std::size_t i = 0; i < pa.size(); ++i) sum += std::abs(static_cast<int>(pa[i]) - static_cast<int>(pb[i]));
  return static_cast<float>(sum / (255.0 * static_cast<double>(pa.size())));
}

// Builds the full sprite set once for the whole suite, because every test here only reads it. The
// members are static since the suite-level set-up runs without a fixture object.
class AssetgenSpritesTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Must exist before MakeAllSprites, which is handed the dereferenced pointer.
    warnings_ = new std::vector<std::string>();
    std::vector<DollEntry> dolls = DefaultDolls();
    dolls.push_back({41, "ball"});  // clashes with the machine's ball
    set_ = new SpriteSet(MakeAllSprites(dolls, *warnings_));
  }
  static void TearDownTestSuite() {
    delete set_;
    delete warnings_;
  }
  // Throws on an unknown name, so a missing sprite fails the test with its name instead of
  // dereferencing null. The reference points into set_ and must not outlive the suite.
  static const Canvas& Image(const std::string& name) {
    const Sprite* s = set_->Find(name);
    if (s == nullptr) throw std::runtime_error("no sprite " + name);
    return s->image;
  }
  static SpriteSet* set_;
  static std::vector<std::string>* warnings_;
};
SpriteSet* AssetgenSpritesTest::set_ = nullptr;
std::vector<std::string>* AssetgenSpritesTest::warnings_ = nullptr;

TEST_F(AssetgenSpritesTest, NamesTheGameAsksForAreAllThere) {
  std::vector<std::string> names{"ball", "pin", "lamp_on", "lamp_off", "plunger_knob", "plunger_rod", "plunger_base",
                                 "icon_16", "ticket", "icon_0", "icon_1", "panel", "background", "hand_pointer"};
  for (int i = 21; i <= 28; ++i) names.push_back("icon_" + std::to_string(i));  // stage icons
  for (int i = 1; i <= 8; ++i) names.push_back("board_" + std::to_string(i));
  for (int m : {10, 8, 6, 4, 2}) {
    names.push_back("mult_x" + std::to_string(m) + "_on");
    names.push_back("mult_x" + std::to_string(m) + "_off");
  }
  // Six colours in two shapes, each with a normal and a pressed picture, make 24 names.
  for (const char* c : {"red", "orange", "yellow", "green", "blue", "purple"}) {
    names.push_back(std::string("button_") + c);
    names.push_back(std::string("button_") + c + "_pressed");
    names.push_back(std::string("button_round_") + c);
    names.push_back(std::string("button_round_") + c + "_pressed");
  }
  for (const char* t : {"insert", "bet", "stop", "plunger", "lamp", "cashout"}) names.push_back(std::string("tutorial_") + t);
  // Ids below ten get a leading zero: 9 gives doll_09 and 10 gives doll_10.
  for (int i = 1; i <= 40; ++i) names.push_back((i < 10 ? "doll_0" : "doll_") + std::to_string(i));
  for (const std::string& n : names) EXPECT_NE(set_->Find(n), nullptr) << n;
}

TEST_F(AssetgenSpritesTest, ADollNamedLikeAnotherSpriteIsSkippedWithAWarning) {
  // Exactly one warning: the forty default dolls must cause none, and the added doll 41 causes
  // this one.
  ASSERT_EQ(warnings_->size(), 1u);
  EXPECT_NE((*warnings_)[0].find("ball"), std::string::npos);
  // The group tells whose picture holds the name: the machine's ball must still be there, not the
  // doll's.
  EXPECT_EQ(set_->Find("ball")->group, "machine");
}

TEST_F(AssetgenSpritesTest, ManifestListsEverySpriteWithItsFileAndSize) {
  const nlohmann::json m = nlohmann::json::parse(ManifestJson(*set_));
  EXPECT_EQ(m["design_resolution"], nlohmann::json({720, 1280}));
  // Equal counts, no repeated file and a successful lookup of each name together prove that
  // manifest and set match one to one.
  ASSERT_EQ(m["sprites"].size(), set_->All().size());
  std::set<std::string> files;
  for (const nlohmann::json& e : m["sprites"]) {
    const std::string name = e["name"];
    SCOPED_TRACE(name);
    const Canvas& img = Image(name);
    EXPECT_EQ(e["file"], "Sprites/" + name + ".png");
    EXPECT_TRUE(files.insert(e["file"]).second);
    EXPECT_EQ(e["width"], img.Width());
    EXPECT_EQ(e["height"], img.Height());
    if (e.contains("slice")) {
      // 9-slice borders leave a middle to stretch.
      const auto& s = e["slice"];
      // Elements 0 and 2 are borders across the width, 1 and 3 down the height. The strict
      // comparison leaves at least one pixel to stretch each way.
      EXPECT_LT(s[0].get<int>() + s[2].get<int>(), img.Width());
      EXPECT_LT(s[1].get<int>() + s[3].get<int>(), img.Height());
    }
  }
}

TEST_F(AssetgenSpritesTest, LitAndDarkLampsDifferInShapeNotOnlyColour) {
  const Canvas& on = Image("lamp_on");
  const Canvas& off = Image("lamp_off");
  // A halo outside the bezel (radius 24 about the middle) only when lit.
  int band = 0;
  int halo_on = 0;
  int halo_off = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // Distance from the pixel's centre, hence the 0.5, to the middle of the 64 by 64 picture.
      // Pixel (61, 32) lies at about 29.5 and is in the band; pixel (56, 32) lies at about 24.5
      // and is not.
      const float r = std::hypot(static_cast<float>(x) + 0.5f - 32.f, static_cast<float>(y) + 0.5f - 32.f);
      if (r < 27.f || r > 31.f || y > 34) continue;  // above the drop shadow
      ++band;
      halo_on += on.Pixel(x, y).a > 0.15f;
      halo_off += off.Pixel(x, y).a > 0.15f;
    }
  // Two thirds of the band is enough, so the halo may fade towards its outer rim, while the dark
  // lamp may not have a single such pixel.
  EXPECT_GT(halo_on, band * 2 / 3) << "of " << band << " pixels in the band";
  EXPECT_EQ(halo_off, 0);
  // A bright middle when lit, a dim one when dark.
  EXPECT_GT(Luma(on.Pixel(32, 32)), 0.9f);
  EXPECT_LT(Luma(off.Pixel(32, 32)), 0.45f);
}

TEST_F(AssetgenSpritesTest, EveryDollAndEveryStageIconLooksDifferent) {
  std::vector<const Sprite*> dolls;
  std::vector<const Sprite*> stages;
  for (const Sprite& s : set_->All()) {
    if (s.group == "doll") dolls.push_back(&s);
    if (s.group == "stage") stages.push_back(&s);
  }
  // Forty, not forty-one, also shows that the clashing doll was left out rather than added under
  // another name.
  ASSERT_EQ(dolls.size(), 40u);
  ASSERT_EQ(stages.size(), 8u);
  for (const auto* list : {&dolls, &stages}) {
    // Each picture is exported once up front, because the pairs reuse it: 40 dolls make 780
    // comparisons and 8 stage icons make 28. Difference needs the pictures within a list to be the
    // same size.
    std::vector<std::vector<std::uint8_t>> pixels;
    for (const Sprite* s : *list) pixels.push_back(s->image.ToRgba8());
    for (std::size_t i = 0; i < list->size(); ++i)
      for (std::size_t j = i + 1; j < list->size(); ++j)
        EXPECT_GT(Difference(pixels[i], pixels[j]), 0.03f) << (*list)[i]->name << " vs " << (*list)[j]->name;
  }
}

TEST_F(AssetgenSpritesTest, SpritesAreTheSameOnEveryRun) {
  std::vector<std::string> warnings;
  // The clashing doll is not added here. The sizes still have to match, since the shared set
  // skipped it.
  std::vector<DollEntry> dolls = DefaultDolls();
  const SpriteSet again = MakeAllSprites(dolls, warnings);
  ASSERT_EQ(again.All().size(), set_->All().size());
  for (const Sprite& s : again.All()) {
    SCOPED_TRACE(s.name);
    // Pictures are matched by name, so this checks their pixels and not their order in the set.
    EXPECT_EQ(s.image.ToRgba8(), Image(s.name).ToRgba8());
  }
}

TEST(AssetgenWriteTest, WritesTheFolderLayoutAndDropsOnlyStaleFilesOfItsOwn) {
  testing_support::TempDir dir;
  fs::create_directories(dir.path() / "Sprites");
  fs::create_directories(dir.path() / "Audio");
  // The contents are dummies, so a file can only be judged by its folder and name: the stray .png
  // and .wav must go, the .txt must stay.
  std::ofstream(dir.path() / "Sprites" / "doll_99.png") << "old";
  std::ofstream(dir.path() / "Sprites" / "notes.txt") << "keep";
  std::ofstream(dir.path() / "Audio" / "old_clip.wav") << "old";

  SpriteSet set;
  // Unequal sides and four different channel values make a swapped width and height or a swapped
  // channel show up in the comparison below.
  Canvas dot(6, 4);
  dot.Fill(Circle({3.f, 2.f}, 2.f), Color{1.f, 0.5f, 0.25f, 0.75f});
  // The canvas is moved into the set, so the expected pixels are later fetched through Find and
  // not from dot.
  set.Add("dot", "ui", std::move(dot));
  std::vector<SoundClip> sounds{{"tick", Buffer(100, 0.25f), false}};
  std::string error;
  ASSERT_TRUE(WriteAssets(dir.path(), set, sounds, WriteOptions{}, error)) << error;

  EXPECT_TRUE(fs::exists(dir.path() / "sprites.json"));
  EXPECT_TRUE(fs::exists(dir.path() / "contact_sheet.png"));
  // A 44-byte header plus 100 samples of two bytes each, 244 bytes in all.
  EXPECT_EQ(fs::file_size(dir.path() / "Audio" / "tick.wav"), 44u + 200u);
  EXPECT_FALSE(fs::exists(dir.path() / "Sprites" / "doll_99.png"));
  EXPECT_FALSE(fs::exists(dir.path() / "Audio" / "old_clip.wav"));
  EXPECT_TRUE(fs::exists(dir.path() / "Sprites" / "notes.txt"));

  // The PNG holds exactly the exported pixels, channels in RGBA order.
  SDL_Surface* loaded = IMG_Load((dir.path() / "Sprites" / "dot.png").string().c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // IMG_Load may return another pixel layout. RGBA32 means the bytes R, G, B, A in memory on
  // either byte order, which is how ToRgba8 lays them out.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(rgba, nullptr);
  const std::vector<std::uint8_t> expected = set.Find("dot")->image.ToRgba8();
  std::vector<std::uint8_t> got;
  for (int y = 0; y < rgba->h; ++y) {
    // Rows are pitch bytes apart, which can be more than four times the width, so each row is
    // copied alone and its padding left out.
    const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
    got.insert(got.end(), row, row + rgba->w * 4);
  }
  SDL_FreeSurface(rgba);
  EXPECT_EQ(got, expected);
}

TEST(AssetgenWriteTest, AnOutputPathThatIsAFileIsReportedNotCrashedOn) {
  testing_support::TempDir dir;
  // A plain file where the output folder should go makes the write fail, whatever rights the test
  // runs with.
  std::ofstream(dir.path() / "taken") << "a file";
  SpriteSet set;
  set.Add("dot", "ui", Canvas(2, 2));
  std::string error;
  EXPECT_FALSE(WriteAssets(dir.path() / "taken", set, {}, WriteOptions{}, error));
  EXPECT_NE(error.find("taken"), std::string::npos);
}

}  // namespace

#endif  // MARBLE_HAVE_ASSETGEN
