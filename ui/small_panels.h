// The small panels around the menu: QuitDialog (leave a running puzzle?),
// About (the title with the version), Help (the controls of the platform in
// use), MinipuzzleUnlock (the next levels for a rewarded ad, with its
// AddErrorDialog as a pop-up of its own), MiniPuzzleSelector (the older level
// stepper, not offered by the menu), LoadingPanel (the bar of the world's
// preload) and AdmobDebugLabel (Global's last debug lines, shown only with
// --debug-overlay). Needs engine/ui, ui/ui.h and universe/.
#pragma once

#include "engine/ui/panel_container.h"

namespace engine {
class Button;
}

namespace drift {

class UI;

// The about panel: its title gets ", v" and the packaged version once it is in a tree.
class AboutPanel : public engine::PanelContainer {
 public:
  AboutPanel();

 protected:
  void on_ready() override;

 private:
  bool titled_ = false;
};

// The older level selector: a stepper over the levels with a start button.
class MiniPuzzleSelector : public engine::PanelContainer {
 public:
  MiniPuzzleSelector();
  // Previous off on level 1, next off on the last; Start or Restart by the progress; hides Tutorial.
  void refresh();

 protected:
  void on_ready() override;

 private:
  UI* layer() const;
  void step(int by);
  void start();
};

// The canvas size of the loading bar.
inline constexpr float kLoadingBarWidth = 480;

// Adds the small panels, all hidden but the loading panel, to the layer.
void build_small_panels(UI& layer);

}  // namespace drift
