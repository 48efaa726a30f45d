// Reading the doll table for the doll pictures: names become file names,
// so bad names are refused, and an unusable table falls back to stand-ins.
#include <gtest/gtest.h>

// Linked in only when tools/assetgen is part of the build.
#ifdef MARBLE_HAVE_ASSETGEN

#include "tools/assetgen/doll_catalog.h"

#include <fstream>

#include "tests/support/test_support.h"

namespace {

using namespace assetgen;

// Flattens the catalog to "id:sprite " per doll, trailing space included, so one string comparison
// checks ids, names, order and count together.
std::string Names(const DollCatalog& c) {
  std::string out;
  for (const DollEntry& d : c.dolls) out += std::to_string(d.id) + ":" + d.sprite + " ";
  return out;
}

TEST(AssetgenDollCatalogTest, RecordsGiveIdsAndSpriteNamesAndBadOnesAreSkipped) {
  struct Case {
    const char* what;
    const char* json;
    const char* dolls;
    std::size_t warnings;
  };
  // The first record to claim an id or a name wins. For ids 1, 1, 2 with names a, b, a, the second
  // record repeats the id and the third the name, leaving "1:a " and two warnings.
  const Case cases[] = {
      {"plain", R"([{"ID": 1, "Art2D": "doll_01"}, {"ID": 7, "Art2D": "berry"}])", "1:doll_01 7:berry ", 0},
      {"name made from the id when Art2D is missing or empty", R"([{"ID": 3}, {"ID": 12, "Art2D": ""}])",
       "3:doll_03 12:doll_12 ", 0},
      {"names that could leave the sprite folder",
       R"([{"ID": 1, "Art2D": "../../etc/passwd"}, {"ID": 2, "Art2D": "a/b"}, {"ID": 3, "Art2D": "ok"}, {"ID": 4, "Art2D": "C:x"}])",
       "3:ok ", 3},
      {"repeated id and repeated name", R"([{"ID": 1, "Art2D": "a"}, {"ID": 1, "Art2D": "b"}, {"ID": 2, "Art2D": "a"}])",
       "1:a ", 2},
      {"ids out of range or not integers",
       R"([{"ID": -1}, {"ID": 70000}, {"ID": "5"}, {"ID": 2.5}, {"Art2D": "x"}, 42, {"ID": 9}])", "9:doll_09 ", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DollCatalog cat = ParseDollCatalog(c.json);
    EXPECT_EQ(Names(cat), c.dolls);
    // One warning per refused record: the last case holds six bad ones, the bare 42 among them,
    // before ID 9 gets through as doll_09.
    EXPECT_EQ(cat.warnings.size(), c.warnings);
  }
}

TEST(AssetgenDollCatalogTest, UnusableTablesFallBackToFortyStandIns) {
  // The last text parses as a list, but its one record is refused, which must count as unusable
  // just like an empty list.
  const char* texts[] = {"", "not json", "{\"ID\": 1}", "[]", "[{\"ID\": -4}]"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const DollCatalog cat = ParseDollCatalog(text);
    ASSERT_EQ(cat.dolls.size(), 40u);
    EXPECT_EQ(cat.dolls.front().sprite, "doll_01");
    EXPECT_EQ(cat.dolls.back().id, 40u);
    EXPECT_EQ(cat.dolls.back().sprite, "doll_40");
    ASSERT_FALSE(cat.warnings.empty());
    // Only the last warning is checked, since a refused record may have added its own before it.
    EXPECT_NE(cat.warnings.back().find("stand-in"), std::string::npos);
  }
}

TEST(AssetgenDollCatalogTest, MissingFileFallsBackAndAPresentOneIsRead) {
  testing_support::TempDir dir;
  const DollCatalog missing = ReadDollCatalog(dir.path() / "doll.json");
  EXPECT_EQ(missing.dolls.size(), 40u);
  ASSERT_EQ(missing.warnings.size(), 1u);
  EXPECT_NE(missing.warnings[0].find("no doll table"), std::string::npos);

  // The temporary stream is closed at the end of this statement, so the table is complete on disk
  // before it is read. The unknown Price key must not cause a warning.
  std::ofstream(dir.path() / "doll.json") << R"([{"ID": 5, "Art2D": "doll_05", "Price": 40}])";
  const DollCatalog present = ReadDollCatalog(dir.path() / "doll.json");
  EXPECT_EQ(Names(present), "5:doll_05 ");
  EXPECT_TRUE(present.warnings.empty());
}

}  // namespace

#endif  // MARBLE_HAVE_ASSETGEN
