// Built into every test binary: after each test the engine context goes back
// to its defaults (folders, platform, identity, random source, print sink,
// audio server, vibration record), so no test can leak process state into the
// next one, whichever order or grouping the tests run in.
#include <gtest/gtest.h>

#include "engine/core/context.h"

namespace {

class ResetEngineAfterEachTest : public ::testing::EmptyTestEventListener {
  // The test's fixture is gone by now, and with it every player of the audio server.
  void OnTestEnd(const ::testing::TestInfo&) override { engine::reset_engine_context(); }
};

const bool kRegistered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ResetEngineAfterEachTest);
  return true;
}();

}  // namespace
