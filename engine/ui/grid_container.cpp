/*
 * Places children in a grid whose column and row sizes come from the children's own minimums. Both
 * minimum_size and arrange_children start from measure, so the size asked for and the cells handed
 * out agree. Arranging then widens the expanding tracks to fill the control and walks the cells
 * row by row. Nothing is cached between calls, so a changed column count or gap takes effect at
 * the next layout.
 */
#include "engine/ui/grid_container.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "engine/core/log.h"
#include "engine/ui/theme.h"

namespace engine {

GridContainer::GridContainer(std::string name) : Container(std::move(name)) {}

void GridContainer::set_columns(int columns) {
  // measure divides by the column count, so it must never reach zero.
  if (columns < 1) {
    log_warning("ui", "GridContainer ", name(), ": ", std::to_string(columns), " columns, using 1");
    columns = 1;
  }
  s_.columns = columns;
}

float GridContainer::h_separation() const {
  return s_.h_separation.value_or(theme().separation);
}
float GridContainer::v_separation() const {
  return s_.v_separation.value_or(theme().separation);
}

void GridContainer::set_separation(float horizontal, float vertical) {
  s_.h_separation = std::max(0.0f, horizontal);
  s_.v_separation = std::max(0.0f, vertical);
}

GridContainer::Tracks GridContainer::measure(const std::vector<Control*>& kids) const {
  const std::size_t cols = static_cast<std::size_t>(s_.columns);
  const std::size_t used_cols = std::min(cols, kids.size());
  // Rounds up so that a part-filled last row counts: 7 children in 3 columns give (7 + 2) / 3 = 3
  // rows. No children give no rows and no columns.
  const std::size_t rows = (kids.size() + cols - 1) / cols;
  Tracks t{std::vector<float>(used_cols, 0), std::vector<float>(rows, 0), std::vector<bool>(used_cols, false),
           std::vector<bool>(rows, false)};
  for (std::size_t i = 0; i < kids.size(); ++i) {
    const std::size_t c = i % cols;
    const std::size_t r = i / cols;
    const Vec2 m = kids[i]->combined_minimum_size();
    t.widths[c] = std::max(t.widths[c], m.x);
    t.heights[r] = std::max(t.heights[r], m.y);
    if (kids[i]->h_size_flags() & SizeFlags::Expand)
      t.col_expand[c] = true;
    if (kids[i]->v_size_flags() & SizeFlags::Expand)
      t.row_expand[r] = true;
  }
  return t;
}

namespace {

float sum_with_gaps(const std::vector<float>& v, float gap) {
  // Without this, size() - 1 would wrap around for an empty list.
  if (v.empty())
    return 0;
  return std::accumulate(v.begin(), v.end(), 0.0f) + gap * static_cast<float>(v.size() - 1);
}

// Gives the expanding tracks an equal share of the room beyond the minimums.
void expand(std::vector<float>& lengths, const std::vector<bool>& expanding, float total, float gap) {
  const auto n = std::count(expanding.begin(), expanding.end(), true);
  // With total 300, gap 10 and widths 50 and 80, extra is 160. If both expand they become 130 and
  // 160: the leftover is split equally, not the final widths.
  const float extra = total - sum_with_gaps(lengths, gap);
  // When the minimums already exceed the room, tracks keep them and the grid overflows rather than
  // shrinking.
  if (n == 0 || extra <= 0)
    return;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    if (expanding[i])
      lengths[i] += extra / static_cast<float>(n);
  }
}

}  // namespace

Vec2 GridContainer::minimum_size() const {
  const Tracks t = measure(child_controls());
  return {sum_with_gaps(t.widths, h_separation()), sum_with_gaps(t.heights, v_separation())};
}

void GridContainer::arrange_children() {
  const std::vector<Control*> kids = child_controls();
  if (kids.empty())
    return;
  Tracks t = measure(kids);
  const float hs = h_separation();
  const float vs = v_separation();
  expand(t.widths, t.col_expand, size().x, hs);
  expand(t.heights, t.row_expand, size().y, vs);
  const std::size_t cols = static_cast<std::size_t>(s_.columns);
  float y = 0;
  for (std::size_t r = 0; r < t.heights.size(); ++r) {
    float x = 0;
    for (std::size_t c = 0; c < t.widths.size(); ++c) {
      const std::size_t i = r * cols + c;
      // The last row may hold fewer children than there are columns.
      if (i >= kids.size())
        break;
      fit_child_in_rect(*kids[i], {x, y, t.widths[c], t.heights[r]});
      x += t.widths[c] + hs;
    }
    y += t.heights[r] + vs;
  }
}

std::unique_ptr<Control> GridContainer::clone_self() const {
  auto c = std::make_unique<GridContainer>(name());
  copy_control_settings(*c);
  // A separation that was not set is copied as unset, so the clone goes on following the theme.
  c->s_ = s_;
  return c;
}

}  // namespace engine
