// Global: first run, loading rules, the repairs, set-aside of unreadable
// files, atomic saves, settings readers, time formatting and the debug overlay.
#include "universe/global.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>

#include "engine/assets/packaged_path.h"
#include "engine/assets/scene_file.h"
#include "engine/audio/audio_server.h"
#include "engine/core/file_io.h"
#include "engine/core/print.h"
#include "engine/core/scene_tree.h"
#include "engine/notation/notation.h"
#include "engine/platform/os.h"
#include "engine/scene/directional_light_3d.h"
#include "engine/scene/node_3d.h"
#include "engine/ui/label.h"

namespace drift {
namespace {
namespace fs = std::filesystem;
using engine::Value;

class GlobalTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("drift-global-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
    engine::set_user_data_dir(dir_);
  }
  void TearDown() override {
    engine::set_user_data_dir({});
    engine::set_os_name_override("");
    fs::remove_all(dir_);
  }

  // Adds Global to the tree, which runs its start-up.
  Global* start() { return tree_.root()->make_child<Global>(); }

  void write(const std::string& file, const std::string& text) {
    ASSERT_TRUE(engine::write_text_file_atomic(dir_ / file, text));
  }
  Value read(const std::string& file) {
    engine::ParseResult parsed = engine::read_notation_file(dir_ / file);
    EXPECT_TRUE(parsed.ok()) << parsed.error.message();
    return parsed.ok() ? *parsed.value : Value();
  }
  std::vector<fs::path> files() {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir_)) {
      out.push_back(e.path().filename());
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path dir_;
  engine::SceneTree tree_;
  engine::PrintCapture console_;
};

TEST_F(GlobalTest, FirstRunCreatesTheFourFilesWithDefaults) {
  Global* g = start();
  for (const char* line :
       {"App version: 0.1.0", "Initial settings file saved", "Initial minipuzzle file saved",
        "Initial best_times file saved", "Initial super_best_times file saved"}) {
    EXPECT_TRUE(console_.contains(line)) << line;
  }
  EXPECT_TRUE(
      console_.contains("minipuzzle file loaded: " + fs::absolute(dir_ / "mini_puzzle.res").string()));
  EXPECT_EQ(files(), (std::vector<fs::path>{"best_times.res", "mini_puzzle.res", "settings.res",
                                            "super_best_times.res"}));

  const Value settings = read("settings.res");
  std::vector<std::string> keys;
  for (const auto& [key, value] : settings.as_dictionary()) {
    keys.push_back(key);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"clouds", "percentage", "timer", "vibration", "volume",
                                            "brightness", "explosion", "superpuzzle"}));
  EXPECT_EQ(settings, Value(Global::default_settings()));
  EXPECT_TRUE(settings.get("volume").is_real());
  EXPECT_TRUE(settings.get("brightness").is_real());
  EXPECT_EQ(read("mini_puzzle.res"), Value(Global::default_mini_puzzle()));
  EXPECT_EQ(read("best_times.res"), Value(engine::Dictionary()));
  EXPECT_EQ(read("super_best_times.res"), Value(engine::Array()));
  EXPECT_EQ(g->mini_puzzle_total, 30);
  EXPECT_EQ(g->misc.find("reward_amount")->as_int(), 10);
}

TEST_F(GlobalTest, StoredFilesReplaceTheDefaultsWhole) {
  write("settings.res", R"({"timer": false, "volume": 0.25})");
  write("mini_puzzle.res", R"({"current": 3, "unlocked": 4})");
  write("best_times.res", R"({"2": 61000})");
  write("super_best_times.res", "[900000, 800000]");
  Global* g = start();
  EXPECT_FALSE(console_.contains("Initial settings file saved"));
  // Keys a stored file lacks are not copied in from the defaults...
  EXPECT_EQ(g->settings.size(), 2u);
  // ...except the progress file's "rewarded", repaired in memory only.
  EXPECT_EQ(g->progress("current"), 3);
  EXPECT_EQ(g->progress("unlocked"), 4);
  ASSERT_NE(g->mini_puzzle.find("rewarded"), nullptr);
  EXPECT_EQ(g->mini_puzzle.find("rewarded")->as_int(), 10);
  EXPECT_FALSE(read("mini_puzzle.res").get("rewarded").is_int());
  EXPECT_EQ(g->get_best_time("2"), 61000);
  EXPECT_EQ(g->super_best_times.size(), 2u);
  // Readers of a missing key get that key's default.
  EXPECT_FALSE(g->showTimer());
  EXPECT_TRUE(g->showPercentage());
  EXPECT_FALSE(g->superpuzzle());
}

TEST_F(GlobalTest, MistypedSettingsReadAsTheirDefaults) {
  write("settings.res", R"({"timer": "yes", "vibration": 0, "brightness": "bright", "volume": [1]})");
  Global* g = start();
  EXPECT_TRUE(g->showTimer());
  EXPECT_TRUE(g->vibration());
  EXPECT_DOUBLE_EQ(g->setting_real("brightness"), 1.0);
  EXPECT_DOUBLE_EQ(g->setting_real("volume"), 0.65);
}

TEST_F(GlobalTest, VolumeAsTextOrRealGivesTheSameBusLevel) {
  auto& audio = engine::AudioServer::get();
  const int master = audio.get_bus_index("Master");
  ASSERT_EQ(master, 0);
  for (const char* stored : {R"({"volume": 0.5})", R"({"volume": "0.5"})"}) {
    SCOPED_TRACE(stored);
    audio.set_bus_volume_db(master, 0.0);
    write("settings.res", stored);
    Global* g = start();
    EXPECT_NEAR(audio.get_bus_volume_db(master), 20.0 * std::log10(0.5), 1e-12);
    tree_.root()->remove_child(g);
  }
  EXPECT_DOUBLE_EQ(linear_to_db(1.0), 0.0);
  EXPECT_TRUE(std::isfinite(linear_to_db(0.0)));
}

TEST_F(GlobalTest, BrightnessLightsTheWorldWhenItIsThere) {
  write("settings.res", R"({"brightness": "0.4"})");
  engine::Node* universe = tree_.root()->make_child<engine::Node>("universe");
  auto* light = universe->make_child<engine::Node>("camera_int")->make_child<engine::DirectionalLight3D>();
  light->set_name("light_source");
  Global* g = start();
  EXPECT_DOUBLE_EQ(light->light_energy(), 0.4);

  g->settings.set("brightness", Value(0.9));
  g->reloadSettings();  // throws the unsaved change away
  EXPECT_DOUBLE_EQ(light->light_energy(), 0.4);
  EXPECT_DOUBLE_EQ(g->setting_real("brightness"), 0.4);
}

TEST_F(GlobalTest, PlatformFactors) {
  struct Case {
    const char* os;
    bool mobile, ios;
    double factor, initial, clouds;
  };
  for (const Case& c :
       {Case{"Linux", false, false, 2.2, -2.4, 0.00001}, Case{"Android", true, false, 1.7, 0.75, 0.00002},
        Case{"iOS", true, true, 1.7, 0.75, 0.00002}}) {
    SCOPED_TRACE(c.os);
    engine::set_os_name_override(c.os);
    Global* g = start();
    EXPECT_EQ(g->is_mobile, c.mobile);
    EXPECT_EQ(g->is_iOS(), c.ios);
    EXPECT_DOUBLE_EQ(g->camera_factor, c.factor);
    EXPECT_DOUBLE_EQ(g->camera_factor_initial, c.initial);
    EXPECT_DOUBLE_EQ(g->clouds_rotation_factor, c.clouds);
    tree_.root()->remove_child(g);
  }
}

TEST_F(GlobalTest, UnreadableSaveFilesAreSetAsideAndDefaultsUsed) {
  struct Case {
    const char* file;
    const char* text;
  };
  for (const Case& c : {Case{"settings.res", "{\"timer\": fal"}, Case{"mini_puzzle.res", ""},
                        Case{"best_times.res", "[1, 2]"}, Case{"super_best_times.res", "{\"a\": 1}"}}) {
    SCOPED_TRACE(c.file);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    write(c.file, c.text);
    console_.clear();
    Global* g = start();

    fs::path kept;
    for (const fs::path& f : files()) {
      if (f.string().rfind(std::string(c.file) + ".corrupt-", 0) == 0) {
        kept = f;
      }
    }
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(engine::read_text_file(dir_ / kept), c.text);  // nothing of the player's file is lost
    const bool named =
        std::any_of(console_.lines().begin(), console_.lines().end(), [&](const std::string& l) {
          return l.find(kept.string()) != std::string::npos && l.find("defaults") != std::string::npos;
        });
    EXPECT_TRUE(named);
    EXPECT_TRUE(read(c.file).is_dictionary() || read(c.file).is_array());  // a fresh file took its place
    EXPECT_EQ(g->progress("rewarded"), 10);
    EXPECT_TRUE(g->showTimer());
    tree_.root()->remove_child(g);
  }
}

TEST_F(GlobalTest, AnInterruptedSaveLeavesThePreviousFileIntact) {
  Global* g = start();
  g->save_puzzle_best_time("1", 5000);
  const auto before = engine::read_text_file(dir_ / "best_times.res");

  g->before_replace_hook = [](const fs::path& temporary) {
    EXPECT_TRUE(fs::exists(temporary));  // the new text was complete beside the old file
    return false;
  };
  g->save_puzzle_best_time("2", 100);
  EXPECT_EQ(engine::read_text_file(dir_ / "best_times.res"), before);
  EXPECT_EQ(files().size(), 4u);  // no temporary left behind

  g->before_replace_hook = nullptr;
  g->save_puzzle_best_time("2", 100);
  EXPECT_EQ(read("best_times.res").get("2").as_int(), 100);
}

TEST_F(GlobalTest, BestTimes) {
  Global* g = start();
  EXPECT_FALSE(g->get_best_time("7").has_value());
  EXPECT_FALSE(g->get_best_time_formated("7").has_value());
  EXPECT_EQ(g->best_times.size(), 0u);  // looking never creates entries

  g->save_puzzle_best_time("12", 3723999);
  g->save_puzzle_best_time("12", 59999);  // the caller decided it is a record
  EXPECT_EQ(g->get_best_time_formated("12"), "00:00:59");
  EXPECT_EQ(read("best_times.res").get("12"), Value(59999));

  g->save_super_puzzle_best_time(1000);
  g->save_super_puzzle_best_time(900);
  EXPECT_EQ(read("super_best_times.res"), Value(engine::Array{Value(1000), Value(900)}));
}

TEST(FormatTime, FieldsArePaddedAndHoursNeverWrap) {
  struct Case {
    std::optional<std::int64_t> ms;
    const char* text;
  };
  for (const Case& c : {Case{0, "00:00:00"}, Case{999, "00:00:00"}, Case{59999, "00:00:59"},
                        Case{3723999, "01:02:03"}, Case{360000000, "100:00:00"}, Case{std::nullopt, ""}}) {
    EXPECT_EQ(Global::format_time(c.ms), c.text);
  }
}

TEST_F(GlobalTest, DebugOverlayKeepsTheLastTwelveLines) {
  engine::Node* universe = tree_.root()->make_child<engine::Node>("universe");
  auto* label = universe->make_child<engine::Node>("UI")->make_child<engine::Label>();
  label->set_name("AdmobDebugLabel");
  Global* g = start();
  std::string expected;
  for (int i = 1; i <= 13; ++i) {
    g->debug("line " + std::to_string(i));
  }
  for (int i = 2; i <= 13; ++i) {
    expected += "line " + std::to_string(i) + "\n";
  }
  EXPECT_EQ(g->debug_messages.size(), 12u);
  EXPECT_EQ(g->debug_messages.front(), "line 2");
  EXPECT_EQ(label->text(), expected);
  EXPECT_EQ(console_.lines().back(), expected.substr(0, expected.size() - 1));
}

}  // namespace
}  // namespace drift

namespace drift {
namespace {

TEST_F(GlobalTest, NewGameSwapsInAFreshWorldAndKeepsTheState) {
  // A packaged world scene of our own in a content folder beside the saves.
  const fs::path content = dir_ / "content";
  fs::create_directories(content / "data");
  fs::copy_file(engine::packaged_file("data/misc.res"), content / "data/misc.res");
  engine::Node3D built("universe");
  built.make_child<engine::Node3D>("earth");
  ASSERT_TRUE(engine::save_scene_glb(built, content / "universe/universe.glb"));
  const fs::path shipped = engine::content_dir();
  engine::set_content_dir(content);

  tree_.root()->make_child<engine::Node>("universe")->make_child<engine::Node>("old_piece");
  Global* g = start();
  g->game_initialized = true;
  g->puzzle_type = PUZZLE_TYPE_PUZZLE;
  g->settings.set("timer", Value(false));
  tree_.set_paused(true);

  g->initiate_new_game();
  g->thread.join();
  EXPECT_TRUE(tree_.root()->has_node("universe/old_piece"));  // nothing changes before the frame ends
  tree_.run_ticks(1);
  engine::set_content_dir(shipped);

  EXPECT_TRUE(tree_.root()->has_node("universe/earth"));
  EXPECT_FALSE(tree_.root()->has_node("universe/old_piece"));
  EXPECT_EQ(tree_.root()->child_count(), 2u);  // Global and the one world
  EXPECT_FALSE(tree_.paused());
  EXPECT_TRUE(console_.contains("Wait to finish done!"));
  EXPECT_TRUE(g->game_initialized);
  EXPECT_EQ(g->puzzle_type, PUZZLE_TYPE_PUZZLE);
  EXPECT_FALSE(g->showTimer());
}

TEST_F(GlobalTest, ANewGameWithoutAWorldSceneKeepsTheOldWorld) {
  tree_.root()->make_child<engine::Node>("universe")->make_child<engine::Node>("old_piece");
  Global* g = start();
  const fs::path shipped = engine::content_dir();
  engine::set_content_dir(dir_);  // no universe/universe.glb here
  g->initiate_new_game();
  g->thread.join();
  tree_.run_ticks(1);
  engine::set_content_dir(shipped);
  EXPECT_TRUE(tree_.root()->has_node("universe/old_piece"));
  EXPECT_TRUE(
      console_.contains("[game] error: Cannot open scene " + (dir_ / "universe/universe.glb").string()));
  EXPECT_FALSE(console_.contains("Wait to finish done!"));
}

}  // namespace
}  // namespace drift
