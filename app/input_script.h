// The input script (--script FILE): timed steps that play the game through
// the same input path as a player's hands. Each step becomes the engine
// events the window's event pump would push for it (keys with SDL key codes,
// mouse buttons with positions and double-click flags, motion with relative
// motion, wheel notches as press-release pairs), queued on the tree, so the
// interface, the world's unhandled input and the body picker all see them.
//
// Grammar, one step a line; `#` starts a comment, blank lines are ignored:
//   at T press ACTION | at T release ACTION      (the nine input-map actions)
//   at T key NAME                                (an SDL key name, e.g. Escape, W, Left Shift)
//   at T move X Y | at T click X Y | at T doubleclick X Y | at T rightclick X Y
//   at T click NAME                              (the centre of the visible control of that
//                                                 node name; NAME does not start with a digit)
//   at T drag X0 Y0 X1 Y1 SECONDS | at T wheel up|down X Y
//   at T screenshot FILE | at T quit
//   at T autoplay                                (the autoplayer plays the running puzzle to its end)
// T is in game seconds on the script's clock (the sum of the frames' times,
// from the end of the world's loading), X and Y in window pixels. Steps may come in any order; equal times
// keep file order. The script's clock stands still while the autoplayer plays: an autoplay step starts once
// the steps under way are done, and the script goes on, its clock with it, in the frame the HUD reports the
// puzzle finished. An autoplay with no puzzle to play (none loaded, finished, its start panel showing, the
// game paused) ends the run with exit code 1 and the line "script:<line>: cannot autoplay: <why>"; an
// autoplayer that gives up ends it as --autoplay does. A tap or click comes up the frame after it went down.
// A click on a NAME that no visible control has at T ends the run with exit code 1 and the line
// "script:<line>: no visible control NAME". There is one mouse: steps that overlap share it, and a button
// comes up where the pointer is. Where the game runs as on a phone, that mouse is a finger: its left button
// and its drags are touches of the first finger, as the window gives them.
//
// The player is driven by the frame loop: begin_frame() before each frame
// pushes what is due in it; a windowed loop saves screenshots_due() after
// drawing. Needs engine/core and engine/platform (SDL key names).
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/input_event.h"
#include "engine/core/result.h"
#include "engine/platform/touch_tracker.h"

namespace engine {
class SceneTree;
}

namespace drift {

class Autoplayer;

struct ScriptStep {
  enum class Kind {
    Press,
    Release,
    Key,
    Move,
    Click,
    ClickControl,
    DoubleClick,
    RightClick,
    Drag,
    Wheel,
    Screenshot,
    Quit,
    Autoplay
  };

  double at = 0;  // game seconds
  Kind kind = Kind::Quit;
  int line = 0;           // 1-based line in the script
  std::string action;     // press, release
  int sdl_key = 0;        // key: SDL's keycode
  engine::Point2 from;    // move, clicks, wheel: the point; drag: where it starts
  engine::Point2 to;      // drag: where it ends
  double seconds = 0;     // drag: how long the pointer travels
  bool wheel_up = false;  // wheel
  std::string file;       // screenshot
  std::string control;    // click on a control: its node name
};

struct Script {
  std::vector<ScriptStep> steps;  // in order of time, file order for equal times
};

// Why a script cannot be played: its line (from 1) and the reason.
struct ScriptError {
  int line = 0;
  std::string reason;

  // "script:<line>: <reason>".
  std::string message() const;
  operator engine::Error() const { return engine::Error(message()); }
};

// Reads a script's text; the first bad line is the error.
engine::Result<Script, ScriptError> parse_script(std::string_view text);

// Reads a script file: "script: cannot read FILE: why" when it cannot be read,
// "script:<line>: <reason>" for its first bad line.
engine::Result<Script> read_script(const std::string& path);

// Where the pointer clicks a control of that node name: the centre of the
// first visible one, in window pixels, laid out by the tree's Gui; none when
// no such control shows (or the tree has no Gui).
std::optional<engine::Point2> visible_control_centre(engine::SceneTree& tree, std::string_view name);

// A player's hands on the game: the engine events a mouse and a keyboard
// make, pushed onto the tree as the window's event pump would push them. The
// script player and the autoplayer both play through these.
class InputHands {
 public:
  // The pointer moves to `at`; a pointer already there sends no motion.
  void pointer_to(engine::SceneTree& tree, engine::Point2 at);
  // A mouse button goes down or up where the pointer is.
  void button(engine::SceneTree& tree, engine::MouseButton b, bool down, bool double_click = false);
  // Holds or lets go of an input-map action with its control: its first key,
  // else its mouse button where the pointer is, else as the touch joystick holds it.
  void press_action(engine::SceneTree& tree, const std::string& action, bool down);
  // One wheel notch where the pointer is, moving it there first.
  void wheel(engine::SceneTree& tree, bool up, engine::Point2 at);
  engine::Point2 pointer() const { return pointer_; }
  // The game seconds the hands' taps are timed by (a phone's double tap is two taps close in time).
  void set_time(double seconds) { seconds_ = seconds; }

 private:
  engine::Point2 pointer_;       // where the mouse is, in window pixels
  engine::TouchTracker finger_;  // the mouse as a phone's finger
  double seconds_ = 0;
};

class ScriptPlayer {
 public:
  // Without a window a screenshot step says in one line that none can be taken.
  ScriptPlayer(Script script, bool has_window);
  ~ScriptPlayer();
  ScriptPlayer(ScriptPlayer&&) noexcept;
  ScriptPlayer& operator=(ScriptPlayer&&) noexcept;

  // Called before each frame that will run `delta` seconds: moves the
  // script's clock on and pushes onto the tree the input of every step (and
  // every step still under way) due in that frame. A quit step ends the run
  // with exit code 0 once that frame is done.
  void begin_frame(engine::SceneTree& tree, double delta);

  // The screenshots due in the frame begun last (windowed runs only).
  const std::vector<std::string>& screenshots_due() const { return screenshots_due_; }

  // The script's game time: the sum of the frames' deltas so far, the
  // frames the autoplayer played left out.
  double time() const { return time_; }
  // An autoplay step is playing the puzzle (a windowed loop then runs one tick a frame).
  bool autoplaying() const { return autoplayer_ != nullptr; }
  // True when every step has been started and finished.
  bool finished() const { return next_ == script_.steps.size() && under_way_.empty() && !autoplayer_; }

 private:
  // A step whose events span frames (a click's release, a drag's travel).
  struct UnderWay {
    std::size_t step;  // index in the script
    int phase;         // frames of this step run so far
    double started;    // the game time of its first frame
  };

  // Runs the step's next frame of events; false once it has no more.
  bool play(engine::SceneTree& tree, UnderWay& u);
  // Hands the running puzzle to the autoplayer, or ends the run saying why it cannot.
  void start_autoplay(engine::SceneTree& tree, const ScriptStep& step);

  Script script_;
  bool has_window_;
  std::size_t next_ = 0;
  double time_ = 0;
  InputHands hands_;
  std::vector<UnderWay> under_way_;
  std::vector<std::string> screenshots_due_;
  std::unique_ptr<Autoplayer> autoplayer_;  // while an autoplay step plays
};

}  // namespace drift
