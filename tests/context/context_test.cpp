// The engine context: what one test changes of the process's state, the next
// test finds back at its defaults. This suite runs as one process, its tests
// in the order written, so the second test sees what the first one left.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/packaged_path.h"
#include "engine/audio/audio_server.h"
#include "engine/core/context.h"
#include "engine/core/print.h"
#include "engine/core/random.h"
#include "engine/platform/os.h"
#include "engine/platform/vibration.h"

namespace engine {
namespace {

constexpr std::uint64_t kSeed = 7;

TEST(EngineContext, ATestChangesEveryPieceOfProcessState) {
  set_app_identity({"Someone Else", "someone-else"});
  set_content_dir("/tmp/elsewhere/content");
  set_generated_dir("/tmp/elsewhere/generated");
  set_user_data_dir("/tmp/elsewhere/saves");
  set_os_name_override("Android");
  seed_random_source(kSeed);
  set_print_sink([](std::string_view) {});
  AudioServer& audio = AudioServer::get();
  audio.set_bus_volume_db(0, -12.0);
  audio.add_bus("Effects");
  vibrate_handheld(250);

  EXPECT_EQ(app_identity().folder, "someone-else");
  EXPECT_EQ(content_dir(), "/tmp/elsewhere/content");
  EXPECT_EQ(generated_dir(), "/tmp/elsewhere/generated");
  EXPECT_EQ(engine_context().user_data_dir, "/tmp/elsewhere/saves");
  EXPECT_TRUE(is_touchscreen_available());
  EXPECT_TRUE(engine_context().print_sink);
  EXPECT_EQ(audio.bus_count(), 2);
  EXPECT_EQ(vibration_record().size(), 1u);
}

TEST(EngineContext, TheNextTestStartsFromTheDefaults) {
  EXPECT_EQ(app_identity().title, AppIdentity{}.title);
  EXPECT_EQ(app_identity().folder, AppIdentity{}.folder);
  EXPECT_EQ(content_dir(), std::filesystem::path(DRIFT_CONTENT_DIR));
  EXPECT_EQ(generated_dir(), std::filesystem::path(DRIFT_BINARY_DIR) / "generated");
  EXPECT_TRUE(engine_context().user_data_dir.empty());
  EXPECT_TRUE(engine_context().platform_override.empty());
  EXPECT_FALSE(is_touchscreen_available());
  EXPECT_FALSE(engine_context().print_sink);
  EXPECT_TRUE(vibration_record().empty());

  // A fresh server: only Master, at 0 dB, on the null device.
  AudioServer& audio = AudioServer::get();
  EXPECT_EQ(audio.bus_count(), 1);
  EXPECT_EQ(audio.get_bus_volume_db(0), 0.0);
  EXPECT_EQ(audio.get_bus_index("Effects"), -1);
  EXPECT_EQ(audio.device(), AudioServer::Device::Null);

  // The source is seeded from the device again, not left on the last test's seed.
  Random seeded(kSeed);
  EXPECT_NE(random_source().next_u64(), seeded.next_u64());
}

}  // namespace
}  // namespace engine
