// The one failure shape (a value or the error that names what failed) and the
// one log call with its level and module.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/result.h"

namespace engine {
namespace {

// A reader's own error with a place in the text, as the notation has.
struct PlacedError {
  int line = 0;
  std::string message() const { return "at line " + std::to_string(line); }
  // The implicit conversion is what lets a Result carrying this error turn into one carrying the
  // plain Error. The line number survives only as part of the message.
  operator Error() const { return Error(message()); }
};

// Gives the tests a success or a failure on demand: halve(8) holds 4, and halve(7) fails with "7
// is odd". Comparing the remainder with 0 also catches negative odd numbers, whose remainder is
// -1.
Result<int> halve(int n) {
  if (n % 2 != 0)
    return fail(std::to_string(n) + " is odd");
  return n / 2;
}

TEST(Result, HoldsTheValueOrWhyThereIsNone) {
  const Result<int> good = halve(8);
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(*good, 4);
  EXPECT_EQ(good.value_or(-1), 4);

  const Result<int> bad = halve(7);
  EXPECT_FALSE(bad);
  EXPECT_EQ(bad.error().message(), "7 is odd");
  EXPECT_EQ(bad.value_or(-1), -1);

  // A move-only value comes out whole.
  Result<std::unique_ptr<int>> owned = std::make_unique<int>(3);
  // The value has to be moved out of the Result, because a unique_ptr cannot be copied.
  std::unique_ptr<int> taken = std::move(owned).value();
  ASSERT_TRUE(taken);
  EXPECT_EQ(*taken, 3);
}

TEST(Result, AReadersOwnErrorPassesOnAsAnError) {
  const Result<int, PlacedError> placed = PlacedError{12};
  const Result<int> passed = placed;
  ASSERT_FALSE(passed.ok());
  EXPECT_EQ(passed.error().message(), "at line 12");

  // A void Result built without an error counts as success, and converting it to another error
  // type keeps it so.
  const Result<void, PlacedError> nothing_wrong;
  const Result<void> still_fine = nothing_wrong;
  EXPECT_TRUE(still_fine.ok());
  const Result<void> failed = Result<void, PlacedError>(PlacedError{3});
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message(), "at line 3");
}

TEST(Log, LinesCarryTheModuleAndTheLevel) {
  PrintCapture capture;
  log_info("platform", "Gamepad connected: ", std::string("pad"));
  log_warning("render", "no shader named \"", "sea", "\"");
  log_error("assets", "Cannot open scene x.glb");
  // The message parts are joined with nothing between them, so callers supply their own spaces and
  // quotes. Info lines carry the module but no level word.
  EXPECT_EQ(capture.lines(), (std::vector<std::string>{"[platform] Gamepad connected: pad",
                                                       "[render] warning: no shader named \"sea\"",
                                                       "[assets] error: Cannot open scene x.glb"}));
}

TEST(Log, SurvivingAFailureSaysItOnceAndGoesOnWithTheFallback) {
  PrintCapture capture;
  EXPECT_EQ(value_or_log(halve(5), "core", 0), 0);
  EXPECT_EQ(value_or_log(halve(6), "core", 0), 3);
  EXPECT_FALSE(ok_or_log(halve(9), "core"));
  EXPECT_TRUE(ok_or_log(halve(10), "core"));
  // Four calls leave two lines: only the failures print, once each, and halve(6) returns its own 3
  // instead of the fallback 0.
  EXPECT_EQ(capture.lines(), (std::vector<std::string>{"[core] error: 5 is odd", "[core] error: 9 is odd"}));
}

}  // namespace
}  // namespace engine
