// The autoplayer (--autoplay with --level): plays the started puzzle to its
// end the way a person would, to prove that it can be solved. It only ever
// uses a player's hands (InputHands: the mouse and the move and turn keys,
// pushed onto the tree like the input script's steps); it reads the world
// (pieces, ghost markers, the camera, the HUD's counts) to decide what to
// press, and never moves a piece or calls a game operation itself.
//
// One piece at a time: bring it into view by dragging the globe, select it
// by double click, then steer it toward its ghost marker (a whole continent
// a hard level left unbroken: its recorded place) as seen on screen and turn
// it about its radial axis until the game's own test snaps it. Far off, it
// follows a route planned round the other pieces (app/sphere_route.h), placed
// ones above all; a route found shut is marked there and planned afresh. Near
// home it reads the game's own measures: the turn that lays a fragment's pins
// on their points, and for a whole body the slide and turn that cancel the
// error of its converted position. Pieces whose
// home no other open piece lies on go first; one stuck near a home another
// piece lies on is let go for a while rather than ridden onto that piece.
// A double click that selects another open piece lying over the one meant
// (a big fragment ridden over an island) pushes that piece off it first.
// A piece that makes no progress is pushed off to one side, the other and
// back the way it came, turning toward its heading, then left for later; once
// only pieces left after several tries remain, each gets one more try in turn,
// until the game-time budget is spent. At the end it prints, per piece taken up,
// where the game time went ("autoplay time: ..."), ahead of its closing
// "autoplay: level ..." line. An input script's autoplay step hands it the
// puzzle already running, with the script's hands; a solved puzzle then hands
// them back instead of ending the game. Needs app/input_script and universe/.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/input_script.h"
#include "app/sphere_route.h"
#include "engine/math/transform.h"

namespace engine {
class Camera3D;
class Node3D;
class SceneTree;
}  // namespace engine

namespace drift {

class Continent;
class Universe;

// The autoplayer's decisions, kept apart from the world so they can be checked alone.
namespace autoplay {

enum class MoveKey { None, Up, Down, Left, Right };
enum class Turn { None, Clockwise, Anticlockwise };

// The input-map action that holds the key; null for none.
const char* action_of(MoveKey key);
const char* action_of(Turn turn);

// The move key to hold in frame `frame` to push along an on-screen direction
// (window pixels, y down). Keys push the four main directions only, so a
// slanting way is made by taking turns between its two keys over a cycle
// of kKeyCycle frames, each held for its share of the way.
inline constexpr int kKeyCycle = 8;
MoveKey key_for_screen_direction(double dx, double dy, int frame);

// The way along the globe from one place to another: the direction to set
// off in (a unit tangent at `from`) and the arc's length at from's radius.
struct Arc {
  engine::Vec3 direction{0.0};
  double length = 0.0;
};
Arc arc_between(engine::Vec3 from, engine::Vec3 to);

// The turn, in radians about the target's radial axis (positive is
// anticlockwise as seen from outside the globe), that still parts the
// piece's orientation from the target's once the piece has been carried
// along the globe to the target's place.
double heading_error(const engine::Transform& piece, const engine::Transform& target);

// The turn about `axis` (a unit vector out of the globe; positive anticlockwise as seen from
// outside) that best lays the points `points` onto their targets `targets` (the same count), and
// the points' mean distance from their middle across that axis (the lever a turn moves them by).
// Zero turn for fewer than two points.
struct Twist {
  double angle = 0.0;
  double lever = 0.0;
};
Twist twist_between(const std::vector<engine::Vec3>& points, const std::vector<engine::Vec3>& targets,
                    engine::Vec3 axis);

// Which turn key to hold for a heading error (radians) while the piece
// spins at `spin` (rad/s about its radial axis, same sign): none inside the
// dead band (radians), and none while the spin already carries it home.
Turn turn_for(double error, double spin, double dead_band = 0.03);

// Whether to push on toward a target `distance` away while the piece moves
// `speed` per tick: slower the nearer it is, so it does not overshoot.
bool push_for(double distance, double speed);

// The move along the globe's surface at `position` and the turn about the radial axis there
// (radians, anticlockwise from outside) that best cancel an error `error` of a converted
// position (the node's position passed once more through its own basis `basis`, as the
// whole-body test measures it). Sliding by d moves that point by d + basis·d and, as the
// piece tilts to lie on the globe at its new place, turns basis·position with it; a turn
// swings basis·position about the axis. `lever` is how far a turn moves it per radian.
struct ConvertedMove {
  engine::Vec3 step{0.0};
  double turn = 0.0;
  double lever = 0.0;
};
ConvertedMove converted_move(const engine::Basis& basis, engine::Vec3 position, engine::Vec3 error);

// The game-time figure of the closing line: seconds with one decimal.
std::string seconds_text(std::uint64_t ticks);

// The room a piece takes on the globe, as balls round its collision shapes.
struct Ball {
  engine::Vec3 centre{0.0};
  double radius = 0.0;
};
using Footprint = std::vector<Ball>;

// Whether one footprint covers the other well (not merely touching at the
// edges as neighbours do): two balls closer than `share` of their radii summed.
bool overlaps(const Footprint& a, const Footprint& b, double share);

// Where to click a piece so the click lands on it: the centre of its ball that faces the
// viewer best (`eye`, the unit way out toward the camera) of those that lie inside no other
// piece's ball; none when others cover it all over.
std::optional<engine::Vec3> uncovered_spot(const Footprint& piece, const std::vector<Footprint>& others,
                                           engine::Vec3 eye);

}  // namespace autoplay

class Autoplayer {
 public:
  // `level` is what --level named: a number or "super"; the window's size in pixels.
  Autoplayer(std::string level, int window_width, int window_height);

  // Why the puzzle running in the world cannot be handed to the autoplayer
  // (none loaded, already finished, its start panel or a pause in the way);
  // empty when it can.
  static std::string running_puzzle_problem(engine::SceneTree& tree);
  // Plays the puzzle running now (running_puzzle_problem() is empty) with
  // these hands, from this tick; its budget counts from here.
  static Autoplayer for_running_puzzle(engine::SceneTree& tree, InputHands hands, int window_width,
                                       int window_height);

  // Before each frame: reads the world and pushes this frame's input. Ends
  // the run (exit 0 solved, 1 not) once the puzzle is done or lost; a
  // running puzzle handed over ends it only when lost.
  void begin_frame(engine::SceneTree& tree, double delta);

  // The puzzle is over for the autoplayer: solved, or given up.
  bool done() const { return done_; }
  // The hands it played with, to give back.
  InputHands& hands() { return hands_; }

  // 10 game minutes from the puzzle's start. A puzzle an input script hands over (a player's
  // whole flow, to its super puzzle's result) may take 30: the flow shows the game's panels,
  // and a long puzzle is no reason to stop short of them.
  static constexpr std::uint64_t kBudgetTicks = 10 * 60 * 60;
  static constexpr std::uint64_t kScriptBudgetTicks = 30 * 60 * 60;
  // A solved run ends this many ticks after its line, when the finish panel shows.
  static constexpr std::uint64_t kLingerTicks = 100;

 private:
  enum class Phase { Choose, Drag, Click, Confirm, Steer, Wiggle, Uncover };

  struct PieceRecord {
    int tries = 0;                 // times it was taken up and left unplaced
    std::uint64_t rest_until = 0;  // tick before which it is not taken up again
    std::string why;               // what held it back last time
    // Game time spent on it, in ticks: bringing it into view and selecting it, steering it
    // home, turning it once home, and shaking it loose when stuck.
    std::uint64_t select_ticks = 0;
    std::uint64_t steer_ticks = 0;
    std::uint64_t turn_ticks = 0;
    std::uint64_t stuck_ticks = 0;
    int yields = 0;    // times it was let go because another open piece lay on its home
    int uncovers = 0;  // times a piece lying over it was pushed off so that it could be clicked
  };

  void play(engine::SceneTree& tree, Universe& world);
  void choose(engine::SceneTree& tree, Universe& world);
  void drag(engine::SceneTree& tree, Universe& world);
  void click(engine::SceneTree& tree, Universe& world);
  void confirm(engine::SceneTree& tree, Universe& world);
  void steer(engine::SceneTree& tree, Universe& world);
  void wiggle(engine::SceneTree& tree, Universe& world);
  // The click meant for the piece selected another open piece lying over it: that one is
  // pushed off it for a while (as a player clears what hides a piece), then the piece is
  // clicked again.
  void uncover(engine::SceneTree& tree, Universe& world);
  // To steering, with its progress measured afresh from here.
  void start_steering();
  // Lets the piece go for a while, not counted as a try, when another open piece lies on its
  // home; false when none does (or it has been let go so often already).
  bool make_way(engine::SceneTree& tree, Universe& world);
  // Lets the piece go for now: keys up, its record updated, back to choosing.
  void leave_piece(engine::SceneTree& tree, const std::string& why);
  void hold(engine::SceneTree& tree, autoplay::MoveKey key, autoplay::Turn turn);
  void finish(engine::SceneTree& tree, Universe& world, bool solved, const std::string& why = {});
  // One line per piece taken up: where its game time went.
  void print_times(Universe& world) const;
  Continent* current(Universe& world) const;
  // Where to double-click the piece at its `miss`-th try: its centre, then the middles of its shapes.
  engine::Vec3 click_spot(const engine::Camera3D& camera, const Continent& piece, int miss) const;
  // Where the piece should go (`home`: its marker's or recorded place) and how far it is from home by the
  // game's own measure (its pins, or its converted position for a whole body).
  struct Aim {
    engine::Vec3 point{0.0};
    double distance = 0.0;   // as the placement test measures it
    double tolerance = 0.5;  // what the test allows
    // For a fragment, the turn that lays its pins best onto their points.
    std::optional<autoplay::Twist> twist;
  };
  Aim aim_of(const Universe& world, const Continent& piece, const engine::Transform& home) const;
  // The room the piece takes where it lies, or would take lying at `where`.
  autoplay::Footprint footprint_of(const Continent& piece) const;
  autoplay::Footprint footprint_at(const Continent& piece, const engine::Transform& where) const;
  // The open pieces and, for each, which of them lie on its home (by index).
  void survey(Universe& world);
  int survey_index(const std::string& name) const;
  // The route from the piece toward `goal` round the other pieces (placed ones dearly), planned
  // afresh for a new piece, once a piece has been placed, and every little while as loose ones move.
  void plan_route(Universe& world, const Continent& piece, engine::Vec3 goal);
  // Where a world point shows in the window; none when behind the camera.
  std::optional<engine::Point2> on_screen(const engine::Camera3D& camera, engine::Vec3 point) const;

  std::string level_;
  bool hands_back_ = false;  // a running puzzle handed over: solved, the game goes on
  std::uint64_t budget_ = kBudgetTicks;
  InputHands hands_;
  engine::Point2 window_{1280, 720};
  std::optional<std::uint64_t> loaded_;   // the tick the world's preload was seen finished
  std::optional<std::uint64_t> started_;  // the tick the puzzle was set up
  std::uint64_t now_ = 0;                 // ticks since then
  bool done_ = false;
  std::optional<std::uint64_t> quit_at_;  // the tick a solved run ends at
  int quit_code_ = 0;

  Phase phase_ = Phase::Choose;
  std::string piece_;  // the piece being worked on
  std::map<std::string, PieceRecord> records_;
  // Each piece's shapes as balls in its own frame, measured once.
  mutable std::map<std::string, autoplay::Footprint> shapes_;
  // The latest survey: open pieces and the pieces lying on each one's home.
  std::vector<Continent*> open_;
  std::vector<std::vector<int>> lying_on_;
  int phase_frames_ = 0;
  std::string covering_;          // while uncovering, the piece being pushed off the current one
  std::uint64_t last_press_ = 0;  // tick of the latest select press, to keep clicks apart
  autoplay::MoveKey held_key_ = autoplay::MoveKey::None;
  int frame_ = 0;  // frames played, for the keys' turn-taking
  autoplay::Turn held_turn_ = autoplay::Turn::None;
  engine::Point2 drag_step_;
  int drag_release_ = 0;  // the drag's frame that lets go of the button
  double best_ = 0.0;     // the piece's least remaining error so far
  std::uint64_t best_at_ = 0;
  int stuck_ = 0;
  engine::Vec3 wiggle_back_{0.0};  // against the way the piece was being pushed when it got stuck
  int click_misses_ = 0;
  int blocked_frames_ = 0;     // frames pushed since the way was last measured
  double blocked_from_ = 0.0;  // the way left then
  int detour_frames_ = 0;      // frames of going round left
  int detour_side_ = 1;        // which way round: +1 or -1
  int detour_level_ = 0;       // how much wider than the first the present way round is
  std::uint64_t detour_ended_ = 0;
  int drags_ = 0;  // drags of the globe for the piece being looked for
  autoplay::SphereRoute route_;
  std::string route_piece_;       // the piece the route was planned for
  std::size_t route_placed_ = 0;  // pieces held in place then
  std::uint64_t route_at_ = 0;
  double route_width_ = 0.0;
  // Spots the piece found its route shut at, for routes planned for it later.
  std::vector<autoplay::Obstacle> learned_;
  bool route_stale_ = false;  // a spot was learned: plan again before steering on
};

}  // namespace drift
