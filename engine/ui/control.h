// Control: the base of every interface node. A control has a rectangle laid
// out from anchors (fractions of the parent's rect) and offsets (canvas
// units), grown to its minimum size; containers place their children instead.
// It can be hidden (hiding its subtree), tinted (modulate), and says how it
// takes pointer events (MouseFilter). The Gui lays controls out, hit-tests
// them, routes pointer events to gui_input and draws them. Controls keep
// running while the tree is paused. Needs engine/core; drawing goes through
// Painter.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/core/input_event.h"
#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/ui/color.h"
#include "engine/ui/geometry.h"

namespace engine {

class Gui;
class Painter;
struct Theme;

// How a control takes pointer events: Stop consumes them, Pass offers them to
// the parent control when it does not use them itself, Ignore lets them
// through to whatever is below (its children are still hit).
enum class MouseFilter { Stop, Pass, Ignore };

enum class Side { Left = 0, Top = 1, Right = 2, Bottom = 3 };

// Which way a control grows when its anchored rect is smaller than its minimum size.
enum class GrowDirection { Begin, End, Both };

enum class LayoutPreset {
  TopLeft,
  TopRight,
  BottomLeft,
  BottomRight,
  CenterLeft,
  CenterTop,
  CenterRight,
  CenterBottom,
  Center,
  LeftWide,
  TopWide,
  RightWide,
  BottomWide,
  VCenterWide,
  HCenterWide,
  FullRect,
};

// Size flags: how a child of a container uses the space it is given.
struct SizeFlags {
  static constexpr int ShrinkBegin = 0;
  static constexpr int Fill = 1;          // take the whole cell on this axis
  static constexpr int Expand = 2;        // ask for a share of the leftover space
  static constexpr int ShrinkCenter = 4;  // keep the minimum size, centred in the cell
  static constexpr int ShrinkEnd = 8;     // keep the minimum size, at the far end
};

// Pointer helpers shared by the Gui and the controls. Mouse events are pointer -1, touches their finger.
int pointer_of(const InputEvent& e);
// A left-button or touch press (or release, for pointer_released).
bool pointer_pressed(const InputEvent& e);
bool pointer_released(const InputEvent& e);
bool pointer_moved(const InputEvent& e);

class Control : public Node {
 public:
  explicit Control(std::string name = "Control");

  // ---- visibility
  // The control's own flag; hiding it hides its subtree too.
  bool is_visible() const { return props_.visible; }
  // Emits visibility_changed when the flag changes.
  void set_visible(bool on);
  // Shorthands for set_visible.
  void show() { set_visible(true); }
  void hide() { set_visible(false); }
  // Visible itself and under visible controls (up to its layer's root).
  bool is_visible_in_tree() const;
  Signal<> visibility_changed;

  // ---- anchors and offsets
  // An edge's anchor: where it sits in the parent's rect, 0..1 of its width or height.
  float anchor(Side side) const { return props_.anchors[static_cast<int>(side)]; }
  void set_anchor(Side side, float value);
  void set_anchors(float left, float top, float right, float bottom);
  // An edge's offset from its anchor, in canvas units.
  float offset(Side side) const { return props_.offsets[static_cast<int>(side)]; }
  void set_offset(Side side, float value) { props_.offsets[static_cast<int>(side)] = value; }
  void set_offsets(float left, float top, float right, float bottom);
  // Sets the anchors of a preset and leaves the offsets.
  void set_anchors_preset(LayoutPreset preset);
  // Sets anchors, offsets and grow directions so the control sits at the preset
  // at its minimum size (wide axes stretch), margin canvas units from the edges.
  void set_anchors_and_offsets_preset(LayoutPreset preset, float margin = 0);
  // Moves (keeping the size) or resizes (keeping the top-left corner) by
  // changing offsets, taking the parent's size from the last layout. With the
  // left anchors equal to the right ones (the default), that size does not matter.
  void set_position(Vec2 p);
  void set_size(Vec2 s);
  // Which way the control grows past its anchored rect to reach its minimum size.
  GrowDirection h_grow_direction() const { return props_.grow_h; }
  GrowDirection v_grow_direction() const { return props_.grow_v; }
  void set_grow_direction(GrowDirection horizontal, GrowDirection vertical);

  // ---- minimum size
  // A minimum size set by hand, whatever the content needs.
  Vec2 custom_minimum_size() const { return props_.custom_minimum_size; }
  void set_custom_minimum_size(Vec2 s) { props_.custom_minimum_size = max(s, Vec2{}); }
  // The size the content needs (text, children of a container); zero for a plain control.
  virtual Vec2 minimum_size() const { return {}; }
  // The larger of the custom and the content minimum sizes.
  Vec2 combined_minimum_size() const;

  // ---- how containers treat this control
  // SizeFlags for each axis; Fill by default.
  int h_size_flags() const { return props_.h_size_flags; }
  int v_size_flags() const { return props_.v_size_flags; }
  void set_h_size_flags(int flags) { props_.h_size_flags = flags; }
  void set_v_size_flags(int flags) { props_.v_size_flags = flags; }
  // This child's weight when expanding children share a box's leftover space.
  float stretch_ratio() const { return props_.stretch_ratio; }
  void set_stretch_ratio(float ratio);

  // ---- layout results (valid after the Gui's layout)
  // Relative to the parent control's rect (to the canvas for a layer root).
  Rect rect() const { return {position_, size_}; }
  // The parts of rect().
  Vec2 position() const { return position_; }
  Vec2 size() const { return size_; }
  // In canvas coordinates.
  Rect global_rect() const { return {global_position_, size_}; }
  Vec2 global_position() const { return global_position_; }

  // ---- pointer input
  // How the control takes pointer events. A plain control passes them on (it is
  // usually a grouping layer that must not eat the globe's clicks); the things a
  // player touches (panels, buttons, sliders, scroll areas) stop them.
  MouseFilter mouse_filter() const { return props_.mouse_filter; }
  void set_mouse_filter(MouseFilter filter) { props_.mouse_filter = filter; }
  // Whether a point in local coordinates (0..size) belongs to the control.
  virtual bool has_point(Vec2 local_point) const;
  // The mouse rests over this control (touch never hovers).
  bool is_hovered() const { return hovered_; }

  // ---- drawing
  // The tint of the control and its subtree; white by default.
  Color modulate() const { return props_.modulate; }
  // Tints this control and its subtree; alpha fades them.
  void set_modulate(Color c) { props_.modulate = c; }
  // Whether children outside the control's rect are cut away.
  bool clips_contents() const { return props_.clip_contents; }
  // Children are drawn and hit only inside this control's rect.
  void set_clip_contents(bool on) { props_.clip_contents = on; }
  // Whether the control is a layer of its own.
  bool is_top_level() const { return props_.top_level; }
  // A top-level control is a layer of its own: laid out on the whole canvas,
  // visible whatever its ancestors are, drawn above the other layers (pop-ups).
  void set_top_level(bool on) { props_.top_level = on; }

  // ---- copies
  // A copy of this control and its control descendants with their settings
  // (not their signal connections, nor non-control children).
  std::unique_ptr<Control> duplicate() const;

  // ---- context
  // The Gui serving this control's tree, or null outside one.
  Gui* gui() const;
  // The Gui's theme, or the default one outside a Gui.
  const Theme& theme() const;
  // The parent as a control, or null for a layer root.
  Control* parent_control() const;

  // ---- used by the Gui and by containers
  // Places the control at a rect relative to its parent (containers do this for their children).
  void set_layout_rect(Rect r);
  // Lays out this control from its anchors within a parent of this size.
  void place_by_anchors(Vec2 parent_size);
  // Lays out the children (and theirs) once this control has its rect.
  void layout_subtree(Vec2 parent_global_position);
  // The visible control children that this control lays out and draws (not top-level ones).
  std::vector<Control*> child_controls(bool visible_only = true) const;

 protected:
  friend class Gui;
  friend class PointerRouter;

  // A pointer event in canvas coordinates (position and relative). Return
  // true when the control used it: it is consumed, and a press makes this
  // control the receiver of that pointer's motion and release.
  virtual bool gui_input(const InputEvent& /*event*/) { return false; }
  // The pointer that this control was following went elsewhere (the control
  // was hidden, or a scroll took the drag over); forget the press.
  virtual void pointer_cancelled() {}
  // Whether a scroll container may take over a drag that began on this control.
  virtual bool allows_scroll_takeover() const { return true; }
  // Places the children once this control has its rect; the default uses their anchors.
  virtual void arrange_children();
  // Draws the control itself (under its children) and over them.
  virtual void draw(Painter& /*painter*/) const {}
  virtual void draw_over_children(Painter& /*painter*/) const {}
  // A new control of the same kind with this one's settings; duplicate() adds the children.
  virtual std::unique_ptr<Control> clone_self() const;
  // Copies the settings that every control has onto a clone.
  void copy_control_settings(Control& to) const;

 private:
  // Settings, kept together so a clone copies them in one go.
  struct Props {
    bool visible = true;
    std::array<float, 4> anchors{0, 0, 0, 0};
    std::array<float, 4> offsets{0, 0, 0, 0};
    GrowDirection grow_h = GrowDirection::End;
    GrowDirection grow_v = GrowDirection::End;
    Vec2 custom_minimum_size;
    int h_size_flags = SizeFlags::Fill;
    int v_size_flags = SizeFlags::Fill;
    float stretch_ratio = 1;
    MouseFilter mouse_filter = MouseFilter::Pass;
    Color modulate;
    bool clip_contents = false;
    bool top_level = false;
  };

  Props props_;
  Vec2 position_;
  Vec2 size_;
  Vec2 global_position_;
  Vec2 last_parent_size_;
  bool hovered_ = false;
};

}  // namespace engine
