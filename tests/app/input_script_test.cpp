// The input script: what its lines mean, what a bad line says, and the
// player pushing a player's events through the tree's input queue at their
// game times, where the interface, the world and the picker all see them.
#include "app/input_script.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/input_map.h"
#include "engine/core/print.h"
#include "engine/core/scene_tree.h"
#include "engine/platform/os.h"
#include "engine/ui/controls.h"

namespace drift {
namespace {

using Kind = ScriptStep::Kind;

// Checks the parser on plain text and the player on a real SceneTree that is stepped frame by
// frame. parse_script gives either steps sorted by time or one error. ScriptRun::play hands the
// steps to a ScriptPlayer, which queues what is due before each frame, and the Listener and the
// pick handler note what arrives and in which frame. Time is counted in sixtieths of a second, so
// a step at 0.5 s is expected in frame 30 and one at 1 s in frame 60.
TEST(InputScript, ReadsEveryStepInTimeOrderKeepingFileOrderForEqualTimes) {
  // The drag line has leading spaces and a Windows line ending, and the last line has no newline
  // at all; none of that may change what is read.
  const auto script = parse_script(
      "# a script to show a bug\n"
      "\n"
      "at 2 quit   # and that is all\n"
      "at 0.5 press move_up\n"
      "at 0 key Escape\n"
      "at 0 key left shift\n"
      "   at 1 drag 10 20 110.5 20 0.5\r\n"
      "at 1 wheel down 5 6\n"
      "at 0.25 screenshot shot.png\n"
      "at 1 doubleclick 3 4\n"
      "at 1 rightclick 3 4\n"
      "at 1 move 3 4\n"
      "at 1 click 7 8\n"
      "at 0.5 release select\n"
      "at 3 autoplay");
  ASSERT_TRUE(script.ok()) << script.error().message();
  std::vector<int> lines;
  for (const ScriptStep& s : script->steps) {
    lines.push_back(s.line);
  }
  EXPECT_EQ(lines, (std::vector<int>{5, 6, 9, 4, 14, 7, 8, 10, 11, 12, 13, 3, 15}));
  const std::vector<ScriptStep>& s = script->steps;
  EXPECT_EQ(s[0].kind, Kind::Key);
  EXPECT_EQ(s[0].sdl_key, 27) << "SDL's keycode for Escape";
  EXPECT_NE(s[1].sdl_key, 0) << "a name with a space, in any case";
  EXPECT_EQ(s[2].file, "shot.png");
  EXPECT_EQ(s[3].kind, Kind::Press);
  EXPECT_EQ(s[3].action, "move_up");
  EXPECT_EQ(s[4].kind, Kind::Release);
  EXPECT_EQ(s[5].kind, Kind::Drag);
  EXPECT_EQ(s[5].from.x, 10);
  // 110.5 has an exact float form, so comparing with plain equality works.
  EXPECT_EQ(s[5].to.x, 110.5f);
  EXPECT_EQ(s[5].seconds, 0.5);
  EXPECT_EQ(s[6].kind, Kind::Wheel);
  EXPECT_FALSE(s[6].wheel_up);
  EXPECT_EQ(s[10].kind, Kind::Click);
  EXPECT_EQ(s[10].from.y, 8);
  EXPECT_EQ(s[11].at, 2);
  EXPECT_EQ(s[12].kind, Kind::Autoplay);
  // A script without steps is valid, not an error.
  EXPECT_TRUE(parse_script("").ok());
  EXPECT_TRUE(parse_script("# nothing but a comment").ok());
}

TEST(InputScript, ABadLineSaysWhereAndWhy) {
  // One bad line, and the message expected after the "script:3: " that the loop puts in front.
  struct Case {
    const char* line;
    const char* reason;
  };
  // A single word after click may name a control, yet "4Button" counts as an X with its Y missing,
  // and "ButtonPlay 3", being two words, is read as coordinates and fails on X. "inf" is refused
  // as a time just like a negative one. F5 gets another reason than Foo because the name is known
  // but the game has no use for the key.
  for (const Case& c : {
           Case{"jump 3", "a step begins with \"at TIME\", not \"jump\""},
           Case{"at 1 jump", "unknown step \"jump\""},
           Case{"at", "\"at\" needs a time in seconds"},
           Case{"at soon quit", "\"at\" needs a time in seconds"},
           Case{"at -1 quit", "\"at\" needs a time in seconds"},
           Case{"at inf quit", "\"at\" needs a time in seconds"},
           Case{"at 1  # the rest went missing", "a step is missing after \"at 1\""},
           Case{"at 1 click x 4", "X must be a number"},
           Case{"at 1 click 4 -2", "Y must be 0 or more"},
           Case{"at 1 click 4", "\"click\" needs X Y"},
           Case{"at 1 click 4Button", "\"click\" needs X Y"},
           Case{"at 1 click ButtonPlay 3", "X must be a number"},
           Case{"at 1 click 4 5 6", "too many words: \"click\" takes X Y"},
           Case{"at 1 drag 0 0 5 y 1", "Y1 must be a number"},
           Case{"at 1 drag 0 0 5 5 slow", "SECONDS must be a number"},
           Case{"at 1 drag 0 0 5 5", "\"drag\" needs X0 Y0 X1 Y1 SECONDS"},
           Case{"at 1 press fly", "unknown action \"fly\""},
           Case{"at 1 press", "\"press\" needs an ACTION"},
           Case{"at 1 key Foo", "unknown key \"Foo\""},
           Case{"at 1 key F5", "key \"F5\" means nothing to the game"},
           Case{"at 1 wheel left 1 2", "wheel goes up or down, not \"left\""},
           Case{"at 1 screenshot", "\"screenshot\" needs a FILE"},
           Case{"at 1 quit now", "too many words: \"quit\" takes nothing"},
           Case{"at 1 autoplay level 2", "too many words: \"autoplay\" takes nothing"},
       }) {
    // The bad line is the third: the numbering counts comments and blank lines.
    const auto script = parse_script(std::string("at 0 quit\n# fine so far\n") + c.line + "\nat 9 jump");
    ASSERT_FALSE(script.ok()) << c.line;
    // The line after it, "at 9 jump", is bad too, so this also shows that the first bad line is
    // the one reported.
    EXPECT_EQ(script.error().message(), std::string("script:3: ") + c.reason);
  }
  const auto missing = read_script("/no/such/script.txt");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message(), "script: cannot read /no/such/script.txt: No such file or directory");
}

// What a node of the world hears, frame by frame.
class Listener : public engine::Node {
 public:
  // The event is kept by value, since the reference passed to a handler need not outlive the call.
  struct Heard {
    std::uint64_t frame;
    engine::InputEvent event;
  };
  // input also hears events that the interface uses up, while unhandled gets only what is left
  // over. Comparing the two tells who took a click.
  std::vector<Heard> input, unhandled;
  // Filled once for each processed frame; reading a frame that is not there with [] gives false.
  std::map<std::uint64_t, bool> move_up_held;  // by frame

 protected:
  void on_input(const engine::InputEvent& e) override { input.push_back({tree()->process_frames(), e}); }
  void on_unhandled_input(const engine::InputEvent& e) override {
    unhandled.push_back({tree()->process_frames(), e});
  }
  // Uses the same frame counter as the event lists, so a held action can be matched with the key
  // event that caused it.
  void on_process(double) override {
    move_up_held[tree()->process_frames()] = tree()->input().is_action_pressed(engine::action::MoveUp);
  }
};

// A headless tree with the interface on its 1280 × 720 window, a listening
// world and a picker that records what reaches the bodies.
class ScriptRun : public ::testing::Test {
 protected:
  // Must stay ahead of gui and world: members are initialised in order of declaration and both
  // need the tree. Destruction runs the other way, so the tree outlasts gui.
  engine::SceneTree tree;
  engine::Gui gui{tree};
  // A borrowed pointer: the node was made as a child of the root and belongs to the tree.
  Listener* world = tree.root()->make_child<Listener>();
  std::vector<Listener::Heard> picked;

  ScriptRun() {
    tree.set_pick_handler([this](const engine::InputEvent& e) {
      picked.push_back({tree.process_frames(), e});
      return false;
    });
  }

  // Plays the script as the headless loop does, for at most `frames` frames or until it quits.
  int play(const char* text, int frames) {
    auto script = parse_script(text);
    EXPECT_TRUE(script.ok()) << script.error().message();
    // The steps are moved into the player, so script must not be read after this line.
    ScriptPlayer player(std::move(*script), false);
    int run = 0;
    // Quitting is checked before a frame, so the frame that asks for it still runs and is counted:
    // a quit at 0.5 s returns 30.
    for (; run < frames && !tree.quit_requested(); ++run) {
      // Goes before tree.frame so that the events of a step are already queued when the frame that
      // should deliver them runs.
      player.begin_frame(tree, engine::SceneTree::kPhysicsDelta);
      tree.frame(engine::SceneTree::kPhysicsDelta);
    }
    return run;
  }

  // Keeps the order of arrival, so tests can pick press and release by index even when motion
  // events lie between them.
  static std::vector<Listener::Heard> of_type(const std::vector<Listener::Heard>& heard,
                                              engine::InputType t) {
    std::vector<Listener::Heard> out;
    for (const Listener::Heard& h : heard) {
      if (h.event.type == t) {
        out.push_back(h);
      }
    }
    return out;
  }
};

TEST_F(ScriptRun, StepsArriveAtTheirTimesThroughTheInputQueue) {
  auto* button = tree.root()->make_child<engine::Button>("ButtonPlay", "Play");
  // The centre of this rectangle is 640, 360, the point the script clicks.
  button->set_offsets(600, 320, 680, 400);
  int presses = 0;
  button->pressed.connect([&] { ++presses; });
  // The release is written first but due last, so the result depends on sorting by time. 70 frames
  // reach just past its frame, 60.
  play(
      "at 1 release move_up\n"
      "at 0.5 press move_up\n"
      "at 0.25 key Escape\n"
      "at 0.75 click 640 360   # on the button\n"
      "at 0.8 rightclick 100 100\n",
      70);

  const auto keys = of_type(world->unhandled, engine::InputType::Key);
  // Down and up for Escape, then down and up for the key that stands for move_up.
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ(keys[0].frame, 15u);
  EXPECT_EQ(keys[0].event.key, engine::key::Escape);
  EXPECT_TRUE(keys[0].event.pressed);
  EXPECT_EQ(keys[1].frame, 16u) << "a tapped key comes up the next frame";
  EXPECT_FALSE(keys[1].event.pressed);
  // The action is held by its key, as a player holds it.
  EXPECT_EQ(keys[2].frame, 30u);
  EXPECT_EQ(keys[2].event.key, 'w');
  EXPECT_EQ(keys[3].frame, 60u);
  EXPECT_FALSE(keys[3].event.pressed);
  EXPECT_FALSE(world->move_up_held[29]);
  EXPECT_TRUE(world->move_up_held[30]);
  EXPECT_TRUE(world->move_up_held[59]);
  EXPECT_FALSE(world->move_up_held[60]);

  // The click was the interface's; the right click went on to the world and the picker.
  EXPECT_EQ(presses, 1);
  const auto buttons = of_type(world->input, engine::InputType::MouseButton);
  // Press and release of both clicks. The world hears the left one here although the button uses
  // it; among the unhandled events only the right one remains.
  ASSERT_EQ(buttons.size(), 4u);
  EXPECT_EQ(buttons[0].frame, 45u);
  EXPECT_EQ(buttons[1].frame, 46u);
  const auto world_buttons = of_type(world->unhandled, engine::InputType::MouseButton);
  ASSERT_EQ(world_buttons.size(), 2u);
  EXPECT_EQ(world_buttons[0].event.button, engine::MouseButton::Right);
  EXPECT_EQ(world_buttons[0].event.position.x, 100);
  const auto picked_buttons = of_type(picked, engine::InputType::MouseButton);
  ASSERT_EQ(picked_buttons.size(), 2u);
  // 0.8 s times 60 frames a second is frame 48.
  EXPECT_EQ(picked_buttons[0].frame, 48u);
  EXPECT_TRUE(picked_buttons[0].event.pressed);
  EXPECT_FALSE(picked_buttons[1].event.pressed);
}

TEST_F(ScriptRun, ADragMovesEveryFrameAndReleasesWhereItEnds) {
  play("at 0.1 drag 100 100 400 130 0.5", 60);
  const auto buttons = of_type(world->input, engine::InputType::MouseButton);
  ASSERT_EQ(buttons.size(), 2u);
  // 0.1 s is frame 6, and the drag's 0.5 s adds 30 frames, which puts the release in frame 36.
  EXPECT_EQ(buttons[0].frame, 6u);
  EXPECT_EQ(buttons[0].event.position.x, 100);
  EXPECT_EQ(buttons[1].frame, 36u) << "released half a second later";
  EXPECT_FALSE(buttons[1].event.pressed);
  EXPECT_EQ(buttons[1].event.position.x, 400);
  EXPECT_EQ(buttons[1].event.position.y, 130);

  const auto motion = of_type(world->input, engine::InputType::MouseMotion);
  // Frames 6 to 36, both included, make 31 events.
  ASSERT_EQ(motion.size(), 31u) << "onto the start, then one a frame until the release";
  // The position before each motion, starting from the origin, so the first event's relative
  // movement is the whole way to 100, 100.
  engine::Point2 at{0, 0};
  for (std::size_t i = 0; i < motion.size(); ++i) {
    const engine::InputEvent& e = motion[i].event;
    EXPECT_EQ(motion[i].frame, 6u + i);
    EXPECT_FLOAT_EQ(e.relative.x, e.position.x - at.x) << i;
    EXPECT_FLOAT_EQ(e.relative.y, e.position.y - at.y) << i;
    // The first event only brings the pointer to the start. From there x grows by 300 while y
    // grows by 30, hence the slope of 0.1.
    if (i > 0) {
      EXPECT_GT(e.position.x, at.x) << i;
      // Along the line from the start to the end.
      EXPECT_NEAR(e.position.y - 100, (e.position.x - 100) * 0.1f, 1e-3) << i;
    }
    // Carried into the next round to check its relative movement; after the loop it holds the
    // final position.
    at = e.position;
  }
  EXPECT_EQ(at.x, 400);
}

TEST_F(ScriptRun, ADoubleClicksSecondPressIsTheDoubleClickAndAWheelNotchIsAPressAndRelease) {
  play("at 0.5 doubleclick 50 60\nat 1 wheel up 70 80", 70);
  const auto buttons = of_type(world->input, engine::InputType::MouseButton);
  ASSERT_EQ(buttons.size(), 6u);
  // 0.5 s is frame 30, and each press and release takes a frame of its own. Even indexes are
  // presses, and index 2, the second press, is the one marked as the double click.
  const std::vector<std::uint64_t> frames = {30, 31, 32, 33};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(buttons[i].frame, frames[i]);
    EXPECT_EQ(buttons[i].event.button, engine::MouseButton::Left);
    EXPECT_EQ(buttons[i].event.pressed, i % 2 == 0);
    EXPECT_EQ(buttons[i].event.double_click, i == 2) << i;
    EXPECT_EQ(buttons[i].event.position.y, 60);
  }
  EXPECT_EQ(buttons[4].frame, 60u);
  EXPECT_EQ(buttons[4].event.button, engine::MouseButton::WheelUp);
  EXPECT_TRUE(buttons[4].event.pressed);
  // A wheel notch goes down and up within one frame, whereas a button's release waits for the
  // next.
  EXPECT_EQ(buttons[5].frame, 60u);
  EXPECT_FALSE(buttons[5].event.pressed);
  EXPECT_EQ(buttons[5].event.position.x, 70);
}

TEST_F(ScriptRun, OnAPhoneTheScriptsMouseIsTheFirstFinger) {
  // Has to precede play, whose left-button steps are then heard as touches.
  engine::set_os_name_override("Android");
  play("at 0.1 drag 100 100 400 100 0.25\nat 1 doubleclick 50 60\nat 1.5 rightclick 70 80", 100);
  const auto touches = of_type(world->input, engine::InputType::Touch);
  // Two for the drag and four for the two taps: 0 and 1 are the drag's ends, 2 and 3 the first
  // tap, 4 and 5 the second. The right click adds no touch.
  ASSERT_EQ(touches.size(), 6u);
  EXPECT_EQ(touches[0].frame, 6u);
  EXPECT_TRUE(touches[0].event.pressed);
  EXPECT_EQ(touches[0].event.index, 0);
  EXPECT_EQ(touches[0].event.position.x, 100);
  EXPECT_FALSE(touches[1].event.pressed);
  EXPECT_EQ(touches[1].event.position.x, 400);
  // The double click's second tap is a double tap; the first finger also poses as the mouse.
  EXPECT_FALSE(touches[2].event.double_click);
  EXPECT_TRUE(touches[4].event.double_click);
  const auto drags = of_type(world->input, engine::InputType::Drag);
  ASSERT_GE(drags.size(), 10u);
  EXPECT_EQ(drags.back().event.position.x, 400);
  const auto buttons = of_type(world->input, engine::InputType::MouseButton);
  ASSERT_EQ(buttons.size(), 8u) << "six taps' stand-ins and the right click";
  EXPECT_TRUE(buttons[4].event.double_click);
  EXPECT_EQ(buttons[6].event.button, engine::MouseButton::Right);
}

TEST_F(ScriptRun, QuitEndsTheRunWithExitZeroAfterThatFramesInput) {
  engine::PrintCapture console;
  // Space and quit share a time, and file order puts Space first, so its press is queued in the
  // frame that ends the run.
  const int frames = play("at 0.6 key W\nat 0.5 key Space\nat 0.25 screenshot shot.png\nat 0.5 quit", 600);
  EXPECT_EQ(frames, 30);
  EXPECT_TRUE(tree.quit_requested());
  EXPECT_EQ(tree.exit_code(), 0);
  const auto keys = of_type(world->input, engine::InputType::Key);
  // A tapped key comes up one frame after it goes down, and here that next frame never runs.
  ASSERT_EQ(keys.size(), 1u) << "the Space of the quitting frame, nothing later";
  EXPECT_EQ(keys[0].event.key, ' ');
  EXPECT_EQ(console.lines(),
            (std::vector<std::string>{
                "[app] warning: No screenshot can be taken without a window: shot.png not saved"}));
}

TEST(InputScript, AClickOnAWordThatIsNoNumberNamesAControl) {
  const auto script = parse_script("at 2 click ButtonStart\nat 1 click 5 6");
  ASSERT_TRUE(script.ok()) << script.error().message();
  ASSERT_EQ(script->steps.size(), 2u);
  EXPECT_EQ(script->steps[0].kind, Kind::Click);
  // Parsing only stores the name. Whether a visible control bears it is found out when the step
  // plays.
  EXPECT_EQ(script->steps[1].kind, Kind::ClickControl);
  EXPECT_EQ(script->steps[1].control, "ButtonStart");
  EXPECT_EQ(script->steps[1].line, 1);
}

TEST_F(ScriptRun, AClickOnANamePressesTheVisibleControlOfThatNameAtItsCentre) {
  // A hidden one of the same name comes first in the tree and is passed over.
  auto* hidden =
      tree.root()->make_child<engine::Control>("Stepper")->make_child<engine::Button>("ButtonNext");
  // Its centre would be 100, 50, far from the other button's, so picking the wrong one would also
  // show in the click's position.
  hidden->set_offsets(0, 0, 200, 100);
  hidden->hide();
  auto* shown = tree.root()->make_child<engine::Control>("Panel")->make_child<engine::Button>("ButtonNext");
  shown->set_offsets(900, 500, 1100, 580);
  int hidden_presses = 0, shown_presses = 0;
  hidden->pressed.connect([&] { ++hidden_presses; });
  shown->pressed.connect([&] { ++shown_presses; });
  play("at 0.5 click ButtonNext", 60);
  EXPECT_EQ(shown_presses, 1);
  EXPECT_EQ(hidden_presses, 0);
  const auto buttons = of_type(world->input, engine::InputType::MouseButton);
  ASSERT_EQ(buttons.size(), 2u);
  // Halfway between 900 and 1100; likewise 540 lies halfway between 500 and 580.
  EXPECT_EQ(buttons[0].event.position.x, 1000);
  EXPECT_EQ(buttons[0].event.position.y, 540);
  EXPECT_TRUE(buttons[0].event.pressed);
  EXPECT_FALSE(buttons[1].event.pressed);
  EXPECT_FALSE(tree.quit_requested());
}

TEST_F(ScriptRun, AClickOnANameThatNothingVisibleHasStopsTheRunWithExitOne) {
  engine::PrintCapture console;
  // The button exists under the right name, so being hidden is the only reason it is not found.
  tree.root()->make_child<engine::Button>("ButtonQuit", "Quit")->hide();
  const int frames = play("# first\nat 0.5 click ButtonQuit\nat 0.6 key W", 600);
  EXPECT_EQ(frames, 30);
  EXPECT_TRUE(tree.quit_requested());
  EXPECT_EQ(tree.exit_code(), 1);
  EXPECT_EQ(console.lines(), (std::vector<std::string>{"script:2: no visible control ButtonQuit"}));
  EXPECT_TRUE(of_type(world->input, engine::InputType::MouseButton).empty());
}

TEST_F(ScriptRun, AnAutoplayWithNoPuzzleRunningStopsTheRunWithExitOne) {
  engine::PrintCapture console;
  // The script parses without error; the step fails only when it comes due in a tree that has no
  // puzzle.
  const int frames = play("at 0.5 autoplay\nat 0.6 key W", 600);
  EXPECT_EQ(frames, 30);
  EXPECT_TRUE(tree.quit_requested());
  EXPECT_EQ(tree.exit_code(), 1);
  EXPECT_EQ(console.lines(), (std::vector<std::string>{"script:1: cannot autoplay: no puzzle is running"}));
  EXPECT_TRUE(of_type(world->input, engine::InputType::Key).empty()) << "no step after it played";
}

}  // namespace
}  // namespace drift
