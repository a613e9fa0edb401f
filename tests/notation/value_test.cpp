// Value and Dictionary: order, in-place replacement, kind-safe accessors and
// bitwise equality.
#include "engine/notation/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

// Pins down the rules of an ordered key/value container and the tagged value it stores. The
// container tests write through set and operator[], then read back through keys, find, size and
// iteration, so these routes have to agree on one order. The value tests check which kind a
// constructor picks, what a mismatched accessor returns, how an empty value becomes a container,
// and which look-alike values compare unequal. Each test builds its own objects, so they can run
// in any order.
TEST(Dictionary, KeepsInsertionOrderAndReplacesInPlace) {
  Dictionary d;
  d.set("zebra", 1);
  d.set("apple", 2);
  d["mango"] = 3;
  d.set("zebra", "striped");  // replaced where it stands, not moved to the end
  EXPECT_EQ(d.keys(), (std::vector<std::string>{"zebra", "apple", "mango"}));
  EXPECT_EQ(d.find("zebra")->as_text(), "striped");
  EXPECT_EQ(d.size(), 3u);

  // The result tells whether an entry was removed, so repeating the same erase gives false.
  EXPECT_TRUE(d.erase("apple"));
  EXPECT_FALSE(d.erase("apple"));
  EXPECT_FALSE(d.has("apple"));
  EXPECT_EQ(d.find("apple"), nullptr);
  d.set("apple", 4);  // a new entry after an erase goes to the end
  std::vector<std::string> walked;
  for (const auto& [key, value] : d)
    walked.push_back(key);
  EXPECT_EQ(walked, (std::vector<std::string>{"zebra", "mango", "apple"}));
  EXPECT_EQ(d.find("apple")->as_int(), 4);
}

TEST(Dictionary, IndexingAMissingKeyAppendsNone) {
  Dictionary d;
  d.set("a", 1);
  // Indexing changes the dictionary: size goes from 1 to 2 here. Code that only wants to look
  // should use find or has.
  Value& added = d["b"];
  EXPECT_TRUE(added.is_none());
  EXPECT_EQ(d.keys(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(d["a"].as_int(), 1);  // an existing key is not duplicated
  EXPECT_EQ(d.size(), 2u);
}

// The literal "7" is the delicate row: a const char* converts to bool more readily than to
// std::string, so without its own overload it would become Bool.
TEST(Value, KindsFromConstructors) {
  const std::int64_t big = std::numeric_limits<std::int64_t>::max();
  const struct {
    Value value;
    ValueKind kind;
  } cases[] = {
      {Value(), ValueKind::None},
      {Value(nullptr), ValueKind::None},
      {Value(true), ValueKind::Bool},
      {Value(7), ValueKind::Int},
      {Value(big), ValueKind::Int},
      {Value(7.0), ValueKind::Real},
      {Value("7"), ValueKind::Text},
      {Value(std::string("7")), ValueKind::Text},
      {Value(Vec3(1, 2, 3)), ValueKind::Vec3},
      {Value(Transform()), ValueKind::Transform},
      {Value(Array{}), ValueKind::Array},
      {Value(Dictionary{}), ValueKind::Dictionary},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.value.kind(), c.kind) << Value::kind_name(c.kind);
  // A double has 53 bits of precision, so passing this 63-bit number through a real would round it
  // up to 2^63.
  EXPECT_EQ(Value(big).as_int(), big);
}

TEST(Value, AccessorsGiveTheFallbackForOtherKinds) {
  const Value text("3");
  EXPECT_EQ(text.as_int(42), 42);  // the difficulty "3" is never the number 3
  EXPECT_EQ(text.as_real(1.5), 1.5);
  EXPECT_EQ(text.as_bool(true), true);
  EXPECT_EQ(Value(1).as_bool(), false);  // numbers are not booleans
  EXPECT_EQ(Value(2.75).as_int(9), 9);   // a real is not truncated into a whole number
  EXPECT_EQ(Value(3).as_real(), 3.0);    // a whole number does convert to a real
  EXPECT_TRUE(Value(3).is_number());
  EXPECT_TRUE(Value(3.0).is_number());
  EXPECT_FALSE(text.is_number());
  // Being const selects the read-only as_array and as_dictionary, which give an empty container on
  // a mismatch. The same calls on a non-const value assert instead.
  const Value five(5);
  EXPECT_EQ(five.as_text(), "");
  EXPECT_EQ(five.as_vec3(), Vec3(0.0));
  EXPECT_EQ(five.as_transform(), Transform::identity());
  EXPECT_TRUE(five.as_array().empty());
  EXPECT_TRUE(five.as_dictionary().empty());
}

TEST(Value, DictionaryShortcuts) {
  Dictionary d;
  d.set("volume", 0.5);
  const Value v(d);
  EXPECT_TRUE(v.has("volume"));
  EXPECT_EQ(v.get("volume").as_real(), 0.5);
  EXPECT_TRUE(v.get("missing").is_none());
  EXPECT_FALSE(Value(3).has("volume"));
  EXPECT_TRUE(Value(3).get("volume").is_none());
}

TEST(Value, EditingANoneMakesTheContainer) {
  Value list;
  list.as_array().push_back(1);
  // The second call must return the array made by the first; a fresh one would leave size 1.
  list.as_array().push_back("two");
  ASSERT_TRUE(list.is_array());
  EXPECT_EQ(list.as_array().size(), 2u);

  Value settings;
  settings.as_dictionary()["music"] = true;
  ASSERT_TRUE(settings.is_dictionary());
  EXPECT_TRUE(settings.get("music").as_bool());
}

TEST(ValueDeathTest, EditingAnotherKindAsAContainerIsAProgrammerError) {
#ifdef NDEBUG
  GTEST_SKIP() << "asserts are compiled out in this build";
#endif
  // EXPECT_DEATH runs its statement in a child process, so number is still an Int for the second
  // check.
  Value number(3);
  EXPECT_DEATH(number.as_array(), "as_array: the value is of another kind");
  EXPECT_DEATH(number.as_dictionary(), "as_dictionary: the value is of another kind");
}

TEST(Value, EqualityKeepsKindsAndBitsApart) {
  EXPECT_NE(Value(1), Value(1.0));
  EXPECT_NE(Value(1), Value("1"));
  EXPECT_NE(Value(1), Value(true));
  EXPECT_NE(Value(), Value(false));
  // Numeric == would give the opposite answer both here and for the NaN pair below.
  EXPECT_NE(Value(0.0), Value(-0.0));
  EXPECT_EQ(Value(0.1), Value(0.1));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(Value(nan), Value(nan));
  EXPECT_NE(Value(Vec3(0.0, 1, 2)), Value(Vec3(-0.0, 1, 2)));
  Transform t;
  Transform u;
  // One element differs, so equality has to look inside the basis.
  u.basis.m[2][1] = -0.0;
  EXPECT_NE(Value(t), Value(u));
  EXPECT_NE(Value(Array{Value(1)}), Value(Array{Value(1.0)}));

  Dictionary ab;
  ab.set("a", 1);
  ab.set("b", 2);
  Dictionary ba;
  ba.set("b", 2);
  ba.set("a", 1);
  EXPECT_NE(Value(ab), Value(ba));  // order is part of the data
  Dictionary ab2;
  ab2.set("a", 1);
  ab2.set("b", 2);
  EXPECT_EQ(Value(ab), Value(ab2));
}

}  // namespace
}  // namespace engine
