// The level reader: every key rule of a level file, the descriptor found the
// set-up's way (any key beginning with "descriptor") and the puzzle list's
// (exactly "descriptor"), and one line naming the entry for each fault.
#include "universe/level_file.h"

#include <gtest/gtest.h>

#include <functional>

namespace drift {
namespace {

using engine::Array;
using engine::Dictionary;
using engine::Value;

// A transform with the default basis, which the reader takes as rigid; x is what tells one
// position from another in the checks.
engine::Transform placement(double x) {
  return engine::Transform(engine::Basis(), engine::Vec3(x, 0, 10));
}

// A medium level breaking two continents, with a moved island and a fixed fragment.
Dictionary sound_level() {
  Dictionary broken;
  broken.set("south_america", 4);
  broken.set("africa", "2");
  Dictionary descriptor;
  descriptor.set("difficulty", "2");
  descriptor.set("description", "Two at once.");
  descriptor.set("broken", broken);
  Dictionary fixed;
  fixed.set("fixed_position", false);  // presence counts, not the value
  // Zero here and the text "no" on the island below work the same way: the read test expects all
  // these flags to be true.
  fixed.set("skip_random_rotation", 0);
  Dictionary island;
  island.set("positions", Array{placement(1), placement(2)});
  // A whole number is allowed here and is read back as 1.0.
  island.set("tolerance", 1);
  island.set("focus_on_start", "no");
  Dictionary level;
  // The descriptor has to be set first: entries keep the order in which they are set, and a level
  // whose first entry is something else is refused.
  level.set("descriptor", descriptor);
  level.set("south_america_fragment_Sphere002", fixed);
  level.set("cuba", island);
  return level;
}

// Returns the dictionary held inside level, not a copy, so callers can edit it in place and nest
// calls: entry(entry(l, "descriptor"), "broken") reaches the versions. The key must already be
// there and hold a dictionary.
Dictionary& entry(Dictionary& level, const std::string& key) {
  return level[key].as_dictionary();
}

TEST(LevelFile, ReadsEveryKeyInFileOrder) {
  const auto level = read_level(sound_level());
  ASSERT_TRUE(level.ok()) << level.error().message();
  EXPECT_EQ(level->descriptor_key, "descriptor");
  const LevelDescriptor& d = level->descriptor;
  EXPECT_EQ(d.difficulty, "2");
  EXPECT_EQ(d.difficulty_number(), 2);
  EXPECT_FALSE(d.hard());
  EXPECT_EQ(d.description, "Two at once.");
  // Broken in the order written; "2" and 4 are both versions.
  const std::vector<std::pair<std::string, int>> broken = {{"south_america", 4}, {"africa", 2}};
  EXPECT_EQ(d.broken, broken);

  ASSERT_EQ(level->bodies.size(), 2u);
  const LevelBody& fixed = level->bodies[0];
  EXPECT_EQ(fixed.name, "south_america_fragment_Sphere002");
  EXPECT_TRUE(fixed.fixed_position);
  EXPECT_TRUE(fixed.skip_random_rotation);
  EXPECT_FALSE(fixed.focus_on_start);
  EXPECT_TRUE(fixed.positions.empty());
  EXPECT_FALSE(fixed.tolerance.has_value());
  const LevelBody& cuba = level->bodies[1];
  EXPECT_EQ(cuba.name, "cuba");
  ASSERT_EQ(cuba.positions.size(), 2u);
  // The second transform of the list, built with x = 2, shows that positions keep their order.
  EXPECT_EQ(cuba.positions[1].origin, engine::Vec3(2, 0, 10));
  EXPECT_FALSE(cuba.fixed_position);
  EXPECT_FALSE(cuba.skip_random_rotation);
  EXPECT_TRUE(cuba.focus_on_start);
  EXPECT_EQ(cuba.tolerance, 1.0);
}

TEST(LevelFile, HardIsTheTextThreeWithBroken) {
  Dictionary level = sound_level();
  entry(level, "descriptor").set("difficulty", "3");
  const auto hard = read_level(level);
  ASSERT_TRUE(hard.ok()) << hard.error().message();
  EXPECT_TRUE(hard->descriptor.hard());
  EXPECT_EQ(hard->descriptor.difficulty_number(), 3);
  // "broken" is optional below "3".
  entry(level, "descriptor").set("difficulty", "1");
  // Both edits are needed before the next read. Erasing "broken" while the difficulty was still
  // "3" would leave a level the reader refuses.
  entry(level, "descriptor").erase("broken");
  const auto easy = read_level(level);
  ASSERT_TRUE(easy.ok()) << easy.error().message();
  EXPECT_TRUE(easy->descriptor.broken.empty());
}

TEST(LevelFile, EachFaultIsOneLineNamingTheEntry) {
  struct Case {
    const char* fault;
    std::function<void(Dictionary&)> spoil;
    const char* says;
  };
  // A body that is sound by itself, so in the first case only its place before the descriptor is
  // at fault.
  const auto moved = [] {
    Dictionary body;
    body.set("positions", Array{placement(0)});
    return body;
  };
  const std::vector<Case> cases = {
      {"a body before the descriptor",
       [&](Dictionary& l) {
         // Setting a new key on l would put it last, so the level is rebuilt with iceland first
         // and the old entries copied after it in their order.
         Dictionary out;
         out.set("iceland", moved());
         for (auto& [k, v] : l) {
           out.set(k, v);
         }
         l = out;
       },
       "the first entry is \"iceland\", not \"descriptor\""},
      {"a second descriptor", [](Dictionary& l) { l.set("descriptor_2", l.get("descriptor")); },
       "\"descriptor_2\": a descriptor entry after the first entry"},
      {"descriptor not a dictionary", [](Dictionary& l) { l.set("descriptor", "2"); },
       "\"descriptor\": not a dictionary"},
      {"difficulty the number 3", [](Dictionary& l) { entry(l, "descriptor").set("difficulty", 3); },
       "\"descriptor\": \"difficulty\" must be the text \"0\", \"1\", \"2\" or \"3\""},
      {"difficulty \"4\"", [](Dictionary& l) { entry(l, "descriptor").set("difficulty", "4"); },
       "\"difficulty\" must be"},
      {"no description", [](Dictionary& l) { entry(l, "descriptor").erase("description"); },
       "\"descriptor\": \"description\" must be a text"},
      {"hard without broken",
       [](Dictionary& l) {
         // Neither edit is a fault by itself: "3" with "broken" reads, and so does a lower
         // difficulty without it. Only the two together are refused.
         entry(l, "descriptor").set("difficulty", "3");
         entry(l, "descriptor").erase("broken");
       },
       "\"descriptor\": a hard level (\"difficulty\" \"3\") needs \"broken\""},
      {"broken not a dictionary",
       [](Dictionary& l) { entry(l, "descriptor").set("broken", Array{"africa"}); },
       "\"broken\" must be a dictionary"},
      {"broken names no continent",
       [](Dictionary& l) { entry(entry(l, "descriptor"), "broken").set("cuba", 1); },
       "\"broken\" names \"cuba\", no continent"},
      {"version a real", [](Dictionary& l) { entry(entry(l, "descriptor"), "broken").set("africa", 2.0); },
       "the version of \"africa\" in \"broken\" is no whole number"},
      {"body not a dictionary", [](Dictionary& l) { l.set("cuba", Array{placement(0)}); },
       "\"cuba\": not a dictionary"},
      {"neither positions nor fixed", [](Dictionary& l) { entry(l, "cuba").erase("positions"); },
       "\"cuba\": \"positions\" must be a non-empty array of transforms"},
      {"empty positions", [](Dictionary& l) { entry(l, "cuba").set("positions", Array{}); },
       "\"cuba\": \"positions\" must be a non-empty array of transforms"},
      {"a position as a point",
       [](Dictionary& l) {
         // The first entry is sound and the second is a bare point, so the message names position
         // 2, counting from 1.
         entry(l, "cuba").set("positions", Array{placement(0), engine::Vec3(0, 0, 10)});
       },
       "\"cuba\": position 2 of \"positions\" is not a rigid transform"},
      {"a fixed island", [](Dictionary& l) { entry(l, "cuba").set("fixed_position", true); },
       "\"cuba\": \"fixed_position\" is for fragments only"},
      {"tolerance a text", [](Dictionary& l) { entry(l, "cuba").set("tolerance", "0.6"); },
       "\"cuba\": \"tolerance\" must be a positive real"},
      {"tolerance negative", [](Dictionary& l) { entry(l, "cuba").set("tolerance", -0.5); },
       "\"tolerance\" must be a positive real"},
  };
  for (const Case& c : cases) {
    Dictionary level = sound_level();
    c.spoil(level);
    const auto read = read_level(level);
    ASSERT_FALSE(read.ok()) << c.fault;
    // says need only occur somewhere in the message, which lets a case give just its telling part.
    EXPECT_NE(read.error().message().find(c.says), std::string::npos)
        << c.fault << ": " << read.error().message();
    EXPECT_EQ(read.error().message().find('\n'), std::string::npos) << c.fault;
  }
  // A level must be a dictionary and can't be empty, since the descriptor is required.
  EXPECT_FALSE(read_level(Value(Array{})).ok());
  EXPECT_FALSE(read_level(Value(Dictionary{})).ok());
}

TEST(LevelFile, VersionIsAWholeNumberOrATextHoldingOne) {
  // A version is at least 1 and is not converted from a real or a bool, so 4.0 and true give
  // nothing. A text must be plain digits without a leading zero or space: "12" gives 12, "04" and
  // " 4" give nothing. The last text is all digits but too large for a 32-bit int, and must give
  // nothing rather than a wrapped number.
  const std::vector<std::pair<Value, std::optional<int>>> cases = {
      {4, 4},
      {"4", 4},
      {"12", 12},
      {0, std::nullopt},
      {-1, std::nullopt},
      {"0", std::nullopt},
      {"04", std::nullopt},
      {"4a", std::nullopt},
      {"", std::nullopt},
      {" 4", std::nullopt},
      {4.0, std::nullopt},
      {true, std::nullopt},
      {"99999999999", std::nullopt},
  };
  for (const auto& [value, version] : cases) {
    // The kind is printed with the text because 4 and "4" could look alike in a failure.
    EXPECT_EQ(broken_version(value), version)
        << engine::Value::kind_name(value.kind()) << " " << value.as_text();
  }
}

TEST(LevelFile, SetUpTakesAnyDescriptorKeyTheListOnlyDescriptor) {
  // The match is on the start of the key and minds case.
  EXPECT_TRUE(is_descriptor_key("descriptor"));
  EXPECT_TRUE(is_descriptor_key("descriptor_hard"));
  EXPECT_FALSE(is_descriptor_key("the_descriptor"));
  EXPECT_FALSE(is_descriptor_key("Descriptor"));

  const Dictionary exact = sound_level();
  const auto listed = find_list_descriptor(exact);
  ASSERT_TRUE(listed.ok()) << listed.error().message();
  EXPECT_EQ(listed->description, "Two at once.");

  // Renamed in place, still first: the set-up reads it, the list finds nothing.
  Dictionary renamed;
  // The entries are copied one by one to keep their order. Erasing "descriptor" and setting the
  // new key would put it after the bodies, where the set-up's reader refuses it.
  for (const auto& [k, v] : exact) {
    renamed.set(k == "descriptor" ? "descriptor_old" : k, v);
  }
  const auto set_up = read_level(renamed);
  ASSERT_TRUE(set_up.ok()) << set_up.error().message();
  EXPECT_EQ(set_up->descriptor_key, "descriptor_old");
  EXPECT_EQ(set_up->descriptor.description, "Two at once.");
  const auto list = find_list_descriptor(renamed);
  ASSERT_FALSE(list.ok());
  EXPECT_EQ(list.error().message(), "the level has no \"descriptor\" entry");
}

TEST(LevelFile, PackagedPath) {
  EXPECT_EQ(level_file_path(5), "data/levels/level_5.res");
}

}  // namespace
}  // namespace drift
