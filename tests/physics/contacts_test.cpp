// Contact signals: once per new shape pair, with the shape indices of each
// side, and once more when the pair comes apart.
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "engine/physics/contact_tracker.h"
#include "tests/physics/physics_fixture.h"

namespace engine::physics_test {
namespace {

struct Report {
  std::uint64_t other_id;
  Node* other;
  int other_shape;
  int local_shape;
};

struct Recorder {
  std::vector<Report> entered;
  std::vector<Report> exited;
  void listen(RigidBody3D* body) {
    body->body_shape_entered.connect([this](std::uint64_t id, Node* other, int os, int ls) {
      entered.push_back({id, other, os, ls});
    });
    body->body_shape_exited.connect([this](std::uint64_t id, Node* other, int os, int ls) {
      exited.push_back({id, other, os, ls});
    });
  }
};

void monitor(RigidBody3D* body) {
  body->set_contact_monitor(true);
  body->set_max_contacts_reported(100);
}

class ContactTest : public PhysicsTest {
 protected:
  // A placed (static) continent of three boxes in a row along x; the third is at x = 2.
  ContactTest() {
    continent = rigid("continent", Vec3(0.0), 4.0);
    for (int i = 0; i < 3; ++i)
      add_box(continent, Vec3(0.5, 0.25, 0.5), Vec3(-2.0 + 2.0 * i, 0, 0));
    continent->set_mode(RigidBody3D::Mode::Static);
    monitor(continent);
    on_continent.listen(continent);
  }

  // A small compound above the third box: a box up high (shape 0) and the one that lands (shape 1).
  RigidBody3D* drop_piece(const std::string& name, double x = 2) {
    RigidBody3D* piece = rigid(name, Vec3(x, 1.5, 0), 0.5);
    add_box(piece, Vec3(0.1), Vec3(0, 0.6, 0), "top");
    add_box(piece, Vec3(0.2), Vec3(0, 0, 0), "bottom");
    return piece;
  }

  RigidBody3D* continent = nullptr;
  Recorder on_continent;
};

TEST_F(ContactTest, FiresOncePerNewShapePairWithIndicesOfEachSide) {
  RigidBody3D* piece = drop_piece("island");
  monitor(piece);
  Recorder on_piece;
  on_piece.listen(piece);

  pull_for(piece, Vec3(2, -10, 0), 90);
  ASSERT_EQ(on_continent.entered.size(), 1u);
  EXPECT_EQ(on_continent.entered[0].other, piece);
  EXPECT_EQ(on_continent.entered[0].other_id, piece->body_id());
  EXPECT_EQ(on_continent.entered[0].other_shape, 1);
  EXPECT_EQ(on_continent.entered[0].local_shape, 2);
  ASSERT_EQ(on_piece.entered.size(), 1u);
  EXPECT_EQ(on_piece.entered[0].other, continent);
  EXPECT_EQ(on_piece.entered[0].other_id, continent->body_id());
  EXPECT_EQ(on_piece.entered[0].other_shape, 2);
  EXPECT_EQ(on_piece.entered[0].local_shape, 1);
  // The piece came to rest on the third box.
  EXPECT_NEAR(piece->global_position().y, 0.25 + 0.2, 0.05);

  // Resting, still pulled down: no further reports.
  pull_for(piece, Vec3(2, -10, 0), 120);
  EXPECT_EQ(on_continent.entered.size(), 1u);
  EXPECT_EQ(on_piece.entered.size(), 1u);
  EXPECT_TRUE(on_continent.exited.empty());
  EXPECT_TRUE(on_piece.exited.empty());

  // Lifted away, each side hears the end of the pair once.
  piece->set_position(Vec3(2, 8, 0));
  tree.run_ticks(5);
  ASSERT_EQ(on_continent.exited.size(), 1u);
  EXPECT_EQ(on_continent.exited[0].other, piece);
  EXPECT_EQ(on_continent.exited[0].other_shape, 1);
  EXPECT_EQ(on_continent.exited[0].local_shape, 2);
  ASSERT_EQ(on_piece.exited.size(), 1u);
  EXPECT_EQ(on_piece.exited[0].local_shape, 1);

  // Dropped again onto the first box: a new report with the new pair.
  piece->set_position(Vec3(-2, 1.5, 0));
  piece->set_linear_velocity(Vec3(0.0));
  pull_for(piece, Vec3(-2, -10, 0), 90);
  ASSERT_EQ(on_continent.entered.size(), 2u);
  EXPECT_EQ(on_continent.entered[1].local_shape, 0);
  EXPECT_EQ(on_continent.entered[1].other_shape, 1);
}

// Hull pairs of two bodies are passed over while a face plane keeps them
// apart: a box sliding at another, both turned, must still meet it face to
// face and stop there, not pass through, whichever face kept them apart on
// the way in.
class HullPairTest : public PhysicsTest {};

TEST_F(HullPairTest, TurnedBoxesSlidingTogetherMeetAtTheirSurfaces) {
  // Both turned about y, the slider rolled about its x axis too, coming in
  // along the wall's own x axis: its -x face meets the wall's +x face.
  const Vec3 turn(0, glm::radians(30.0), 0);
  StaticBody3D* wall = fixed("wall", Vec3(0.0));
  wall->set_rotation(turn);
  add_box(wall, Vec3(1.0));
  const Vec3 along = glm::normalize(wall->global_transform().basis.m[0]);
  RigidBody3D* slider = rigid("slider", along * 4.0 + Vec3(0, 0.1, 0));
  slider->set_rotation(turn + Vec3(glm::radians(40.0), 0, 0));
  add_box(slider, Vec3(0.5));
  monitor(slider);
  Recorder on_slider;
  on_slider.listen(slider);
  slider->set_linear_velocity(along * -2.0);

  const double touching = 1.5;  // the wall's face at 1, the slider's 0.5 behind its centre
  double nearest = glm::dot(slider->global_position(), along);
  for (int i = 0; i < 120; ++i) {
    tree.run_ticks(1);
    nearest = std::min(nearest, glm::dot(slider->global_position(), along));
  }
  ASSERT_FALSE(on_slider.entered.empty());
  EXPECT_EQ(on_slider.entered.front().other, wall);
  EXPECT_GT(nearest, touching - 0.03);
  EXPECT_LT(nearest, touching + 0.05);
  EXPECT_GT(glm::dot(slider->linear_velocity(), along), -0.5);
}

TEST_F(ContactTest, OnlyMonitoringBodiesReport) {
  RigidBody3D* piece = drop_piece("quiet");
  Recorder on_piece;
  on_piece.listen(piece);
  piece->set_contact_monitor(true);  // but zero contacts reported: nothing
  pull_for(piece, Vec3(2, -10, 0), 90);
  EXPECT_EQ(on_continent.entered.size(), 1u);
  EXPECT_TRUE(on_piece.entered.empty());

  // Monitoring switched on while already touching: the pair is new to this body.
  piece->set_max_contacts_reported(100);
  pull_for(piece, Vec3(2, -10, 0), 2);
  ASSERT_EQ(on_piece.entered.size(), 1u);
  EXPECT_EQ(on_piece.entered[0].other_shape, 2);
  EXPECT_EQ(on_continent.entered.size(), 1u);

  // Off again: silence, not an exit; on again: reported afresh.
  piece->set_contact_monitor(false);
  pull_for(piece, Vec3(2, -10, 0), 2);
  EXPECT_TRUE(on_piece.exited.empty());
  piece->set_contact_monitor(true);
  pull_for(piece, Vec3(2, -10, 0), 2);
  EXPECT_EQ(on_piece.entered.size(), 2u);
}

TEST_F(ContactTest, ABodyLeavingTheWorldEndsItsPairs) {
  RigidBody3D* piece = drop_piece("fragment");
  pull_for(piece, Vec3(2, -10, 0), 90);
  ASSERT_EQ(on_continent.entered.size(), 1u);
  const std::uint64_t id = piece->body_id();

  std::unique_ptr<Node> gone = tree.root()->remove_child(piece);
  gone.reset();
  tree.run_ticks(1);
  ASSERT_EQ(on_continent.exited.size(), 1u);
  EXPECT_EQ(on_continent.exited[0].other, nullptr);
  EXPECT_EQ(on_continent.exited[0].other_id, id);

  // A body made next takes the freed slot but none of the old contacts.
  RigidBody3D* next = drop_piece("next", -2);
  pull_for(next, Vec3(-2, -10, 0), 90);
  ASSERT_EQ(on_continent.entered.size(), 2u);
  EXPECT_EQ(on_continent.entered[1].other, next);
  EXPECT_EQ(on_continent.entered[1].local_shape, 0);
  EXPECT_EQ(on_continent.exited.size(), 1u);
}

TEST_F(ContactTest, HandlersMayRemoveBodiesDuringTheReports) {
  RigidBody3D* a = drop_piece("a", -2);
  RigidBody3D* b = drop_piece("b", 2);
  // The first report takes both pieces out; the second must not reach a freed body.
  std::vector<std::unique_ptr<Node>> taken;
  continent->body_shape_entered.connect([&](std::uint64_t, Node*, int, int) {
    if (!taken.empty())
      return;
    taken.push_back(tree.root()->remove_child(a));
    taken.push_back(tree.root()->remove_child(b));
  });
  for (int i = 0; i < 90 && taken.empty(); ++i) {
    a->apply_central_impulse(Vec3(0, -0.5, 0));
    b->apply_central_impulse(Vec3(0, -0.5, 0));
    tree.run_ticks(1);
  }
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(on_continent.entered.size(), 1u);
  EXPECT_EQ(world.body_count(), 1);
}

// ---- the diff itself, with made-up slots

ContactKey key(std::uint32_t self, std::uint32_t other, int other_shape, int local_shape) {
  ContactKey k;
  k.self_slot = self;
  k.other_slot = other;
  k.other_shape = other_shape;
  k.local_shape = local_shape;
  k.other_id = 100 + other;
  return k;
}

TEST(ContactTrackerTest, LimitKeepsPairsAlreadyReported) {
  ContactTracker tracker;
  int limit = 1;
  const ContactTracker::Limit one = [&](std::uint32_t, std::uint32_t) { return limit; };

  tracker.begin_tick().push_back(key(0, 5, 3, 0));
  tracker.end_tick(one);
  ASSERT_EQ(tracker.entered().size(), 1u);

  // A second pair that sorts first arrives; the known one keeps the single place.
  auto& now = tracker.begin_tick();
  now.push_back(key(0, 2, 0, 0));
  now.push_back(key(0, 5, 3, 0));
  now.push_back(key(0, 5, 3, 0));
  tracker.end_tick(one);
  EXPECT_TRUE(tracker.entered().empty());
  EXPECT_TRUE(tracker.exited().empty());
  ASSERT_EQ(tracker.touching().size(), 1u);
  EXPECT_EQ(tracker.touching()[0].other_slot, 5u);

  // With room for both, the waiting pair is reported as new.
  limit = 2;
  auto& again = tracker.begin_tick();
  again.push_back(key(0, 5, 3, 0));
  again.push_back(key(0, 2, 0, 0));
  tracker.end_tick(one);
  ASSERT_EQ(tracker.entered().size(), 1u);
  EXPECT_EQ(tracker.entered()[0].other_slot, 2u);
}

TEST(ContactTrackerTest, ATickLikeTheLastReportsNothingUnlessALimitChanged) {
  ContactTracker tracker;
  int limit = 1;
  const ContactTracker::Limit one = [&](std::uint32_t, std::uint32_t) { return limit; };
  const auto tick = [&] {
    auto& now = tracker.begin_tick();
    now.push_back(key(0, 5, 3, 0));
    now.push_back(key(0, 2, 0, 0));
    tracker.end_tick(one);
  };
  tick();
  ASSERT_EQ(tracker.entered().size(), 1u);
  tick();
  EXPECT_TRUE(tracker.entered().empty());
  EXPECT_TRUE(tracker.exited().empty());
  EXPECT_EQ(tracker.touching().size(), 1u);
  // The same pairs, but room for both: the waiting one enters.
  limit = 2;
  tick();
  ASSERT_EQ(tracker.entered().size(), 1u);
  EXPECT_EQ(tracker.touching().size(), 2u);
  // The body stops reporting: its pairs leave without an exit.
  limit = 0;
  tick();
  EXPECT_TRUE(tracker.exited().empty());
  EXPECT_TRUE(tracker.touching().empty());
}

TEST(ContactTrackerTest, EachBodyIsDiffedOnItsOwn) {
  ContactTracker tracker;
  const ContactTracker::Limit reporting = [](std::uint32_t slot, std::uint32_t) {
    return slot == 9 ? 0 : 10;
  };
  auto& first = tracker.begin_tick();
  first.push_back(key(1, 2, 0, 0));
  first.push_back(key(2, 1, 0, 0));
  first.push_back(key(9, 1, 0, 0));  // slot 9 does not report: never seen
  tracker.end_tick(reporting);
  EXPECT_EQ(tracker.entered().size(), 2u);

  // Body 1's pair changes shape; body 2 keeps its pair.
  auto& second = tracker.begin_tick();
  second.push_back(key(1, 2, 1, 0));
  second.push_back(key(2, 1, 0, 0));
  tracker.end_tick(reporting);
  ASSERT_EQ(tracker.entered().size(), 1u);
  EXPECT_EQ(tracker.entered()[0].other_shape, 1);
  ASSERT_EQ(tracker.exited().size(), 1u);
  EXPECT_EQ(tracker.exited()[0].self_slot, 1u);
  EXPECT_EQ(tracker.exited()[0].other_shape, 0);

  // A new generation in the same slot is another body.
  auto& third = tracker.begin_tick();
  ContactKey reborn = key(1, 2, 1, 0);
  reborn.self_generation = 1;
  third.push_back(reborn);
  third.push_back(key(2, 1, 0, 0));
  tracker.end_tick(reporting);
  EXPECT_EQ(tracker.entered().size(), 1u);
  EXPECT_EQ(tracker.exited().size(), 1u);
}

// A tick of many pairs (a super puzzle's hundreds), handed in by manifold
// with repeats, comes out in the one order every comparison expects.
TEST(ContactTrackerTest, ManyPairsComeOutSortedOnce) {
  ContactTracker tracker;
  const ContactTracker::Limit room = [](std::uint32_t, std::uint32_t) { return 1000; };
  std::vector<ContactKey> handed;
  std::mt19937 random(7);
  for (int n = 0; n < 300; ++n) {
    ContactKey k = key(static_cast<std::uint32_t>(random() % 6), static_cast<std::uint32_t>(random() % 9),
                       static_cast<int>(random() % 5) - 1, static_cast<int>(random() % 4));
    k.self_generation = static_cast<std::uint32_t>(random() % 2);
    handed.push_back(k);
  }
  tracker.begin_tick() = handed;
  tracker.end_tick(room);
  std::vector<ContactKey> expected = handed;
  std::sort(expected.begin(), expected.end());
  expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
  ASSERT_EQ(tracker.touching().size(), expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), tracker.touching().begin()));
  EXPECT_EQ(tracker.entered().size(), expected.size());
  EXPECT_TRUE(std::is_sorted(tracker.entered().begin(), tracker.entered().end()));
  EXPECT_TRUE(tracker.last_input() == handed);
}

}  // namespace
}  // namespace engine::physics_test
