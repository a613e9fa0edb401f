// CenterContainer: keeps each child at its minimum size in the middle of its rect.
#pragma once

#include "engine/ui/container.h"

namespace engine {

class CenterContainer : public Container {
 public:
  explicit CenterContainer(std::string name = "CenterContainer");

 protected:
  void arrange_children() override;
  std::unique_ptr<Control> clone_self() const override;
};

}  // namespace engine
