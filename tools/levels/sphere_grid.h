// Where bodies lie on the globe, as cells of a latitude/longitude grid: a
// body's footprint is the set of cells its slab covers seen from the centre,
// and an occupancy grid holds the footprints already taken, grown by a
// margin, so a new placement can be tested for overlap. The grid keeps the
// test exact enough for pieces a few degrees across and cheap enough to try
// hundreds of placements. Needs engine/math.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/math/transform.h"

namespace drift::tools {

using Triangle = std::array<engine::Vec3, 3>;

// Cell indices (row · columns + column), sorted and unique.
using Footprint = std::vector<std::uint32_t>;

class SphereGrid {
 public:
  static constexpr double kCellDegrees = 0.5;
  static constexpr int kRows = 360;     // latitude −90° … 90°
  static constexpr int kColumns = 720;  // longitude −180° … 180°
  static constexpr int kCells = kRows * kColumns;

  static int row_of(std::uint32_t cell) { return static_cast<int>(cell) / kColumns; }
  static int column_of(std::uint32_t cell) { return static_cast<int>(cell) % kColumns; }
  // Latitude of a row's centre, in degrees.
  static double row_latitude(int row) { return -90.0 + (row + 0.5) * kCellDegrees; }
  // The unit direction through a cell's centre (y up, longitude 0 on +z, 90° E on +x).
  static engine::Vec3 cell_direction(std::uint32_t cell);
  // The cell a direction passes through; the zero vector gives cell 0.
  static std::uint32_t cell_of(engine::Vec3 direction);
};

// Marks the cells of triangles (in world space, seen from the centre),
// optionally turned by a rotation about the centre; collects the union of
// any number of calls.
class FootprintBuilder {
 public:
  FootprintBuilder();

  // Adds the triangles, each corner first turned by motion.
  void add(const std::vector<Triangle>& triangles, const engine::Basis& motion = engine::Basis());
  // Adds cells already found.
  void add_cells(const Footprint& cells);
  // The cells marked so far; the builder is empty again afterwards.
  Footprint take();

 private:
  // Marks a triangle of unit corners, splitting long edges first.
  void add_triangle(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, int depth);
  // Marks one cell once.
  void mark(std::uint32_t cell);

  std::vector<std::uint8_t> marked_;
  Footprint cells_;
};

// The footprint of triangles turned by motion.
Footprint footprint_of(const std::vector<Triangle>& triangles, const engine::Basis& motion = engine::Basis());

// Cells taken by placed bodies, each grown by a margin.
class Occupancy {
 public:
  Occupancy();

  // Takes the footprint's cells and every cell whose centre lies within about
  // margin_degrees of one of them.
  void add(const Footprint& footprint, double margin_degrees);
  // How many cells of the footprint are taken.
  int overlap(const Footprint& footprint) const;
  bool is_taken(std::uint32_t cell) const { return taken_[cell] != 0; }

 private:
  // Takes a row's columns from first to last, wrapping round the date line.
  void take_span(int row, int first_column, int last_column);

  std::vector<std::uint8_t> taken_;
};

// A footprint's size in square degrees at the equator's scale (cells weighted by cos latitude).
double footprint_area(const Footprint& footprint);

// A footprint's spread about its centre: the spread of its cells along the
// longest and the shortest axis in the tangent plane at the centre, as the
// full length of a strip with that spread, in degrees of arc.
struct FootprintShape {
  engine::Vec3 centre{0, 1, 0};  // unit direction
  double length_degrees = 0;
  double width_degrees = 0;
};
FootprintShape footprint_shape(const Footprint& footprint);

}  // namespace drift::tools
