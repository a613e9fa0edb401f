// The broken descriptor reader: records in build order with their required
// keys, special tolerances, the lookup a fragment's tolerances go through,
// and the packaged paths of a broken version.
#include "universe/broken_descriptor.h"

#include <gtest/gtest.h>

#include <functional>

namespace drift {
namespace {

using engine::Array;
using engine::Dictionary;
using engine::Value;

// A record with the three keys the fault cases below spoil, plus "population_factor", which no
// test here looks at. mass is a double so that a call such as record(1, 2, 2) still stores a real:
// the reader refuses a mass held as a whole number.
Dictionary record(double mass, int from, int to) {
  Dictionary r;
  r.set("mass", mass);
  r.set("shape_from", from);
  r.set("shape_to", to);
  r.set("population_factor", 0);
  return r;
}

// One entry of a "tolerances" list. dependent_on may be empty, but each mesh it names must be a
// record of the same descriptor, so a test that names "Sphere002" here has to add that record too.
Dictionary tolerance(double value, Array dependent_on) {
  Dictionary t;
  t.set("value", value);
  t.set("dependent_on", std::move(dependent_on));
  return t;
}

// Written out of name order, as the generator may: the file's order is the build order.
Dictionary descriptor() {
  Dictionary d;
  d.set("Sphere003", record(1.5, 1, 4));
  d.set("Sphere001", record(0.75, 5, 4));  // no shape of its own
  Dictionary with = record(2.25, 5, 9);
  with.set("tolerances",
           Array{tolerance(0.65, Array{"Sphere003"}), tolerance(1, Array{"Sphere003", "Sphere001"})});
  d.set("Sphere002", with);
  return d;
}

TEST(BrokenDescriptor, ReadsRecordsInFileOrder) {
  const auto read = read_broken_descriptor(descriptor());
  ASSERT_TRUE(read.ok()) << read.error().message();
  const std::vector<FragmentRecord>& f = read->fragments;
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0].mesh, "Sphere003");
  EXPECT_EQ(f[1].mesh, "Sphere001");
  EXPECT_EQ(f[2].mesh, "Sphere002");
  EXPECT_EQ(f[0].mass, 1.5);
  EXPECT_EQ(f[0].shape_from, 1);
  EXPECT_EQ(f[0].shape_to, 4);
  // An end one below the start, here 4 against 5, is a sound empty range. An end of 3 with the
  // same start is refused in the fault cases.
  EXPECT_EQ(f[1].shape_to, f[1].shape_from - 1);
  EXPECT_FALSE(f[0].tolerances.has_value());
  ASSERT_TRUE(f[2].tolerances.has_value());
  ASSERT_EQ(f[2].tolerances->size(), 2u);
  EXPECT_EQ((*f[2].tolerances)[0].value, 0.65);
  EXPECT_EQ((*f[2].tolerances)[1].value, 1.0);  // a whole number reads as a real
  EXPECT_EQ((*f[2].tolerances)[1].dependent_on, (std::vector<std::string>{"Sphere003", "Sphere001"}));
  // find gives a pointer into read's own fragments, so the address is compared, and it is good
  // only while read lives.
  EXPECT_EQ(read->find("Sphere001"), &f[1]);
  EXPECT_EQ(read->find("Sphere004"), nullptr);
}

TEST(BrokenDescriptor, EachFaultNamesItsRecord) {
  struct Case {
    const char* fault;
    std::function<void(Dictionary&)> spoil;
    const char* says;
  };
  // Hands back the record inside d, so each spoil edits it in place. The return type is spelled
  // out because the lambda would otherwise return a copy.
  const auto rec = [](Dictionary& d) -> Dictionary& { return d["Sphere001"].as_dictionary(); };
  const std::vector<Case> cases = {
      {"no mass", [&](Dictionary& d) { rec(d).erase("mass"); },
       "\"Sphere001\": \"mass\" must be a positive real"},
      {"mass a whole number", [&](Dictionary& d) { rec(d).set("mass", 2); }, "\"mass\""},
      {"mass zero", [&](Dictionary& d) { rec(d).set("mass", 0.0); }, "\"mass\""},
      {"no shape_from", [&](Dictionary& d) { rec(d).erase("shape_from"); },
       "\"Sphere001\": \"shape_from\" must be a whole number from 1"},
      {"shape_from a text", [&](Dictionary& d) { rec(d).set("shape_from", "5"); }, "\"shape_from\""},
      {"shape_from 0", [&](Dictionary& d) { rec(d).set("shape_from", 0); }, "\"shape_from\""},
      {"no shape_to", [&](Dictionary& d) { rec(d).erase("shape_to"); }, "\"Sphere001\": \"shape_to\""},
      {"shape_to before the range", [&](Dictionary& d) { rec(d).set("shape_to", 3); }, "\"shape_to\""},
      {"record not a dictionary", [](Dictionary& d) { d.set("Sphere001", 1.0); },
       "\"Sphere001\": not a dictionary"},
      {"tolerances not an array", [&](Dictionary& d) { rec(d).set("tolerances", tolerance(0.7, Array{})); },
       "\"Sphere001\": \"tolerances\" must be an array"},
      {"tolerance without value",
       [&](Dictionary& d) {
         Dictionary t = tolerance(0.7, Array{"Sphere003"});
         t.erase("value");
         rec(d).set("tolerances", Array{t});
       },
       "special tolerance 1 needs a positive real \"value\""},
      {"tolerance without dependent_on",
       [&](Dictionary& d) {
         Dictionary t = tolerance(0.7, Array{});
         t.erase("dependent_on");
         // A sound entry goes first, so the faulty one is the second. The message calls it 2,
         // which shows that entries are counted from 1.
         rec(d).set("tolerances", Array{tolerance(0.7, Array{}), t});
       },
       "special tolerance 2 needs \"dependent_on\""},
      {"depends on a mesh the version lacks",
       [&](Dictionary& d) { rec(d).set("tolerances", Array{tolerance(0.7, Array{"Sphere042"})}); },
       "depends on \"Sphere042\", a mesh the version lacks"},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh descriptor, so the fault it plants is the sole one and the
    // message can only be about that.
    Dictionary d = descriptor();
    c.spoil(d);
    const auto read = read_broken_descriptor(d);
    ASSERT_FALSE(read.ok()) << c.fault;
    EXPECT_NE(read.error().message().find(c.says), std::string::npos)
        << c.fault << ": " << read.error().message();
  }
  EXPECT_FALSE(read_broken_descriptor(Value(Array{})).ok());
  EXPECT_FALSE(read_broken_descriptor(Value(Dictionary{})).ok());
}

// The first record in file order whose name ends the fragment's and that has
// "tolerances", even an empty list; not the record of the same name.
TEST(BrokenDescriptor, SpecialTolerancesOfTheFirstMatchingRecordWithThem) {
  Dictionary d;
  // Sphere001 comes first and fits the most letters but lists no tolerances, so the search must
  // pass over it.
  d.set("Sphere001", record(1, 1, 1));
  Dictionary first = record(1, 2, 2);
  first.set("tolerances", Array{tolerance(0.8, Array{"Sphere002"})});
  d.set("001", first);
  Dictionary later = record(1, 3, 3);
  later.set("tolerances", Array{tolerance(0.9, Array{"Sphere002"})});
  d.set("here001", later);
  Dictionary empty = record(1, 4, 4);
  empty.set("tolerances", Array{});
  // Serves twice: the two lists above depend on Sphere002, which must therefore exist, and its own
  // empty list is the case looked up further down.
  d.set("Sphere002", empty);
  const auto read = read_broken_descriptor(d);
  ASSERT_TRUE(read.ok()) << read.error().message();

  // Sphere001, 001 and here001 all end this name. The first has no list, 001 comes next with 0.8,
  // and here001 with 0.9 comes too late.
  const std::vector<SpecialTolerance>* found = special_tolerances(*read, "africa_fragment_Sphere001");
  ASSERT_NE(found, nullptr);
  ASSERT_EQ(found->size(), 1u);
  EXPECT_EQ(found->front().value, 0.8);
  const std::vector<SpecialTolerance>* none_listed = special_tolerances(*read, "africa_fragment_Sphere002");
  ASSERT_NE(none_listed, nullptr);
  EXPECT_TRUE(none_listed->empty());
  // No record's name ends this one, so the answer is null, unlike the empty list above.
  EXPECT_EQ(special_tolerances(*read, "africa_fragment_Sphere003"), nullptr);
}

TEST(BrokenDescriptor, PackagedPaths) {
  EXPECT_EQ(broken_descriptor_path("south_america", 4), "data/south_america_broken_4.res");
  // The scene path carries no extension, unlike the two data paths.
  EXPECT_EQ(broken_scene_path("south_america", 4), "continents/south_america/south_america_broken_4");
  EXPECT_EQ(target_descriptor_path("south_america", 4), "data/south_america_broken_4_targets.res");
}

}  // namespace
}  // namespace drift
