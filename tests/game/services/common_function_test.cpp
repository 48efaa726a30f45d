/*
 * Checks the static helpers of CommonFunction one group at a time: tree search, enumeration
 * annotations, logging, text and number parsing, shuffles, sorting and XOR. Many tests walk a
 * table of cases whose rows mark the limits of what a helper accepts. The search tests share one
 * small tree, and the annotation tests share the Fruit table defined before them. Payloads and
 * shuffles draw from the engine's global random seed, so those tests set it before each run that
 * must be repeatable and clear it afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/engine.h"
#include "engine/random/random.h"
#include "game/data/table_registry.h"
#include "game/services/common_function.h"
#include "tests/support/test_support.h"

namespace test_fruit {

enum class Fruit { Apple, Pear, Plum };

struct Label {
  std::string_view text;
};
struct Weight {
  int grams;
};
struct Origin {
  std::string_view country;
};
// Exists so that a lookup of Origin has to match an annotation stored under a derived type.
struct LocalOrigin : Origin {};

}  // namespace test_fruit

// Apple carries two labels (the first counts) and a weight, Pear a weight
// and a derived origin, Plum nothing.
template <>
struct engine::reflect::EnumAnnotations<test_fruit::Fruit> {
  using Annotation = std::variant<test_fruit::Label, test_fruit::Weight, test_fruit::LocalOrigin>;
  // The specialization has to come before the first lookup on Fruit, which would otherwise
  // instantiate the primary template.
  static std::span<const Annotated<test_fruit::Fruit, Annotation>> Table() {
    using test_fruit::Fruit;
    // Static because the returned span and the pointers handed out by lookups refer into this
    // array. Row order matters: "apple" has to stay ahead of "second apple" for the first-match
    // check to mean anything.
    static const std::array<Annotated<Fruit, Annotation>, 5> table{{
        {Fruit::Apple, test_fruit::Label{"apple"}},
        {Fruit::Apple, test_fruit::Weight{150}},
        {Fruit::Apple, test_fruit::Label{"second apple"}},
        {Fruit::Pear, test_fruit::Weight{170}},
        {Fruit::Pear, test_fruit::LocalOrigin{{"TW"}}},
    }};
    return table;
  }
};

namespace {

using engine::log::Severity;
using game::CommonFunction;
using test_fruit::Fruit;

class Probe : public engine::Component {
  MARBLE_COMPONENT(Probe)
};
class Other : public engine::Component {
  MARBLE_COMPONENT(Other)
};

namespace named_space {
struct Widget {};
}  // namespace named_space

// ---- Scene-tree search.

// A
// |- B (inactive) [Probe]
// |   `- Target [Probe]        active itself, inactive in the scene
// |- Target                    no component
// |   `- Target [Probe]
// `- F [Other]
class SceneSearchTest : public ::testing::Test {
 protected:
  // Members are built in this order, so the engine comes first and each parent precedes its
  // children. The order of the CreateNode calls is also the sibling order that the depth-first
  // searches follow.
  engine::Engine engine;
  engine::Scene& scene = engine.scene();
  engine::Node& a = scene.CreateNode("A");
  engine::Node& b = scene.CreateNode("B", &a);
  engine::Node& hidden_target = scene.CreateNode("Target", &b);
  engine::Node& target = scene.CreateNode("Target", &a);
  engine::Node& inner_target = scene.CreateNode("Target", &target);
  engine::Node& f = scene.CreateNode("F", &a);

  void SetUp() override {
    b.AddComponent<Probe>();
    hidden_target.AddComponent<Probe>();
    inner_target.AddComponent<Probe>();
    f.AddComponent<Other>();
    // Switches off the whole branch: hidden_target keeps its own active flag but is no longer
    // active in the scene.
    b.SetActive(false);
  }
};

TEST_F(SceneSearchTest, ListsTheActiveSubtreeDepthFirst) {
  EXPECT_EQ(CommonFunction::GetNodesInChildren(&a), (std::vector<engine::Node*>{&a, &target, &inner_target, &f}));
  EXPECT_TRUE(CommonFunction::GetNodesInChildren(nullptr).empty());
  EXPECT_TRUE(CommonFunction::GetNodesInChildren(&b).empty()) << "an inactive source has no active subtree";
  EXPECT_TRUE(CommonFunction::GetNodesInChildren(&hidden_target).empty());
}

TEST_F(SceneSearchTest, FindsByExactNameInActiveNodesOnly) {
  // The outer Target is met before the one nested in it, and the one under B is skipped although
  // it comes earlier in the tree.
  EXPECT_EQ(CommonFunction::FindInChildren(&a, "Target"), &target);
  EXPECT_EQ(CommonFunction::FindInChildren(&a, "A"), &a) << "the parent itself is searched";
  EXPECT_EQ(CommonFunction::FindInChildren(&a, "target"), nullptr);
  EXPECT_EQ(CommonFunction::FindInChildren(&a, "B"), nullptr);
  EXPECT_EQ(CommonFunction::FindInChildren(nullptr, "A"), nullptr);

  // The first Target has no Probe and the hidden one is inactive.
  EXPECT_EQ(CommonFunction::FindComponentInChildren<Probe>(&a, "Target"), inner_target.GetComponent<Probe>());
  EXPECT_EQ(CommonFunction::FindComponentInChildren<Probe>(&a, "B"), nullptr);
  EXPECT_EQ(CommonFunction::FindComponentInChildren<Other>(&a, "F"), f.GetComponent<Other>());
  EXPECT_EQ(CommonFunction::FindComponentInChildren<Other>(&a, "Target"), nullptr);
  EXPECT_EQ(CommonFunction::FindComponentInChildren<Probe>(nullptr, "Target"), nullptr);

  b.SetActive(true);
  // With B active again its branch is searched first, so the answer moves from inner_target to
  // hidden_target.
  EXPECT_EQ(CommonFunction::FindComponentInChildren<Probe>(&a, "Target"), hidden_target.GetComponent<Probe>());
}

TEST_F(SceneSearchTest, TransformsPointsBetweenNodeSpaces) {
  a.set_local_position({10, 0, 0});
  a.set_local_scale({2, 2, 1});
  f.set_local_position({0, 5, 0});  // under A: world (10, 10, 0), scale 2
  const engine::Vec3 p{1, 1, 0};
  // Compares each coordinate within 1e-4, since scaling and dividing floats need not give exact
  // results.
  const auto near = [](engine::Vec3 got, engine::Vec3 want) {
    return std::fabs(got.x - want.x) < 1e-4F && std::fabs(got.y - want.y) < 1e-4F && std::fabs(got.z - want.z) < 1e-4F;
  };
  // No target parent means world space: 1 * 2 + 10 = 12 and 1 * 2 + 0 = 2.
  EXPECT_TRUE(near(CommonFunction::TransformPointFromParentAToParentB(p, &a, nullptr), {12, 2, 0}));
  // No source parent means p is already in world space, so F's frame gives (1 - 10) / 2 = -4.5 on
  // both axes.
  EXPECT_TRUE(near(CommonFunction::TransformPointFromParentAToParentB(p, nullptr, &f), {-4.5F, -4.5F, 0}));
  // Goes through world space: (12, 2) from A becomes ((12 - 10) / 2, (2 - 10) / 2) = (1, -4) under
  // F.
  EXPECT_TRUE(near(CommonFunction::TransformPointFromParentAToParentB(p, &a, &f), {1, -4, 0}));
  EXPECT_EQ(CommonFunction::TransformPointFromParentAToParentB(p, nullptr, nullptr), p);
}

// ---- Enumeration annotations.

TEST(EnumAnnotationTest, FirstAnnotationOfTheAskedType) {
  ASSERT_NE(CommonFunction::RetrieveEnum<test_fruit::Label>(Fruit::Apple), nullptr);
  EXPECT_EQ(CommonFunction::RetrieveEnum<test_fruit::Label>(Fruit::Apple)->text, "apple");
  EXPECT_EQ(CommonFunction::RetrieveEnum<test_fruit::Weight>(Fruit::Apple)->grams, 150);
  EXPECT_EQ(CommonFunction::RetrieveEnum<test_fruit::Weight>(Fruit::Pear)->grams, 170);
  // A derived annotation answers a lookup of its base type.
  ASSERT_NE(CommonFunction::RetrieveEnum<test_fruit::Origin>(Fruit::Pear), nullptr);
  EXPECT_EQ(CommonFunction::RetrieveEnum<test_fruit::Origin>(Fruit::Pear)->country, "TW");

  EXPECT_EQ(CommonFunction::RetrieveEnum<test_fruit::Label>(Fruit::Pear), nullptr);
  EXPECT_EQ(CommonFunction::RetrieveEnum<test_fruit::Label>(Fruit::Plum), nullptr);
  // A value outside the named enumerators is an ordinary miss, not an error.
  EXPECT_EQ(CommonFunction::RetrieveEnum<test_fruit::Label>(static_cast<Fruit>(42)), nullptr);

  enum class Bare { One };  // no table at all
  EXPECT_EQ(CommonFunction::RetrieveEnum<test_fruit::Label>(Bare::One), nullptr);
}

TEST(EnumAnnotationTest, ReadsTheDataTableRegistry) {
  const auto* annotation = CommonFunction::RetrieveEnum<game::EnumClassValue>(game::EnumDataTables::DollData);
  ASSERT_NE(annotation, nullptr);
  EXPECT_EQ(annotation->FileName(), "doll");
  EXPECT_EQ(CommonFunction::RetrieveEnum<game::EnumClassValue>(static_cast<game::EnumDataTables>(9)), nullptr);
}

TEST(EnumAnnotationTest, GetAttributeReportsThroughItsResult) {
  const test_fruit::Weight* weight = nullptr;
  EXPECT_TRUE(CommonFunction::GetAttribute(Fruit::Pear, weight));
  ASSERT_NE(weight, nullptr);
  EXPECT_EQ(weight->grams, 170);
  // A miss clears what the out argument held.
  EXPECT_FALSE(CommonFunction::GetAttribute(Fruit::Plum, weight));
  EXPECT_EQ(weight, nullptr);
  // Starts with a real annotation, so the nullptr below can only come from the failed call
  // clearing it.
  const test_fruit::Label* label = CommonFunction::RetrieveEnum<test_fruit::Label>(Fruit::Apple);
  EXPECT_FALSE(CommonFunction::GetAttribute(static_cast<Fruit>(-1), label));
  EXPECT_EQ(label, nullptr);
}

// ---- Log wrappers.

TEST(CommonLogTest, WrappersWriteTheirSeverityWithNumberedPlaceholders) {
  testing_support::LogCapture log;
  CommonFunction::DebugMsg("plain");
  // Placeholders go by index, so they may appear out of order and more than once.
  CommonFunction::DebugMsgFormat("{1} then {0}, {1} again", "first", 2);
  CommonFunction::DebugError("broken");
  CommonFunction::DebugErrorFormat("table {0} has {1} rows", "doll", 12);
  CommonFunction::DebugWarning("careful");
  ASSERT_EQ(log.entries().size(), 5U);
  const std::pair<Severity, std::string> expected[] = {{Severity::Info, "plain"},
                                                       {Severity::Info, "2 then first, 2 again"},
                                                       {Severity::Error, "broken"},
                                                       {Severity::Error, "table doll has 12 rows"},
                                                       {Severity::Warning, "careful"}};
  for (std::size_t i = 0; i < log.entries().size(); ++i) {
    EXPECT_EQ(log.entries()[i].severity, expected[i].first);
    EXPECT_EQ(log.entries()[i].text, expected[i].second);
  }
}

TEST(CommonLogTest, AFormatThatDoesNotFitItsArgumentsIsLoggedRaw) {
  testing_support::LogCapture log;
  // With a single argument only {0} exists, so {2} cannot be filled. The message must still be
  // logged at its own severity, with the raw format kept beside the error note.
  CommonFunction::DebugErrorFormat("missing {2} here", 1);
  CommonFunction::DebugMsgFormat("unclosed {0", 1);
  ASSERT_EQ(log.entries().size(), 2U);
  EXPECT_EQ(log.entries()[0].severity, Severity::Error);
  EXPECT_NE(log.entries()[0].text.find("missing {2} here"), std::string::npos);
  EXPECT_NE(log.entries()[0].text.find("format error"), std::string::npos);
  EXPECT_EQ(log.entries()[1].severity, Severity::Info);
  EXPECT_NE(log.entries()[1].text.find("unclosed {0"), std::string::npos);
}

// ---- Texts and numbers.

TEST(CommonTextTest, ValueEqualWithinOneHundredThousandth) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The rows lie on both sides of the tolerance: about 0.000001 apart counts as equal, 0.00002
  // does not. NaN equals nothing, itself included.
  const struct {
    float a, b;
    bool equal;
  } cases[] = {{1.0F, 1.000001F, true}, {1.0F, 1.0001F, false}, {-1.0F, -1.000001F, true}, {0.0F, -0.0F, true},
               {0.0F, 0.00002F, false}, {nan, nan, false},       {1.0F, nan, false}};
  for (const auto& c : cases) EXPECT_EQ(CommonFunction::ValueEqual(c.a, c.b), c.equal) << c.a << " vs " << c.b;
}

TEST(CommonTextTest, Color256BitDividesWithoutClamping) {
  // Each channel is divided by 255, so 510 gives 2 and stays above 1.
  EXPECT_EQ(CommonFunction::Color256Bit(255, 0, 127.5F, 510), (engine::Color{1, 0, 0.5F, 2}));
}

TEST(CommonTextTest, TryGetIDFromNameParsesThePartAfterTheLastUnderscore) {
  // A name without an underscore is parsed whole, as "42" shows. Blanks around the number are
  // accepted but not between sign and digits, and only one sign may stand there. Both ends of the
  // int range parse, while one past the top fails instead of wrapping. The lowest value is written
  // as a subtraction because 2147483648 does not fit an int literal.
  const struct {
    const char* name;
    bool ok;
    int id;
  } cases[] = {
      {"item_12", true, 12},
      {"stage_3_7", true, 7},
      {"42", true, 42},
      {"x_ -5\t", true, -5},
      {"x_+8", true, 8},
      {"x_2147483647", true, 2147483647},
      {"x_-2147483648", true, -2147483647 - 1},
      {"ends_", false, 0},
      {"x_2147483648", false, 0},
      {"x_+-8", false, 0},
      {"x_- 5", false, 0},
      {"x_1.5", false, 0},
      {"x_ ", false, 0},
      {"x_12_", false, 0},
      {"plain", false, 0},
      {"", false, 0},
  };
  for (const auto& c : cases) {
    // Starts at 99 so that a failed parse has to write 0 rather than leave the argument alone.
    int id = 99;
    EXPECT_EQ(CommonFunction::TryGetIDFromName(c.name, id), c.ok) << '"' << c.name << '"';
    EXPECT_EQ(id, c.id) << '"' << c.name << '"';
  }
}

// A type without stream output of its own, so its text in the dump has to come from ToString.
struct Described {
  int n;
  std::string ToString() const { return "#" + std::to_string(n); }
};

TEST(CommonTextTest, ListDataToStringDumpsFromTheFirstIndex) {
  const std::string stars = "********************************\n";
  const std::vector<int> numbers{7, 8, 9};
  // A line break follows each "=" but not the value, so the next header runs straight on from it.
  // The row of stars closes the dump once.
  EXPECT_EQ(CommonFunction::ListDataToString(numbers, "Nums", 0), "Nums[0] =\n7Nums[1] =\n8Nums[2] =\n9" + stars);
  EXPECT_EQ(CommonFunction::ListDataToString(numbers, "Nums", 2), "Nums[2] =\n9" + stars);
  EXPECT_EQ(CommonFunction::ListDataToString(numbers, "Nums", 3), stars);
  // A start past the end still prints the closing stars, and a negative one counts as 0. An empty
  // or null list gives no text at all, not even the stars.
  EXPECT_EQ(CommonFunction::ListDataToString(numbers, "Nums", 100), stars);
  EXPECT_EQ(CommonFunction::ListDataToString(numbers, "Nums", -5),
            CommonFunction::ListDataToString(numbers, "Nums", 0));
  EXPECT_EQ(CommonFunction::ListDataToString(std::vector<int>{}, "Nums", 0), "");
  // A bare nullptr has no element type to deduce, so the cast supplies it and picks the pointer
  // form.
  EXPECT_EQ(CommonFunction::ListDataToString(static_cast<const std::vector<int>*>(nullptr), "Nums", 0), "");
  EXPECT_EQ(CommonFunction::ListDataToString(std::vector<Described>{{1}, {2}}, "D", 1), "D[1] =\n#2" + stars);
  EXPECT_EQ(CommonFunction::ListDataToString(std::vector<std::string>{"a b"}, "S", 0), "S[0] =\na b" + stars);
}

TEST(CommonTextTest, GetNameFallsBackToTheTypeName) {
  EXPECT_EQ(CommonFunction::GetName<named_space::Widget>("given"), "given");
  // The fallback is the type's name without its namespaces, followed by "Object".
  EXPECT_EQ(CommonFunction::GetName<named_space::Widget>(""), "WidgetObject");
  EXPECT_EQ(CommonFunction::GetName<Probe>(""), "ProbeObject");
  EXPECT_EQ(CommonFunction::GetName<int>(""), "intObject");
}

TEST(CommonTextTest, IsNaturalNumberAcceptsAsciiLettersAndDigitsAndOneFinalLineBreak) {
  // One "\n" at the very end is allowed, but only after at least one letter or digit; "\r\n" or a
  // second break fails. Bytes outside ASCII fail too, even where they spell a letter.
  const struct {
    const char* text;
    bool match;
  } cases[] = {{"abc123", true},  {"Z", true},        {"abc\n", true},   {"", false},     {"\n", false},
               {"abc\n\n", false}, {"abc\r\n", false}, {"a\nb", false},   {"ab c", false}, {"ab_c", false},
               {"-1", false},      {"caf\xC3\xA9", false}, {" abc", false}};
  for (const auto& c : cases) EXPECT_EQ(CommonFunction::IsNatural_Number(c.text), c.match) << '"' << c.text << '"';
  // The cast selects the const char* overload, where null counts as no match.
  EXPECT_FALSE(CommonFunction::IsNatural_Number(static_cast<const char*>(nullptr)));
  EXPECT_TRUE(CommonFunction::IsNatural_Number(std::string("Stage07")));
}

TEST(CommonTextTest, CreatePayloadUsesExactlyDigitsAndCapitals) {
  // A fixed seed makes the sample repeatable: 2000 payloads of 8 give 16000 characters, about 444
  // for each of the 36 expected.
  engine::random::SetSeed(20240501);
  std::set<char> seen;
  for (int i = 0; i < 2000; ++i) {
    const std::string payload = CommonFunction::CreatePayload();
    ASSERT_EQ(payload.size(), 8U);
    seen.insert(payload.begin(), payload.end());
  }
  engine::random::ClearSeed();
  std::set<char> alphabet;
  for (char c = '0'; c <= '9'; ++c) alphabet.insert(c);
  for (char c = 'A'; c <= 'Z'; ++c) alphabet.insert(c);
  // Equality checks both directions. A stray character fails, and so does a missing one, such as
  // 'Z' lost to a draw range that ends too early.
  EXPECT_EQ(seen, alphabet);
}

// ---- Shuffles.

// The shuffle as written down: n - 1 swaps of element 0 with an index drawn
// from [low, n) by the next clock-seeded generator.
template <class T>
std::vector<T> ReferenceShuffle(std::vector<T> v, int low) {
  // While a seed is set, this generator draws the same numbers as the one the tested shuffle makes
  // after an equal SetSeed.
  auto random = engine::random::ClockSeeded();
  const int n = static_cast<int>(v.size());
  // Ten elements take nine swaps. With low 0 a draw may pick element 0 itself and change nothing;
  // with low 1 each swap moves it.
  for (int step = 0; n >= 2 && step < n - 1; ++step) std::swap(v[0], v[static_cast<std::size_t>(random.Range(low, n))]);
  return v;
}

class ShuffleTest : public ::testing::Test {
 protected:
  // The seed is global, so it is cleared even when an assertion ends a test early.
  void TearDown() override { engine::random::ClearSeed(); }
};

TEST_F(ShuffleTest, EachFormSwapsOnlyElementZeroWithItsOwnDrawRange) {
  const std::vector<int> original{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    // Set again before each shuffle, reference or tested, so that all of them start from the same
    // point in the random sequence.
    engine::random::SetSeed(seed);
    const auto from_zero = ReferenceShuffle(original, 0);
    engine::random::SetSeed(seed);
    const auto from_one = ReferenceShuffle(original, 1);

    std::vector<int> v = original;
    engine::random::SetSeed(seed);
    CommonFunction::randArray(v);
    EXPECT_EQ(v, from_zero);

    v = original;
    engine::random::SetSeed(seed);
    // With no template argument the overload for int lists is chosen; naming <int> further down
    // forces the template, which draws from 1 instead of 0.
    CommonFunction::randList(v);  // the integer form
    EXPECT_EQ(v, from_zero);

    v = original;
    engine::random::SetSeed(seed);
    CommonFunction::randList<int>(v);  // the generic form
    EXPECT_EQ(v, from_one);

    std::array<int, 10> fixed{};
    std::copy(original.begin(), original.end(), fixed.begin());
    engine::random::SetSeed(seed);
    CommonFunction::randArray(fixed);
    EXPECT_TRUE(std::equal(fixed.begin(), fixed.end(), from_zero.begin()));
  }
}

TEST_F(ShuffleTest, TwoElements) {
  bool array_kept = false, array_swapped = false;
  for (std::uint64_t seed = 1; seed <= 64; ++seed) {
    engine::random::SetSeed(seed);
    std::vector<std::string> generic{"a", "b"};
    CommonFunction::randList(generic);
    // For two elements there is one swap and the draw from [1, 2) can only be 1, so the result is
    // the same for each seed.
    EXPECT_EQ(generic, (std::vector<std::string>{"b", "a"})) << "the generic form always moves element 0";

    std::vector<int> array{1, 2};
    // Here the draw comes from [0, 2): 0 keeps the order and 1 swaps it. Sixty-four seeds give
    // both outcomes room to appear.
    CommonFunction::randArray(array);
    (array[0] == 1 ? array_kept : array_swapped) = true;
  }
  EXPECT_TRUE(array_kept);
  EXPECT_TRUE(array_swapped);
}

TEST_F(ShuffleTest, FewerThanTwoElementsAreLeftAlone) {
  std::vector<int> empty, one{5};
  CommonFunction::randArray(empty);
  CommonFunction::randList(one);
  CommonFunction::randList<int>(one);
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(one, std::vector<int>{5});
}

// ---- Sorting.

TEST(QuickSortTest, SortsTheClosedRangeOnly) {
  using V = std::vector<std::uint16_t>;
  // Both bounds are inclusive, and start >= end changes nothing. For {9, 8, 3, 7, 1, 0} with 1..4
  // only 8, 3, 7, 1 are sorted, while the 9 and 0 outside stay put although they are out of order.
  // The last row uses 65535, the largest value the element type holds.
  const struct {
    V input;
    int start, end;
    V expected;
  } cases[] = {
      {{5, 5, 5, 5}, 0, 3, {5, 5, 5, 5}},
      {{3, 1, 3, 1, 3}, 0, 4, {1, 1, 3, 3, 3}},
      {{9, 4, 7}, 1, 1, {9, 4, 7}},  // start == end
      {{9, 4, 7}, 2, 0, {9, 4, 7}},  // start > end
      {{1, 2, 3, 4}, 0, 3, {1, 2, 3, 4}},
      {{4, 3, 2, 1}, 0, 3, {1, 2, 3, 4}},
      {{9, 8, 3, 7, 1, 0}, 1, 4, {9, 1, 3, 7, 8, 0}},
      {{65535, 0, 65535, 1}, 0, 3, {0, 1, 65535, 65535}},
  };
  for (const auto& c : cases) {
    V v = c.input;
    CommonFunction::QuickSort(v, c.start, c.end);
    EXPECT_EQ(v, c.expected) << c.start << ".." << c.end;
  }
}

TEST(QuickSortTest, AgreesWithStdSortOnRandomArrays) {
  engine::random::Random random(77);
  for (int round = 0; round < 200; ++round) {
    // Range leaves out its upper bound, so sizes run from 1 to 299 and the closed range passed
    // below is not empty.
    std::vector<std::uint16_t> v(static_cast<std::size_t>(random.Range(1, 300)));
    const int spread = round % 2 == 0 ? 8 : 65536;  // many duplicates, then few
    // A spread of 65536 draws at most 65535, so the cast loses nothing.
    for (auto& x : v) x = static_cast<std::uint16_t>(random.Range(0, spread));
    auto expected = v;
    std::sort(expected.begin(), expected.end());
    CommonFunction::QuickSort(v, 0, static_cast<int>(v.size()) - 1);
    ASSERT_EQ(v, expected) << "round " << round;
  }
}

TEST(QuickSortTest, ARangeOutsideTheArrayThrowsBeforeChangingAnything) {
  std::vector<std::uint16_t> v{3, 2, 1};
  // The end is an index, not a count: for three elements the last valid one is 2.
  EXPECT_THROW(CommonFunction::QuickSort(v, 0, 3), std::out_of_range);
  EXPECT_THROW(CommonFunction::QuickSort(v, -1, 2), std::out_of_range);
  EXPECT_EQ(v, (std::vector<std::uint16_t>{3, 2, 1}));
}

// ---- XOR.

TEST(XorTest, WholeBufferAndPrefix) {
  // XOR with 0xFF flips every bit, so 0x0F becomes 0xF0.
  std::vector<std::uint8_t> bytes{0x00, 0x0F, 0xF0, 0xFF};
  CommonFunction::XORByteArray(bytes, 0xFF);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xFF, 0xF0, 0x0F, 0x00}));

  // A size of zero or less leaves the buffer alone. Otherwise only that many leading bytes change:
  // with key 0x80, 1 becomes 0x81.
  const struct {
    int size;
    std::vector<std::uint8_t> expected;
  } cases[] = {{0, {1, 2, 3}}, {-4, {1, 2, 3}}, {2, {0x81, 0x82, 3}}, {3, {0x81, 0x82, 0x83}}};
  for (const auto& c : cases) {
    std::vector<std::uint8_t> v{1, 2, 3};
    CommonFunction::XORByteArray(v, 0x80, c.size);
    EXPECT_EQ(v, c.expected) << c.size;
  }
}

TEST(XorTest, ASizeBeyondTheBufferThrowsBeforeChangingAnything) {
  std::vector<std::uint8_t> v{1, 2, 3};
  EXPECT_THROW(CommonFunction::XORByteArray(v, 0x80, 4), std::out_of_range);
  // The three bytes that did fit must be unchanged too, so the size has to be checked before the
  // loop starts.
  EXPECT_EQ(v, (std::vector<std::uint8_t>{1, 2, 3}));
  std::vector<std::uint8_t> none;
  // The form without a size accepts an empty buffer, while asking for even one byte of it throws.
  CommonFunction::XORByteArray(none, 0x80);
  EXPECT_THROW(CommonFunction::XORByteArray(none, 0x80, 1), std::out_of_range);
}

}  // namespace
