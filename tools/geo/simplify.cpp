// Douglas–Peucker on the sphere. Needs glm.
#include "tools/geo/simplify.h"

#include <algorithm>
#include <utility>

#include "tools/geo/sphere.h"

namespace drift::tools {

namespace {

// Marks the points to keep between the kept ends first and last (last may
// pass the end of the ring and wraps). A forced chain splits once even when
// everything lies within tolerance, so tiny rings keep their shape.
void keep_chain(const SphereRing& ring, std::size_t first, std::size_t last, double tolerance, bool forced,
                std::vector<bool>& keep) {
  const std::size_t n = ring.size();
  std::vector<std::pair<std::size_t, std::size_t>> pending{{first, last}};
  while (!pending.empty()) {
    const auto [a, b] = pending.back();
    pending.pop_back();
    if (b - a < 2) {
      continue;
    }
    const std::optional<std::size_t> split = farthest_between(ring, a % n, b % n);
    if (!split) {
      continue;
    }
    const std::size_t k = *split < a % n ? *split + n - a % n + a : *split - a % n + a;
    if (!forced && distance_to_arc(ring[*split], ring[a % n], ring[b % n]) <= tolerance) {
      continue;
    }
    forced = false;
    keep[*split] = true;
    pending.emplace_back(a, k);
    pending.emplace_back(k, b);
  }
}

// Ring indices that must stay: the pins, or else the first point and the one farthest from it.
std::vector<std::size_t> anchors(const SphereRing& ring, const std::vector<glm::dvec3>& pins) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    if (std::find(pins.begin(), pins.end(), ring[i]) != pins.end()) {
      found.push_back(i);
    }
  }
  if (found.size() >= 2) {
    return found;
  }
  const std::size_t start = found.empty() ? 0 : found.front();
  std::size_t far = start;
  double far_angle = -1.0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const double angle = angle_between(ring[start], ring[i]);
    if (angle > far_angle) {
      far_angle = angle;
      far = i;
    }
  }
  found = {start, far};
  std::sort(found.begin(), found.end());
  return found;
}

// The kept indices in ring order.
std::vector<std::size_t> run(const SphereRing& ring, double tolerance, const std::vector<std::size_t>& ends,
                             bool forced) {
  const std::size_t n = ring.size();
  std::vector<bool> keep(n, false);
  for (std::size_t k = 0; k < ends.size(); ++k) {
    const std::size_t first = ends[k];
    const std::size_t next = ends[(k + 1) % ends.size()];
    keep[first] = true;
    keep_chain(ring, first, next > first ? next : next + n, tolerance, forced, keep);
  }
  std::vector<std::size_t> kept;
  for (std::size_t i = 0; i < n; ++i) {
    if (keep[i]) {
      kept.push_back(i);
    }
  }
  return kept;
}

}  // namespace

std::optional<std::size_t> farthest_between(const SphereRing& ring, std::size_t first, std::size_t last) {
  const std::size_t n = ring.size();
  double farthest = -1.0;
  std::optional<std::size_t> found;
  for (std::size_t k = (first + 1) % n; k != last; k = (k + 1) % n) {
    const double distance = distance_to_arc(ring[k], ring[first], ring[last]);
    if (distance > farthest) {
      farthest = distance;
      found = k;
    }
  }
  return found;
}

std::vector<std::size_t> simplify_ring_indices(const SphereRing& ring, double tolerance,
                                               const std::vector<glm::dvec3>& pins) {
  std::vector<std::size_t> all(ring.size());
  for (std::size_t i = 0; i < ring.size(); ++i) {
    all[i] = i;
  }
  if (ring.size() <= 3) {
    return all;
  }
  const std::vector<std::size_t> ends = anchors(ring, pins);
  std::vector<std::size_t> kept = run(ring, tolerance, ends, false);
  if (kept.size() < 3) {
    kept = run(ring, tolerance, ends, true);
  }
  return kept;
}

}  // namespace drift::tools
