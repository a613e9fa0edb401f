/*
 * Measures and places children in a row or column with one piece of code for both directions.
 * Sizes are split into a part along the axis and a part across it, and turned back into x and y
 * only when a result is built. minimum_size() adds up what the children need; arrange_children()
 * divides the actual size among them, then places them one after another.
 */
#include "engine/ui/box_container.h"

#include <algorithm>
#include <vector>

#include "engine/ui/theme.h"

namespace engine {

namespace {
float along(Vec2 v, bool vertical) {
  return vertical ? v.y : v.x;
}
float across(Vec2 v, bool vertical) {
  return vertical ? v.x : v.y;
}
}  // namespace

BoxContainer::BoxContainer(std::string name, bool vertical)
    : Container(std::move(name)), vertical_(vertical) {}

float BoxContainer::separation() const {
  // The theme is asked at each call, so an unset separation follows a theme change.
  return s_.separation.value_or(theme().separation);
}

Vec2 BoxContainer::minimum_size() const {
  const std::vector<Control*> kids = child_controls();
  float main = 0;
  float cross = 0;
  for (const Control* c : kids) {
    const Vec2 m = c->combined_minimum_size();
    main += along(m, vertical_);
    cross = std::max(cross, across(m, vertical_));
  }
  // The count is unsigned, so with no children the subtraction would wrap round to a huge gap.
  if (kids.size() > 1)
    main += separation() * static_cast<float>(kids.size() - 1);
  return vertical_ ? Vec2{cross, main} : Vec2{main, cross};
}

void BoxContainer::arrange_children() {
  const std::vector<Control*> kids = child_controls();
  if (kids.empty())
    return;
  const float sep = separation();
  const float total = along(size(), vertical_);
  const float cross = across(size(), vertical_);

  struct Slot {
    float min;
    bool expand;
    float ratio;
    float len;
  };
  std::vector<Slot> slots;
  slots.reserve(kids.size());
  float fixed = sep * static_cast<float>(kids.size() - 1);
  for (const Control* c : kids) {
    const int flags = vertical_ ? c->v_size_flags() : c->h_size_flags();
    const float m = along(c->combined_minimum_size(), vertical_);
    // The length starts at the minimum, which is final for a child that does not expand.
    slots.push_back({m, (flags & SizeFlags::Expand) != 0, c->stretch_ratio(), m});
  }
  // Expanding children share the room left by the others; one whose share would
  // fall below its minimum keeps its minimum and leaves the sharing.
  std::vector<bool> sharing(slots.size());
  for (std::size_t i = 0; i < slots.size(); ++i) {
    sharing[i] = slots[i].expand;
    if (!slots[i].expand)
      fixed += slots[i].min;
  }
  bool settled = false;
  // Each pass drops at most one child and starts over, because the shares already given came from
  // too much room. With total 100, no gap, equal ratios and minimums 70 and 10, both shares are
  // 50; the first is fixed at 70, and the next pass gives the second 30.
  while (!settled) {
    settled = true;
    float room = total - fixed;
    float ratios = 0;
    for (std::size_t i = 0; i < slots.size(); ++i) {
      if (sharing[i])
        ratios += slots[i].ratio;
    }
    // Nobody is left to share, or the ratios add up to nothing; stopping here also avoids dividing
    // by zero.
    if (ratios <= 0)
      break;
    for (std::size_t i = 0; i < slots.size(); ++i) {
      if (!sharing[i])
        continue;
      const float share = room * slots[i].ratio / ratios;
      if (share < slots[i].min) {
        sharing[i] = false;
        slots[i].len = slots[i].min;
        fixed += slots[i].min;
        settled = false;
        break;
      }
      slots[i].len = share;
    }
  }

  bool any_expand = false;
  float used = sep * static_cast<float>(kids.size() - 1);
  for (const Slot& s : slots) {
    any_expand = any_expand || s.expand;
    used += s.len;
  }
  float at = 0;
  // One expanding child is enough to turn alignment off. Children longer than the box give a
  // negative start when centred: total 100 and used 140 start at -20, spilling 20 over each end.
  if (!any_expand) {
    if (s_.alignment == BoxAlignment::Center)
      at = (total - used) * 0.5f;
    if (s_.alignment == BoxAlignment::End)
      at = total - used;
  }
  for (std::size_t i = 0; i < kids.size(); ++i) {
    const Rect cell = vertical_ ? Rect{0, at, cross, slots[i].len} : Rect{at, 0, slots[i].len, cross};
    fit_child_in_rect(*kids[i], cell);
    at += slots[i].len + sep;
  }
}

std::unique_ptr<Control> VBoxContainer::clone_self() const {
  auto c = std::make_unique<VBoxContainer>(name());
  // The axis is not among the copied settings; the constructor of the concrete class fixes it.
  copy_control_settings(*c);
  copy_box_settings(*c);
  return c;
}

std::unique_ptr<Control> HBoxContainer::clone_self() const {
  auto c = std::make_unique<HBoxContainer>(name());
  copy_control_settings(*c);
  copy_box_settings(*c);
  return c;
}

}  // namespace engine
