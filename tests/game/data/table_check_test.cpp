/*
 * Checks the strict test of a table's text, which returns nothing for a good table and otherwise a
 * message saying what is wrong and where. The passing cases cover the built-in assets and the
 * conversions that are allowed; the refusals mostly start from one good record and spoil a single
 * thing, so the message can be tied to that change.
 */
#include "game/data/table_check.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/assets/assets.h"

namespace {

using game::EnumDataTables;
using game::TableTextProblem;

// A complete record that passes as it stands. Missing members are refused, so a new DollData field
// has to be added here too.
constexpr const char* kDoll =
    R"({"ID": 1, "Art2D": "a", "NameID": 7001, "Kind": 1, "Page": 1, "StackAmount": 1, "Lv": 1, "Dmg": 0, )"
    R"("Spd": 0, "Dur": 0, "Descripts": 8001, "Eff": 0, "Price": 50})";

// Changes the first match only. The text in `from` must occur in kDoll, since replace throws
// std::out_of_range when find returns npos. Keeping the opening quote in "\"ID\": 1" stops it from
// matching inside NameID.
std::string DollWith(const std::string& from, const std::string& to) {
  std::string doll = kDoll;
  doll.replace(doll.find(from), from.size(), to);
  return doll;
}

TEST(TableCheckTest, TheBuiltInTablesPass) {
  for (const game::DataTableDeclaration& table : game::kDataTables) {
    const auto text = engine::assets::LoadTextAsset("json/" + std::string(table.fileName));
    ASSERT_TRUE(text) << table.fileName;
    EXPECT_EQ(TableTextProblem(table.kind, *text), std::nullopt) << table.fileName;
  }
  // The brackets matter: a table must be an array, and the same record on its own would be refused
  // as a single object.
  EXPECT_EQ(TableTextProblem(EnumDataTables::DollData, std::string("[") + kDoll + "]"), std::nullopt);
  // Decimals round, numeric texts read, a null text in Content is an empty text.
  EXPECT_EQ(TableTextProblem(EnumDataTables::DollData, "[" + DollWith("\"Price\": 50", "\"Price\": 12.5") + "]"),
            std::nullopt);
  EXPECT_EQ(TableTextProblem(EnumDataTables::StringData, R"([{"ID": "3", "Content": [null, "b"]}])"), std::nullopt);
}

// Each refusal names where it is: the record by index and the member.
TEST(TableCheckTest, ATextThatWouldNotBindExactlyIsRefusedWithWhere) {
  const std::string doll = kDoll;
  // Each `says` is a fragment the message must contain, and record indexes count from 0. Some
  // texts break two rules, which shows what must still be named: {"foo": 1} also lacks ID, yet the
  // unknown member is reported. Number spelling counts as well: 1e2 is refused although it equals
  // 100, while 12.5 is accepted above. The repeated-member case adds a second ID after Art2D, so
  // the record carries both 1 and 2.
  const struct {
    EnumDataTables kind;
    std::string text;
    const char* says;
  } cases[] = {
      {EnumDataTables::DollData, "", "empty"},
      {EnumDataTables::DollData, "[{\"ID\": 1,", "not valid JSON"},
      {EnumDataTables::DollData, "42", "a single value"},
      {EnumDataTables::DollData, "{}", "a single object"},
      {EnumDataTables::DollData, "[]", "empty array"},
      {EnumDataTables::DollData, "[" + doll + "] []", "goes on after"},
      {EnumDataTables::DollData, "[" + doll + ", 3]", "record 1: a number where a DollData record"},
      {EnumDataTables::DollData, R"([{"foo": 1}])", "record 0: member foo is not a field of DollData"},
      {EnumDataTables::DollData, "[{}]", "record 0, member ID: missing"},
      {EnumDataTables::DollData, R"([{"ID": null}])", "record 0, member ID: null"},
      {EnumDataTables::DollData, "[" + doll + ", " + DollWith("\"ID\": 1", "\"ID\": null") + "]",
       "record 1, member ID: null"},
      {EnumDataTables::DollData, "[" + DollWith("\"Price\": 50", "\"Price\": 1e2") + "]",
       "record 0, member Price: the number 1e2"},
      {EnumDataTables::DollData, "[" + DollWith("\"Price\": 50", "\"Price\": -1") + "]",
       "record 0, member Price: the value -1 is outside"},
      {EnumDataTables::DollData, "[" + DollWith("\"ID\": 1", "\"ID\": 70000") + "]", "record 0, member ID:"},
      {EnumDataTables::DollData, "[" + doll + ", " + doll + "]", "record 1: the key 1 is already record 0's"},
      {EnumDataTables::DollData, "[" + doll + ", " + DollWith("\"Art2D\": \"a\"", "\"Art2D\": \"a\", \"ID\": 2") + "]",
       "record 1: member ID is named twice"},
      // One table served for another.
      {EnumDataTables::DollData, *engine::assets::LoadTextAsset("json/string"),
       "record 0: member Content is not a field of DollData"},
      {EnumDataTables::StringData, *engine::assets::LoadTextAsset("json/doll"), "is not a field of StringTableData"},
      {EnumDataTables::EffectData, R"([{"ID": 1, "Content": ["a"]}])", "not a field of EffectData"},
      {EnumDataTables::StringData, R"([{"ID": 1}])", "record 0, member Content: missing"},
      {EnumDataTables::StringData, R"([{"ID": 1, "Content": "a"}])", "record 0, member Content:"},
      {EnumDataTables::None, "[" + doll + "]", "no table of this kind"},
  };
  for (const auto& c : cases) {
    const auto problem = TableTextProblem(c.kind, c.text);
    // Stops at the first text wrongly accepted, because the next line dereferences the problem.
    ASSERT_TRUE(problem) << c.says;
    // Matching a fragment leaves the rest of the wording free to change; a mismatch prints the
    // full message.
    EXPECT_NE(problem->find(c.says), std::string::npos) << *problem;
  }
}

}  // namespace
