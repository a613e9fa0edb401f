// Gui: the interface's server. It owns the ImGui context and the fonts, keeps
// the 2D stretch from window pixels to the canvas (base 1280 × 720, mode
// "expand"), lays the control tree out, routes pointer events through it and
// builds ImGui draw data from it. The control tree is the truth; ImGui only
// draws it (ImDrawList calls) and never sees input.
//
// Layers: every Control whose parent is not a Control, and every top-level
// control, is the root of a layer laid out on the whole canvas. Layers draw in
// tree order (top-level ones last) and take input in the reverse order.
//
// Input: the Gui installs itself as the tree's gui input handler and as a
// service (tree.service<Gui>()). A press goes to the topmost visible control
// under the pointer and up its parents: a control whose gui_input uses it, or
// a Stop control, consumes it and then receives that pointer's motion and
// release; Pass controls hand it to their parent; Ignore ones are not hit.
// A press that nothing consumes reaches the world, and so do its motion and
// release. Wheel notches climb past Stop controls to the first one that uses
// them (a scroll container) and are consumed if they met a Stop control.
// Touches act as left-button presses, one pointer per finger.
//
// Keyboard focus: Tab (Shift+Tab back) moves the focus over the enabled
// buttons on the screen, in tree order, within the topmost pop-up when one
// shows; Enter presses the focused button. The focused button wears a ring
// until a pointer press takes the focus away.
//
// Drawing: draw() returns ImGui draw data in window pixels (DisplaySize = the
// window, FramebufferScale 1); the renderer draws it with its ImGui backend.
// A window size that changes the stretch enough rebuilds the font atlas at
// once; font_generation() then changes, and the renderer re-uploads the atlas
// texture before the next draw().
//
// The Gui must be destroyed before its SceneTree. Needs engine/core and
// ImGui's core (imgui.h); no SDL or GL.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/input_event.h"
#include "engine/ui/fonts.h"
#include "engine/ui/geometry.h"
#include "engine/ui/stretch.h"
#include "engine/ui/theme.h"

struct ImDrawData;
struct ImGuiContext;

namespace engine {

class Control;
class Painter;
class PointerRouter;
class SceneTree;

class Gui {
 public:
  explicit Gui(SceneTree& tree, FontSources fonts = {});
  ~Gui();
  Gui(const Gui&) = delete;
  Gui& operator=(const Gui&) = delete;

  // The tree whose controls this Gui serves.
  SceneTree& tree() const { return tree_; }

  // ---- window and stretch
  // The window's size in pixels (the units of input event positions).
  void set_window_size(int width, int height);
  Vec2 window_size() const { return window_size_; }
  // The mapping between window pixels and the canvas, and its parts.
  const Stretch& stretch() const { return stretch_; }
  Vec2 canvas_size() const { return stretch_.canvas_size; }
  // Window pixels per canvas unit.
  float canvas_scale() const { return stretch_.scale; }
  // Where a window pixel (an input event's position) lies on the canvas.
  Vec2 window_to_canvas(Point2 window_point) const { return stretch_.window_to_canvas(Vec2{window_point}); }

  // ---- look
  // The palette and metrics every control under this Gui reads; changes show at the next draw.
  Theme& theme() { return theme_; }
  const Theme& theme() const { return theme_; }
  // The atlas fonts that text is measured and drawn with.
  const Fonts& fonts() const { return *fonts_; }

  // ---- the control tree
  // The layer roots in drawing order.
  std::vector<Control*> roots() const;
  // Lays every visible layer out on the canvas.
  void layout();
  // The topmost visible control under a canvas point that takes pointer
  // events (Stop or Pass), or null. Uses the last layout.
  Control* control_at(Vec2 canvas_point) const;

  // ---- input
  // Routes a pointer event (window pixels); true when the interface consumed it.
  bool handle_input(const InputEvent& event);

  // ---- keyboard focus
  // The button Tab last moved to, or null (none yet, or it went away).
  Control* focus_owner() const { return focus_life_.expired() ? nullptr : focus_; }
  // Moves the focus there; null clears it.
  void set_focus_owner(Control* control);
  // Moves the focus to the next (or previous) enabled button on the screen.
  void move_focus(bool forward);

  // ---- drawing
  // Lays out and draws the visible controls; the data lives until the next call.
  ImDrawData* draw();
  // This Gui's own ImGui context (the renderer's backend is initialised with it current).
  ImGuiContext* imgui_context() const { return context_; }
  // Makes this Gui's ImGui context current (the renderer's backend works on the current one).
  void make_current() const;
  // Changes whenever the font atlas was rebuilt and must be uploaded again.
  int font_generation() const { return fonts_->generation(); }

 private:
  void layout(const std::vector<Control*>& layers);
  bool handle_key(const InputEvent& event);
  void draw_control(Control& c, Painter& painter) const;

  SceneTree& tree_;
  ImGuiContext* context_ = nullptr;
  std::unique_ptr<Fonts> fonts_;
  Theme theme_;
  Vec2 window_size_ = Stretch::kBaseSize;
  Stretch stretch_;
  std::unique_ptr<PointerRouter> router_;
  Control* focus_ = nullptr;
  std::weak_ptr<void> focus_life_;
  bool shift_held_ = false;
};

}  // namespace engine
