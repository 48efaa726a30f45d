/*
 * Exercises the conversion of JSON and XML text into records, the writing of compact JSON and the
 * conversion of strings to UTF-8 bytes. JSON binding fills a caller's variant, which holds one
 * record or a list, and returns true even for unusable text, so the tests judge it by what the
 * variant holds and what was logged. A LogCapture made before the call under test collects the
 * entries, which separates values skipped in silence from reported failures.
 */
#include "game/data/data_utility.h"

#include <algorithm>
#include <stdexcept>

#include <gtest/gtest.h>

#include "game/data/doll_data.h"
#include "game/data/string_table_data.h"
#include "tests/support/test_support.h"

namespace data_utility_test {

// A record whose construction can be made to fail, to reach the binder's
// last-resort failure path.
struct Fragile {
  // Shared by every Fragile, so a test that sets it must clear it again before anything else
  // constructs one.
  static inline bool fail = false;
  std::int32_t n = 0;
  Fragile() {
    if (fail) throw std::runtime_error("cannot make a Fragile");
  }
};
MARBLE_RECORD(Fragile, n)

}  // namespace data_utility_test

namespace {

using engine::log::Severity;
using game::DataUtility;
using game::DeserializedObject;
using game::DollData;
using testing_support::LogCapture;

std::vector<DollData> Dolls(std::string_view text) {
  // Starts as an empty list, so a text that leaves the result untouched gives no records; a single
  // object would replace the list, and get_if then returns null.
  DeserializedObject<DollData> result = std::vector<DollData>{};
  EXPECT_TRUE(DataUtility::DeserializeObject<DollData>(text, result));
  const auto* list = std::get_if<std::vector<DollData>>(&result);
  return list != nullptr ? *list : std::vector<DollData>{};
}

TEST(DataUtilityTest, ArrayGivesOneRecordPerObjectElement) {
  LogCapture logs;
  // Only the two objects give records: the other five elements are dropped without a log entry and
  // leave no gap, so the object at index 6 becomes dolls[1]. The number 12 binds to the text field
  // as "12".
  const auto dolls = Dolls(R"([3, {}, "x", [1], null, true, {"ID": 4, "Art2D": 12}])");
  ASSERT_EQ(dolls.size(), 2U);
  EXPECT_EQ(dolls[0].ID, 0);
  EXPECT_EQ(dolls[0].Art2D, "");
  EXPECT_EQ(dolls[0].Price, 0U);
  EXPECT_EQ(dolls[1].ID, 4);
  EXPECT_EQ(dolls[1].Art2D, "12");
  EXPECT_TRUE(logs.entries().empty());
}

TEST(DataUtilityTest, ObjectGivesOneRecordAndAnythingElseLeavesTheResultAlone) {
  DeserializedObject<DollData> result;
  EXPECT_TRUE(DataUtility::DeserializeObject<DollData>(R"({"ID": 9})", result));
  ASSERT_TRUE(std::holds_alternative<DollData>(result));
  EXPECT_EQ(std::get<DollData>(result).ID, 9);

  LogCapture logs;
  // Empty, scalar, cut-off and misspelt texts all count as success. The result starts with two
  // records, so clearing or replacing it would change the size checked below.
  for (const char* text : {"", "42", "\"text\"", "[1,", "{\"ID\": 1", "nul"}) {
    DeserializedObject<DollData> before = std::vector<DollData>(2);
    std::string error;
    EXPECT_TRUE(DataUtility::DeserializeObject<DollData>(text, before, &error)) << text;
    ASSERT_TRUE(std::holds_alternative<std::vector<DollData>>(before)) << text;
    EXPECT_EQ(std::get<std::vector<DollData>>(before).size(), 2U) << text;
  }
  EXPECT_TRUE(logs.entries().empty());
}

TEST(DataUtilityTest, PriceRoundsHalfToEvenAndRefusesNegatives) {
  LogCapture logs;
  // Two ties are needed to pin the rounding: half-up would turn 12.5 into 13, and truncation would
  // turn 13.5 into 13. Half-to-even gives 12 and 14.
  const auto dolls = Dolls(R"([{"Price": 12.5}, {"Price": 13.5}, {"Price": -1, "ID": 2},
                               {"NameID": "123"}, {"NameID": "12a3"}, {"id": 5, "price": 3}])");
  ASSERT_EQ(dolls.size(), 6U);
  EXPECT_EQ(dolls[0].Price, 12U);
  EXPECT_EQ(dolls[1].Price, 14U);
  // A refused value costs only its own field: Price keeps its default of 0, while the ID in the
  // same record still binds.
  EXPECT_EQ(dolls[2].Price, 0U);
  EXPECT_EQ(dolls[2].ID, 2);
  EXPECT_EQ(dolls[3].NameID, 123);
  EXPECT_EQ(dolls[4].NameID, 0);
  EXPECT_EQ(dolls[5].ID, 0);  // member names differing in case are not the fields
  EXPECT_EQ(dolls[5].Price, 0U);
  EXPECT_EQ(logs.Count(Severity::Error), 12);  // six lines for each of the two failures
  // The type name stands alone as an entry once per failure, so this count separates two reports
  // of six lines from some other mix of twelve.
  const auto first_lines = std::count_if(logs.entries().begin(), logs.entries().end(),
                                         [](const auto& e) { return e.text == "DollData"; });
  EXPECT_EQ(first_lines, 2);
}

TEST(DataUtilityTest, ContentArrays) {
  DeserializedObject<game::StringTableData> result;
  DataUtility::DeserializeObject<game::StringTableData>(
      R"([{"ID": 1, "Content": []}, {"ID": 2, "Content": [null, "x", 5]}, {"ID": 3}])", result);
  const auto& list = std::get<std::vector<game::StringTableData>>(result);
  ASSERT_EQ(list.size(), 3U);
  // An empty array replaces the default, while a missing member keeps it: the default Content is
  // four empty texts. Inside an array, null becomes an empty text and 5 becomes "5".
  EXPECT_TRUE(list[0].Content.empty());
  EXPECT_EQ(list[1].Content, (std::vector<std::string>{"", "x", "5"}));
  EXPECT_EQ(list[2].Content, std::vector<std::string>(4));
}

TEST(DataUtilityTest, UnexpectedFailureIsLoggedAndReported) {
  using data_utility_test::Fragile;
  LogCapture logs;
  DeserializedObject<Fragile> result = std::vector<Fragile>{};
  // Set only once the empty list exists, and cleared straight after the call, before any assertion
  // can leave the test early.
  Fragile::fail = true;
  const bool ok = DataUtility::DeserializeObject<Fragile>(R"([{"n": 1}])", result);
  Fragile::fail = false;
  EXPECT_FALSE(ok);
  ASSERT_EQ(logs.entries().size(), 1U);
  EXPECT_EQ(logs.entries()[0].severity, Severity::Info);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test;
  // whatever follows the exception's message is free to vary.
  EXPECT_EQ(logs.entries()[0].text.rfind("JSONDeserializeObject error!(type = List<Fragile>)\ncannot make a Fragile\n", 0),
            0U)
      << logs.entries()[0].text;
}

TEST(DataUtilityTest, XmlReadsARecordOrLogsWhyNot) {
  {
    // The block ends this capture before the later one begins. Empty text yields no record and no
    // log entry, unlike the malformed field further down.
    LogCapture logs;
    EXPECT_FALSE(DataUtility::XMLDeserializeObject<DollData>(""));
    EXPECT_TRUE(logs.entries().empty());
  }
  // The overload that takes only a text and returns the record reads XML, unlike the one above
  // that fills a variant from JSON.
  const auto doll = DataUtility::DeserializeObject<DollData>(
      "<DollData><ID>3</ID><Art2D>doll_03</Art2D><Price>20</Price></DollData>");
  ASSERT_TRUE(doll);
  EXPECT_EQ(doll->ID, 3);
  EXPECT_EQ(doll->Art2D, "doll_03");
  EXPECT_EQ(doll->Price, 20U);

  LogCapture logs;
  // In XML one unreadable number loses the whole record and logs a single error, where JSON
  // binding would keep the other fields.
  EXPECT_FALSE(DataUtility::XMLDeserializeObject<DollData>("<DollData><ID>x</ID></DollData>"));
  ASSERT_EQ(logs.entries().size(), 1U);
  EXPECT_EQ(logs.entries()[0].severity, Severity::Error);
  EXPECT_EQ(logs.entries()[0].text.rfind("XMLDeserializeObject<DollData>() Error!\n", 0), 0U);
}

TEST(DataUtilityTest, SlowXmlReadIsReportedAboveOneSecond) {
  LogCapture logs;
  // The limit is exclusive: exactly 1000 ms stays silent and 1000.5 ms is logged. Passing the time
  // in spares the test a slow read.
  DataUtility::ReportXmlReadTime("DollData", 1000.0);
  EXPECT_TRUE(logs.entries().empty());
  DataUtility::ReportXmlReadTime("DollData", 1000.5);
  ASSERT_EQ(logs.entries().size(), 1U);
  EXPECT_EQ(logs.entries()[0].severity, Severity::Info);
  EXPECT_EQ(logs.entries()[0].text, "XMLDeserializeObject<DollData> 花費時間 1000.5 ms");
}

TEST(DataUtilityTest, Utf8BytesHaveNoByteOrderMarkAndReplaceBrokenUnits) {
  // Valid UTF-8 passes through unchanged, with no EF BB BF in front. The lone surrogate D800 has
  // no UTF-8 form, so it becomes U+FFFD, the bytes EF BF BD.
  EXPECT_EQ(DataUtility::StringToUTF8ByteArray(std::string_view("\xC3\xA9")), (std::vector<std::uint8_t>{0xC3, 0xA9}));
  EXPECT_EQ(DataUtility::StringToUTF8ByteArray(std::u16string_view(u"a\xD800")),
            (std::vector<std::uint8_t>{'a', 0xEF, 0xBF, 0xBD}));
}

TEST(DataUtilityTest, SerializeObjectWritesCompactJson) {
  EXPECT_EQ(DataUtility::SerializeObject(nlohmann::json{{"a", {1, "x", nullptr, true}}}), R"({"a":[1,"x",null,true]})");
  DollData doll;
  doll.ID = 2;
  // Only the start is compared, which fixes the order of the first three fields and shows that
  // defaults are written too.
  EXPECT_EQ(DataUtility::SerializeObject(doll).rfind(R"({"ID":2,"Art2D":"","NameID":0,)", 0), 0U);
}

}  // namespace
