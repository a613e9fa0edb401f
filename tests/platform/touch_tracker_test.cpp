// Finger indices, Touch/Drag events and the primary pointer that finger 0 stands in for.
#include "engine/platform/touch_tracker.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace engine {
namespace {

// One event as a short line, so whole event sequences compare at a glance.
std::string describe(const InputEvent& e) {
  std::ostringstream s;
  switch (e.type) {
    case InputType::Touch:
      s << "touch " << e.index << (e.pressed ? " down" : " up");
      break;
    case InputType::Drag:
      s << "drag " << e.index;
      break;
    case InputType::MouseButton:
      s << "mouse " << (e.button == MouseButton::Left ? "left" : "other") << (e.pressed ? " down" : " up");
      break;
    case InputType::MouseMotion:
      s << "motion";
      break;
    default:
      s << "other";
  }
  s << " @" << e.position.x << "," << e.position.y;
  if (e.type == InputType::Drag || e.type == InputType::MouseMotion)
    s << " rel " << e.relative.x << "," << e.relative.y;
  if (e.double_click)
    s << " double";
  return s.str();
}

std::vector<std::string> describe(const std::vector<InputEvent>& events) {
  std::vector<std::string> out;
  for (const auto& e : events)
    out.push_back(describe(e));
  return out;
}

using Lines = std::vector<std::string>;

class PlatformTouch : public ::testing::Test {
 protected:
  void SetUp() override { t.set_area({800, 600}); }
  TouchTracker t;
};

TEST_F(PlatformTouch, TwoFingersGetStableIndicesAndOnlyTheFirstIsThePointer) {
  // SDL finger ids are arbitrary large numbers; indices start at 0.
  EXPECT_EQ(describe(t.finger_down(9001, 0.5f, 0.5f, 100)),
            (Lines{"touch 0 down @400,300", "mouse left down @400,300"}));
  EXPECT_EQ(describe(t.finger_down(17, 0.25f, 0.75f, 120)), (Lines{"touch 1 down @200,450"}));
  EXPECT_EQ(t.index_of(9001), 0);
  EXPECT_EQ(t.index_of(17), 1);

  EXPECT_EQ(describe(t.finger_motion(9001, 0.6f, 0.5f)),
            (Lines{"drag 0 @480,300 rel 80,0", "motion @480,300 rel 80,0"}));
  EXPECT_EQ(describe(t.finger_motion(17, 0.25f, 0.5f)), (Lines{"drag 1 @200,300 rel 0,-150"}));
  // Relative motion counts from the finger's own last place, not the other finger's.
  EXPECT_EQ(describe(t.finger_motion(9001, 0.6f, 0.6f)),
            (Lines{"drag 0 @480,360 rel 0,60", "motion @480,360 rel 0,60"}));

  EXPECT_EQ(describe(t.finger_up(9001, 0.6f, 0.6f)),
            (Lines{"touch 0 up @480,360", "mouse left up @480,360"}));
  EXPECT_EQ(t.index_of(9001), -1);
  // The second finger keeps its index while the first is away.
  EXPECT_EQ(describe(t.finger_motion(17, 0.5f, 0.5f)), (Lines{"drag 1 @400,300 rel 200,0"}));
  // A new finger takes the lowest free index, and with it the pointer.
  EXPECT_EQ(describe(t.finger_down(5, 0.1f, 0.1f, 2000)),
            (Lines{"touch 0 down @80,60", "mouse left down @80,60"}));
  EXPECT_EQ(describe(t.finger_down(6, 0.9f, 0.9f, 2010)), (Lines{"touch 2 down @720,540"}));
  EXPECT_EQ(t.active_count(), 3);
}

TEST_F(PlatformTouch, UnknownFingersAndRepeatedPressesAreHarmless) {
  EXPECT_TRUE(t.finger_motion(3, 0.5f, 0.5f).empty());
  EXPECT_TRUE(t.finger_up(3, 0.5f, 0.5f).empty());
  t.finger_down(3, 0.5f, 0.5f, 0);
  // A lost lift followed by a new press of the same id moves the finger instead of pressing twice.
  EXPECT_EQ(describe(t.finger_down(3, 0.5f, 0.6f, 10)),
            (Lines{"drag 0 @400,360 rel 0,60", "motion @400,360 rel 0,60"}));
  EXPECT_EQ(t.active_count(), 1);
}

TEST_F(PlatformTouch, ReleaseAllLiftsEveryFingerWhereItWas) {
  t.finger_down(1, 0.5f, 0.5f, 0);
  t.finger_down(2, 0.25f, 0.25f, 0);
  t.finger_motion(2, 0.3f, 0.25f);
  EXPECT_EQ(describe(t.release_all()),
            (Lines{"touch 0 up @400,300", "mouse left up @400,300", "touch 1 up @240,150"}));
  EXPECT_EQ(t.active_count(), 0);
  EXPECT_TRUE(t.release_all().empty());
}

TEST_F(PlatformTouch, DoubleTapOfThePrimaryFinger) {
  struct Tap {
    float nx;
    std::uint32_t msec;
    bool double_tap;
  };
  // 0.02 of 800 px is 16 px (near); 0.1 is 80 px (far).
  const Tap taps[] = {
      {0.50f, 1000, false}, {0.52f, 1400, true},  // quick and near: a double tap
      {0.52f, 1600, false},                       // a third tap starts a new pair
      {0.52f, 2200, false},                       // 600 ms after the last: too slow
      {0.62f, 2300, false},                       // quick but far
      {0.62f, 2800, true},                        // exactly the limit still counts
  };
  for (const Tap& tap : taps) {
    const auto down = t.finger_down(1, tap.nx, 0.5f, tap.msec);
    ASSERT_EQ(down.size(), 2u);
    EXPECT_EQ(down[0].double_click, tap.double_tap) << "touch at " << tap.msec;
    EXPECT_EQ(down[1].double_click, tap.double_tap) << "pointer press at " << tap.msec;
    t.finger_up(1, tap.nx, 0.5f);
  }
  // A second finger's taps never make the pointer double-click.
  t.finger_down(1, 0.5f, 0.5f, 5000);
  const auto second = t.finger_down(2, 0.5f, 0.5f, 5100);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_FALSE(second[0].double_click);
}

TEST_F(PlatformTouch, TheMouseStandsInForAFingerInWindowPixels) {
  // Only a held button is a finger: motion without it is nothing here.
  EXPECT_TRUE(t.mouse_motion({10, 10}).empty());
  EXPECT_FALSE(t.mouse_is_down());
  EXPECT_EQ(describe(t.mouse_down({100, 200}, 0)),
            (Lines{"touch 0 down @100,200", "mouse left down @100,200"}));
  EXPECT_TRUE(t.mouse_is_down());
  EXPECT_EQ(describe(t.mouse_motion({130, 190})),
            (Lines{"drag 0 @130,190 rel 30,-10", "motion @130,190 rel 30,-10"}));
  EXPECT_EQ(describe(t.mouse_up({130, 190})), (Lines{"touch 0 up @130,190", "mouse left up @130,190"}));
  EXPECT_FALSE(t.mouse_is_down());
  EXPECT_TRUE(t.mouse_up({130, 190}).empty());

  // Beside a real finger the mouse is the second finger, and so not the pointer.
  t.finger_down(7, 0.5f, 0.5f, 1000);
  EXPECT_EQ(describe(t.mouse_down({10, 20}, 1100)), (Lines{"touch 1 down @10,20"}));
  EXPECT_EQ(describe(t.mouse_motion({12, 20})), (Lines{"drag 1 @12,20 rel 2,0"}));
  // Two quick mouse taps in one place are a double tap, as two of a finger are.
  t.release_all();
  t.mouse_down({300, 300}, 2000);
  t.mouse_up({300, 300});
  const auto second = t.mouse_down({302, 300}, 2200);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_TRUE(second[0].double_click);
  EXPECT_TRUE(second[1].double_click);
}

}  // namespace
}  // namespace engine
