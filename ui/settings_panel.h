// SettingsSubmenu: the settings panel inside the menu panel, in the main
// menu's place while it is open. Its sliders and check buttons edit the
// player's settings in memory and apply the audible and visible ones at
// once (the bus volume, the light's energy, the clouds); SaveButton writes
// the settings file, CancelButton reads it back and puts the controls, the
// bus, the light and the clouds back as saved. The sliders store their value
// as decimal text. Needs engine/ui, engine/audio, universe/.
#pragma once

#include <string>

#include "engine/ui/panel_container.h"

namespace engine {
class CheckButton;
class HSlider;
}  // namespace engine

namespace drift {

class SettingsSubmenu : public engine::PanelContainer {
 public:
  explicit SettingsSubmenu(std::string name = "SettingsSubmenu");

  // The bus the volume slider controls, looked up by this name.
  std::string audio_bus_name = "Master";

  // Sets every control from the settings in memory; a slider that moves runs its handler.
  void load_settings();

  // The text a slider value is stored as: the shortest decimal, free of the step grid's rounding noise.
  static std::string slider_text(double value);

  // The controls, by the settings they edit (check buttons 3 to 7 in order).
  static constexpr const char* kChecks[][2] = {{"CheckButton3", "clouds"},
                                               {"CheckButton4", "timer"},
                                               {"CheckButton5", "percentage"},
                                               {"CheckButton6", "vibration"},
                                               {"CheckButton7", "explosion"}};

 protected:
  void on_ready() override;

 private:
  void build();
  void on_volume(double value);
  void on_brightness(double value);
  void on_check(const std::string& setting, bool pressed);
  void on_save();
  void on_cancel();
  void set_clouds_visible(bool on);
  void close_to_main_menu();
  engine::HSlider* slider(const char* name) const;
  engine::CheckButton* check(const char* name) const;

  int bus_ = -1;
};

// Adds the settings panel to the menu panel.
SettingsSubmenu* add_settings_panel(engine::Node& menu);

}  // namespace drift
