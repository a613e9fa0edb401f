/*
 * Runs the interface from one ImGui context: it finds the layer roots in the scene tree, lays them
 * out, paints them and passes input to them. draw() does a whole frame in order, collecting the
 * roots, placing them and then painting the rectangles that layout produced. Pointer events are
 * converted to canvas units and handed to the router, while keys are handled here to move and
 * trigger the focus. Hit testing walks layers and children in the reverse of the painting order,
 * so what is seen on top is hit first.
 */
#include "engine/ui/gui.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/painter.h"
#include "engine/ui/pointer_router.h"

namespace engine {

Gui::Gui(SceneTree& tree, FontSources fonts) : tree_(tree) {
  IMGUI_CHECKVERSION();
  context_ = ImGui::CreateContext();
  // CreateContext leaves an already current context in place, so this one must be selected before
  // GetIO is used.
  make_current();
  ImGuiIO& io = ImGui::GetIO();
  // ImGui only draws: no settings files, no cursor changes, no input of its own.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
  fonts_ = std::make_unique<Fonts>(*io.Fonts, std::move(fonts));
  // Builds at the default stretch so that text can be measured before a window size arrives.
  fonts_->build(stretch_.scale);
  router_ = std::make_unique<PointerRouter>(*this);
  tree_.set_service<Gui>(this);
  tree_.set_gui_input_handler([this](const InputEvent& e) { return handle_input(e); });
}

Gui::~Gui() {
  // The handler captures this, so it is removed before anything it uses is torn down.
  tree_.set_gui_input_handler(nullptr);
  if (tree_.service<Gui>() == this)
    tree_.set_service<Gui>(nullptr);
  router_.reset();
  // Fonts refers to the atlas inside the ImGui context, so it goes before the context does.
  fonts_.reset();
  ImGui::DestroyContext(context_);
}

void Gui::make_current() const {
  ImGui::SetCurrentContext(context_);
}

void Gui::set_window_size(int width, int height) {
  if (width <= 0 || height <= 0) {
    log_warning("ui", "window size ", std::to_string(width), "x", std::to_string(height),
                " ignored, keeping the previous one");
    return;
  }
  window_size_ = {static_cast<float>(width), static_cast<float>(height)};
  stretch_ = Stretch::expand(window_size_);
  // Returns at once unless the scale rounds to another quarter: going from 1.0 to 1.1 keeps the
  // atlas, going to 1.2 rebuilds it at 1.25.
  fonts_->build(stretch_.scale);
}

// ---- tree

namespace {

void collect_roots(const Node* n, std::vector<Control*>& layers, std::vector<Control*>& top) {
  // Looks at the direct parent only, so a control beneath a plain node starts a new layer even
  // when a control lies further up.
  const bool parent_is_control = dynamic_cast<const Control*>(n) != nullptr;
  for (std::size_t i = 0; i < n->child_count(); ++i) {
    Node* child = n->child(i);
    if (auto* c = dynamic_cast<Control*>(child)) {
      if (c->is_top_level()) {
        top.push_back(c);
      } else if (!parent_is_control) {
        layers.push_back(c);
      }
    }
    collect_roots(child, layers, top);
  }
}

Control* hit(Control* c, Vec2 p) {
  if (!c->is_visible() || !c->can_process())
    return nullptr;
  const bool inside = c->global_rect().has_point(p);
  // Children of a clipping control cannot be hit outside its rectangle. Without clipping they are
  // still searched, since they may stick out of their parent.
  if (c->clips_contents() && !inside)
    return nullptr;
  const std::vector<Control*> kids = c->child_controls();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    if (Control* found = hit(*it, p))
      return found;
  }
  // Tested after the children, so an Ignore control is passed over itself but its children can
  // still be hit. has_point takes a position relative to the control.
  if (c->mouse_filter() != MouseFilter::Ignore && c->has_point(p - c->global_position()))
    return c;
  return nullptr;
}

}  // namespace

std::vector<Control*> Gui::roots() const {
  std::vector<Control*> layers;
  std::vector<Control*> top;
  collect_roots(tree_.root(), layers, top);
  layers.insert(layers.end(), top.begin(), top.end());
  return layers;
}

void Gui::layout() {
  layout(roots());
}

void Gui::layout(const std::vector<Control*>& layers) {
  // Wrapped text learns its width in the first pass and its height from it in the second.
  for (int pass = 0; pass < 2; ++pass) {
    for (Control* root : layers) {
      if (!root->is_visible())
        continue;
      // The root gets its rectangle from the canvas first, because the layout of its subtree works
      // inside that rectangle.
      root->place_by_anchors(stretch_.canvas_size);
      root->layout_subtree({});
    }
  }
}

Control* Gui::control_at(Vec2 canvas_point) const {
  const std::vector<Control*> layers = roots();
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    if (Control* found = hit(*it, canvas_point))
      return found;
  }
  return nullptr;
}

// ---- input

bool Gui::handle_input(const InputEvent& event) {
  if (event.type == InputType::Key)
    return handle_key(event);
  if (!event.is_pointer())
    return false;
  // The ring is for keyboard players; a pointer takes it away.
  if (pointer_pressed(event))
    set_focus_owner(nullptr);
  InputEvent e = event;
  const Vec2 at = stretch_.window_to_canvas(Vec2{event.position});
  e.position = {at.x, at.y};
  // A movement is scaled but not offset: 10 window pixels at scale 2 are 5 canvas units.
  e.relative = {event.relative.x / stretch_.scale, event.relative.y / stretch_.scale};
  return router_->route(e);
}

// ---- keyboard focus

namespace {

// The enabled buttons that show under a control, in tree order.
void collect_focusable(Control& c, std::vector<Control*>& out) {
  // A hidden control hides its whole subtree from Tab, while a disabled button is skipped but its
  // children are still visited.
  if (!c.is_visible())
    return;
  if (auto* button = dynamic_cast<Button*>(&c); button && !button->is_disabled())
    out.push_back(button);
  for (Control* child : c.child_controls())
    collect_focusable(*child, out);
}

}  // namespace

void Gui::set_focus_owner(Control* control) {
  focus_ = control;
  // The weak pointer tells focus_owner() when the control has been destroyed, so focus_ is not
  // handed out after that.
  focus_life_ = control ? control->lifetime() : std::weak_ptr<void>();
}

void Gui::move_focus(bool forward) {
  std::vector<Control*> candidates;
  // A pop-up that shows keeps the focus to itself.
  const std::vector<Control*> layers = roots();
  // Goes from the topmost layer down and stops at the first pop-up that offers a button. Pop-ups
  // without one do not block the search.
  for (auto it = layers.rbegin(); it != layers.rend() && candidates.empty(); ++it) {
    if ((*it)->is_top_level())
      collect_focusable(**it, candidates);
  }
  if (candidates.empty()) {
    for (Control* layer : layers) {
      if (!layer->is_top_level())
        collect_focusable(*layer, candidates);
    }
  }
  if (candidates.empty()) {
    set_focus_owner(nullptr);
    return;
  }
  // Signed, because stepping back from the first candidate passes through -1.
  const auto n = static_cast<std::ptrdiff_t>(candidates.size());
  const auto at = std::find(candidates.begin(), candidates.end(), focus_owner()) - candidates.begin();
  std::ptrdiff_t next = 0;
  // at equals n when nothing is focused or the focused control is no longer a candidate; the move
  // then starts from the first or last one. Otherwise it wraps: with 3 candidates, back from 0
  // gives (-1 + 3) % 3 = 2.
  if (at == n)
    next = forward ? 0 : n - 1;
  else
    next = ((forward ? at + 1 : at - 1) + n) % n;
  set_focus_owner(candidates[static_cast<std::size_t>(next)]);
}

bool Gui::handle_key(const InputEvent& event) {
  if (event.key == key::Shift) {
    // Shift is remembered for a later Tab but not consumed, so others still see it.
    shift_held_ = event.pressed;
    return false;
  }
  if (!event.pressed)
    return false;
  if (event.key == key::Tab) {
    move_focus(!shift_held_);
    return true;
  }
  // Echoes are left out so that holding Enter presses the button once.
  if (event.key == key::Enter && !event.echo) {
    auto* button = dynamic_cast<Button*>(focus_owner());
    // The button may have been hidden or disabled since it took the focus. Enter is then left
    // unconsumed.
    if (button && button->is_visible_in_tree() && !button->is_disabled()) {
      button->press_from_keyboard();
      return true;
    }
  }
  return false;
}

// ---- drawing

void Gui::draw_control(Control& c, Painter& painter) const {
  if (!c.is_visible())
    return;
  // Stays pushed until the children are drawn, so the tint covers the whole subtree.
  painter.push_modulate(c.modulate());
  c.draw(painter);
  // The clip goes on after the control's own drawing and comes off before draw_over_children, so
  // it limits the children alone. Pushes and pops must stay paired.
  if (c.clips_contents())
    painter.push_clip(c.global_rect());
  for (Control* child : c.child_controls())
    draw_control(*child, painter);
  if (c.clips_contents())
    painter.pop_clip();
  c.draw_over_children(painter);
  painter.pop_modulate();
}

ImDrawData* Gui::draw() {
  make_current();
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = {window_size_.x, window_size_.y};
  io.DisplayFramebufferScale = {1, 1};
  io.DeltaTime = static_cast<float>(SceneTree::kPhysicsDelta);
  ImGui::NewFrame();
  // One walk of the whole tree finds the layers for both the layout and the drawing.
  const std::vector<Control*> layers = roots();
  layout(layers);
  // The background list needs no ImGui window, and it can be filled only between NewFrame and
  // Render.
  Painter painter(*ImGui::GetBackgroundDrawList(), *fonts_, theme_, stretch_.scale);
  for (Control* root : layers)
    draw_control(*root, painter);
  ImGui::Render();
  return ImGui::GetDrawData();
}

}  // namespace engine
