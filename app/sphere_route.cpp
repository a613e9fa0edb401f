/*
 * Finds cheap ways over a sphere by turning it into a graph of points joined to their near
 * neighbours. The constructor builds the graph once on the unit sphere; plan() scales it to the
 * goal's radius and fills in each point's cost to that goal. waypoint() then only walks down those
 * costs, so one plan serves many queries from different places. A new plan is needed when the goal
 * or the obstacles change.
 */
#include "app/sphere_route.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <queue>
#include <utility>

namespace drift::autoplay {
namespace {

constexpr double kUnreached = std::numeric_limits<double>::infinity();
// Points this many spacings apart or nearer are neighbours on the net.
constexpr double kNeighbourSpacings = 1.6;

}  // namespace

SphereRoute::SphereRoute(int points) {
  // Requests below 12, including zero and negative ones, get 12 points, so the divisions by n are
  // sound.
  const int n = std::max(points, 12);
  points_.reserve(static_cast<std::size_t>(n));
  // A golden-angle spiral from pole to pole: even spread, and the points come in order of height.
  const double golden = std::numbers::pi * (3.0 - std::sqrt(5.0));
  for (int i = 0; i < n; ++i) {
    const double z = 1.0 - (2.0 * i + 1.0) / n;
    // Rounding could push the difference just below zero, and its square root would be NaN.
    const double ring = std::sqrt(std::max(0.0, 1.0 - z * z));
    const double angle = golden * i;
    points_.emplace_back(ring * std::cos(angle), ring * std::sin(angle), z);
  }
  // Each point's share of the sphere's area is 4 pi / n, and the spacing is the side of a square
  // that size. For 4000 points it is about 0.056, which gives a reach of 0.090 and a window of 181
  // places.
  const double spacing = std::sqrt(4.0 * std::numbers::pi / n);
  const double reach = kNeighbourSpacings * spacing;
  // Heights step by 2/n, so only points this many places along the spiral can be that near.
  const int window = static_cast<int>(std::ceil(reach * n / 2.0)) + 1;
  neighbours_.resize(points_.size());
  for (int i = 0; i < n; ++i) {
    for (int j = std::max(0, i - window); j < std::min(n, i + window + 1); ++j) {
      if (j != i &&
          glm::length(points_[static_cast<std::size_t>(i)] - points_[static_cast<std::size_t>(j)]) < reach)
        neighbours_[static_cast<std::size_t>(i)].push_back(j);
    }
  }
}

int SphereRoute::nearest(engine::Vec3 direction) const {
  int best = 0;
  double best_dot = -2.0;
  for (std::size_t i = 0; i < points_.size(); ++i) {
    // All points have unit length, so the largest dot product marks the smallest angle.
    const double d = glm::dot(points_[i], direction);
    if (d > best_dot) {
      best_dot = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

void SphereRoute::plan(engine::Vec3 goal, const std::vector<Obstacle>& obstacles, double clearance,
                       double free_range) {
  radius_ = glm::length(goal);
  // Old costs go first, so a goal at the origin leaves every point unreached and waypoint()
  // returns nothing.
  cost_.assign(points_.size(), kUnreached);
  if (radius_ <= 0.0)
    return;
  const engine::Vec3 goal_direction = goal / radius_;
  // What a way through each point costs on top of its length.
  std::vector<double> penalty(points_.size(), 0.0);
  for (std::size_t i = 0; i < points_.size(); ++i) {
    const engine::Vec3 at = points_[i] * radius_;
    if (glm::length(at - goal) < free_range)
      continue;
    for (const Obstacle& obstacle : obstacles) {
      // Where obstacles overlap, the dearest one counts; penalties are not added up.
      if (obstacle.penalty > penalty[i] && glm::length(at - obstacle.centre) < obstacle.radius + clearance)
        penalty[i] = obstacle.penalty;
    }
  }
  // Cheapest ways outward from the goal.
  using Entry = std::pair<double, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  const int start = nearest(goal_direction);
  cost_[static_cast<std::size_t>(start)] = 0.0;
  open.push({0.0, start});
  while (!open.empty()) {
    const auto [cost, i] = open.top();
    open.pop();
    const auto ui = static_cast<std::size_t>(i);
    // A point is queued again whenever its cost drops, so older, dearer entries are skipped here.
    if (cost > cost_[ui])
      continue;
    for (const int j : neighbours_[ui]) {
      const auto uj = static_cast<std::size_t>(j);
      const double length = radius_ * glm::length(points_[ui] - points_[uj]);
      // Half of each end's penalty applies, so a step costs the same both ways. A length of 2
      // between penalties 0 and 4 costs 2 * (1 + 2) = 6.
      const double next = cost + length * (1.0 + 0.5 * (penalty[ui] + penalty[uj]));
      if (next < cost_[uj]) {
        cost_[uj] = next;
        open.push({next, j});
      }
    }
  }
}

std::optional<SphereRoute::Waypoint> SphereRoute::waypoint(engine::Vec3 from, double ahead) const {
  if (cost_.empty() || glm::length(from) <= 0.0)
    return std::nullopt;
  const engine::Vec3 direction = glm::normalize(from);
  int at = nearest(direction);
  const double remaining = cost_[static_cast<std::size_t>(at)] +
                           radius_ * glm::length(direction - points_[static_cast<std::size_t>(at)]);
  if (!std::isfinite(remaining))
    return std::nullopt;
  // Down the costs toward the goal, one neighbour at a time, until far enough along.
  double travelled = 0.0;
  // Measures length, not cost, and may overshoot by part of a step. Each step strictly lowers the
  // cost, so the walk must end.
  while (travelled < ahead) {
    const auto ua = static_cast<std::size_t>(at);
    int next = -1;
    double lowest = cost_[ua];
    for (const int j : neighbours_[ua]) {
      if (cost_[static_cast<std::size_t>(j)] < lowest) {
        lowest = cost_[static_cast<std::size_t>(j)];
        next = j;
      }
    }
    // No neighbour is cheaper, so this is the net point nearest the goal, which can differ
    // slightly from the goal itself.
    if (next < 0)
      break;
    travelled += radius_ * glm::length(points_[ua] - points_[static_cast<std::size_t>(next)]);
    at = next;
  }
  return Waypoint{points_[static_cast<std::size_t>(at)] * radius_, remaining};
}

}  // namespace drift::autoplay
