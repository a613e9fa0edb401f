// The target descriptor reader: meshes and other children as transforms,
// pins as points, each in its table by name.
#include "universe/target_descriptor.h"

#include <gtest/gtest.h>

namespace drift {
namespace {

using engine::Dictionary;
using engine::Value;

engine::Transform at(double x) {
  return engine::Transform(engine::Basis(), engine::Vec3(x, 0, 10));
}

Dictionary targets() {
  Dictionary d;
  d.set("Sphere001", at(1));
  d.set("pin1", engine::Vec3(1, 2, 3));
  d.set("pin12", engine::Vec3(4, 5, 6));
  d.set("CollisionShape1", at(2));
  d.set("explosion_1", at(3));
  d.set("pinnacle", at(4));  // "pin" without a number is no pin
  return d;
}

TEST(TargetDescriptor, EachKindInItsTable) {
  const auto read = read_target_descriptor(targets());
  ASSERT_TRUE(read.ok()) << read.error().message();
  ASSERT_EQ(read->meshes.size(), 1u);
  EXPECT_EQ(read->meshes.at("Sphere001").origin, engine::Vec3(1, 0, 10));
  ASSERT_EQ(read->pins.size(), 2u);
  EXPECT_EQ(read->pins.at("pin12"), engine::Vec3(4, 5, 6));
  ASSERT_EQ(read->others.size(), 3u);
  EXPECT_EQ(read->others.at("CollisionShape1").origin, engine::Vec3(2, 0, 10));
  EXPECT_TRUE(read->others.contains("explosion_1"));
  EXPECT_TRUE(read->others.contains("pinnacle"));
  // Without any collision shape's entry the file still reads: those shapes keep their pose on a snap.
  Dictionary without = targets();
  without.erase("CollisionShape1");
  const auto partial = read_target_descriptor(without);
  ASSERT_TRUE(partial.ok()) << partial.error().message();
  EXPECT_EQ(partial->others.count("CollisionShape1"), 0u);
  EXPECT_EQ(partial->pins.size(), 2u);
}

TEST(TargetDescriptor, AWrongKindNamesTheEntry) {
  const std::vector<std::pair<std::pair<const char*, Value>, const char*>> cases = {
      {{"pin1", at(0)}, "\"pin1\": not a 3D point"},
      {{"Sphere001", engine::Vec3(1, 2, 3)}, "\"Sphere001\": not a rigid transform"},
      {{"CollisionShape1", engine::Vec3(1, 2, 3)}, "\"CollisionShape1\": not a rigid transform"},
  };
  for (const auto& [entry, says] : cases) {
    Dictionary d = targets();
    d.set(entry.first, entry.second);
    const auto read = read_target_descriptor(d);
    ASSERT_FALSE(read.ok()) << says;
    EXPECT_EQ(read.error().message(), says);
  }
  EXPECT_FALSE(read_target_descriptor(Value(engine::Array{})).ok());
}

}  // namespace
}  // namespace drift
