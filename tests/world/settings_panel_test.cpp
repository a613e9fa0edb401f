// The settings panel as a player uses it: the sliders change the bus volume
// and the light at once and store their value as text, the check buttons
// store their setting (the clouds at once), Save writes the file and Cancel
// puts the bus, the light, the clouds and the controls back as saved.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_server.h"
#include "engine/notation/notation.h"
#include "engine/platform/os.h"
#include "engine/scene/directional_light_3d.h"
#include "engine/ui/check_button.h"
#include "engine/ui/h_slider.h"
#include "engine/ui/theme.h"
#include "tests/support/file_text.h"
#include "tests/support/interface_fixture.h"
#include "ui/settings_panel.h"

namespace drift {
namespace {

// Drives the settings panel with clicks and then compares what the player would notice, the bus
// volume, the light and the clouds, with the settings held in memory and those written to the
// file. SetUp opens a world, looks up the nodes the tests watch and leaves the panel open. Tests
// therefore start at the first click, and call open_panel again only after Save or Cancel has
// closed it, or after opening another world. The slider and check helpers search below panel_, so
// it has to point into the world now open.
class SettingsPanelTest : public testing::InterfaceFixture {
 protected:
  // A failed ASSERT here also keeps the test body from running, so tests may use the three
  // pointers without checking them again.
  void SetUp() override {
    InterfaceFixture::SetUp();
    ASSERT_TRUE(open_world());
    panel_ = control<SettingsSubmenu>("Menu_mobile/SettingsSubmenu");
    ASSERT_NE(panel_, nullptr);
    light_ = world()->find_node_as<engine::DirectionalLight3D>("light_source");
    ASSERT_NE(light_, nullptr);
    clouds_ = world()->get_node_as<engine::Node3D>("earth/clouds");
    ASSERT_NE(clouds_, nullptr);
    open_panel();
  }
  // As the main menu's settings button leaves it.
  void open_panel() {
    ui_->menu->show();
    control("Menu_mobile/MainMenu")->hide();
    panel_->show();
  }
  engine::HSlider* slider(const char* name) const {
    return panel_->get_node_as<engine::HSlider>(std::string("Layout/SliderMargin/Sliders/") + name);
  }
  engine::CheckButton* check(const char* name) const {
    return panel_->get_node_as<engine::CheckButton>(std::string("Layout/Checks/") + name);
  }
  // A click on the slider's track where the value's share of the range lies.
  void click_slider(engine::HSlider& s, double ratio) {
    // Layout runs before the rectangle is read, since the click point is computed from it. The
    // grab's centre travels from one radius inside the left edge to one radius inside the right.
    // On a slider 220 wide with a radius of 10, ratio 0.3 lands 10 + 0.3 * 200 = 70 from the left
    // edge, while 0 and 1 hit the two end positions.
    gui_.layout();
    const engine::Rect r = s.global_rect();
    const float grab = engine::default_theme().slider_grab_radius;
    const float x = r.position.x + grab + static_cast<float>(ratio) * (r.size.x - 2 * grab);
    testing::click_at(tree_, gui_, {x, r.center().y});
  }
  double bus_db() const {
    engine::AudioServer& audio = engine::AudioServer::get();
    return audio.get_bus_volume_db(audio.get_bus_index("Master"));
  }
  // The raw text, so that a test can show that nothing at all was rewritten; stored() parses the
  // same file for a single key.
  std::string settings_file() const {
    return engine::testing::file_text(engine::user_data_dir() / "settings.res");
  }
  // ASSERT needs a function returning void, so a file that can't be read is recorded with EXPECT
  // and a default Value goes back to the caller.
  engine::Value stored(const char* key) const {
    auto read = engine::read_notation_file(engine::user_data_dir() / "settings.res");
    EXPECT_TRUE(read.ok());
    return read.ok() ? read->get(key) : engine::Value();
  }

  // Presses each check button twice, each time flipping its own setting only.
  void flip_each_check(bool phone);

  SettingsSubmenu* panel_ = nullptr;
  engine::DirectionalLight3D* light_ = nullptr;
  engine::Node3D* clouds_ = nullptr;
};

TEST(SettingsSliderText, IsTheShortestDecimalWithoutTheGridsNoise) {
  // 0.35000000000000003 is a different double from 0.35, so a shortest round-trip print would keep
  // all its digits; the expected "0.35" demands rounding. Whole values carry no decimal point.
  for (const auto& [value, text] :
       {std::pair{0.35000000000000003, "0.35"}, std::pair{0.65, "0.65"}, std::pair{1.0, "1"},
        std::pair{0.0, "0"}, std::pair{1.2000000000000002, "1.2"}})
    EXPECT_EQ(SettingsSubmenu::slider_text(value), text) << value;
}

TEST_F(SettingsPanelTest, TheControlsStartFromTheSettingsInMemory) {
  EXPECT_DOUBLE_EQ(slider("VolumeSlider")->value(), global()->setting_real("volume"));
  EXPECT_DOUBLE_EQ(slider("BrightnessSlider")->value(), global()->setting_real("brightness"));
  for (const auto& [name, setting] : SettingsSubmenu::kChecks)
    EXPECT_EQ(check(name)->button_pressed(), global()->setting_flag(setting)) << name;
}

TEST_F(SettingsPanelTest, VolumeChangesTheBusAtOnceAndCancelPutsBusSliderAndFileBack) {
  const std::string file = settings_file();
  const double saved = slider("VolumeSlider")->value();
  click_slider(*slider("VolumeSlider"), 0.3);
  const double moved = slider("VolumeSlider")->value();
  // Had the click not moved the slider, the checks after Cancel would pass without anything having
  // been restored.
  ASSERT_NE(moved, saved);
  // The tolerance leaves room for the slider's steps, so what follows compares with the value
  // reached, not with 0.3.
  EXPECT_NEAR(moved, 0.3, 0.05);
  EXPECT_DOUBLE_EQ(bus_db(), linear_to_db(moved));
  const engine::Value* volume = global()->settings.find("volume");
  ASSERT_NE(volume, nullptr);
  ASSERT_TRUE(volume->is_text());
  EXPECT_EQ(volume->as_text(), SettingsSubmenu::slider_text(moved));
  EXPECT_FALSE(lines_with("Volume postavljen na " + engine::join_parts(linear_to_db(moved))).empty());

  click("Menu_mobile/SettingsSubmenu/Layout/Buttons/CancelButton");
  EXPECT_EQ(count_lines("cancel button pressed"), 1);
  EXPECT_DOUBLE_EQ(slider("VolumeSlider")->value(), saved);
  EXPECT_DOUBLE_EQ(bus_db(), linear_to_db(saved));
  EXPECT_EQ(settings_file(), file);
  EXPECT_FALSE(panel_->is_visible());
  EXPECT_TRUE(flagged_visible("Menu_mobile/MainMenu"));
}

TEST_F(SettingsPanelTest, BrightnessLightsTheWorldAtOnceAndIsSavedAsText) {
  click_slider(*slider("BrightnessSlider"), 1.0);
  const double moved = slider("BrightnessSlider")->value();
  EXPECT_DOUBLE_EQ(moved, 2.0);
  EXPECT_DOUBLE_EQ(light_->light_energy(), moved);
  EXPECT_EQ(count_lines("brightness: 2"), 1);

  click("Menu_mobile/SettingsSubmenu/Layout/Buttons/SaveButton");
  EXPECT_EQ(count_lines("save button pressed"), 1);
  EXPECT_EQ(stored("brightness"), engine::Value(std::string("2")));
  EXPECT_TRUE(flagged_visible("Menu_mobile/MainMenu"));
  // Read back as the next start reads it: the light gets the real value.
  light_->set_light_energy(1.0);
  // The light has just been set to 1.0, so the 2.0 below can only come from the reload and not
  // from the earlier drag.
  ASSERT_TRUE(global()->reloadSettings().ok());
  EXPECT_DOUBLE_EQ(light_->light_energy(), 2.0);
}

TEST_F(SettingsPanelTest, VolumeAtZeroIsSilence) {
  click_slider(*slider("VolumeSlider"), 0.0);
  EXPECT_DOUBLE_EQ(slider("VolumeSlider")->value(), 0.0);
  EXPECT_DOUBLE_EQ(bus_db(), linear_to_db(0.0));
  // Zero has no finite logarithm; this bound accepts a finite floor as well as minus infinity.
  EXPECT_LE(bus_db(), -80.0);
  click("Menu_mobile/SettingsSubmenu/Layout/Buttons/SaveButton");
  EXPECT_EQ(stored("volume"), engine::Value(std::string("0")));
  // The saved text is read back as the real it holds.
  engine::AudioServer::get().set_bus_volume_db(engine::AudioServer::get().get_bus_index("Master"), 0.0);
  // With the bus raised to 0 dB just before, silence afterwards proves that the text "0" was read
  // and applied.
  ASSERT_TRUE(global()->reloadSettings().ok());
  EXPECT_DOUBLE_EQ(bus_db(), linear_to_db(0.0));
}

TEST_F(SettingsPanelTest, EachCheckButtonFlipsItsOwnSetting) {
  // The desktop pass uses the world SetUp opened; the phone pass has to close it and open its own.
  for (const std::string platform : {"", "Android"}) {
    SCOPED_TRACE(platform.empty() ? "desktop" : platform);
    if (!platform.empty()) {
      close_world();
      ASSERT_TRUE(open_world(platform));
      // Only panel_ is looked up again, as check() needs it; light_ and clouds_ keep what SetUp
      // found.
      panel_ = control<SettingsSubmenu>("Menu_mobile/SettingsSubmenu");
      open_panel();
    }
    flip_each_check(!platform.empty());
  }
}

void SettingsPanelTest::flip_each_check(bool phone) {
  for (const auto& [name, setting] : SettingsSubmenu::kChecks) {
    // The vibration switch is a phone's only.
    if (std::string(name) == "CheckButton6" && !phone) {
      EXPECT_FALSE(check(name)->is_visible());
      continue;
    }
    const bool before = global()->setting_flag(setting);
    click(std::string("Menu_mobile/SettingsSubmenu/Layout/Checks/") + name);
    EXPECT_EQ(global()->setting_flag(setting), !before) << name;
    // The others are compared with the defaults, not with a snapshot, so this holds only if the
    // settings start at their defaults and each earlier button was pressed back. The second click
    // below is thus part of the check for the next button.
    for (const auto& [other, other_setting] : SettingsSubmenu::kChecks) {
      if (std::string(other) != name) {
        EXPECT_EQ(global()->setting_flag(other_setting),
                  global()->default_settings().get(other_setting).as_bool())
            << name << " changed " << other_setting;
      }
    }
    click(std::string("Menu_mobile/SettingsSubmenu/Layout/Checks/") + name);
    EXPECT_EQ(global()->setting_flag(setting), before) << name;
  }
}

TEST_F(SettingsPanelTest, CloudsOffThenCancelShowsThemAgainAndOffThenSaveKeepsThemOff) {
  ASSERT_TRUE(clouds_->visible());
  click("Menu_mobile/SettingsSubmenu/Layout/Checks/CheckButton3");
  EXPECT_FALSE(clouds_->visible());
  EXPECT_FALSE(global()->setting_flag("clouds"));
  click("Menu_mobile/SettingsSubmenu/Layout/Buttons/CancelButton");
  EXPECT_TRUE(clouds_->visible());
  EXPECT_TRUE(global()->setting_flag("clouds"));
  EXPECT_TRUE(check("CheckButton3")->button_pressed());

  // Cancel closed the panel and put the clouds back on, so this click turns them off again. Had
  // the setting stayed off, the click would turn it on and the last checks would fail.
  open_panel();
  click("Menu_mobile/SettingsSubmenu/Layout/Checks/CheckButton3");
  click("Menu_mobile/SettingsSubmenu/Layout/Buttons/SaveButton");
  EXPECT_FALSE(clouds_->visible());
  // Check buttons are stored as booleans, unlike the sliders' text.
  EXPECT_EQ(stored("clouds"), engine::Value(false));
}

TEST_F(SettingsPanelTest, TheClockTurnedOffDuringAGameLeavesTheHudAtTheFirstRefreshAfterTheResume) {
  global()->set_progress("current", 3);
  ui_->resetTimer();
  ui_->start_counting();
  // Seventy ticks carry the clock past its first second but not to the second one.
  tree_.run_ticks(70);
  ASSERT_EQ(ui_->progress_text(), "Puzzle 3\n0% complete\n00:00:01");
  // The menu is open over the paused game while the player turns the clock off.
  ui_->pause_game();
  click("Menu_mobile/SettingsSubmenu/Layout/Checks/CheckButton4");
  EXPECT_FALSE(global()->showTimer());
  // As many ticks as moved the clock before now leave the old text standing, clock line included,
  // because the game is paused.
  tree_.run_ticks(70);
  EXPECT_EQ(ui_->progress_text(), "Puzzle 3\n0% complete\n00:00:01");
  ui_->resume_game();
  tree_.run_ticks(70);
  // The line break before the clock goes with it.
  EXPECT_EQ(ui_->progress_text(), "Puzzle 3\n0% complete");
}

}  // namespace
}  // namespace drift
