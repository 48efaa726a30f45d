/*
 * Checks the packed-asset archive and the mesh and PNG codecs by sending data through the encoder
 * and back through the decoder. The archive test then follows a pack through its life: decode,
 * take the main asset, unload. Damaged input is mostly made by altering or cutting a good
 * encoding, so each case differs from a valid one in a single point. Decoders report failure with
 * a null pointer and a message in the caller's string.
 */
#include "engine/assets/asset_pack.h"

#include <gtest/gtest.h>

#include "engine/assets/resource.h"

namespace {

using engine::assets::AssetPack;

TEST(AssetPackTest, RoundTripWithItsMainAsset) {
  // The last argument is the zero-based index of the main asset, here dir/b.mesh. The entry
  // without data is valid and must survive too.
  const std::string bytes = AssetPack::Encode({{"a.txt", "alpha"}, {"dir/b.mesh", "mmesh 1\nv 1 2 3\n"}, {"e", ""}}, 1);
  std::string error;
  auto pack = AssetPack::Decode(bytes, &error);
  ASSERT_NE(pack, nullptr) << error;
  EXPECT_EQ(pack->main_name(), "dir/b.mesh");
  EXPECT_EQ(pack->Find("a.txt")->data, "alpha");
  EXPECT_EQ(pack->Find("e")->data, "");
  auto main = std::dynamic_pointer_cast<const engine::assets::Mesh>(pack->MainAsset());
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->vertices.size(), 1U);
  // The same pointer comes back, so the mesh is not built anew per call.
  EXPECT_EQ(pack->MainAsset(), main) << "decoded once";
  // Unloading drops the pack's own hold on the mesh; the shared pointer in main keeps it alive.
  pack->Unload(true);
  EXPECT_TRUE(pack->unloaded());
  EXPECT_EQ(pack->MainAsset(), nullptr);
  EXPECT_EQ(main->vertices.size(), 1U) << "what was taken stays with its holder";
}

TEST(AssetPackTest, DamagedArchivesAreRefusedWithAReason) {
  const std::string good = AssetPack::Encode({{"a.txt", "alpha"}}, 0);
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  std::string count_zero = good;
  // Byte 8 is the low byte of the entry count, so this turns 1 into 0. Byte 12 below does the same
  // for the main asset's index.
  count_zero[8] = 0;
  std::string main_out = good;
  main_out[12] = 1;
  // Encode writes bad names without complaint, which lets these cases prove that Decode does the
  // refusing.
  const Case cases[] = {
      {"Empty", "", "not a packed-asset archive"},
      {"OtherFile", "\x89PNG\r\n\x1a\n....", "not a packed-asset archive"},
      {"CutInTheHeader", good.substr(0, 10), "cut short"},
      {"CutInTheData", good.substr(0, good.size() - 1), "announce"},
      {"TrailingBytes", good + "x", "announce"},
      {"NoEntries", count_zero, "0 entries"},
      {"MainOutside", main_out, "main asset 1"},
      {"DotDot", AssetPack::Encode({{"../x", "a"}}, 0), "refused name"},
      {"Absolute", AssetPack::Encode({{"/etc/x", "a"}}, 0), "refused name"},
      {"Backslash", AssetPack::Encode({{"a\\b", "a"}}, 0), "backslashes"},
      {"Twice", AssetPack::Encode({{"a", "1"}, {"a", "2"}}, 0), "twice"},
      {"LongName", AssetPack::Encode({{std::string(300, 'n'), "1"}}, 0), "longer than"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(AssetPack::Decode(c.bytes, &error), nullptr) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
}

TEST(MeshFormatTest, ReadsAndRefuses) {
  engine::assets::Mesh mesh;
  // These fractions are exact in binary, so the vertices can be compared for equality after the
  // trip through text.
  mesh.vertices = {{0, 0, 0}, {1.5F, -2, 0.25F}, {0, 1, 0}};
  mesh.triangles = {0, 1, 2};
  std::string error;
  auto back = engine::assets::DecodeMesh(engine::assets::EncodeMesh(mesh), &error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(back->vertices, mesh.vertices);
  EXPECT_EQ(back->triangles, mesh.triangles);
  // The header need not be the first line: a comment and a blank line may come before it.
  EXPECT_NE(engine::assets::DecodeMesh("# note\r\n\r\nmmesh 1\r\nv 0 0 0\r\n", &error), nullptr) << "CRLF and comments";

  for (const char* bad :
       {"", "mmesh 2\n", "v 0 0 0\n", "mmesh 1\nv 0 0\n", "mmesh 1\nv 0 0 x\n", "mmesh 1\nv 0 0 nan\n",
        "mmesh 1\nv 0 0 0\nf 0 0 1\n", "mmesh 1\nf -1 0 0\n", "mmesh 1\nvt 0 0\n"}) {
    EXPECT_EQ(engine::assets::DecodeMesh(bad, &error), nullptr) << bad;
    EXPECT_FALSE(error.empty());
  }
}

TEST(PngTest, RoundTripAndRefusal) {
  engine::assets::Texture t;
  t.width = 3;
  t.height = 2;
  // Red runs 0, 40, up to 200, so each pixel is distinct and a wrong pixel order would be noticed.
  for (int i = 0; i < 6; ++i) t.rgba.insert(t.rgba.end(), {static_cast<std::uint8_t>(i * 40), 7, 9, 255});
  std::string error;
  const std::string png = engine::assets::EncodePng(t, &error);
  ASSERT_FALSE(png.empty()) << error;
  auto back = engine::assets::DecodePng(png, &error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(back->width, 3);
  EXPECT_EQ(back->rgba, t.rgba);
  EXPECT_EQ(engine::assets::DecodePng("GIF89a", &error), nullptr);
  // Thirty bytes keep the PNG signature but end inside the first chunk, so the refusal cannot rest
  // on the signature alone.
  EXPECT_EQ(engine::assets::DecodePng(png.substr(0, 30), &error), nullptr);
}

}  // namespace
