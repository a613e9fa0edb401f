/*
 * Places children in cells according to their minimum sizes and size flags, one axis at a time.
 * The default layout gives the children one shared cell, the container's whole rect, so they
 * overlap.
 */
#include "engine/ui/container.h"

namespace engine {

Container::Container(std::string name) : Control(std::move(name)) {}

namespace {

// Fill wins over the shrink flags. For a cell at 10 of length 100 and a minimum of 40, the start
// is 10 by default, 40 with ShrinkCenter and 70 with ShrinkEnd. A minimum longer than the cell is
// kept, so the child overhangs.
void fit_axis(int flags, float cell_pos, float cell_len, float min_len, float& pos, float& len) {
  if (flags & SizeFlags::Fill) {
    pos = cell_pos;
    len = cell_len;
    return;
  }
  len = min_len;
  pos = cell_pos;
  if (flags & SizeFlags::ShrinkCenter)
    pos += (cell_len - min_len) * 0.5f;
  if (flags & SizeFlags::ShrinkEnd)
    pos += cell_len - min_len;
}

}  // namespace

void Container::fit_child_in_rect(Control& child, Rect cell) {
  const Vec2 min = child.combined_minimum_size();
  Rect r;
  fit_axis(child.h_size_flags(), cell.position.x, cell.size.x, min.x, r.position.x, r.size.x);
  fit_axis(child.v_size_flags(), cell.position.y, cell.size.y, min.y, r.position.y, r.size.y);
  child.set_layout_rect(r);
}

void Container::arrange_children() {
  for (Control* c : child_controls())
    fit_child_in_rect(*c, {{}, size()});
}

// The children are stacked, so the largest minimum counts, not the sum. Hidden children are left
// out.
Vec2 Container::minimum_size() const {
  Vec2 m;
  for (const Control* c : child_controls())
    m = max(m, c->combined_minimum_size());
  return m;
}

}  // namespace engine
