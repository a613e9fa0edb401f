// LoadingScene: the overlay a new game shows while the next world loads on
// Global's worker (the scene ui/LoadingScene names this behaviour). It covers
// the screen and goes with the old world's interface. Needs engine/ui.
#pragma once

#include <string>

#include "engine/ui/control.h"

namespace drift {

class LoadingScene : public engine::Control {
 public:
  explicit LoadingScene(std::string name = "LoadingScene");

 protected:
  void on_process(double delta) override;

 private:
  double shown_for_ = 0.0;
};

}  // namespace drift
