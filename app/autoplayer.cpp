#include "app/autoplayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>
#include <vector>

#include "engine/core/input_map.h"
#include "engine/core/print.h"
#include "engine/core/scene_tree.h"
#include "engine/notation/value.h"
#include "engine/scene/camera_3d.h"
#include "engine/scene/collision_shape_3d.h"
#include "engine/ui/gui.h"
#include "ui/start_finish_panel.h"
#include "ui/ui.h"
#include "universe/continent.h"
#include "universe/global.h"
#include "universe/universe.h"

namespace drift {
namespace autoplay {
namespace {

// Closer than this the piece is left to settle and snap.
constexpr double kNearEnough = 0.06;

}  // namespace

const char* action_of(MoveKey key) {
  switch (key) {
    case MoveKey::Up:
      return engine::action::MoveUp;
    case MoveKey::Down:
      return engine::action::MoveDown;
    case MoveKey::Left:
      return engine::action::MoveLeft;
    case MoveKey::Right:
      return engine::action::MoveRight;
    case MoveKey::None:
      break;
  }
  return nullptr;
}

const char* action_of(Turn turn) {
  switch (turn) {
    case Turn::Clockwise:
      return engine::action::RotateClockwise;
    case Turn::Anticlockwise:
      return engine::action::RotateAnticlockwise;
    case Turn::None:
      break;
  }
  return nullptr;
}

MoveKey key_for_screen_direction(double dx, double dy, int frame) {
  const double ax = std::abs(dx), ay = std::abs(dy);
  if (ax + ay == 0.0 || !std::isfinite(ax + ay))
    return MoveKey::None;
  const MoveKey sideways = dx < 0 ? MoveKey::Left : MoveKey::Right;
  const MoveKey upright = dy < 0 ? MoveKey::Up : MoveKey::Down;
  // The frames of the cycle that go to the sideways key, rounded to the nearest.
  const int sideways_frames = static_cast<int>(std::lround(kKeyCycle * ax / (ax + ay)));
  const int phase = ((frame % kKeyCycle) + kKeyCycle) % kKeyCycle;
  return phase < sideways_frames ? sideways : upright;
}

Arc arc_between(engine::Vec3 from, engine::Vec3 to) {
  const double r = glm::length(from);
  if (r == 0.0 || glm::length(to) == 0.0)
    return {};
  const engine::Vec3 a = from / r;
  const engine::Vec3 b = glm::normalize(to);
  const double angle = std::atan2(glm::length(glm::cross(a, b)), glm::dot(a, b));
  engine::Vec3 along = b - a * glm::dot(a, b);
  if (glm::length(along) < 1e-12) {
    // Right there, or exactly opposite: any way along the globe will do.
    along = glm::cross(a, std::abs(a.x) < 0.9 ? engine::Vec3(1, 0, 0) : engine::Vec3(0, 1, 0));
  }
  return {glm::normalize(along), angle * r};
}

double heading_error(const engine::Transform& piece, const engine::Transform& target) {
  if (glm::length(piece.origin) == 0.0 || glm::length(target.origin) == 0.0)
    return 0.0;
  const engine::Vec3 a = glm::normalize(piece.origin);
  const engine::Vec3 b = glm::normalize(target.origin);
  // The shortest turn of the globe that carries the piece's place onto the target's.
  engine::Quat carry(1, 0, 0, 0);
  const engine::Vec3 axis = glm::cross(a, b);
  if (glm::length(axis) > 1e-12)
    carry = glm::angleAxis(std::atan2(glm::length(axis), glm::dot(a, b)), glm::normalize(axis));
  const engine::Quat carried = carry * piece.basis.get_quat();
  const engine::Quat left = target.basis.get_quat() * glm::inverse(carried);
  // The part of what is left that turns about the radial axis (its twist).
  double angle = 2.0 * std::atan2(glm::dot(engine::Vec3(left.x, left.y, left.z), b), left.w);
  if (angle > std::numbers::pi)
    angle -= 2.0 * std::numbers::pi;
  if (angle < -std::numbers::pi)
    angle += 2.0 * std::numbers::pi;
  return angle;
}

Twist twist_between(const std::vector<engine::Vec3>& points, const std::vector<engine::Vec3>& targets,
                    engine::Vec3 axis) {
  const std::size_t n = std::min(points.size(), targets.size());
  if (n < 2)
    return {};
  engine::Vec3 p_mid(0.0), q_mid(0.0);
  for (std::size_t i = 0; i < n; ++i) {
    p_mid += points[i];
    q_mid += targets[i];
  }
  p_mid /= static_cast<double>(n);
  q_mid /= static_cast<double>(n);
  // Each point and its target about their middles, flattened across the axis: the turn that
  // best lays one set on the other is the angle of the summed cross and dot products.
  double across = 0.0, along = 0.0, lever = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    engine::Vec3 a = points[i] - p_mid, b = targets[i] - q_mid;
    a -= axis * glm::dot(a, axis);
    b -= axis * glm::dot(b, axis);
    across += glm::dot(glm::cross(a, b), axis);
    along += glm::dot(a, b);
    lever += glm::length(a);
  }
  return {std::atan2(across, along), lever / static_cast<double>(n)};
}

ConvertedMove converted_move(const engine::Basis& basis, engine::Vec3 position, engine::Vec3 error) {
  const double r = glm::length(position);
  if (r == 0.0)
    return {};
  const engine::Vec3 up = position / r;
  const engine::Vec3 u =
      glm::normalize(glm::cross(up, std::abs(up.x) < 0.9 ? engine::Vec3(1, 0, 0) : engine::Vec3(0, 1, 0)));
  const engine::Vec3 v = glm::cross(up, u);
  const engine::Vec3 turned = basis.m * position;
  // How the converted point moves for a slide along u, along v, and a turn.
  const auto slide = [&](engine::Vec3 d) {
    return d + basis.m * d + glm::cross(glm::cross(position, d) / (r * r), turned);
  };
  const glm::dmat3 j(slide(u), slide(v), glm::cross(up, turned));
  // Least squares, held steady by a touch of damping where a half turn leaves no exact answer.
  glm::dmat3 normal = glm::transpose(j) * j;
  const double damping = 1e-6 * (normal[0][0] + normal[1][1] + normal[2][2]) + 1e-12;
  for (int i = 0; i < 3; ++i)
    normal[i][i] += damping;
  const engine::Vec3 x = glm::inverse(normal) * (glm::transpose(j) * -error);
  return {u * x.x + v * x.y, x.z, glm::length(glm::cross(up, turned))};
}

Turn turn_for(double error, double spin, double dead_band) {
  if (std::abs(error) < dead_band)
    return Turn::None;
  // The spin that brings the piece home without overshooting: slower when nearer.
  const double wanted = std::min(1.2, 2.5 * std::abs(error));
  const double toward = error > 0 ? spin : -spin;
  if (toward >= wanted)
    return Turn::None;
  return error > 0 ? Turn::Anticlockwise : Turn::Clockwise;
}

bool push_for(double distance, double speed) {
  if (distance <= kNearEnough)
    return false;
  const double allowed = 0.003 + 0.045 * std::min(1.0, distance / 1.5);
  return speed < allowed;
}

std::string seconds_text(std::uint64_t ticks) {
  // Tenths, rounded half up, from whole ticks so the figure is exact.
  const std::uint64_t tenths =
      (ticks * 10 + engine::SceneTree::kPhysicsHz / 2) / engine::SceneTree::kPhysicsHz;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

bool overlaps(const Footprint& a, const Footprint& b, double share) {
  for (const Ball& x : a) {
    for (const Ball& y : b) {
      if (glm::length(x.centre - y.centre) < share * (x.radius + y.radius))
        return true;
    }
  }
  return false;
}

std::optional<engine::Vec3> uncovered_spot(const Footprint& piece, const std::vector<Footprint>& others,
                                           engine::Vec3 eye) {
  std::optional<engine::Vec3> spot;
  double facing = -2.0;
  for (const Ball& ball : piece) {
    bool covered = false;
    for (const Footprint& other : others) {
      for (const Ball& over : other)
        covered = covered || glm::length(ball.centre - over.centre) < over.radius;
    }
    const double toward = glm::length(ball.centre) > 0.0 ? glm::dot(glm::normalize(ball.centre), eye) : -1.0;
    if (!covered && toward > facing) {
      facing = toward;
      spot = ball.centre;
    }
  }
  return spot;
}

}  // namespace autoplay

namespace {

using autoplay::MoveKey;
using autoplay::Turn;

constexpr std::uint64_t kHz = engine::SceneTree::kPhysicsHz;
// Presses of the select action this far apart are never taken for a double click.
constexpr std::uint64_t kClickGap = kHz * 7 / 10;
// A piece is taken up by double click when it lies this well inside the visible half of the globe.
constexpr double kClickableCos = 0.6;
// Double clicks tried at different spots of a piece before it is left for later.
constexpr int kClickTries = 5;
// A piece lying over the one to click is pushed off it for this many frames, at most this many
// times for each piece it hides.
constexpr int kUncoverFrames = 90;
constexpr int kMaxUncovers = 3;
constexpr double kScreenMargin = 40.0;
// A drag: pixels per frame and frames; it ends early once the piece faces the camera this well.
constexpr double kDragStep = 14.0;
constexpr int kDragFrames = 18;
constexpr int kCoastFrames = 24;
constexpr double kFacingCos = 0.9;
constexpr double kRetryFacingCos = 0.98;
// No progress for this long is being stuck; a piece stuck this often is left for later.
constexpr std::uint64_t kStuckTicks = 4 * kHz;
constexpr int kStuckLimit = 3;
constexpr double kProgress = 0.04;
constexpr double kProgressShare = 0.05;
constexpr int kWiggleFrames = 36;
// Further off its heading than this (radians), a piece shaken loose turns toward it.
constexpr double kWiggleHeading = 0.1;
// The wheel turns harder than the keys: a notch every few frames while a turn is wanted,
// twice as often further off its heading than this (radians).
constexpr double kWheelHeading = 0.25;
constexpr int kWheelEvery = 1;
// Heading errors below this are left to the game's tolerance; near home (within the twist
// range) a fragment's band is the turn that moves its pins by this share of the tolerance.
constexpr double kHeadingDeadBand = 0.03;
constexpr double kTwistRange = 2.0;
constexpr double kTwistShare = 0.3;
constexpr double kMinDeadBand = 0.004;
// Nearer its marker than this a whole body is steered by its converted position.
constexpr double kConvertedAimRange = 0.8;
// A turn the converted error asks for beyond this lies outside what its small-move reading
// can tell; the heading left once carried home is the guide then.
constexpr double kMaxConvertedTurn = 0.5;
// How much a piece's weight counts for taking it up first, against how well it faces the camera.
constexpr double kMassWeight = 0.8;
// A piece pushed for this many frames that got less than this much nearer, while further off
// than this, is blocked: it goes round, the way turned by the detour angle, for a while. Blocked
// again soon after, it goes round wider and longer, the same way, a few times before the other.
constexpr double kBlockedGain = 0.4;
constexpr double kBlockedRange = 0.8;
constexpr int kBlockedFrames = 45;
constexpr int kDetourFrames = 90;
constexpr double kDetourAngle = 1.2;
constexpr double kDetourAngleStep = 0.25;
constexpr double kDetourMaxAngle = 1.9;
constexpr int kDetourFramesStep = 45;
constexpr int kDetourLevels = 3;
constexpr std::uint64_t kDetourMemory = 3 * kHz;
// Balls of two pieces closer than this share of their radii summed overlap: one lies on the
// other's place (neighbours on the finished map only touch at their edges).
constexpr double kOverlapShare = 0.6;
// How much a clear home counts for taking a piece up first.
constexpr double kClearHomeWeight = 1.0;
// Stuck nearer its home than this with another open piece lying there, a piece is let go
// for a while without counting it a try (at most kMaxYields times): pushing on only rides
// it onto that piece.
constexpr double kMakeWayRange = 3.0;
constexpr int kMaxYields = 3;
constexpr std::uint64_t kYieldRestTicks = 10 * kHz;
// Routes: steered straight home from nearer than this; else toward the point this far along a
// route that keeps its width (this share of it, at most the cap) clear of other pieces, a way
// through a placed one costing so many times its length more, through a loose one less. Near
// home nothing costs more (within the piece's width and the margin). Loose pieces move: the
// route is planned afresh this often.
constexpr double kDirectRange = 2.5;
constexpr double kLookAhead = 2.0;
constexpr double kClearanceShare = 0.5;
constexpr double kMaxClearance = 1.0;
constexpr double kPlacedPenalty = 8.0;
constexpr double kLoosePenalty = 1.5;
constexpr double kFreeMargin = 1.0;
constexpr std::uint64_t kReplanTicks = kHz;
// A route found shut is marked taken just ahead of the piece, over half its width within these.
constexpr double kMinLearnedRadius = 0.5;
constexpr double kMaxLearnedWidth = 3.0;
// Drags of the globe to bring one piece into view before it is left for now.
constexpr int kMaxDrags = 8;
// A piece left this often is given up, and with it the run.
constexpr int kMaxTries = 4;
constexpr std::uint64_t kRestTicks = 8 * kHz;

std::string describe(double distance, double heading) {
  char text[96];
  std::snprintf(text, sizeof text, "%.2f from its target and %.0f degrees off", distance,
                std::abs(heading) * 180.0 / std::numbers::pi);
  return text;
}

// Where the piece belongs: its ghost marker, or for a whole continent that a hard level left
// unbroken (it has no marker) the place it was recorded at; none when neither is known.
std::optional<engine::Transform> home_of(const Universe& world, const Continent& piece) {
  if (const auto* marker = world.get_node_as<engine::Node3D>(piece.name() + "_marker"))
    return marker->global_transform();
  if (!piece.is_continent_or_island)
    return std::nullopt;
  const engine::Value* record = world.initial_continent_positions.find(piece.name());
  if (!record || !record->has("transform") || !record->has("translation"))
    return std::nullopt;
  return record->get("transform").as_transform();
}

// How many pieces besides `piece` are held fast (placed, or fixed where they lie).
std::size_t pieces_held(const Universe& world, const Continent& piece) {
  std::size_t held = 0;
  for (std::size_t i = 0; i < world.child_count(); ++i) {
    const auto* other = dynamic_cast<const Continent*>(world.child(i));
    if (other && other != &piece && other->mode() != engine::RigidBody3D::Mode::Rigid &&
        other->name().find("_broken") == std::string::npos)
      ++held;
  }
  return held;
}

// Whether a control of the interface that stops the pointer lies at a window point.
bool covered_by_interface(engine::SceneTree& tree, engine::Point2 at) {
  engine::Gui* gui = tree.service<engine::Gui>();
  if (!gui)
    return false;
  gui->layout();
  for (const engine::Control* c = gui->control_at(gui->window_to_canvas(at)); c; c = c->parent_control()) {
    if (c->mouse_filter() == engine::MouseFilter::Stop)
      return true;
  }
  return false;
}

bool is_open_piece(const Universe& world, const Continent& piece) {
  return piece.mode() == engine::RigidBody3D::Mode::Rigid && !piece.on_target_position &&
         piece.name().find("_broken") == std::string::npos && home_of(world, piece).has_value();
}

}  // namespace

Autoplayer::Autoplayer(std::string level, int window_width, int window_height)
    : level_(std::move(level)),
      window_{static_cast<float>(window_width), static_cast<float>(window_height)} {}

namespace {

Universe* world_of(engine::SceneTree& tree) {
  return tree.root() ? tree.root()->get_node_as<Universe>("universe") : nullptr;
}

// The HUD reports this puzzle finished. Its flag alone stays set from the last
// finish until the next clock start, which a super puzzle leaves to its first
// selection: the count at 100 % tells the new puzzle apart.
bool puzzle_done(const UI& hud) {
  return hud.puzzle_finished && hud.completed_percentage == 100;
}

}  // namespace

std::string Autoplayer::running_puzzle_problem(engine::SceneTree& tree) {
  Universe* world = world_of(tree);
  UI* hud = world ? world->ui() : nullptr;
  if (!hud || !world->is_puzzle_mode() || hud->total_fragments == 0)
    return "no puzzle is running";
  if (puzzle_done(*hud))
    return "the puzzle is finished already";
  if (const PuzzleStartFinished* panel = hud->start_finish_panel(); panel && panel->is_visible_in_tree())
    return "the puzzle has not started: its start panel shows";
  if (tree.paused())
    return "the game is paused";
  return {};
}

Autoplayer Autoplayer::for_running_puzzle(engine::SceneTree& tree, InputHands hands, int window_width,
                                          int window_height) {
  Universe* world = world_of(tree);
  const Global* global = world && world->ui() ? world->ui()->global() : nullptr;
  std::string level = "super";
  if (world && !world->super_puzzle_active)
    level = global ? std::to_string(global->progress("current")) : "?";
  Autoplayer player(std::move(level), window_width, window_height);
  player.hands_ = std::move(hands);
  player.hands_back_ = true;
  player.budget_ = kScriptBudgetTicks;
  player.started_ = tree.physics_frames();
  return player;
}

std::optional<engine::Point2> Autoplayer::on_screen(const engine::Camera3D& camera,
                                                    engine::Vec3 point) const {
  if (camera.is_position_behind(point))
    return std::nullopt;
  return camera.unproject_position(point, window_);
}

Autoplayer::Aim Autoplayer::aim_of(const Universe& world, const Continent& piece,
                                   const engine::Transform& home) const {
  Aim aim;
  const engine::Vec3 here = piece.global_position();
  aim.point = home.origin;
  aim.distance = glm::length(aim.point - here);
  bool broken = false;
  for (const std::string& continent : world.broken_completed)
    broken = broken || continent == piece.name();
  if (piece.is_continent_or_island && !broken) {
    // The whole-body test: the converted position against the recorded one.
    const engine::Value* record = world.initial_continent_positions.find(piece.name());
    if (!record || !record->has("translation"))
      return aim;
    const engine::Vec3 error = piece.converted_position() - record->get("translation").as_vec3();
    // Near home the converted error tells the way and the turn best (the test reads it); further
    // off the piece turns on its way along the globe and the marker is the surer guide.
    if (glm::length(aim.point - here) < kConvertedAimRange) {
      const engine::Transform pose = world.global_transform().affine_inverse() * piece.global_transform();
      const autoplay::ConvertedMove move = autoplay::converted_move(pose.basis, pose.origin, error);
      aim.point = here + move.step;
      if (std::abs(move.turn) < kMaxConvertedTurn)
        aim.twist = autoplay::Twist{move.turn, move.lever};
    }
    aim.distance = glm::length(error);
    aim.tolerance = piece.completed_tolerance;
    return aim;
  }
  // The pin test: every pin within tolerance of its point. The pins move with the piece.
  engine::Vec3 sum(0.0);
  double worst = 0.0;
  std::vector<engine::Vec3> points, targets;
  for (engine::Node3D* pin : piece.fragment_pins) {
    const auto target = piece.target_pin_positions.find(pin);
    if (target == piece.target_pin_positions.end())
      continue;
    points.push_back(pin->converted_position());
    targets.push_back(target->second);
    const engine::Vec3 off = targets.back() - points.back();
    sum += off;
    worst = std::max(worst, glm::length(off));
  }
  if (!points.empty()) {
    aim.point = here + sum / static_cast<double>(points.size());
    aim.distance = worst;
    aim.tolerance = piece.completed_tolerance_fragment;
    if (glm::length(here) > 0.0)
      aim.twist = autoplay::twist_between(points, targets, glm::normalize(here));
  }
  return aim;
}

engine::Vec3 Autoplayer::click_spot(const engine::Camera3D& camera, const Continent& piece, int miss) const {
  const engine::Vec3 origin = piece.global_position();
  if (miss == 0)
    return origin;
  // The middles of its shapes that face the camera, nearest the piece's centre first.
  const engine::Vec3 eye = glm::normalize(camera.global_position());
  std::vector<engine::Vec3> spots;
  for (std::size_t i = 0; i < piece.child_count(); ++i) {
    const auto* shape = dynamic_cast<const engine::CollisionShape3D*>(piece.child(i));
    if (!shape || shape->is_disabled() || !shape->has_geometry())
      continue;
    const engine::Vec3 centre = shape->global_center();
    if (glm::length(centre) > 0.0 && glm::dot(glm::normalize(centre), eye) > kClickableCos)
      spots.push_back(centre);
  }
  if (spots.empty())
    return origin;
  std::sort(spots.begin(), spots.end(), [&](engine::Vec3 a, engine::Vec3 b) {
    return glm::length(a - origin) < glm::length(b - origin);
  });
  return spots[static_cast<std::size_t>(miss - 1) % spots.size()];
}

autoplay::Footprint Autoplayer::footprint_of(const Continent& piece) const {
  return footprint_at(piece, piece.global_transform());
}

autoplay::Footprint Autoplayer::footprint_at(const Continent& piece, const engine::Transform& where) const {
  auto found = shapes_.find(piece.name());
  if (found == shapes_.end()) {
    // Each hull about the mean of its points, in the piece's own frame.
    autoplay::Footprint local;
    const engine::Transform to_piece = piece.global_transform().affine_inverse();
    for (std::size_t i = 0; i < piece.child_count(); ++i) {
      const auto* shape = dynamic_cast<const engine::CollisionShape3D*>(piece.child(i));
      if (!shape || !shape->has_geometry())
        continue;
      const engine::Transform to_here = to_piece * shape->global_transform();
      autoplay::Ball ball;
      if (shape->points().empty()) {
        ball = {to_here.origin, shape->radius()};
      } else {
        for (const engine::Vec3& point : shape->points())
          ball.centre += to_here.xform(point);
        ball.centre /= static_cast<double>(shape->points().size());
        for (const engine::Vec3& point : shape->points())
          ball.radius = std::max(ball.radius, glm::length(to_here.xform(point) - ball.centre));
      }
      local.push_back(ball);
    }
    found = shapes_.emplace(piece.name(), std::move(local)).first;
  }
  autoplay::Footprint placed = found->second;
  for (autoplay::Ball& ball : placed)
    ball.centre = where.xform(ball.centre);
  return placed;
}

void Autoplayer::plan_route(Universe& world, const Continent& piece, engine::Vec3 goal) {
  std::vector<autoplay::Obstacle> obstacles;
  for (std::size_t i = 0; i < world.child_count(); ++i) {
    const auto* other = dynamic_cast<const Continent*>(world.child(i));
    if (!other || other == &piece || other->name().find("_broken") != std::string::npos)
      continue;
    const double penalty = other->mode() != engine::RigidBody3D::Mode::Rigid ? kPlacedPenalty : kLoosePenalty;
    for (const autoplay::Ball& ball : footprint_of(*other))
      obstacles.push_back({ball.centre, ball.radius, penalty});
  }
  // The piece's own width: how far its edge reaches from its middle.
  double width = 0.0;
  const engine::Vec3 middle = piece.global_position();
  for (const autoplay::Ball& ball : footprint_of(piece))
    width = std::max(width, glm::length(ball.centre - middle) + ball.radius);
  if (route_piece_ != piece.name())
    learned_.clear();
  obstacles.insert(obstacles.end(), learned_.begin(), learned_.end());
  route_.plan(goal, obstacles, std::min(kMaxClearance, kClearanceShare * width), width + kFreeMargin);
  route_width_ = width;
  route_piece_ = piece.name();
  route_stale_ = false;
  route_placed_ = pieces_held(world, piece);
  route_at_ = now_;
}

void Autoplayer::survey(Universe& world) {
  open_.clear();
  for (std::size_t i = 0; i < world.child_count(); ++i) {
    auto* piece = dynamic_cast<Continent*>(world.child(i));
    if (piece && is_open_piece(world, *piece))
      open_.push_back(piece);
  }
  std::vector<autoplay::Footprint> here;
  here.reserve(open_.size());
  for (const Continent* piece : open_)
    here.push_back(footprint_of(*piece));
  lying_on_.assign(open_.size(), {});
  for (std::size_t i = 0; i < open_.size(); ++i) {
    const std::optional<engine::Transform> where = home_of(world, *open_[i]);
    if (!where)
      continue;
    const autoplay::Footprint home = footprint_at(*open_[i], *where);
    for (std::size_t j = 0; j < open_.size(); ++j) {
      if (j != i && autoplay::overlaps(home, here[j], kOverlapShare))
        lying_on_[i].push_back(static_cast<int>(j));
    }
  }
}

int Autoplayer::survey_index(const std::string& name) const {
  for (std::size_t i = 0; i < open_.size(); ++i) {
    if (open_[i]->name() == name)
      return static_cast<int>(i);
  }
  return -1;
}

Continent* Autoplayer::current(Universe& world) const {
  return piece_.empty() ? nullptr : world.piece(piece_);
}

void Autoplayer::begin_frame(engine::SceneTree& tree, double /*delta*/) {
  hands_.set_time(static_cast<double>(tree.physics_frames()) * engine::SceneTree::kPhysicsDelta);
  if (done_) {
    if (quit_at_ && tree.physics_frames() >= *quit_at_) {
      quit_at_.reset();
      tree.quit(quit_code_);
    }
    return;
  }
  auto* world = world_of(tree);
  UI* hud = world ? world->ui() : nullptr;
  if (hands_back_ && !hud) {
    done_ = true;
    engine::print_parts("autoplay: level ", level_, " not solved: the puzzle is gone");
    tree.quit(1);
    return;
  }
  if (!started_) {
    if (world && hud && world->is_puzzle_mode() && hud->total_fragments > 0) {
      started_ = tree.physics_frames();
    } else {
      // Loading runs on its own thread at its own pace; a headless run ticks far
      // faster, so the wait for the puzzle counts from the end of loading.
      if (world && world->preload_finished && !loaded_)
        loaded_ = tree.physics_frames();
      if (loaded_ && tree.physics_frames() - *loaded_ > budget_) {
        engine::print_parts("autoplay: level ", level_, " not solved: the puzzle never started");
        done_ = true;
        tree.quit(1);
      }
      return;
    }
  }
  now_ = tree.physics_frames() - *started_;
  if (puzzle_done(*hud)) {
    finish(tree, *world, true);
    return;
  }
  if (now_ >= budget_) {
    finish(tree, *world, false,
           "still unplaced after " + std::to_string(budget_ / (60 * kHz)) + " game minutes");
    return;
  }
  play(tree, *world);
}

void Autoplayer::play(engine::SceneTree& tree, Universe& world) {
  ++phase_frames_;
  ++frame_;
  if (!piece_.empty()) {
    PieceRecord& record = records_[piece_];
    if (phase_ == Phase::Drag || phase_ == Phase::Click || phase_ == Phase::Confirm)
      ++record.select_ticks;
    else if (phase_ == Phase::Wiggle || phase_ == Phase::Uncover)
      ++record.stuck_ticks;
  }
  switch (phase_) {
    case Phase::Choose:
      choose(tree, world);
      return;
    case Phase::Drag:
      drag(tree, world);
      return;
    case Phase::Click:
      click(tree, world);
      return;
    case Phase::Confirm:
      confirm(tree, world);
      return;
    case Phase::Steer:
      steer(tree, world);
      return;
    case Phase::Wiggle:
      wiggle(tree, world);
      return;
    case Phase::Uncover:
      uncover(tree, world);
      return;
  }
}

void Autoplayer::choose(engine::SceneTree& tree, Universe& world) {
  hold(tree, MoveKey::None, Turn::None);
  const engine::Camera3D* camera = engine::Camera3D::current(&tree);
  if (!camera)
    camera = world.camera_int();
  if (!camera)
    return;
  const engine::Vec3 eye = glm::normalize(camera->global_position());
  // The open pieces: those resting fewest tries first, then the one facing the camera best.
  survey(world);
  Continent* best = nullptr;
  double best_score = -1e9;
  bool given_up = false;
  bool any_resting = false;
  for (std::size_t i = 0; i < open_.size(); ++i) {
    Continent* piece = open_[i];
    const PieceRecord& record = records_[piece->name()];
    if (record.tries >= kMaxTries) {
      given_up = true;
      continue;
    }
    if (record.rest_until > now_) {
      any_resting = true;
      continue;
    }
    // Big pieces first, as a person lays a continent before the islands off its coast
    // (placed pieces are held fast and would block the bigger one); near the view breaks ties.
    // A piece whose home no open piece lies on goes before one that would only ride onto it.
    const bool clear = lying_on_[i].empty();
    const double facing = glm::dot(glm::normalize(piece->global_position()), eye);
    const double score = facing + kMassWeight * std::log(std::max(piece->mass(), 1e-3)) - record.tries * 2.0 +
                         (clear ? kClearHomeWeight : 0.0);
    if (score > best_score) {
      best_score = score;
      best = piece;
    }
  }
  if (!best) {
    if (given_up && !any_resting) {
      // Only pieces left that were tried and left again and again: while time remains, a person
      // keeps at them, each once more in turn (the budget ends the run, naming the last one).
      for (Continent* piece : open_)
        records_[piece->name()].tries = kMaxTries - 1;
    }
    // Pieces resting, or none open while the HUD catches up: wait.
    return;
  }
  if (piece_ != best->name()) {
    click_misses_ = 0;
    drags_ = 0;
  }
  piece_ = best->name();
  stuck_ = 0;
  blocked_frames_ = 0;
  detour_frames_ = 0;
  detour_level_ = 0;
  const auto at = on_screen(*camera, best->global_position());
  const bool inside = at && at->x > kScreenMargin && at->y > kScreenMargin &&
                      at->x < window_.x - kScreenMargin && at->y < window_.y - kScreenMargin;
  const double facing = glm::dot(glm::normalize(best->global_position()), eye);
  if (world.selectedContinent == piece_) {
    phase_ = Phase::Confirm;
  } else if (inside && facing > (click_misses_ > 0 ? kRetryFacingCos : kClickableCos)) {
    phase_ = Phase::Click;
  } else if (++drags_ > kMaxDrags) {
    // The view never comes round to it (or not so that it can be clicked): later, or another.
    drags_ = 0;
    leave_piece(tree, "could not be brought into view");
    return;
  } else {
    phase_ = Phase::Drag;
  }
  phase_frames_ = 0;
}

void Autoplayer::drag(engine::SceneTree& tree, Universe& world) {
  Continent* piece = current(world);
  const engine::Camera3D* camera = engine::Camera3D::current(&tree);
  if (!piece || !camera) {
    if (phase_frames_ > 1 && drag_release_ == 0)
      hands_.button(tree, engine::MouseButton::Left, false);
    drag_release_ = 0;
    phase_ = Phase::Choose;
    return;
  }
  const engine::Vec3 eye = glm::normalize(camera->global_position());
  const engine::Vec3 toward = glm::normalize(piece->global_position());
  const engine::Point2 centre{window_.x / 2, window_.y / 2};
  const int frame = phase_frames_ - 1;
  if (frame == 0) {
    // Wait until a press here cannot be taken for the second half of a double click.
    if (tree.physics_frames() < last_press_ + kClickGap) {
      phase_frames_ = 0;
      return;
    }
    // The turn the view needs, in the two axes a drag turns it about (screen up and screen right).
    engine::Vec3 want = glm::cross(eye, toward);
    if (glm::length(want) < 1e-6)
      want = camera->global_transform().basis.m[1];
    const engine::Transform view = camera->global_transform().orthonormalized();
    const engine::Vec3 screen_up = view.basis.m[1];
    const engine::Vec3 screen_right = view.basis.m[0];
    // A drag to the right turns the camera back about screen up (it swings to its left, the
    // globe follows the pointer); a drag down turns it back about screen right (it swings up).
    double dx = -glm::dot(want, screen_up);
    double dy = -glm::dot(want, screen_right);
    const double len = std::hypot(dx, dy);
    if (len < 1e-9) {
      dx = 1;
      dy = 0;
    } else {
      dx /= len;
      dy /= len;
    }
    drag_step_ = {static_cast<float>(dx * kDragStep), static_cast<float>(dy * kDragStep)};
    const engine::Point2 start{static_cast<float>(centre.x - drag_step_.x * kDragFrames / 2),
                               static_cast<float>(centre.y - drag_step_.y * kDragFrames / 2)};
    hands_.pointer_to(tree, start);
    hands_.button(tree, engine::MouseButton::Left, true);
    last_press_ = tree.physics_frames();
    drag_release_ = 0;
    return;
  }
  if (drag_release_ == 0) {
    // Keep dragging until the piece faces the camera well or the drag is long enough.
    // After a missed double click (a control of the interface may lie over the piece), the piece
    // is brought to the middle of the view.
    const double wanted = click_misses_ > 0 ? kRetryFacingCos : kFacingCos;
    if (frame < kDragFrames && (glm::dot(eye, toward) < wanted || frame < 3)) {
      const engine::Point2 p = hands_.pointer();
      hands_.pointer_to(tree, {p.x + drag_step_.x, p.y + drag_step_.y});
      return;
    }
    hands_.button(tree, engine::MouseButton::Left, false);
    drag_release_ = frame;
    return;
  }
  // The view coasts to a stop; then look again.
  if (frame > drag_release_ + kCoastFrames) {
    drag_release_ = 0;
    phase_ = Phase::Choose;
    phase_frames_ = 0;
  }
}

void Autoplayer::click(engine::SceneTree& tree, Universe& world) {
  Continent* piece = current(world);
  const engine::Camera3D* camera = engine::Camera3D::current(&tree);
  if (!piece || !camera) {
    phase_ = Phase::Choose;
    return;
  }
  const int frame = phase_frames_ - 1;
  if (frame == 0) {
    if (tree.physics_frames() < last_press_ + kClickGap) {
      phase_frames_ = 0;
      return;
    }
    std::optional<engine::Point2> at;
    if (click_misses_ > 0) {
      // After a miss, the middle of another of its shapes.
      at = on_screen(*camera, click_spot(*camera, *piece, click_misses_));
    } else {
      // Its middle may lie off its own shape (a bent piece): a ball of its own that faces the
      // view best and that no other piece lies over, else the middle.
      std::vector<autoplay::Footprint> others;
      for (std::size_t i = 0; i < world.child_count(); ++i) {
        const auto* other = dynamic_cast<const Continent*>(world.child(i));
        if (other && other != piece && other->name().find("_broken") == std::string::npos)
          others.push_back(footprint_of(*other));
      }
      const std::optional<engine::Vec3> spot =
          autoplay::uncovered_spot(footprint_of(*piece), others, glm::normalize(camera->global_position()));
      if (spot)
        at = on_screen(*camera, *spot);
    }
    if (!at)
      at = on_screen(*camera, piece->global_position());
    if (!at) {
      phase_ = Phase::Drag;
      phase_frames_ = 0;
      return;
    }
    if (covered_by_interface(tree, *at)) {
      // A control lies over the spot (a phone's menu button, the joystick): a click there would
      // press it. Counted as a miss, so the next look brings the piece to the middle of the view.
      if (++click_misses_ >= kClickTries) {
        leave_piece(tree, "could not be selected by double click");
        return;
      }
      phase_ = Phase::Choose;
      phase_frames_ = 0;
      return;
    }
    hands_.pointer_to(tree, *at);
  }
  // Press; release and the second press (the double click) one frame later; its release.
  // The two presses are one frame apart, so a slow window still makes them a double click.
  if (frame == 0) {
    hands_.button(tree, engine::MouseButton::Left, true);
    return;
  }
  if (frame == 1) {
    hands_.button(tree, engine::MouseButton::Left, false);
    hands_.button(tree, engine::MouseButton::Left, true, true);
    last_press_ = tree.physics_frames();
    return;
  }
  if (frame == 2) {
    hands_.button(tree, engine::MouseButton::Left, false);
    return;
  }
  phase_ = Phase::Confirm;
  phase_frames_ = 0;
}

void Autoplayer::confirm(engine::SceneTree& tree, Universe& world) {
  if (phase_frames_ < 3)
    return;
  Continent* piece = current(world);
  if (piece && world.selectedContinent == piece_) {
    drags_ = 0;
    start_steering();
    return;
  }
  // Another open piece took the click, lying over this one: push it off first.
  PieceRecord& record = records_[piece_];
  if (piece && world.selectedContinent && record.uncovers < kMaxUncovers) {
    const Continent* over = world.piece(*world.selectedContinent);
    if (over && is_open_piece(world, *over) &&
        autoplay::overlaps(footprint_of(*over), footprint_of(*piece), kOverlapShare)) {
      ++record.uncovers;
      covering_ = over->name();
      phase_ = Phase::Uncover;
      phase_frames_ = 0;
      return;
    }
  }
  // Something else took the click (a piece in front, the globe): look again, later another piece.
  if (++click_misses_ >= kClickTries) {
    leave_piece(tree, "could not be selected by double click");
    return;
  }
  phase_ = Phase::Choose;
  phase_frames_ = 0;
}

void Autoplayer::steer(engine::SceneTree& tree, Universe& world) {
  Continent* piece = current(world);
  if (!piece || !is_open_piece(world, *piece) || world.selectedContinent != piece_) {
    // Placed (or gone into its whole continent), or the selection moved: choose again.
    hold(tree, MoveKey::None, Turn::None);
    phase_ = Phase::Choose;
    phase_frames_ = 0;
    return;
  }
  const std::optional<engine::Transform> home = home_of(world, *piece);
  const engine::Camera3D* camera = engine::Camera3D::current(&tree);
  if (!home || !camera) {
    leave_piece(tree, "has no ghost marker to steer to");
    return;
  }
  const engine::Transform here = piece->global_transform().orthonormalized();
  const engine::Transform there = home->orthonormalized();
  const Aim aim = aim_of(world, *piece, *home);
  const autoplay::Arc arc = autoplay::arc_between(here.origin, aim.point);
  // Far off, the turn left once carried home; near, the turn that lays the pins on their points
  // (the test reads the pins, and a big piece's far pins miss by its width times the turn).
  double heading = autoplay::heading_error(here, there);
  double dead_band = kHeadingDeadBand;
  if (aim.twist && aim.twist->lever > 0.0 && arc.length < kTwistRange) {
    heading = aim.twist->angle;
    dead_band = std::max(kMinDeadBand, kTwistShare * aim.tolerance / aim.twist->lever);
  }

  PieceRecord& record = records_[piece_];
  ++(aim.distance > aim.tolerance ? record.steer_ticks : record.turn_ticks);

  // Far off, the way goes along the planned route, round what lies between; `way` is what is left.
  engine::Vec3 toward = arc.direction;
  double way = arc.length;
  bool routed = false;
  if (arc.length > kDirectRange) {
    if (route_stale_ || route_piece_ != piece_ || pieces_held(world, *piece) != route_placed_ ||
        now_ >= route_at_ + kReplanTicks)
      plan_route(world, *piece, aim.point);
    if (const auto next = route_.waypoint(here.origin, kLookAhead)) {
      const autoplay::Arc leg = autoplay::arc_between(here.origin, next->point);
      if (leg.length > 0.0) {
        toward = leg.direction;
        way = std::max(arc.length, next->remaining);
        routed = true;
      }
    }
  }

  MoveKey key = MoveKey::None;
  const double speed = piece->current_speed.value_or(0.0);
  if (autoplay::push_for(way, speed)) {
    const auto a = on_screen(*camera, here.origin);
    const auto b = on_screen(*camera, here.origin + toward * 0.5);
    if (a && b) {
      double dx = b->x - a->x, dy = b->y - a->y;
      if (detour_frames_ > 0) {
        // Round whatever lies in the way: the way turned to one side for a while.
        if (--detour_frames_ == 0)
          detour_ended_ = now_;
        const double angle = std::min(kDetourMaxAngle, kDetourAngle + kDetourAngleStep * detour_level_);
        const double c = std::cos(angle), s = detour_side_ * std::sin(angle);
        const double rx = c * dx - s * dy, ry = s * dx + c * dy;
        dx = rx;
        dy = ry;
      }
      key = autoplay::key_for_screen_direction(dx, dy, frame_);
    }
  }
  // Pushed for a while without getting nearer while still far off: something lies in the way.
  if (key != MoveKey::None && way > kBlockedRange && detour_frames_ == 0) {
    if (blocked_frames_ == 0)
      blocked_from_ = way;
    if (++blocked_frames_ > kBlockedFrames) {
      if (blocked_from_ - way < kBlockedGain && routed) {
        // The route's way is shut (a gap narrower than the piece, a loose piece wedged in it):
        // mark the spot just ahead as taken and plan round it.
        const double r = std::max(kMinLearnedRadius, 0.5 * std::min(route_width_, kMaxLearnedWidth));
        learned_.push_back({here.origin + toward * r, r, kPlacedPenalty});
        route_stale_ = true;
      } else if (blocked_from_ - way < kBlockedGain) {
        // Blocked again soon after going round: the obstacle is bigger, so go wider and longer the
        // same way round; after a few widenings try the other way.
        if (now_ < detour_ended_ + kDetourMemory) {
          if (++detour_level_ > kDetourLevels) {
            detour_level_ = 0;
            detour_side_ = -detour_side_;
          }
        } else {
          detour_level_ = 0;
          detour_side_ = -detour_side_;
        }
        detour_frames_ = kDetourFrames + kDetourFramesStep * detour_level_;
      }
      blocked_frames_ = 0;
    }
  } else {
    blocked_frames_ = 0;
  }
  const double spin = glm::dot(piece->angular_velocity(), glm::normalize(here.origin));
  const Turn turn = autoplay::turn_for(heading, spin, dead_band);
  hold(tree, key, turn);
  // Far off its heading, the wheel turns it faster than the keys: a notch every few frames.
  const int wheel_every = std::abs(heading) > kWheelHeading ? kWheelEvery : 2 * kWheelEvery;
  if (turn != Turn::None && phase_frames_ % wheel_every == 0) {
    const auto at = on_screen(*camera, here.origin);
    hands_.wheel(tree, turn == Turn::Anticlockwise, at.value_or(hands_.pointer()));
  }

  const double error = (routed ? way : aim.distance) + std::abs(heading) * 2.0;
  if (error < best_ - std::max(kProgress, kProgressShare * error)) {
    best_ = error;
    best_at_ = now_;
  } else if (now_ - best_at_ > kStuckTicks) {
    // Stuck near home with another open piece lying there: later, once that one has gone.
    if (arc.length < kMakeWayRange && make_way(tree, world))
      return;
    records_[piece_].why = describe(aim.distance, heading);
    if (++stuck_ > kStuckLimit) {
      leave_piece(tree, records_[piece_].why);
      return;
    }
    wiggle_back_ = -toward;
    phase_ = Phase::Wiggle;
    phase_frames_ = 0;
  }
}

bool Autoplayer::make_way(engine::SceneTree& tree, Universe& world) {
  PieceRecord& record = records_[piece_];
  if (record.yields >= kMaxYields)
    return false;
  survey(world);
  const int self = survey_index(piece_);
  if (self < 0)
    return false;
  const std::vector<int>& on_home = lying_on_[static_cast<std::size_t>(self)];
  if (on_home.empty())
    return false;
  ++record.yields;
  record.why = "its home is taken by " + open_[static_cast<std::size_t>(on_home.front())]->name();
  record.rest_until = now_ + kYieldRestTicks;
  hold(tree, MoveKey::None, Turn::None);
  phase_ = Phase::Choose;
  phase_frames_ = 0;
  return true;
}

void Autoplayer::wiggle(engine::SceneTree& tree, Universe& world) {
  Continent* piece = current(world);
  if (!piece || !is_open_piece(world, *piece) || world.selectedContinent != piece_) {
    phase_ = Phase::Steer;
    return;
  }
  // Off to one side, then to the other, then back the way it came, as a player pulls a piece
  // off what it is wedged against; turning toward its heading meanwhile, where it has room to
  // turn (a piece far off its heading does not fit its place), else either way.
  const engine::Camera3D* camera = engine::Camera3D::current(&tree);
  const std::optional<engine::Transform> home = home_of(world, *piece);
  const engine::Vec3 here = piece->global_position();
  // Turns of the way back about the piece's radial axis, one for each time it got stuck.
  constexpr double kWays[] = {std::numbers::pi / 2, -std::numbers::pi / 2, 0.0};
  const double way = kWays[static_cast<std::size_t>(std::max(stuck_ - 1, 0)) % 3];
  const engine::Vec3 off =
      glm::length(here) > 0.0 ? glm::angleAxis(way, glm::normalize(here)) * wiggle_back_ : wiggle_back_;
  MoveKey key = MoveKey::None;
  if (camera && phase_frames_ < kWiggleFrames / 2) {
    const auto a = on_screen(*camera, here);
    const auto b = on_screen(*camera, here + off * 0.5);
    if (a && b)
      key = autoplay::key_for_screen_direction(b->x - a->x, b->y - a->y, frame_);
  }
  Turn turn = stuck_ % 2 ? Turn::Clockwise : Turn::Anticlockwise;
  if (home) {
    const double heading =
        autoplay::heading_error(piece->global_transform().orthonormalized(), home->orthonormalized());
    if (std::abs(heading) > kWiggleHeading)
      turn = heading > 0 ? Turn::Anticlockwise : Turn::Clockwise;
  }
  hold(tree, key, turn);
  if (phase_frames_ >= kWiggleFrames)
    start_steering();
}

void Autoplayer::uncover(engine::SceneTree& tree, Universe& world) {
  Continent* piece = current(world);
  const Continent* over = world.piece(covering_);
  const engine::Camera3D* camera = engine::Camera3D::current(&tree);
  if (!piece || !over || !camera || world.selectedContinent != covering_ || !is_open_piece(world, *over) ||
      phase_frames_ >= kUncoverFrames) {
    // Pushed off (or it went its own way): the piece is clicked afresh.
    hold(tree, MoveKey::None, Turn::None);
    click_misses_ = 0;
    phase_ = Phase::Choose;
    phase_frames_ = 0;
    return;
  }
  // Straight away from the hidden piece, as seen on screen.
  const engine::Vec3 from = piece->global_position();
  const engine::Vec3 here = over->global_position();
  const autoplay::Arc away = autoplay::arc_between(from, here);
  MoveKey key = MoveKey::None;
  if (away.length > 0.0) {
    const auto a = on_screen(*camera, here);
    const auto b = on_screen(*camera, here + away.direction * 0.5);
    if (a && b)
      key = autoplay::key_for_screen_direction(b->x - a->x, b->y - a->y, frame_);
  }
  hold(tree, key, Turn::None);
}

void Autoplayer::start_steering() {
  phase_ = Phase::Steer;
  phase_frames_ = 0;
  best_ = 1e9;
  best_at_ = now_;
}

void Autoplayer::leave_piece(engine::SceneTree& tree, const std::string& why) {
  hold(tree, MoveKey::None, Turn::None);
  PieceRecord& record = records_[piece_];
  record.tries += 1;
  record.rest_until = now_ + kRestTicks;
  record.why = why;
  phase_ = Phase::Choose;
  phase_frames_ = 0;
}

void Autoplayer::hold(engine::SceneTree& tree, MoveKey key, Turn turn) {
  if (key != held_key_) {
    if (const char* up = autoplay::action_of(held_key_))
      hands_.press_action(tree, up, false);
    if (const char* down = autoplay::action_of(key))
      hands_.press_action(tree, down, true);
    held_key_ = key;
  }
  if (turn != held_turn_) {
    if (const char* up = autoplay::action_of(held_turn_))
      hands_.press_action(tree, up, false);
    if (const char* down = autoplay::action_of(turn))
      hands_.press_action(tree, down, true);
    held_turn_ = turn;
  }
}

void Autoplayer::finish(engine::SceneTree& tree, Universe& world, bool solved, const std::string& why) {
  hold(tree, MoveKey::None, Turn::None);
  done_ = true;
  print_times(world);
  const UI* hud = world.ui();
  const std::int64_t placed = hud ? hud->completed_fragments : 0;
  if (solved) {
    engine::print_parts("autoplay: level ", level_, " solved in ", autoplay::seconds_text(now_),
                        " s of game time (", now_, " ticks, ", placed, " pieces placed)");
    if (hands_back_)
      return;
    // The last snap's wave and the finish panel still show before the game ends.
    quit_at_ = tree.physics_frames() + kLingerTicks;
    quit_code_ = 0;
    return;
  }
  std::string reason = why;
  if (reason.rfind("still unplaced", 0) == 0) {
    // The budget ran out: name the piece being worked on, or any still open.
    std::string name = piece_;
    if (name.empty() || !world.piece(name)) {
      for (std::size_t i = 0; i < world.child_count() && name.empty(); ++i) {
        if (auto* piece = dynamic_cast<Continent*>(world.child(i)); piece && is_open_piece(world, *piece))
          name = piece->name();
      }
    }
    reason = (name.empty() ? std::string("a piece") : name) + " " + why;
    if (const auto record = records_.find(name); record != records_.end() && !record->second.why.empty())
      reason += ", last left " + record->second.why;
  }
  engine::print_parts("autoplay: level ", level_, " not solved: ", reason, " (", placed, " of ",
                      hud ? hud->total_fragments : 0, " pieces placed)");
  tree.quit(1);
}

void Autoplayer::print_times(Universe& world) const {
  for (const auto& [name, record] : records_) {
    const Continent* piece = world.piece(name);
    const bool open = piece && is_open_piece(world, *piece);
    char text[320];
    std::snprintf(
        text, sizeof text,
        "autoplay time: %s %s: select %.1f s, steer %.1f s, turn %.1f s, stuck %.1f s, %d tries%s%s",
        name.c_str(), open ? "open" : "placed", static_cast<double>(record.select_ticks) / kHz,
        static_cast<double>(record.steer_ticks) / kHz, static_cast<double>(record.turn_ticks) / kHz,
        static_cast<double>(record.stuck_ticks) / kHz, record.tries, open && !record.why.empty() ? "; " : "",
        open ? record.why.c_str() : "");
    engine::print(text);
  }
}

}  // namespace drift
