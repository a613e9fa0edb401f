// Box containers: VBoxContainer stacks its visible children top to bottom,
// HBoxContainer left to right, separation canvas units apart. Each child gets
// at least its minimum size along the axis; children with the Expand flag
// share what is left in proportion to their stretch ratios, and without any
// the group sits at the alignment. Across the axis children follow their
// size flags.
#pragma once

#include <optional>

#include "engine/ui/container.h"

namespace engine {

enum class BoxAlignment { Begin, Center, End };

class BoxContainer : public Container {
 public:
  BoxContainer(std::string name, bool vertical);

  // True for a VBoxContainer.
  bool is_vertical() const { return vertical_; }
  // Canvas units; the theme's separation unless set.
  float separation() const;
  void set_separation(float s) { s_.separation = std::max(0.0f, s); }
  // Where the children sit along the axis when none of them expands.
  BoxAlignment alignment() const { return s_.alignment; }
  void set_alignment(BoxAlignment a) { s_.alignment = a; }

  // The children's minimums along the axis plus the gaps; the largest across.
  Vec2 minimum_size() const override;

 protected:
  void arrange_children() override;
  void copy_box_settings(BoxContainer& to) const { to.s_ = s_; }

 private:
  struct Settings {
    std::optional<float> separation;
    BoxAlignment alignment = BoxAlignment::Begin;
  };
  bool vertical_;
  Settings s_;
};

class VBoxContainer : public BoxContainer {
 public:
  explicit VBoxContainer(std::string name = "VBoxContainer") : BoxContainer(std::move(name), true) {}

 protected:
  std::unique_ptr<Control> clone_self() const override;
};

class HBoxContainer : public BoxContainer {
 public:
  explicit HBoxContainer(std::string name = "HBoxContainer") : BoxContainer(std::move(name), false) {}

 protected:
  std::unique_ptr<Control> clone_self() const override;
};

}  // namespace engine
