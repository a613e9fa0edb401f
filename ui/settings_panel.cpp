/*
 * Lets the player change the volume, the brightness and a set of switches, with changes taking
 * effect at once and written out only on Save. Each handler puts its new value into Global's
 * settings; volume, brightness and clouds also act straight away on the audio bus, the light and
 * the cloud node. Cancel has Global reload its settings and brings the controls back in line with
 * them. Both buttons end by hiding the panel and showing the main menu. The controls are built in
 * the constructor, while whatever needs Global or the audio bus waits for on_ready.
 */
#include "ui/settings_panel.h"

#include <cmath>

#include "engine/audio/audio_server.h"
#include "engine/core/print.h"
#include "engine/scene/directional_light_3d.h"
#include "engine/scene/node_3d.h"
#include "engine/ui/box_container.h"
#include "engine/ui/check_button.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/h_slider.h"
#include "engine/ui/label.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/theme.h"
#include "ui/panel_parts.h"
#include "ui/ui.h"
#include "universe/global.h"
#include "universe/universe.h"

namespace drift {
namespace {

constexpr const char* kSliders = "Layout/SliderMargin/Sliders/";
constexpr const char* kChecksPath = "Layout/Checks/";

// Each call adds two children, the caption and then the slider, which fill one row of the
// two-column grid; an extra child between calls would shift every later pair.
engine::HSlider* add_slider(engine::Node& grid, const std::string& name, const std::string& caption,
                            double min, double max, double step, double start) {
  auto* label = grid.make_child<engine::Label>(name + "Label", caption);
  label->set_v_align(engine::VAlign::Center);
  auto* s = grid.make_child<engine::HSlider>(name);
  s->set_range(min, max, step);
  s->set_value_no_signal(start);
  s->set_custom_minimum_size({420, 0});
  s->set_h_size_flags(engine::SizeFlags::Fill | engine::SizeFlags::Expand);
  return s;
}

}  // namespace

SettingsSubmenu::SettingsSubmenu(std::string name) : engine::PanelContainer(std::move(name)) {
  build();
}

SettingsSubmenu* add_settings_panel(engine::Node& menu) {
  return panel_parts::add_centred_panel<SettingsSubmenu>(menu, "SettingsSubmenu", 760, 0);
}

void SettingsSubmenu::build() {
  auto* layout = make_child<engine::VBoxContainer>("Layout");
  layout->set_separation(22);
  panel_parts::add_title(*layout, "Title", "Settings");

  // The scene's starting values are the defaults, so a fresh install moves no slider.
  const engine::Dictionary defaults = Global::default_settings();
  // The slider captions line up with the check buttons' texts, which sit inside a button's padding.
  auto* margin = layout->make_child<engine::MarginContainer>("SliderMargin");
  margin->set_margins(engine::default_theme().button_padding.x, 0, 0, 0);
  auto* sliders = margin->make_child<engine::GridContainer>("Sliders");
  sliders->set_columns(2);
  sliders->set_separation(28, 14);
  add_slider(*sliders, "VolumeSlider", "Volume", 0.0, 1.0, 0.05, defaults.find("volume")->as_real())
      ->value_changed.connect([this](double v) { on_volume(v); }, {}, lifetime());
  add_slider(*sliders, "BrightnessSlider", "Brightness", 0.25, 2.0, 0.05,
             defaults.find("brightness")->as_real())
      ->value_changed.connect([this](double v) { on_brightness(v); }, {}, lifetime());

  auto* checks = layout->make_child<engine::GridContainer>("Checks");
  checks->set_columns(2);
  checks->set_separation(28, 12);
  // captions[i] belongs to kChecks[i]: a switch added or moved in one must be added or moved in
  // the other.
  const char* captions[] = {"Clouds", "Show the clock", "Show the percentage", "Vibration", "Explosions"};
  for (std::size_t i = 0; i < std::size(kChecks); ++i) {
    auto* button = checks->make_child<engine::CheckButton>(kChecks[i][0], captions[i]);
    button->set_toggle_mode(true);
    button->set_text_align(engine::HAlign::Left);
    button->set_h_size_flags(engine::SizeFlags::Fill | engine::SizeFlags::Expand);
    // A string of its own, captured by value, since the handler runs long after this loop has
    // ended.
    const std::string setting = kChecks[i][1];
    button->set_pressed_no_signal(defaults.find(setting)->as_bool());
    button->toggled.connect([this, setting](bool on) { on_check(setting, on); }, {}, lifetime());
  }

  auto* buttons = layout->make_child<engine::HBoxContainer>("Buttons");
  buttons->set_alignment(engine::BoxAlignment::Center);
  buttons->set_separation(24);
  panel_parts::add_button(*buttons, "CancelButton", "Cancel")
      ->pressed.connect([this] { on_cancel(); }, {}, lifetime());
  panel_parts::add_button(*buttons, "SaveButton", "Save")
      ->pressed.connect([this] { on_save(); }, {}, lifetime());
}

void SettingsSubmenu::on_ready() {
  // Looked up before load_settings, whose set_value calls can reach on_volume, which needs the
  // index to set the bus.
  bus_ = engine::AudioServer::get().get_bus_index(audio_bus_name);
  // Only phones vibrate: a desktop player is not offered a switch that does nothing.
  const Global* g = panel_parts::global_of(*this);
  if (engine::CheckButton* vibration = check("CheckButton6"))
    vibration->set_visible(g && g->is_mobile);
  load_settings();
}

engine::HSlider* SettingsSubmenu::slider(const char* name) const {
  return get_node_as<engine::HSlider>(std::string(kSliders) + name);
}

engine::CheckButton* SettingsSubmenu::check(const char* name) const {
  return get_node_as<engine::CheckButton>(std::string(kChecksPath) + name);
}

// Rounds at the sixth decimal before writing: 0.35000000000000003 times a million rounds to
// 350000, which divides back to 0.35.
std::string SettingsSubmenu::slider_text(double value) {
  // The step grid (min + k × step) leaves tails such as 0.35000000000000003; six places is far finer than a
  // step.
  const double tidy = std::round(value * 1e6) / 1e6;
  std::string text;
  // A negative zero also compares equal to 0, so it is written as plain zero without a minus sign.
  engine::append_real(text, tidy == 0 ? 0.0 : tidy);
  return text;
}

// The sliders take their values with signals on, so a changed volume or brightness runs its
// handler and reaches the bus or the light. The switches are set silently, because on_check would
// play a click for each; a caller that needs the clouds to follow must set them itself, as
// on_cancel does.
void SettingsSubmenu::load_settings() {
  const Global* g = panel_parts::global_of(*this);
  if (!g)
    return;
  if (engine::HSlider* volume = slider("VolumeSlider"))
    volume->set_value(g->setting_real("volume"));
  if (engine::HSlider* brightness = slider("BrightnessSlider"))
    brightness->set_value(g->setting_real("brightness"));
  for (const auto& [control, setting] : kChecks) {
    if (engine::CheckButton* button = check(control))
      button->set_pressed_no_signal(g->setting_flag(setting));
  }
}

// ---- handlers

void SettingsSubmenu::on_volume(double value) {
  if (Global* g = panel_parts::global_of(*this))
    g->settings.set("volume", engine::Value(slider_text(value)));
  // The slider holds a linear gain from 0 to 1 while the bus takes decibels; full volume, 1, is 0
  // dB.
  const double db = linear_to_db(value);
  if (bus_ >= 0)
    engine::AudioServer::get().set_bus_volume_db(bus_, db);
  engine::print_parts("Volume postavljen na ", db);
}

void SettingsSubmenu::on_brightness(double value) {
  if (Global* g = panel_parts::global_of(*this))
    g->settings.set("brightness", engine::Value(slider_text(value)));
  engine::print_parts("brightness: ", value);
  const Universe* world = panel_parts::world_of(*this);
  if (auto* light = world ? world->find_node_as<engine::DirectionalLight3D>("light_source") : nullptr)
    light->set_light_energy(value);
}

void SettingsSubmenu::on_check(const std::string& setting, bool pressed) {
  panel_parts::click(*this);
  if (Global* g = panel_parts::global_of(*this))
    g->settings.set(setting, engine::Value(pressed));
  // Clouds are the one switch with an immediate effect here; the others only change their setting.
  if (setting == "clouds")
    set_clouds_visible(pressed);
}

void SettingsSubmenu::set_clouds_visible(bool on) {
  const Universe* world = panel_parts::world_of(*this);
  if (auto* clouds = world ? world->get_node_as<engine::Node3D>("earth/clouds") : nullptr)
    clouds->set_visible(on);
}

// Nothing is applied here, since each handler did that when its control changed; saving only
// writes the settings out.
void SettingsSubmenu::on_save() {
  engine::print("save button pressed");
  panel_parts::click(*this);
  if (Global* g = panel_parts::global_of(*this))
    (void)g->save_settings();  // a failed save has printed its line; the changes stay for this run
  close_to_main_menu();
}

// Global's settings already hold the unsaved changes, so they are reloaded first; otherwise
// load_settings would put those same changes back into the controls.
void SettingsSubmenu::on_cancel() {
  engine::print("cancel button pressed");
  panel_parts::click(*this);
  Global* g = panel_parts::global_of(*this);
  if (g)
    (void)g->reloadSettings();  // a file that cannot be read is made again from the defaults
  load_settings();
  // load_settings set the clouds switch without a signal, so the cloud node is brought in line
  // here.
  if (g)
    set_clouds_visible(g->setting_flag("clouds"));
  close_to_main_menu();
}

void SettingsSubmenu::close_to_main_menu() {
  hide();
  // Only MainMenu is shown here; Menu_mobile around it keeps its own visibility.
  panel_parts::set_ui_visible(*this, "Menu_mobile/MainMenu", true);
}

}  // namespace drift
