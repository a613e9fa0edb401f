// Start positions by trial. Every motion is a rotation about the centre, so
// a body keeps its radius, its attitude to the surface and its size.
#include "tools/levels/placement.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

namespace drift::tools {
namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
// Steps of the load-twist sweep: small enough that no point of the body
// moves more than a cell between two steps, so the occupancy margin covers
// what lies between them.
constexpr double kMaxSweepStepDegrees = 7.5;
constexpr double kMinSweepStepDegrees = 1.0;

// A unit vector perpendicular to direction.
engine::Vec3 any_tangent(engine::Vec3 direction) {
  const engine::Vec3 helper = std::abs(direction.y) < 0.9 ? engine::Vec3(0, 1, 0) : engine::Vec3(1, 0, 0);
  return glm::normalize(glm::cross(helper, direction));
}

// True when no corner of the moved body falls in a taken cell.
bool corners_clear(const BodyShape& body, const engine::Basis& motion, const Occupancy& occupied) {
  for (const Triangle& t : body.triangles) {
    for (const engine::Vec3& corner : t) {
      if (occupied.is_taken(SphereGrid::cell_of(motion * corner))) {
        return false;
      }
    }
  }
  return true;
}

// The sweep step for this body, from its widest reach about its radial axis.
double sweep_step_degrees(const BodyShape& body) {
  const engine::Vec3 axis = body_direction(body);
  double widest = 0;  // sine of the largest angle between a corner and the axis
  for (const Triangle& t : body.triangles) {
    for (const engine::Vec3& corner : t) {
      const double length = glm::length(corner);
      if (length > 0) {
        widest = std::max(widest, glm::length(glm::cross(axis, corner / length)));
      }
    }
  }
  if (widest <= 0) {
    return kMaxSweepStepDegrees;
  }
  return std::clamp(2.0 * SphereGrid::kCellDegrees / widest, kMinSweepStepDegrees, kMaxSweepStepDegrees);
}

// The twists of the load sweep, extremes first: they reach farthest, so a
// blocked start fails early.
std::vector<double> sweep_degrees(const BodyShape& body) {
  const int steps = static_cast<int>(std::ceil(2.0 * kLoadTwistDegrees / sweep_step_degrees(body)));
  std::vector<double> out;
  for (int i = 0; i <= steps; ++i) {
    out.push_back(-kLoadTwistDegrees + 2.0 * kLoadTwistDegrees * i / steps);
  }
  std::stable_sort(out.begin(), out.end(), [](double a, double b) { return std::abs(a) > std::abs(b); });
  return out;
}

// The footprint of the body moved by motion (swept through the load twist),
// or nothing as soon as any part of it meets a taken cell.
std::optional<Footprint> clear_footprint(const BodyShape& body, const engine::Basis& motion, bool sweep,
                                         const Occupancy& occupied) {
  const engine::Vec3 axis = motion * body_direction(body);
  const auto turned = [&](double degrees) {
    return engine::Basis::from_axis_angle(axis, degrees * kDegree) * motion;
  };
  // Cheapest first: the corners alone, at rest and at the sweep's ends.
  if (!corners_clear(body, motion, occupied)) {
    return std::nullopt;
  }
  if (sweep && (!corners_clear(body, turned(kLoadTwistDegrees), occupied) ||
                !corners_clear(body, turned(-kLoadTwistDegrees), occupied))) {
    return std::nullopt;
  }
  FootprintBuilder step, all;
  for (const double degrees : sweep ? sweep_degrees(body) : std::vector<double>{0.0}) {
    step.add(body.triangles, turned(degrees));
    const Footprint cells = step.take();
    if (occupied.overlap(cells) > 0) {
      return std::nullopt;
    }
    all.add_cells(cells);
  }
  return all.take();
}

}  // namespace

engine::Basis displacement_motion(engine::Vec3 direction, double arc, double heading, double twist) {
  const engine::Vec3 tangent = engine::Basis::from_axis_angle(direction, heading) * any_tangent(direction);
  const engine::Basis carry = engine::Basis::from_axis_angle(glm::cross(direction, tangent), arc);
  const engine::Vec3 moved = carry * direction;
  return engine::Basis::from_axis_angle(moved, twist) * carry;
}

std::optional<std::vector<StartPosition>> find_positions(const BodyShape& body, const Occupancy& occupied,
                                                         const PositionRequest& request,
                                                         engine::Random& random) {
  const engine::Vec3 direction = body_direction(body);
  const double radius = glm::length(body.target.origin);
  if (radius <= 0.0) {
    return std::nullopt;
  }
  const DisplacementRange& range = request.range;
  // Headings are measured from any_tangent, as displacement_motion measures them.
  double heading_base = 0, heading_spread = std::numbers::pi;
  const engine::Vec3 toward =
      request.heading_toward - direction * glm::dot(request.heading_toward, direction);
  if (glm::length(toward) > 1e-9) {
    const engine::Vec3 t0 = any_tangent(direction), p = glm::normalize(toward);
    heading_base = std::atan2(glm::dot(glm::cross(t0, p), direction), glm::dot(t0, p));
    heading_spread = std::clamp(request.heading_spread, 0.0, std::numbers::pi);
  }
  std::vector<StartPosition> found;
  while (static_cast<int>(found.size()) < request.count) {
    bool placed = false;
    for (int attempt = 0; attempt < request.attempts && !placed; ++attempt) {
      const double distance = random.randf_range(range.min_distance, range.max_distance);
      // The chord between place and start spans this arc on the body's sphere.
      const double arc = 2.0 * std::asin(std::min(distance / (2.0 * radius), 1.0));
      const double heading = heading_base + random.randf_range(-heading_spread, heading_spread);
      const double twist_degrees = random.randf_range(range.min_twist_degrees, range.max_twist_degrees);
      const double twist = (random.randf() < 0.5 ? -1.0 : 1.0) * twist_degrees * kDegree;
      const engine::Basis motion = displacement_motion(direction, arc, heading, twist);
      const engine::Vec3 origin = motion * body.target.origin;
      const bool too_close =
          std::any_of(found.begin(), found.end(),
                      [&](const StartPosition& p) {
                        return glm::length(p.transform.origin - origin) < request.min_separation;
                      }) ||
          std::any_of(request.apart_from.begin(), request.apart_from.end(), [&](engine::Vec3 other) {
            return glm::length(other - origin) < request.min_separation;
          });
      if (too_close) {
        continue;
      }
      if (request.accept && !request.accept(motion)) {
        continue;
      }
      std::optional<Footprint> footprint = clear_footprint(body, motion, request.random_twist, occupied);
      if (!footprint) {
        continue;
      }
      found.push_back({motion, engine::Transform(motion * body.target.basis, origin), std::move(*footprint)});
      placed = true;
    }
    if (!placed) {
      return std::nullopt;
    }
  }
  return found;
}

}  // namespace drift::tools
