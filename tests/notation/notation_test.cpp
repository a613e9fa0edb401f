// The text form: round trips keep every kind, order and bit; the pretty
// layout; and malformed texts come back as errors with the right place.
#include "engine/notation/notation.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/file_io.h"
#include "engine/notation/syntax_scanner.h"

namespace engine {
namespace {

// The build has to define both macros. Fixtures are small files made for these tests; content is
// the data the program ships with.
const std::filesystem::path kFixtures = DRIFT_TEST_FIXTURES;
const std::filesystem::path kContent = DRIFT_CONTENT_DIR;

// Parses text that must be valid.
Value parse_ok(std::string_view text) {
  const auto r = parse_notation(text);
  // The message is streamed only when the check fails, so error() is read only when there is an
  // error.
  EXPECT_TRUE(r.ok()) << text << " -> " << r.error().message();
  // A failed parse has already been recorded; the default Value lets the calling test carry on
  // without reading a missing result.
  return r.value_or(Value());
}

// The error line of a read, or a word saying there was none.
template <typename E>
std::string message_of(const Result<Value, E>& r) {
  // Templated on the error type so that it takes both the detailed result of parse_notation and a
  // plain Result<Value>.
  return r.ok() ? "(no error: the text was read)" : r.error().message();
}

Value round_trip(const Value& v) {
  return parse_ok(to_notation(v));
}

Transform awkward_transform() {
  // Values that expose lost digits: 1/3 has no exact binary form, −1e-17 vanishes under fixed
  // decimals, and 9.999999999999998 is the double just below 10.
  Transform t(Basis::from_euler(Vec3(0.1, 2.3, -0.7)), Vec3(1.0 / 3.0, -1e-17, 9.999999999999998));
  // Negative zero compares equal to zero, so it gets lost easily; it sits in the y column, z row.
  t.basis.m[1][2] = -0.0;
  return t;
}

Value every_kind() {
  Dictionary inner;
  // Keys go in neither alphabetical nor numeric order, so a reader or writer that sorts them is
  // caught by the key check in the round-trip test.
  inner.set("z_last_alphabetically_first", 1);
  // Five values that look alike, to show that whole, real, text, bool and none stay separate
  // kinds.
  inner.set("a", Array{Value(1), Value(1.0), Value("1"), Value(true), Value()});
  inner.set("10", "ten");
  inner.set("9", "nine");
  Dictionary root;
  root.set("zebra", Value(inner));
  root.set("empty_array", Array{});
  root.set("empty_dictionary", Dictionary{});
  // Mixes multi-byte characters with quotes, a backslash and control characters that must be
  // escaped. The space after \x01 matters: without it the c of "control" would be read as another
  // hex digit.
  root.set("text", "Ünïcödé ∑ \"quoted\" back\\slash\nnew line\ttab \x01 control");
  root.set("", "an empty key");
  root.set("nested", Array{Value(Array{Value(Array{})}), Value(Vec3(0.5, -0.0, 1e-300))});
  root.set("placement", awkward_transform());
  root.set("false", false);
  // Both ends of the 64-bit range, which a detour through double would round.
  root.set("min", std::numeric_limits<std::int64_t>::min());
  root.set("max", std::numeric_limits<std::int64_t>::max());
  return Value(root);
}

TEST(Notation, EveryKindAndNestingRoundTrips) {
  const Value v = every_kind();
  const std::string text = to_notation(v);
  const Value back = parse_ok(text);
  EXPECT_EQ(back, v) << text;
  // Comparing text as well catches what == on doubles cannot see, such as a −0.0 that turned into
  // 0.0.
  EXPECT_EQ(to_notation(back), text);  // rewriting a read file changes nothing
  EXPECT_EQ(back.get("zebra").as_dictionary().keys(),
            (std::vector<std::string>{"z_last_alphabetically_first", "a", "10", "9"}));
}

TEST(Notation, ReadsEachKindAsWritten) {
  // A decimal point or an exponent makes a number real, even when its value is whole: 1.0 and 1e0
  // are real, 1 is not.
  const Value v = parse_ok(R"({"i": 1, "r": 1.0, "e": 1e0, "t": "1", "b": true, "n": null, "neg": -0,
                              "v": {"$vec3": [1, 2.5, -3]}})");
  EXPECT_TRUE(v.get("i").is_int());
  EXPECT_TRUE(v.get("r").is_real());
  EXPECT_TRUE(v.get("e").is_real());
  EXPECT_TRUE(v.get("t").is_text());
  EXPECT_TRUE(v.get("b").is_bool());
  EXPECT_TRUE(v.get("n").is_none());
  // Without a point or exponent −0 is a whole number, and whole numbers have no negative zero.
  EXPECT_EQ(v.get("neg"), Value(0));
  EXPECT_EQ(v.get("v"), Value(Vec3(1.0, 2.5, -3.0)));  // whole numbers are fine inside a vector
  EXPECT_EQ(parse_ok(R"("\ud83c\udf0d caf\u00e9")"), Value("🌍 café"));
}

TEST(Notation, TransformIsAxisColumnsThenOrigin) {
  const Transform t = parse_ok(R"({"$xform": [1, 2, 3, 4, 5, 6, 7, 8, 9.5, 10, 11, 12]})").as_transform();
  EXPECT_EQ(t.basis.x(), Vec3(1, 2, 3));
  EXPECT_EQ(t.basis.y(), Vec3(4, 5, 6));
  EXPECT_EQ(t.basis.z(), Vec3(7, 8, 9.5));
  EXPECT_EQ(t.origin, Vec3(10, 11, 12));
  // Components are doubles once read, so whole numbers in the input are written back with a
  // trailing .0.
  EXPECT_EQ(to_notation(Value(t)),
            "{\"$xform\": [1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.5, 10.0, 11.0, 12.0]}\n");
}

TEST(Notation, AwkwardTransformKeepsEveryBit) {
  const Value v(awkward_transform());
  EXPECT_EQ(round_trip(v), v) << to_notation(v);
}

TEST(Notation, RealsAreShortestTextAndReadBackBitForBit) {
  // Each text must be the shortest one that still reads back to the same double, and must keep a
  // point or exponent so that it is not taken for a whole number.
  const struct {
    double real;
    const char* text;
  } cases[] = {
      {1.0, "1.0"},
      {0.1, "0.1"},
      {-0.0, "-0.0"},
      {0.0, "0.0"},
      {-2.5, "-2.5"},
      {100.0, "100.0"},
      {123456.0, "123456.0"},
      {1.0 / 3.0, "0.3333333333333333"},
      {1e20, "1e+20"},
      {1e-300, "1e-300"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {9.999999999999998, "9.999999999999998"},
  };
  for (const auto& c : cases) {
    // A complete text ends in a newline, also when it is a single number.
    EXPECT_EQ(to_notation(Value(c.real)), std::string(c.text) + "\n");
    const Value back = parse_ok(c.text);
    // Fatal, since as_real on the next line needs a real.
    ASSERT_TRUE(back.is_real()) << c.text;
    // Bits are compared because == would accept 0.0 in place of −0.0.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(back.as_real()), std::bit_cast<std::uint64_t>(c.real)) << c.text;
  }
}

// The minimum is the delicate row: its magnitude is one more than the maximum, so it cannot be
// read as a positive number and negated afterwards.
TEST(Notation, WholeNumbersStayWhole) {
  const struct {
    std::int64_t number;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-1, "-1"},
      {1500, "1500"},
      {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_notation(Value(c.number)), std::string(c.text) + "\n");
    EXPECT_EQ(parse_ok(c.text), Value(c.number)) << c.text;
  }
}

// Fixes the layout exactly: two spaces per level, one entry per line, keys in insertion order.
// Tagged vectors and transforms stay on one line, as do empty containers, and the text ends in a
// newline.
TEST(Notation, PrettyForm) {
  Dictionary descriptor;
  descriptor.set("difficulty", "3");
  descriptor.set("broken", Dictionary{});
  Dictionary body;
  // A transform made from a position alone has the identity basis, which accounts for the nine
  // leading numbers in the expected line.
  body.set("positions", Array{Value(Transform(Vec3(0.5, 10.0, -1.25)))});
  body.set("rotation", Vec3(0.0, 1.5, -0.25));
  Dictionary level;
  level.set("descriptor", descriptor);
  level.set("madagascar", body);
  level.set("times", Array{Value(61000), Value(0.5), Value(), Value(Array{})});
  EXPECT_EQ(to_notation(Value(level)),
            "{\n"
            "  \"descriptor\": {\n"
            "    \"difficulty\": \"3\",\n"
            "    \"broken\": {}\n"
            "  },\n"
            "  \"madagascar\": {\n"
            "    \"positions\": [\n"
            "      {\"$xform\": [1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.5, 10.0, -1.25]}\n"
            "    ],\n"
            "    \"rotation\": {\"$vec3\": [0.0, 1.5, -0.25]}\n"
            "  },\n"
            "  \"times\": [\n"
            "    61000,\n"
            "    0.5,\n"
            "    null,\n"
            "    []\n"
            "  ]\n"
            "}\n");
}

TEST(Notation, BrokenUtf8InATextIsReplacedNotThrown) {
  // The byte 0xFF cannot occur in UTF-8. It becomes U+FFFD, whose encoding is EF BF BD, and the
  // valid text before it is kept.
  EXPECT_EQ(to_notation(Value("a\xff")), "\"a\xEF\xBF\xBD\"\n");
}

// Values are made by code, so what has no readable text form is a bug to catch early.
TEST(NotationDeathTest, WhatCannotBeReadBackIsAProgrammerError) {
#ifdef NDEBUG
  // GTEST_SKIP returns from the test, so the death checks below are not reached in a build where
  // nothing would abort.
  GTEST_SKIP() << "asserts are compiled out in this build";
#endif
  // EXPECT_DEATH runs the statement in a child process and matches the error output against a
  // pattern, so the wording of the asserts is part of this test.
  EXPECT_DEATH(to_notation(Value(std::nan(""))), "NaN or infinite");
  EXPECT_DEATH(to_notation(Value(Vec3(0, std::numeric_limits<double>::infinity(), 0))), "NaN or infinite");
  Dictionary tagged;
  // Written out, this dictionary would look exactly like a tagged vector and come back as a Vec3
  // instead of a dictionary.
  tagged.set("$vec3", Array{Value(1), Value(2), Value(3)});
  // The dollar sign is escaped because in a pattern it would mean the end of a line.
  EXPECT_DEATH(to_notation(Value(tagged)), "keys beginning with '\\$' are reserved");
}

// Grammar faults are placed where the text stops making sense. Tag faults are placed at the
// opening brace of the tagged dictionary, a repeated key at its second appearance, and a number
// out of range at its first character.
TEST(Notation, MalformedTextsNameTheirPlaceAndWhatWasWanted) {
  const struct {
    // A std::string and not a C string, because one row is put together at run time from 400
    // digits.
    std::string text;
    // Lines and columns count from 1. When the text ends too early the place is one past the last
    // character: "[1, 2" has five characters, so the fault is at column 6.
    int line;
    int column;
    std::string expected;
  } cases[] = {
      {"", 1, 1, "a value"},
      {"  \n   ", 2, 4, "a value"},
      {"[1, 2", 1, 6, "',' or ']'"},
      {"{\"a\": 1", 1, 8, "',' or '}'"},
      {"{\"a\" 1}", 1, 6, "':'"},
      {"{\"a\": }", 1, 7, "a value"},
      {"[1,]", 1, 4, "a value"},
      {"[1,,2]", 1, 4, "a value"},
      {"{1: 2}", 1, 2, "a key in double quotes"},
      {"[tru]", 1, 2, "a value"},
      {"NaN", 1, 1, "a value"},
      {"\"abc", 1, 5, "'\"' to close the text"},
      {"\"a\\qb\"", 1, 4, "an escape: \\\" \\\\ \\/ \\b \\f \\n \\r \\t or \\u"},
      {"\"\\u12G4\"", 1, 6, "4 hex digits after \\u"},
      {"\"a\tb\"", 1, 3, "control characters escaped"},
      {"\"\xff\"", 1, 2, "UTF-8 text"},
      {"-x", 1, 2, "a digit"},
      {"[1e]", 1, 4, "a digit"},
      {"\xEF\xBB\xBF[x]", 1, 2, "a value"},  // a byte order mark takes no column
      {"{} x", 1, 4, "end of text"},
      {"[1] [2]", 1, 5, "end of text"},
      {"01", 1, 2, "end of text"},
      {"{\"é\": x}", 1, 7, "a value"},  // columns count characters, not bytes
      {"{\"$foo\": 1}", 1, 1, "a known tag ($vec3 or $xform), not $foo"},
      {"[0, {\"$\": 1}]", 1, 5, "a known tag ($vec3 or $xform), not $"},
      {"{\"$vec3\": [1, 2]}", 1, 1, "3 numbers in $vec3"},
      {"{\"$vec3\": [1, 2, 3, 4]}", 1, 1, "3 numbers in $vec3"},
      {"{\"$vec3\": [1, 2, \"3\"]}", 1, 1, "3 numbers in $vec3"},
      {"{\"$vec3\": 1}", 1, 1, "3 numbers in $vec3"},
      {"{\"$xform\": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11]}", 1, 1, "12 numbers in $xform"},
      {"{\"$xform\": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, null]}", 1, 1, "12 numbers in $xform"},
      {"{\"$vec3\": [1, 2, 3], \"a\": 1}", 1, 1, "$vec3 as the only key of its dictionary"},
      {"{\"a\": 1, \"$xform\": []}", 1, 1, "$xform as the only key of its dictionary"},
      {"{\n  \"a\": [\n    1,\n    {\"$vec3\": [1, 2]}\n  ]\n}", 4, 5, "3 numbers in $vec3"},
      {"{\"a\": 1, \"a\": 2}", 1, 10, "a key not already in this dictionary, not a second \"a\""},
      {"9223372036854775808", 1, 1, "a whole number that fits in 64 bits"},
      {"[-9223372036854775809]", 1, 2, "a whole number that fits in 64 bits"},
      {"[1, 1e400]", 1, 5, "a real within the range of a double"},
      // Faults past a valid prefix, deep inside the data.
      {"{\"a\": [1, {\"b\": [2, -1e400]}]}", 1, 21, "a real within the range of a double"},
      {"[" + std::string(400, '9') + "]", 1, 2, "a whole number that fits in 64 bits"},
      {"{\"a\": [1, \"abc", 1, 15, "'\"' to close the text"},
      {"{\"a\": 1,}", 1, 9, "a key in double quotes"},
      {"[1 tru]", 1, 4, "',' or ']'"},  // where no value was wanted, the grammar says what was
      {"{\"a\" \"abc", 1, 10, "'\"' to close the text"},  // a broken token is named before its place is
      {"{\"$vec3\": [1, 2], x}", 1, 19, "a key in double quotes"},  // the grammar fault comes first
      // Half of a surrogate pair is reported at the half that is there.
      {"\"\\ud83c\"", 1, 2, "a UTF-16 surrogate pair"},
      {"\"\\ud83c\\u0041\"", 1, 2, "a UTF-16 surrogate pair"},
      {"[\"ok\", \"\\udf0d\"]", 1, 9, "a UTF-16 surrogate pair"},
      {"\"\\ud83c\\udf0\"", 1, 13, "4 hex digits after \\u"},
      // UTF-8 breaks at the first byte that cannot follow: a lead without its tail, an encoded surrogate.
      {"\"\xC3(\"", 1, 3, "UTF-8 text"},
      {"\"\xED\xA0\x80\"", 1, 3, "UTF-8 text"},
      {"\xEFx", 1, 2, "a UTF-8 byte order mark"},
  };
  for (const auto& c : cases) {
    const auto r = parse_notation(c.text, "case.res");
    // Stops at the first text that is wrongly accepted, since such a result has no error to
    // inspect.
    ASSERT_FALSE(r.ok()) << c.text;
    // The name given to parse_notation is just a label for messages; no file of that name is
    // opened.
    EXPECT_EQ(r.error().file, "case.res");
    EXPECT_EQ(r.error().line, c.line) << c.text;
    EXPECT_EQ(r.error().column, c.column) << c.text;
    EXPECT_EQ(r.error().expected, c.expected) << c.text;
  }
}

TEST(Notation, NestingDeeperThanTheLimitIsRefused) {
  const std::size_t depth = kMaxNotationDepth;
  // 512 opening and 512 closing brackets: exactly at the limit, and still accepted.
  const std::string deepest = std::string(depth, '[') + std::string(depth, ']');
  EXPECT_TRUE(parse_notation(deepest).ok());

  const auto r = parse_notation("[" + deepest + "]");
  ASSERT_FALSE(r.ok());
  // The added bracket makes the innermost one the 513th character, and the error points at the
  // bracket that goes too deep, not at the start.
  EXPECT_EQ(r.error().column, kMaxNotationDepth + 1);
  // The number is spelled out in the wording, so changing kMaxNotationDepth means changing this
  // line too.
  EXPECT_EQ(r.error().expected, "at most 512 levels of nesting");
}

TEST(Notation, ErrorMessageNamesFileLineAndColumn) {
  // Column 11 is where the 2 stands: the reader finds a second value where a comma or bracket was
  // due.
  EXPECT_EQ(message_of(parse_notation("{\n  \"a\": [1 2]\n}", "data/misc.res")),
            "data/misc.res:2:11: expected ',' or ']'");
  EXPECT_EQ(message_of(parse_notation("[")), "<text>:1:2: expected a value");
  // Passed on as a plain error, the message stays whole.
  const Result<Value> passed_on = parse_notation("[", "data/misc.res");
  EXPECT_EQ(message_of(passed_on), "data/misc.res:1:2: expected a value");
}

// The reader builds values with nlohmann and explains its refusals with our
// scanner, so the two must draw the line of what is JSON in the same place.
TEST(NotationSyntax, ScannerTakesEveryShippedText) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kContent / "data")) {
    if (entry.path().extension() == ".res")
      files.push_back(entry.path());
  }
  // Guards against a wrong or empty directory, with which the loop below would pass without
  // checking anything.
  ASSERT_GT(files.size(), 100u);
  // Added after the count, so that the check above measures the shipped data alone.
  files.push_back(kFixtures / "level_sample.res");
  for (const std::filesystem::path& file : files) {
    const Result<std::string> text = read_text_file(file);
    ASSERT_TRUE(text.ok()) << text.error().message();
    const auto r = parse_notation(*text, file.string());
    EXPECT_TRUE(r.ok()) << message_of(r);
    // The same text goes through the scanner on its own, because parse_notation succeeding does
    // not show what the scanner would say.
    const std::optional<SyntaxFault> fault = find_syntax_fault(*text);
    EXPECT_FALSE(fault) << file << " at byte " << fault->offset << ": " << fault->expected;
  }
  // A notation fault is no grammar fault.
  EXPECT_FALSE(find_syntax_fault(*read_text_file(kFixtures / "broken_tag.res")));
}

// Every cut, swapped byte and dropped byte of a text that uses each part of the
// grammar: the scanner finds a fault exactly when nlohmann refuses the text.
TEST(NotationSyntax, ScannerAndParserRefuseTheSameTexts) {
  // Begins with a byte order mark and holds each number form, every short escape, a surrogate
  // pair, and characters of two, three and four bytes, so that the cuts and swaps below hit each
  // of them.
  const std::string base =
      "\xEF\xBB\xBF{\"a\": [0, -12, 3.5e+2, 1E-2, true, false, null, [], {}],\n"
      "\"t\": \"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\ud83c\\udf0d é€🌍\", \"x\": 1e308}";
  // If the unchanged text were refused, most variants would be refused as well and the comparison
  // would show little.
  ASSERT_TRUE(nlohmann::json::accept(base));
  std::vector<std::string> texts;
  // Runs one past the last byte so that the complete text is among the cuts; at that point no byte
  // is left to drop or swap, hence the break.
  for (std::size_t i = 0; i <= base.size(); ++i) {
    texts.push_back(base.substr(0, i));
    if (i == base.size())
      break;
    texts.push_back(base.substr(0, i) + base.substr(i + 1));
    // Structural and number characters come first, then a control byte, DEL, a stray continuation
    // byte, lead bytes with special follow-up rules, and FF. A zero byte would end this literal
    // early, so it gets its own case below.
    for (char c : std::string_view("x\"\\,:]}[{ 0-.eEu\x01\x7f\x80\xC3\xED\xF4\xFF")) {
      std::string swapped = base;
      swapped[i] = c;
      texts.push_back(swapped);
    }
  }
  // Past the largest double, about 1.8e308. The grammar is fine, so this row checks that both
  // sides also agree on range.
  texts.push_back("[1e309]");
  // Too small is a different matter from too large: 1e-400 rounds to zero, and the other numbers
  // sit at the edges of what a double holds.
  texts.push_back("[1e-400, 2.5e-324, 1.7976931348623157e308, -0]");
  // The length 7 is given explicitly because the constructor would otherwise stop at the zero byte
  // inside the text.
  texts.push_back(std::string("[\"a\0b\"]", 7));
  for (const std::string& text : texts) {
    const std::optional<SyntaxFault> fault = find_syntax_fault(text);
    // Only the verdict is compared, not the place; the offset and the expected words are printed
    // to help when the two disagree.
    EXPECT_EQ(nlohmann::json::accept(text), !fault)
        << text << (fault ? " fault at byte " + std::to_string(fault->offset) + ": " + fault->expected : "");
  }
}

TEST(NotationFile, ReadsAPackagedFile) {
  const auto r = read_notation_file(kFixtures / "level_sample.res");
  ASSERT_TRUE(r.ok()) << r.error().message();
  // A reference into r, as is positions below, so r has to stay alive until the last check.
  const Value& level = r.value();
  EXPECT_EQ(level.as_dictionary().keys(), (std::vector<std::string>{"descriptor", "madagascar"}));
  // The difficulty is stored as text, so comparing with the number 1 would fail; the count two
  // lines further in the same descriptor is a real whole number.
  EXPECT_EQ(level.get("descriptor").get("difficulty"), Value("1"));
  EXPECT_EQ(level.get("descriptor").get("broken").get("africa"), Value(2));
  const Array& positions = level.get("madagascar").get("positions").as_array();
  // Fatal, because the element is read on the next line.
  ASSERT_EQ(positions.size(), 1u);
  EXPECT_EQ(positions[0].as_transform(), Transform(Vec3(0.5, 9.75, -2.25)));
}

TEST(NotationFile, ErrorsNameTheFile) {
  const std::filesystem::path broken = kFixtures / "broken_tag.res";
  // Parsing a file uses its path as the name in the message, followed by line and column as for a
  // text in memory.
  EXPECT_EQ(message_of(read_notation_file(broken)), broken.string() + ":7:7: expected 3 numbers in $vec3");

  // One path that does not exist and one that is a directory. Neither yields any text, so the
  // message has no line or column.
  for (const std::filesystem::path& unreadable : {kFixtures / "no_such_file.res", kFixtures}) {
    EXPECT_EQ(message_of(read_notation_file(unreadable)), unreadable.string() + ": expected a readable file");
  }
}

}  // namespace
}  // namespace engine
