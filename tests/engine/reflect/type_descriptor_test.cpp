/*
 * Checks the descriptors that TypeOf returns for the sample types, partly at compile time and
 * partly at run time. A record's descriptor lists its fields, each pointing to the descriptor of
 * its own type, and the lookup functions search these lists by name. The table for AllKinds
 * follows its declaration line by line, so a field added there needs a row here.
 */
#include "engine/reflect/type_descriptor.h"

#include <gtest/gtest.h>

#include "tests/engine/reflect/sample_records.h"

namespace {

using engine::reflect::Kind;
using engine::reflect::TypeOf;

// Descriptors are constants: usable where the compiler needs a constant.
static_assert(TypeOf<reflect_test::Inner>().fields.size() == 2);
// Compares addresses, not contents: the array's element must be the very descriptor that TypeOf
// gives for Inner.
static_assert(TypeOf<std::vector<reflect_test::Inner>>().element == &TypeOf<reflect_test::Inner>());

TEST(TypeDescriptorTest, RecordFieldsKeepDeclaredOrderNamesAndTypes) {
  const struct {
    const char* name;
    Kind kind;
    // Width of the value: 1 for a Boolean, the underlying type's width for an enumeration (8 for
    // Tiny), and 0 for texts, records and arrays.
    int bits;
    const char* type_name;
  } expected[] = {
      {"flag", Kind::Bool, 1, "Boolean"},          {"i8", Kind::SignedInt, 8, "SByte"},
      {"u8", Kind::UnsignedInt, 8, "Byte"},        {"i16", Kind::SignedInt, 16, "Int16"},
      {"u16", Kind::UnsignedInt, 16, "UInt16"},    {"i32", Kind::SignedInt, 32, "Int32"},
      {"u32", Kind::UnsignedInt, 32, "UInt32"},    {"i64", Kind::SignedInt, 64, "Int64"},
      {"u64", Kind::UnsignedInt, 64, "UInt64"},    {"f32", Kind::Float, 32, "Single"},
      {"f64", Kind::Float, 64, "Double"},          {"text", Kind::Text, 0, "String"},
      {"colour", Kind::Enum, 32, "Colour"},        {"tiny", Kind::Enum, 8, "Tiny"},
      {"inner", Kind::Record, 0, "Inner"},         {"texts", Kind::Array, 0, "String[]"},
      {"numbers", Kind::Array, 0, "Int32[]"},      {"inners", Kind::Array, 0, "Inner[]"},
  };
  const auto& record = TypeOf<reflect_test::AllKinds>();
  EXPECT_EQ(record.name, "AllKinds");
  // Must stop the test on a mismatch, because the loop uses the same index for both lists.
  ASSERT_EQ(record.fields.size(), std::size(expected));
  for (std::size_t i = 0; i < record.fields.size(); ++i) {
    const auto& field = record.fields[i];
    EXPECT_EQ(field.name, expected[i].name);
    EXPECT_EQ(field.type->kind, expected[i].kind) << field.name;
    EXPECT_EQ(field.type->bits, expected[i].bits) << field.name;
    // An array is named after its element with [] added, as in Int32[].
    EXPECT_EQ(engine::reflect::TypeName(*field.type), expected[i].type_name) << field.name;
    EXPECT_FALSE(field.IsProperty());
  }
  EXPECT_EQ(engine::reflect::FindField(record, "Flag"), nullptr);  // names are case-sensitive
  // Index 1 is Level, which Gauge's description lists after note.
  EXPECT_TRUE(TypeOf<reflect_test::Gauge>().fields[1].IsProperty());
}

TEST(TypeDescriptorTest, EnumerationValuesByNumberAndByName) {
  EXPECT_EQ(engine::reflect::EnumName(reflect_test::Colour::Blue), "Blue");
  // The cast is valid because the enumeration has a fixed underlying type; a number without an
  // enumerator gives an empty name.
  EXPECT_EQ(engine::reflect::EnumName(static_cast<reflect_test::Colour>(3)), "");
  const auto& colour = TypeOf<reflect_test::Colour>();
  EXPECT_EQ(engine::reflect::FindEnumeratorIgnoringCase(colour, "gReEn")->value, 1);
  // Only case is ignored: the beginning of a name is no match.
  EXPECT_EQ(engine::reflect::FindEnumeratorIgnoringCase(colour, "Gree"), nullptr);
}

}  // namespace
