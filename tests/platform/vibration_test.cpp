// Vibration requests land in the record, in order; nonsense durations are refused.
#include "engine/platform/vibration.h"

#include <gtest/gtest.h>

#include "engine/core/print.h"

namespace engine {
namespace {

TEST(PlatformVibration, RecordsRequestsInOrderUntilCleared) {
  PrintCapture out;
  vibrate_handheld(250);
  vibrate_handheld(200);
  vibrate_handheld(-5);
  vibrate_handheld(250);
  EXPECT_EQ(vibration_record(), (std::vector<int>{250, 200, 250}));
  // Only the refused request speaks; a desktop without a pad stays silent otherwise.
  EXPECT_EQ(
      out.lines(),
      (std::vector<std::string>{"[platform] warning: vibrate_handheld: negative duration -5 ms ignored"}));
  clear_vibration_record();
  EXPECT_TRUE(vibration_record().empty());
}

}  // namespace
}  // namespace engine
