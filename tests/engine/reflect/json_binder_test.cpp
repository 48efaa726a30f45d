#include "engine/reflect/json_binder.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/reflect/json_stream_binder.h"
#include "engine/reflect/json_writer.h"
#include "tests/engine/reflect/sample_records.h"
#include "tests/support/test_support.h"

namespace {

using engine::log::Severity;
using engine::reflect::BindLevel;
using engine::reflect::BindRecord;
using engine::reflect::ParseJson;
using engine::reflect::TypeOf;
using reflect_test::AllKinds;
using reflect_test::Gauge;
using reflect_test::Inner;
using testing_support::LogCapture;

nlohmann::json Json(const std::string& text) {
  auto value = ParseJson(text);
  EXPECT_TRUE(value) << text;
  return value.value_or(nlohmann::json());
}

std::string FieldJson(const AllKinds& record, std::string_view name) {
  const auto* field = engine::reflect::FindField(TypeOf<AllKinds>(), name);
  EXPECT_NE(field, nullptr) << name;
  std::string out;
  engine::reflect::AppendJson(out, *field->type, field->Address(&record));
  return out;
}

constexpr const char* kFails = nullptr;

struct ConversionCase {
  const char* field;
  const char* value;     // JSON text of the member
  const char* expected;  // the field written as JSON afterwards, or kFails
  bool reads_as_zero = false;  // a number token that is not a 64-bit integer: one warning, no error
};

// One member bound into a fresh record: either the field takes the expected
// value without a log line, or the member fails, the field keeps its
// construction value and the six failure lines are written.
const ConversionCase kConversions[] = {
    // Unsigned 32-bit: decimals round half to even, then must fit.
    {"u32", "12.5", "12"},
    {"u32", "13.5", "14"},
    {"u32", "2.5", "2"},
    {"u32", "-0.5", "0"},
    {"u32", "-0.6", kFails},
    {"u32", "-1", kFails},
    {"u32", "4294967295", "4294967295"},
    {"u32", "4294967296", kFails},
    {"u32", R"("42")", "42"},
    {"u32", R"(" +42 ")", "42"},
    {"u32", R"("4a2")", kFails},
    {"u32", R"("1.5")", kFails},
    {"u32", "true", "1"},
    {"u32", "[1]", kFails},
    {"u32", "{}", kFails},
    {"u16", "65535", "65535"},
    {"u16", "65536", kFails},
    {"u16", R"("65535")", "65535"},
    {"i8", "-128", "-128"},
    {"i8", "128", kFails},
    {"i8", "-128.4", "-128"},
    {"i8", "-128.6", kFails},
    {"i64", "9223372036854775807", "9223372036854775807"},
    {"i64", "-9223372036854775808", "-9223372036854775808"},
    {"i64", "1e5", "0", true},  // the token is not a 64-bit integer: it reads as 0
    {"i64", "1.5e3", "1500"},
    {"u64", R"("18446744073709551615")", R"("18446744073709551615")"},  // written as text: it is beyond Int64
    {"u64", R"("18446744073709551616")", kFails},
    {"u64", "-1", kFails},
    // Booleans.
    {"flag", "0", "false"},
    {"flag", "2", "true"},
    {"flag", "0.0", "false"},
    {"flag", R"("TRUE")", "true"},
    {"flag", R"(" false ")", "false"},
    {"flag", R"("yes")", kFails},
    {"flag", "[]", kFails},
    // Floats.
    {"f32", "1", "1"},
    {"f32", "0.1", "0.1"},
    {"f32", R"("2.5")", "2.5"},
    {"f32", R"("-1e3")", "-1000"},
    {"f32", "true", "1"},
    {"f32", R"("x")", kFails},
    {"f32", "1e300", "0", true},  // not a decimal token: reads as 0
    {"f32", "1.0e300", "null"},   // beyond the float range: an infinity, written as null
    {"f32", "3.4028235e38", "3.4028235e+38"},  // rounds down to the largest float
    {"f64", "1.5e3", "1500"},
    {"f64", R"("0.1")", "0.1"},
    // Texts.
    {"text", "12", R"("12")"},
    {"text", "12.5", R"("12.5")"},
    {"text", "true", R"("True")"},
    {"text", R"("\u00e9")", "\"\xC3\xA9\""},
    {"text", "[1]", kFails},
    {"text", "{}", kFails},
    // Enumerations: a name ignoring case, or a number that fits.
    {"colour", R"("green")", "1"},
    {"colour", R"(" BLUE ")", "5"},
    {"colour", "5", "5"},
    {"colour", R"("5")", "5"},
    {"colour", "7", "7"},
    {"colour", R"("purple")", kFails},
    {"colour", "1.0", kFails},
    {"tiny", R"("high")", "200"},
    {"tiny", "256", kFails},
    {"tiny", "-1", kFails},
    // Nested records: a new record; member names are case-sensitive.
    {"inner", R"({"id": 3})", R"({"id":3,"label":"inner"})"},
    {"inner", R"({"ID": 4, "label": "x"})", R"({"id":0,"label":"x"})"},
    {"inner", "5", kFails},
    // Arrays.
    {"texts", "[]", "[]"},
    {"texts", R"([null, "a", 3])", R"(["","a","3"])"},
    {"texts", R"("a")", kFails},
    {"texts", "[[1]]", kFails},
    {"numbers", R"([1, "2", 3.5])", "[1,2,4]"},
    {"numbers", "[null]", "[0]"},
    {"numbers", R"([1, "x"])", kFails},
    {"inners", R"([{"id": 1}, null, {"id": 2}])",
     R"([{"id":1,"label":"inner"},{"id":0,"label":"inner"},{"id":2,"label":"inner"}])"},
    {"inners", R"([{"id": 1}, 5])", kFails},
    // Null members are skipped without a word.
    {"u32", "null", "0"},
    {"text", "null", R"("start")"},
    {"inner", "null", R"({"id":0,"label":"inner"})"},
};

TEST(JsonBinderTest, ConvertsEachMemberOrLeavesTheFieldAndLogs) {
  const AllKinds fresh;
  for (const auto& c : kConversions) {
    SCOPED_TRACE(std::string(c.field) + " <- " + c.value);
    LogCapture logs;
    AllKinds record;
    engine::reflect::BindStats stats;
    BindRecord(Json(std::string("{\"") + c.field + "\": " + c.value + "}"), record, BindLevel::TopLevel, &stats);
    if (c.expected != kFails) {
      EXPECT_EQ(FieldJson(record, c.field), c.expected);
      EXPECT_EQ(logs.entries().size(), c.reads_as_zero ? 1U : 0U);
      EXPECT_EQ(logs.Count(Severity::Warning, c.value), c.reads_as_zero ? 1 : 0);
      EXPECT_EQ(stats.failed_members, 0);
    } else {
      EXPECT_EQ(FieldJson(record, c.field), FieldJson(fresh, c.field));
      EXPECT_EQ(logs.Count(Severity::Error), 6);
      EXPECT_EQ(stats.failed_members, 1);
    }
  }
}

TEST(JsonBinderTest, TopLevelFailureWritesSixLines) {
  LogCapture logs;
  AllKinds record;
  BindRecord(Json(R"({"u32": -1, "u16": 7})"), record);
  EXPECT_EQ(record.u16, 7);  // the rest of the record is still filled
  ASSERT_EQ(logs.entries().size(), 6U);
  const auto& e = logs.entries();
  EXPECT_EQ(e[0].text, "AllKinds");
  EXPECT_EQ(e[1].text, "-1");
  EXPECT_EQ(e[2].text, "u32");
  EXPECT_EQ(e[3].text, "UInt32");
  EXPECT_EQ(e[4].text, "u32 : the value -1 is outside the range of UInt32");
  EXPECT_NE(e[5].text.find("toObject<AllKinds>(u32)"), std::string::npos) << e[5].text;
  for (const auto& entry : e) EXPECT_EQ(entry.severity, Severity::Error);
}

TEST(JsonBinderTest, NestedFailureWritesTwoLinesAndNullOneInformationLine) {
  LogCapture logs;
  AllKinds record;
  record.inner = {7, "old"};
  BindRecord(Json(R"({"inner": {"id": -1, "label": null}, "inners": [{"id": 70000}]})"), record);
  // The inner records are new ones: neither keeps what was there before.
  EXPECT_EQ(record.inner, (Inner{0, "inner"}));
  ASSERT_EQ(record.inners.size(), 1U);
  EXPECT_EQ(record.inners[0].id, 0);
  ASSERT_EQ(logs.Count(Severity::Error), 4);
  EXPECT_EQ(logs.Count(Severity::Info, "Null"), 1);
  EXPECT_EQ(logs.entries()[0].text, "id : the value -1 is outside the range of UInt16");
  EXPECT_NE(logs.entries()[1].text.find("toObject<Inner>(id)"), std::string::npos);
}

TEST(JsonBinderTest, ArrayElementFailureNamesTheElement) {
  LogCapture logs;
  AllKinds record;
  BindRecord(Json(R"({"numbers": [1, 2, "x"]})"), record);
  EXPECT_EQ(record.numbers, std::vector<std::int32_t>{9});
  EXPECT_TRUE(logs.Contains("numbers : element 2: the text \"x\" is not a decimal integer"));
}

TEST(JsonBinderTest, PropertiesAreBoundBeforeFieldsAndFailAsOneExceptionEntry) {
  {
    LogCapture logs;
    Gauge gauge;
    BindRecord(Json(R"({"note": "from json", "Level": 150})"), gauge);
    EXPECT_EQ(gauge.Level(), 100);  // through the setter
    EXPECT_EQ(gauge.note, "from json");
    EXPECT_TRUE(logs.entries().empty());
  }
  for (const char* bad : {R"({"Level": "abc"})", R"({"Level": null})"}) {
    LogCapture logs;
    Gauge gauge;
    BindRecord(Json(bad), gauge);
    EXPECT_EQ(gauge.Level(), 50) << bad;
    ASSERT_EQ(logs.entries().size(), 1U) << bad;
    EXPECT_EQ(logs.entries()[0].severity, Severity::Exception);
    EXPECT_EQ(logs.entries()[0].text.rfind("Level : ", 0), 0U) << logs.entries()[0].text;
  }
}

TEST(JsonBinderTest, CustomTypesReadThroughTheirCodec) {
  LogCapture logs;
  reflect_test::Placed placed;
  BindRecord(Json(R"({"name": "pin", "at": [1, 2.5], "path": [[0, 0], null, [3, 4]]})"), placed);
  EXPECT_EQ(placed, (reflect_test::Placed{"pin", {1.0F, 2.5F}, {{0, 0}, {0, 0}, {3, 4}}}));
  EXPECT_TRUE(logs.entries().empty());
  BindRecord(Json(R"({"at": "x"})"), placed);
  EXPECT_EQ(placed.at, (reflect_test::Vec2{1.0F, 2.5F}));
  EXPECT_TRUE(logs.Contains("at : a Vec2 is an array of two numbers"));
}

TEST(JsonBinderTest, ReadJsonReportsWhetherTheTextCouldBeRead) {
  LogCapture logs;
  const struct {
    const char* text;
    bool valid;
    bool object;
    int failed;
  } cases[] = {
      {R"({"u16": 3, "unknown": 1})", true, true, 0},
      {R"({"u16": -3, "inner": {"id": "x"}})", true, true, 2},
      {"[1, 2]", true, false, 0},
      {"{\"u16\": ", false, false, 0},
      {"", false, false, 0},
  };
  for (const auto& c : cases) {
    AllKinds record;
    const auto report = engine::reflect::ReadJson(c.text, record);
    EXPECT_EQ(report.valid_json, c.valid) << c.text;
    EXPECT_EQ(report.was_object, c.object) << c.text;
    EXPECT_EQ(report.failed_members, c.failed) << c.text;
    EXPECT_EQ(report.parse_error.empty(), c.valid) << c.text;
    EXPECT_EQ(report.Clean(), c.valid && c.object && c.failed == 0) << c.text;
  }
}

}  // namespace

namespace {

using engine::reflect::BindJsonText;

// Binding straight from the parser gives what the tree gives: the same field
// values and the same log lines, for every conversion of the table above,
// one member at a time and all of them in one object, alone and as an element
// of a top-level array; and for records with properties and nested records.
TEST(JsonStreamBinderTest, GivesTheSameRecordsAndLogLinesAsTheTree) {
  const auto lines = [](const LogCapture& logs) {
    std::vector<std::string> out;
    for (const auto& e : logs.entries()) out.push_back(std::string(engine::log::SeverityName(e.severity)) + ": " + e.text);
    return out;
  };
  std::vector<std::string> texts;
  std::string all = "{";  // the last case of each field, in the table's order
  std::set<std::string> in_all;
  for (auto c = std::rbegin(kConversions); c != std::rend(kConversions); ++c) {
    texts.push_back(std::string("{\"") + c->field + "\": " + c->value + "}");
    if (!in_all.insert(c->field).second) continue;
    if (all.size() > 1) all += ", ";
    all += std::string("\"") + c->field + "\": " + c->value;
  }
  texts.push_back(all + "}");
  texts.push_back(R"({"inners": [{"id": "x", "label": 5}, {"id": 70000}, 3], "inner": {"id": -1, "label": null}})");
  texts.push_back(R"({"texts": ["a", [1], "b"], "numbers": [1, {"x": 1}, 2]})");
  texts.push_back(R"({"unknown": {"deep": [1, [2, {"u16": 5}]]}, "u16": 7})");
  // Records in a row whose arrays differ: none takes elements of the one before.
  texts.push_back(R"([{"texts": ["a", "b", "c"], "numbers": [1, 2, 3]}, {"texts": ["d"], "numbers": [4]},
                      {"texts": [], "numbers": []}, {}, {"texts": ["e", "f"]},
                      {"texts": ["h", [1]], "numbers": [5, "x"]}, {"texts": ["i"], "u8": 256, "i8": -128}])");
  for (const auto& text : texts) {
    SCOPED_TRACE(text);
    for (const std::string& whole : {text, "[" + text + ", 5, " + text + "]"}) {
      LogCapture tree_logs;
      std::vector<AllKinds> tree;
      engine::reflect::JsonTextNotes notes;
      const auto value = ParseJson(whole, &notes);
      ASSERT_TRUE(value);
      if (value->is_object()) {
        tree.emplace_back();
        BindRecord(*value, tree.back());
      } else {
        for (const auto& element : *value) {
          if (!element.is_object()) continue;
          tree.emplace_back();
          BindRecord(element, tree.back());
        }
      }
      const auto tree_lines = lines(tree_logs);

      LogCapture stream_logs;
      AllKinds one;
      std::vector<AllKinds> list;
      const auto report = BindJsonText(whole, &one, &list);
      ASSERT_TRUE(report.valid_json);
      if (report.shape == engine::reflect::JsonShape::Object) list = {one};
      EXPECT_EQ(list, tree);
      // The stream adds one warning per number that reads as 0, naming where;
      // otherwise the lines are the tree's, in the text's order of members.
      auto stream_lines = lines(stream_logs);
      std::erase_if(stream_lines, [](const std::string& line) { return line.find("reads as 0") != std::string::npos; });
      auto sorted_tree = tree_lines;
      std::sort(sorted_tree.begin(), sorted_tree.end());
      std::sort(stream_lines.begin(), stream_lines.end());
      EXPECT_EQ(stream_lines, sorted_tree);
      EXPECT_EQ(report.notes.numbers.size(), notes.numbers.size());
    }
  }
}

TEST(JsonStreamBinderTest, PropertiesAreBoundFirstAsInTheTree) {
  for (const char* text : {R"({"note": "x", "Level": 250})", R"([{"Level": -5, "note": "y"}, {"Level": "bad"}])"}) {
    SCOPED_TRACE(text);
    LogCapture tree_logs;
    std::vector<Gauge> tree;
    const auto value = ParseJson(text);
    for (const auto& element : value->is_array() ? *value : nlohmann::json::array({*value})) {
      tree.emplace_back();
      BindRecord(element, tree.back());
    }
    const auto tree_count = tree_logs.entries().size();
    LogCapture stream_logs;
    Gauge one;
    std::vector<Gauge> list;
    const auto report = BindJsonText(text, &one, &list);
    if (report.shape == engine::reflect::JsonShape::Object) list = {one};
    ASSERT_EQ(list.size(), tree.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(list[i].Level(), tree[i].Level());
      EXPECT_EQ(list[i].note, tree[i].note);
    }
    EXPECT_EQ(stream_logs.entries().size(), tree_count);
  }
}

// A text that is not JSON binds nothing and logs nothing about its members,
// however far the parser got; deep nesting is refused like the tree refuses it.
TEST(JsonStreamBinderTest, InvalidOrTooDeepTextBindsAndLogsNothing) {
  const std::string deep = "[{\"texts\": " + std::string(600, '[') + std::string(600, ']') + "}]";
  for (const std::string& text : {std::string(R"([{"u16": -1}, {"u16": 2}, )"), std::string("[{\"u16\": 3}, ]"), deep}) {
    LogCapture logs;
    std::vector<AllKinds> list(1);
    const auto report = BindJsonText(text, static_cast<AllKinds*>(nullptr), &list);
    EXPECT_FALSE(report.valid_json) << text;
    EXPECT_FALSE(report.notes.error.empty());
    EXPECT_EQ(list.size(), 1U) << "the list is left as it was";
    EXPECT_TRUE(logs.entries().empty()) << text;
  }
}

}  // namespace
