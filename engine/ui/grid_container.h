// GridContainer: lays its visible children out in rows of `columns` cells.
// A column is as wide as its widest child's minimum, a row as tall as its
// tallest; columns (rows) holding a child with the Expand flag share the
// leftover width (height) equally.
#pragma once

#include <optional>

#include "engine/ui/container.h"

namespace engine {

class GridContainer : public Container {
 public:
  explicit GridContainer(std::string name = "GridContainer");

  // Cells per row; children fill rows in child order.
  int columns() const { return s_.columns; }
  // At least 1; a smaller number prints a line and is corrected.
  void set_columns(int columns);
  // Gaps between columns and between rows; the theme's separation unless set.
  float h_separation() const;
  float v_separation() const;
  void set_separation(float horizontal, float vertical);

  // The columns' and rows' sizes plus the gaps.
  Vec2 minimum_size() const override;

 protected:
  void arrange_children() override;
  std::unique_ptr<Control> clone_self() const override;

 private:
  struct Tracks {
    std::vector<float> widths;
    std::vector<float> heights;
    std::vector<bool> col_expand;
    std::vector<bool> row_expand;
  };
  Tracks measure(const std::vector<Control*>& kids) const;

  struct Settings {
    int columns = 1;
    std::optional<float> h_separation;
    std::optional<float> v_separation;
  };
  Settings s_;
};

}  // namespace engine
