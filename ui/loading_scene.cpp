/*
 * Lays a dark veil with a title and a bar over the full screen, then slides a runner along the bar
 * each frame, placed by the time shown so far.
 */
#include "ui/loading_scene.h"

#include <cmath>
#include <utility>

#include "engine/ui/label.h"
#include "engine/ui/panel.h"

namespace drift {
namespace {

constexpr float kBarWidth = 480;
constexpr float kRunnerWidth = 120;

}  // namespace

LoadingScene::LoadingScene(std::string name) : engine::Control(std::move(name)) {
  set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  auto* veil = make_child<engine::Panel>("Veil");
  veil->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  veil->set_color(engine::Color::hex(0x050b14, 0.92f));
  veil->set_corner_radius(0);
  veil->set_shadow(false);
  auto* title = veil->make_child<engine::Label>("LoadingLabel");
  title->set_text("Starting a new game…");
  title->set_anchors_and_offsets_preset(engine::LayoutPreset::Center);
  title->set_offsets(-kBarWidth / 2, -50, kBarWidth / 2, -10);
  title->set_h_align(engine::HAlign::Center);
  title->set_font_size(26);
  auto* bar = veil->make_child<engine::Panel>("LoadingBar");
  bar->set_anchors_and_offsets_preset(engine::LayoutPreset::Center);
  // The height is 26 - 10 = 16, the same as the runner's, so the runner fills the bar from top to
  // bottom.
  bar->set_offsets(-kBarWidth / 2, 10, kBarWidth / 2, 26);
  bar->set_color(engine::Color::hex(0x27445f));
  bar->set_shadow(false);
  auto* runner = bar->make_child<engine::Panel>("LoadingRunner");
  runner->set_offsets(0, 0, kRunnerWidth, 16);
  runner->set_color(engine::Color::hex(0x6cc3e8));
  runner->set_shadow(false);
}

// The world's size is not known while it loads, so a runner sweeps the bar.
void LoadingScene::on_process(double delta) {
  shown_for_ += delta;
  auto* runner = get_node_as<engine::Control>("Veil/LoadingBar/LoadingRunner");
  if (!runner)
    return;
  // The cosine eases the runner at both ends. At 0 s phase and left are 0; at about 1.57 s phase
  // is 1 and left is 360, so the runner's right edge meets the bar's end at 480. A sweep there and
  // back takes about 3.14 s.
  const double phase = 0.5 - 0.5 * std::cos(shown_for_ * 2.0);
  const auto left = static_cast<float>(phase * (kBarWidth - kRunnerWidth));
  runner->set_offsets(left, 0, left + kRunnerWidth, 16);
}

}  // namespace drift
