#include "app/input_script.h"

#include "app/autoplayer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/core/file_io.h"
#include "engine/core/input_map.h"
#include "engine/core/log.h"
#include "engine/core/print.h"
#include "engine/core/scene_tree.h"
#include "engine/platform/input_translate.h"
#include "engine/platform/os.h"
#include "engine/ui/control.h"
#include "engine/ui/gui.h"
#include "universe/universe.h"

namespace drift {
namespace {

using Kind = ScriptStep::Kind;

// A frame whose summed time lands a hair short of a step's time still plays it.
constexpr double kTimeSlack = 1e-9;

struct StepForm {
  const char* name;
  Kind kind;
  const char* takes;  // what follows the name, for the reasons
  std::size_t words;  // how many words follow it
};

constexpr StepForm kSteps[] = {
    {"press", Kind::Press, "an ACTION", 1},
    {"release", Kind::Release, "an ACTION", 1},
    {"key", Kind::Key, "a key NAME", 1},  // a NAME may have spaces: "Left Shift"
    {"move", Kind::Move, "X Y", 2},
    {"click", Kind::Click, "X Y", 2},
    {"doubleclick", Kind::DoubleClick, "X Y", 2},
    {"rightclick", Kind::RightClick, "X Y", 2},
    {"drag", Kind::Drag, "X0 Y0 X1 Y1 SECONDS", 5},
    {"wheel", Kind::Wheel, "up or down, then X Y", 3},
    {"screenshot", Kind::Screenshot, "a FILE", 1},
    {"quit", Kind::Quit, "nothing", 0},
    {"autoplay", Kind::Autoplay, "nothing", 0},
};

constexpr const char* kActions[] = {
    engine::action::MoveUp,    engine::action::MoveDown,        engine::action::MoveLeft,
    engine::action::MoveRight, engine::action::RotateClockwise, engine::action::RotateAnticlockwise,
    engine::action::Select,    engine::action::Accept,          engine::action::Cancel,
};

std::string in_quotes(std::string_view word) {
  return "\"" + std::string(word) + "\"";
}

// The words of a line, its comment and line end left out.
std::vector<std::string_view> words_of(std::string_view line) {
  line = line.substr(0, line.find('#'));
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
    }
    const std::size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
    }
    if (i > start) {
      words.push_back(line.substr(start, i - start));
    }
  }
  return words;
}

// A finite number, 0 or more; the reason when the word is anything else.
std::string read_amount(std::string_view word, const char* what, double& out) {
  double value = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
    return std::string(what) + " must be a number";
  }
  if (value < 0) {
    return std::string(what) + " must be 0 or more";
  }
  out = value;
  return {};
}

std::string read_point(std::string_view x, std::string_view y, const char* x_name, const char* y_name,
                       engine::Point2& out) {
  double px = 0, py = 0;
  std::string reason = read_amount(x, x_name, px);
  if (reason.empty()) {
    reason = read_amount(y, y_name, py);
  }
  out = {static_cast<float>(px), static_cast<float>(py)};
  return reason;
}

// Fills the step from the words after its name; the reason when they do not fit.
std::string read_arguments(const std::vector<std::string_view>& args, ScriptStep& step) {
  switch (step.kind) {
    case Kind::Press:
    case Kind::Release:
      if (std::find(std::begin(kActions), std::end(kActions), args[0]) == std::end(kActions)) {
        return "unknown action " + in_quotes(args[0]);
      }
      step.action = std::string(args[0]);
      return {};
    case Kind::Key: {
      std::string name;
      for (std::string_view w : args) {
        name += (name.empty() ? "" : " ") + std::string(w);
      }
      step.sdl_key = engine::keycode_from_name(name);
      if (step.sdl_key == 0) {
        return "unknown key " + in_quotes(name);
      }
      if (engine::translate_keycode(step.sdl_key) == 0) {
        return "key " + in_quotes(name) + " means nothing to the game";
      }
      return {};
    }
    case Kind::ClickControl:
      return {};
    case Kind::Move:
    case Kind::Click:
    case Kind::DoubleClick:
    case Kind::RightClick:
      return read_point(args[0], args[1], "X", "Y", step.from);
    case Kind::Drag: {
      std::string reason = read_point(args[0], args[1], "X0", "Y0", step.from);
      if (reason.empty()) {
        reason = read_point(args[2], args[3], "X1", "Y1", step.to);
      }
      if (reason.empty()) {
        reason = read_amount(args[4], "SECONDS", step.seconds);
      }
      return reason;
    }
    case Kind::Wheel:
      if (args[0] != "up" && args[0] != "down") {
        return "wheel goes up or down, not " + in_quotes(args[0]);
      }
      step.wheel_up = args[0] == "up";
      return read_point(args[1], args[2], "X", "Y", step.from);
    case Kind::Screenshot:
      step.file = std::string(args[0]);
      return {};
    case Kind::Quit:
    case Kind::Autoplay:
      return {};
  }
  return {};
}

// One line that holds a step; the reason when it does not make one.
std::string read_step(const std::vector<std::string_view>& words, ScriptStep& step) {
  if (words[0] != "at") {
    return "a step begins with \"at TIME\", not " + in_quotes(words[0]);
  }
  double at = 0;
  if (words.size() < 2 || !read_amount(words[1], "T", at).empty()) {
    return "\"at\" needs a time in seconds";
  }
  step.at = at;
  if (words.size() < 3) {
    return "a step is missing after \"at " + std::string(words[1]) + "\"";
  }
  const StepForm* form = nullptr;
  for (const StepForm& s : kSteps) {
    if (words[2] == s.name) {
      form = &s;
    }
  }
  if (!form) {
    return "unknown step " + in_quotes(words[2]);
  }
  step.kind = form->kind;
  const std::vector<std::string_view> args(words.begin() + 3, words.end());
  // A click names a control where its one word is no coordinate.
  if (form->kind == Kind::Click && args.size() == 1 &&
      !std::isdigit(static_cast<unsigned char>(args[0].front()))) {
    step.kind = Kind::ClickControl;
    step.control = std::string(args[0]);
    return {};
  }
  if (args.size() < form->words) {
    return in_quotes(form->name) + " needs " + form->takes;
  }
  if (args.size() > form->words && form->kind != Kind::Key) {
    return "too many words: " + in_quotes(form->name) + " takes " + form->takes;
  }
  return read_arguments(args, step);
}

}  // namespace

std::string ScriptError::message() const {
  return "script:" + std::to_string(line) + ": " + reason;
}

engine::Result<Script, ScriptError> parse_script(std::string_view text) {
  Script script;
  int line = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    ++line;
    const std::size_t end = std::min(text.find('\n', pos), text.size());
    const std::vector<std::string_view> words = words_of(text.substr(pos, end - pos));
    pos = end + 1;
    if (words.empty()) {
      continue;
    }
    ScriptStep step;
    step.line = line;
    std::string reason = read_step(words, step);
    if (!reason.empty()) {
      return ScriptError{line, std::move(reason)};
    }
    script.steps.push_back(std::move(step));
  }
  std::stable_sort(script.steps.begin(), script.steps.end(),
                   [](const ScriptStep& a, const ScriptStep& b) { return a.at < b.at; });
  return script;
}

engine::Result<Script> read_script(const std::string& path) {
  engine::Result<std::string> text = engine::read_text_file(path);
  if (!text.ok()) {
    // The file reader's "Cannot read <path>: why", under the script's name.
    std::string why = text.error().message();
    if (!why.empty()) {
      why[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(why[0])));
    }
    return engine::fail("script: " + why);
  }
  return engine::Result<Script>(parse_script(*text));
}

// ---- playing

namespace {

// The first control of that name, in tree order, that shows and has a size.
const engine::Control* find_visible_control(const engine::Node& node, std::string_view name) {
  if (const auto* c = dynamic_cast<const engine::Control*>(&node);
      c && c->name() == name && c->is_visible_in_tree() && c->size().x > 0 && c->size().y > 0) {
    return c;
  }
  for (const engine::Node* child : node.children()) {
    if (const engine::Control* found = find_visible_control(*child, name)) {
      return found;
    }
  }
  return nullptr;
}

// The world is there and still loading its continents (the loading panel shows).
bool world_loading(engine::SceneTree& tree) {
  const Universe* world = tree.root() ? tree.root()->get_node_as<Universe>("universe") : nullptr;
  return world && !world->preload_finished;
}

}  // namespace

std::optional<engine::Point2> visible_control_centre(engine::SceneTree& tree, std::string_view name) {
  engine::Gui* gui = tree.service<engine::Gui>();
  if (!gui) {
    return std::nullopt;
  }
  gui->layout();
  const engine::Control* control = find_visible_control(*tree.root(), name);
  if (!control) {
    return std::nullopt;
  }
  const engine::Vec2 at = gui->stretch().canvas_to_window(control->global_rect().center());
  return engine::Point2{at.x, at.y};
}

ScriptPlayer::ScriptPlayer(Script script, bool has_window)
    : script_(std::move(script)), has_window_(has_window) {
  under_way_.reserve(script_.steps.size());
  screenshots_due_.reserve(4);
}

ScriptPlayer::~ScriptPlayer() = default;
ScriptPlayer::ScriptPlayer(ScriptPlayer&&) noexcept = default;
ScriptPlayer& ScriptPlayer::operator=(ScriptPlayer&&) noexcept = default;

void ScriptPlayer::begin_frame(engine::SceneTree& tree, double delta) {
  screenshots_due_.clear();
  if (autoplayer_) {
    // The autoplayer's frames are its own: the script's clock stands still.
    autoplayer_->begin_frame(tree, delta);
    if (!autoplayer_->done() || tree.quit_requested()) {
      return;
    }
    // Solved: the hands come back and the script goes on in this frame.
    hands_ = std::move(autoplayer_->hands());
    autoplayer_.reset();
  }
  // The same time the tree will count for this frame, once the world has loaded: a
  // script reads the same however long the loading took.
  if (std::isfinite(delta) && delta > 0 && !world_loading(tree)) {
    time_ += delta;
  }
  hands_.set_time(time_);
  // Steps begun in earlier frames go first, in the order they began.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < under_way_.size(); ++i) {
    if (play(tree, under_way_[i])) {
      under_way_[kept++] = under_way_[i];
    }
  }
  under_way_.resize(kept);
  while (next_ < script_.steps.size() && script_.steps[next_].at <= time_ + kTimeSlack) {
    if (script_.steps[next_].kind == Kind::Autoplay) {
      // The autoplayer takes the hands once the steps under way have let them go.
      if (under_way_.empty()) {
        start_autoplay(tree, script_.steps[next_++]);
      }
      return;
    }
    UnderWay u{next_++, 0, time_};
    if (play(tree, u)) {
      under_way_.push_back(u);
    }
  }
}

void ScriptPlayer::start_autoplay(engine::SceneTree& tree, const ScriptStep& step) {
  if (const std::string problem = Autoplayer::running_puzzle_problem(tree); !problem.empty()) {
    engine::print_parts("script:", step.line, ": cannot autoplay: ", problem);
    tree.quit(1);
    return;
  }
  // The autoplayer aims at the window the interface is laid out for.
  engine::Vec2 window{1280, 720};
  if (const engine::Gui* gui = tree.service<engine::Gui>()) {
    window = gui->window_size();
  }
  autoplayer_ = std::make_unique<Autoplayer>(Autoplayer::for_running_puzzle(
      tree, std::move(hands_), static_cast<int>(window.x), static_cast<int>(window.y)));
  // It plays from this frame on.
  autoplayer_->begin_frame(tree, engine::SceneTree::kPhysicsDelta);
}

void InputHands::pointer_to(engine::SceneTree& tree, engine::Point2 at) {
  // A pointer that is already there sends no motion, as a still mouse sends none.
  if (at.x == pointer_.x && at.y == pointer_.y) {
    return;
  }
  if (finger_.mouse_is_down()) {
    for (const engine::InputEvent& e : finger_.mouse_motion(at)) {
      tree.push_input(e);
    }
  } else {
    tree.push_input(engine::InputEvent::make_motion(at, {at.x - pointer_.x, at.y - pointer_.y}));
  }
  pointer_ = at;
}

void InputHands::button(engine::SceneTree& tree, engine::MouseButton b, bool down, bool double_click) {
  if (engine::is_touchscreen_available() && b == engine::MouseButton::Left) {
    // The finger's taps make their own double taps, by time and place, as on a phone.
    const auto msec = static_cast<std::uint32_t>(seconds_ * 1000.0);
    for (const engine::InputEvent& e :
         down ? finger_.mouse_down(pointer_, msec) : finger_.mouse_up(pointer_)) {
      tree.push_input(e);
    }
    return;
  }
  tree.push_input(engine::InputEvent::make_mouse_button(b, down, pointer_, double_click));
}

void InputHands::press_action(engine::SceneTree& tree, const std::string& action, bool down) {
  // A player holds an action with its control: the first key bound to it, or
  // its mouse button (select is the left button) where the pointer is.
  const std::vector<engine::InputBinding>& bindings = tree.input().bindings(action);
  for (engine::InputType type : {engine::InputType::Key, engine::InputType::MouseButton}) {
    for (const engine::InputBinding& b : bindings) {
      if (b.type != type) {
        continue;
      }
      if (type == engine::InputType::Key) {
        tree.push_input(engine::InputEvent::make_key(b.key, down));
      } else {
        button(tree, b.button, down);
      }
      return;
    }
  }
  // An action no key or button drives is held the way the touch joystick holds it.
  if (down) {
    tree.input().action_press(action);
  } else {
    tree.input().action_release(action);
  }
}

void InputHands::wheel(engine::SceneTree& tree, bool up, engine::Point2 at) {
  pointer_to(tree, at);
  for (const engine::InputEvent& e : engine::translate_wheel(up ? 1 : -1, false, pointer_)) {
    tree.push_input(e);
  }
}

bool ScriptPlayer::play(engine::SceneTree& tree, UnderWay& u) {
  const ScriptStep& step = script_.steps[u.step];
  const int phase = u.phase++;
  switch (step.kind) {
    case Kind::Press:
    case Kind::Release:
      hands_.press_action(tree, step.action, step.kind == Kind::Press);
      return false;
    case Kind::Key:
      // Down in one frame, up in the next, as a tap of a real key.
      tree.push_input(engine::translate_key(step.sdl_key, phase == 0));
      return phase == 0;
    case Kind::Move:
      hands_.pointer_to(tree, step.from);
      return false;
    case Kind::Click:
    case Kind::RightClick: {
      const engine::MouseButton b =
          step.kind == Kind::Click ? engine::MouseButton::Left : engine::MouseButton::Right;
      if (phase == 0) {
        hands_.pointer_to(tree, step.from);
      }
      hands_.button(tree, b, phase == 0);
      return phase == 0;
    }
    case Kind::ClickControl: {
      if (phase == 0) {
        const std::optional<engine::Point2> centre = visible_control_centre(tree, step.control);
        if (!centre) {
          engine::print_parts("script:", step.line, ": no visible control ", step.control);
          tree.quit(1);
          return false;
        }
        hands_.pointer_to(tree, *centre);
      }
      hands_.button(tree, engine::MouseButton::Left, phase == 0);
      return phase == 0;
    }
    case Kind::DoubleClick:
      // Press, release, then the second press (the double click) and its release, a frame apart.
      if (phase == 0) {
        hands_.pointer_to(tree, step.from);
      }
      hands_.button(tree, engine::MouseButton::Left, phase % 2 == 0, phase == 2);
      return phase < 3;
    case Kind::Drag: {
      if (phase == 0) {
        hands_.pointer_to(tree, step.from);
        hands_.button(tree, engine::MouseButton::Left, true);
        return true;
      }
      const double done = step.seconds > 0 ? (time_ - u.started) / step.seconds : 1.0;
      if (done + kTimeSlack >= 1.0) {
        hands_.pointer_to(tree, step.to);
        hands_.button(tree, engine::MouseButton::Left, false);
        return false;
      }
      const auto along = [&](float a, float b) { return static_cast<float>(a + (b - a) * done); };
      hands_.pointer_to(tree, {along(step.from.x, step.to.x), along(step.from.y, step.to.y)});
      return true;
    }
    case Kind::Wheel:
      hands_.wheel(tree, step.wheel_up, step.from);
      return false;
    case Kind::Screenshot:
      if (has_window_) {
        screenshots_due_.push_back(step.file);
      } else {
        engine::log_warning("app", "No screenshot can be taken without a window: ", step.file, " not saved");
      }
      return false;
    case Kind::Quit:
      // At the end of the frame, so the frame's other input is still played.
      tree.call_deferred([&tree] { tree.quit(0); });
      return false;
    case Kind::Autoplay:
      // Started by begin_frame, which holds the script while it plays.
      return false;
  }
  return false;
}

}  // namespace drift
