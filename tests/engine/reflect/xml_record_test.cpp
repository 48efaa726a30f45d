/*
 * Checks the XML reader and writer on two small record types described through macros. One test
 * reads a document full of oddities and compares the records field by field; others feed broken
 * documents and look for fragments of the failure message, such as the path or byte offset of the
 * fault. The last two write a record, check parts of the text and read it back. ReadXml fills the
 * record passed to it and returns something that tests true only on failure and then holds the
 * message, so success is asserted with ASSERT_FALSE.
 */
#include "engine/reflect/xml_record.h"

#include <gtest/gtest.h>

#include "tests/engine/reflect/sample_records.h"

namespace xml_test {

enum class HostKind : std::int32_t { Facebook = 0, GameFile = 1, DiskGameFile = 2 };
// The enumerators are listed again here because XML holds them by name: GameFile is read and
// DiskGameFile written as words, not as 1 and 2. Case counts, so gamefile is refused.
MARBLE_ENUM(HostKind, Facebook, GameFile, DiskGameFile)

struct HostInfo {
  // The tests build HostInfo by position, as in HostInfo{"", "", -1, ...}, so reordering these
  // fields changes what those lines mean. The defaults matter too: a field whose element is absent
  // from the document is expected to keep them.
  std::string RootPath;
  std::string Name;
  std::int32_t Order = 0;
  HostKind Kind = HostKind::Facebook;
  std::int32_t PingValue = 0;
  float Version = 0.0F;
  bool operator==(const HostInfo&) const = default;
};
MARBLE_RECORD(HostInfo, RootPath, Name, Order, Kind, PingValue, Version)

struct HostGroup {
  // Each list names its items after their type: HostInfo for a record, string for text,
  // unsignedShort for a 16-bit number. The documents below depend on those names.
  std::vector<HostInfo> ServerList;
  std::vector<std::string> Tags;
  std::vector<std::uint16_t> Ids;
  bool Open = false;
  bool operator==(const HostGroup&) const = default;
};
MARBLE_RECORD(HostGroup, ServerList, Tags, Ids, Open)

}  // namespace xml_test

namespace {

using engine::reflect::ReadXml;
using engine::reflect::WriteXml;
using xml_test::HostGroup;
using xml_test::HostInfo;
using xml_test::HostKind;

TEST(XmlRecordTest, ReadsElementsByNameAndListsByItemType) {
  // The fields stand out of order, Order comes twice, and an unknown element sits both among the
  // list items and inside one. None of this may fail the document; the expectations below say what
  // each turns into.
  const char* document = R"(<?xml version="1.0" encoding="utf-8"?>
<HostGroup xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">
  <Open>true</Open>
  <ServerList>
    <HostInfo>
      <Version>1.5</Version>
      <RootPath>http://a.example/</RootPath>
      <Name>a &amp; b</Name>
      <Order> 2 </Order>
      <Kind>GameFile</Kind>
      <Order>9</Order>
    </HostInfo>
    <Stranger><Order>4</Order></Stranger>
    <HostInfo><Order>-1</Order><Unknown>x</Unknown><Name xsi:nil="true" /></HostInfo>
  </ServerList>
  <Tags><string>one</string><string>  </string><string/></Tags>
  <Ids><unsignedShort>7</unsignedShort></Ids>
</HostGroup>)";
  HostGroup group;
  const auto failure = ReadXml(document, group);
  // The message is streamed only when the assertion fails, so failure is not dereferenced on
  // success.
  ASSERT_FALSE(failure) << failure->message;
  ASSERT_EQ(group.ServerList.size(), 2U);
  // Of the two Order elements the first wins, giving 2 and not 9, and the spaces around the number
  // are dropped. PingValue is absent and stays 0.
  EXPECT_EQ(group.ServerList[0], (HostInfo{"http://a.example/", "a & b", 2, HostKind::GameFile, 0, 1.5F}));
  // Stranger is skipped whole, so its Order of 4 goes nowhere and the second HostInfo gets index
  // 1. The nil Name reads as an empty string.
  EXPECT_EQ(group.ServerList[1], (HostInfo{"", "", -1, HostKind::Facebook, 0, 0.0F}));
  // Unlike a number, a string keeps its blanks, and an empty element still counts as an item.
  EXPECT_EQ(group.Tags, (std::vector<std::string>{"one", "  ", ""}));
  EXPECT_EQ(group.Ids, std::vector<std::uint16_t>{7});
  EXPECT_TRUE(group.Open);
}

TEST(XmlRecordTest, AnUnreadableDocumentFailsAndSaysWhere) {
  const struct {
    const char* document;
    // A fragment the message must contain. Paths run from the root and number list items from
    // zero, as in HostInfo[0]. The range cases sit beyond the types' limits: 2147483648 is one
    // past the largest Int32, and 70000 is above 65535.
    const char* says;
  } cases[] = {
      {"", "There is an error in XML document"},
      {"<HostGroup><ServerList>", "There is an error in XML document"},
      {"<Other/>", "<Other> was not expected"},
      {"<HostGroup><ServerList><HostInfo><Order>1.5</Order></HostInfo></ServerList></HostGroup>",
       "(HostGroup/ServerList/HostInfo[0]/Order): '1.5' is not a valid Int32 value"},
      {"<HostGroup><ServerList><HostInfo><Order>2147483648</Order></HostInfo></ServerList></HostGroup>",
       "outside the range of Int32"},
      {"<HostGroup><ServerList><HostInfo><Kind>gamefile</Kind></HostInfo></ServerList></HostGroup>",
       "'gamefile' is not a value of HostKind"},
      {"<HostGroup><Open>yes</Open></HostGroup>", "(HostGroup/Open)"},
      {"<HostGroup><Ids><unsignedShort>70000</unsignedShort></Ids></HostGroup>", "HostGroup/Ids/unsignedShort[0]"},
  };
  for (const auto& c : cases) {
    // A new record for each case, so nothing read before a failure carries over into the next.
    HostGroup group;
    const auto failure = ReadXml(c.document, group);
    ASSERT_TRUE(failure) << c.document;
    EXPECT_NE(failure->message.find(c.says), std::string::npos) << failure->message;
    EXPECT_FALSE(failure->trace.empty());
  }
}

TEST(XmlRecordTest, CharactersXmlForbidsAreLetThrough) {
  HostGroup group;
  // The literal is split after \x01 because a hex escape takes every hex digit that follows;
  // joined, \x01b would be the single character 0x1B. The lone ampersand must also come through as
  // written.
  ASSERT_FALSE(ReadXml("<HostGroup><Tags><string>a\x01" "b & c</string></Tags></HostGroup>", group));
  EXPECT_EQ(group.Tags, std::vector<std::string>{"a\x01" "b & c"});
}

// References are resolved by us: a reference to NUL would cut the text, and
// surrogates or numbers past U+10FFFF would put ill-formed UTF-8 into a
// field; those fail the document. Everything else reads as before.
TEST(XmlRecordTest, CharacterReferencesBecomeCharactersOrFailTheDocument) {
  const struct {
    const char* text;   // inside <string>...</string>
    const char* reads;  // the text read, or null when the document fails
    // Needed wherever reads is null, since the failing branch passes it to find, which may not be
    // given a null pointer.
    const char* says = nullptr;
  } cases[] = {
      {"&lt;&gt;&amp;&apos;&quot;", "<>&'\""},
      {"A&#66;&#x43;&#x10FFFF;", "ABC\xF4\x8F\xBF\xBF"},
      {"&#x4E2D;&#20013;", "\xE4\xB8\xAD\xE4\xB8\xAD"},
      {"a &unknown; &#; &#x; &#12a; b", "a &unknown; &#; &#x; &#12a; b"},  // not references: kept as written
      {"cut&#0;here", nullptr, "U+0000"},
      {"&#x0000;", nullptr, "U+0000"},
      {"&#xD800;", nullptr, "surrogate"},
      {"&#57343;", nullptr, "surrogate"},
      {"&#x110000;", nullptr, "past U+10FFFF"},
      {"&#99999999999999999999999;", nullptr, "past U+10FFFF"},
  };
  for (const auto& c : cases) {
    HostGroup group;
    const std::string document = std::string("<HostGroup><Tags><string>") + c.text + "</string></Tags></HostGroup>";
    const auto failure = ReadXml(document, group);
    if (c.reads != nullptr) {
      ASSERT_FALSE(failure) << c.text << ": " << failure->message;
      EXPECT_EQ(group.Tags, std::vector<std::string>{c.reads}) << c.text;
    } else {
      ASSERT_TRUE(failure) << c.text;
      EXPECT_NE(failure->message.find(c.says), std::string::npos) << failure->message;
      EXPECT_NE(failure->message.find("HostGroup/Tags/string[0]"), std::string::npos) << failure->message;
    }
  }
  // CDATA holds no references.
  HostGroup group;
  ASSERT_FALSE(ReadXml("<HostGroup><Tags><string><![CDATA[&#0;]]></string></Tags></HostGroup>", group));
  EXPECT_EQ(group.Tags, std::vector<std::string>{"&#0;"});
}

// Raw bytes follow the same rule as references: what a reference may not
// name (a surrogate, past U+10FFFF) may not stand encoded either, nor any other
// ill-formed sequence, in a text, a CDATA section or anywhere else.
TEST(XmlRecordTest, IllFormedUtf8FailsTheDocumentWherever) {
  const struct {
    const char* name;
    std::string document;
    // Counted in bytes from zero to the start of the bad sequence. The three opening tags take 11
    // + 6 + 8 = 25 bytes, so the surrogate after the letter a is at 26, and the one after the nine
    // bytes that open CDATA is at 34.
    std::size_t offset;
  } cases[] = {
      {"an encoded surrogate in a text", "<HostGroup><Tags><string>a\xED\xA0\x80</string></Tags></HostGroup>", 26},
      {"an encoded low surrogate in CDATA", "<HostGroup><Tags><string><![CDATA[\xED\xBF\xBF]]></string></Tags></HostGroup>", 34},
      {"past U+10FFFF", "<HostGroup><Tags><string>\xF4\x90\x80\x80</string></Tags></HostGroup>", 25},
      {"an overlong slash", "<HostGroup><Tags><string>\xC0\xAF</string></Tags></HostGroup>", 25},
      {"a stray continuation in a comment", "<!-- \x80 --><HostGroup/>", 5},
      {"a cut sequence at the end", "<HostGroup/>\xE4\xB8", 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostGroup group;
    const auto failure = ReadXml(c.document, group);
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->message.find("ill-formed UTF-8"), std::string::npos) << failure->message;
    EXPECT_NE(failure->message.find("offset " + std::to_string(c.offset)), std::string::npos) << failure->message;
  }
}

TEST(XmlRecordTest, OneRootElementAndNoTextAroundIt) {
  const struct {
    const char* document;
    const char* says;  // null: the document reads
  } cases[] = {
      {"<HostGroup/>", nullptr},
      {"<?xml version=\"1.0\"?>\n<!-- list -->\n<HostGroup/>\n<!-- end -->\n", nullptr},
      {"<HostGroup/><HostGroup/>", "a second root element <HostGroup>"},
      {"<HostGroup/><Other/>", "a second root element <Other>"},
      {"<HostGroup/> trailing words", "text outside the root element"},
      {"words first <HostGroup/>", "text outside the root element"},
  };
  for (const auto& c : cases) {
    HostGroup group;
    const auto failure = ReadXml(c.document, group);
    if (c.says == nullptr) {
      EXPECT_FALSE(failure) << c.document << ": " << failure->message;
    } else {
      ASSERT_TRUE(failure) << c.document;
      EXPECT_NE(failure->message.find(c.says), std::string::npos) << failure->message;
    }
  }
}

TEST(XmlRecordTest, CustomTypesHoldTheirJsonText) {
  const reflect_test::Placed placed{"pin", {1.0F, 0.5F}, {{2, 3}, {4, 5}}};
  const std::string text = WriteXml(placed);
  // A custom type becomes one element whose text is JSON, not a child element for each number.
  EXPECT_NE(text.find("<at>[1,0.5]</at>"), std::string::npos) << text;
  EXPECT_NE(text.find("<path>\n    <Vec2>[2,3]</Vec2>"), std::string::npos) << text;
  reflect_test::Placed back;
  ASSERT_FALSE(ReadXml(text, back));
  EXPECT_EQ(back, placed);
  const auto failure = ReadXml("<Placed><at>[1]</at></Placed>", back);
  ASSERT_TRUE(failure);
  EXPECT_NE(failure->message.find("a Vec2 is an array of two numbers"), std::string::npos) << failure->message;
}

TEST(XmlRecordTest, WrittenDocumentReadsBack) {
  HostGroup group;
  // The address holds characters that must be escaped in XML, and 0.1F must be written as the
  // short 0.1 yet read back as the same float. The default HostInfo and the empty tag check that
  // empty items are not lost.
  group.ServerList = {HostInfo{"http://h/?a=1&b=<2>", "\xE4\xB8\xAD", 3, HostKind::DiskGameFile, -7, 0.1F},
                      HostInfo{}};
  group.Tags = {"x", ""};
  group.Ids = {1, 65535};
  group.Open = true;
  const std::string text = WriteXml(group);
  EXPECT_NE(text.find("<Kind>DiskGameFile</Kind>"), std::string::npos) << text;
  EXPECT_NE(text.find("<Version>0.1</Version>"), std::string::npos) << text;
  HostGroup back;
  const auto failure = ReadXml(text, back);
  ASSERT_FALSE(failure) << failure->message;
  EXPECT_EQ(back, group) << text;
}

}  // namespace
