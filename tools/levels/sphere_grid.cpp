// Footprints on the latitude/longitude grid. A triangle's corners are taken as
// directions; long edges are split first so the geodesic edges stay close to
// the cells tested between them, and the corners' own cells are always
// marked so no sliver falls through.
#include "tools/levels/sphere_grid.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

namespace drift::tools {
namespace {

// Turns triangles into lists of grid cells, keeps the grid of cells already taken, and measures a
// footprint's area and spread. FootprintBuilder turns and normalises the corners, splits and marks
// each triangle, and take hands over a sorted list. Occupancy::add depends on that order, because
// it reads the list as consecutive rows and runs. Marking and both measures work from cell
// centres, which come from one shared set of tables.
constexpr double kDegree = std::numbers::pi / 180.0;
// Edges longer than this (radians of arc) are split before marking.
constexpr double kLongestEdge = 4.0 * kDegree;
// Bounds the recursion, as each level makes four triangles. An edge of 90° halves to 45, 22.5,
// 11.25, 5.6 and 2.8, so it passes the limit after five levels.
constexpr int kMaxSplitDepth = 10;

// Latitude and longitude of a unit direction, in degrees.
double latitude_of(engine::Vec3 unit) {
  // Rounding can leave y a hair beyond 1, where asin gives NaN and the later cast to a row would
  // be undefined.
  return std::asin(std::clamp(unit.y, -1.0, 1.0)) / kDegree;
}
double longitude_of(engine::Vec3 unit) {
  // At a pole x and z are both zero, so the angle says nothing; add_triangle tests for that before
  // it relies on longitudes.
  return std::atan2(unit.x, unit.z) / kDegree;
}

// A longitude difference folded into (−180°, 180°].
double wrapped(double degrees) {
  // From 179° to −179° the raw difference is −358, which folds to 2, the short way round.
  while (degrees > 180.0) {
    degrees -= 360.0;
  }
  while (degrees <= -180.0) {
    degrees += 360.0;
  }
  return degrees;
}

// The grid row and column holding a latitude or a longitude.
int row_of_latitude(double latitude) {
  // Latitude 90 works out as row 360, one past the end, so the clamp puts the pole itself in the
  // last row.
  const int row = static_cast<int>(std::floor((latitude + 90.0) / SphereGrid::kCellDegrees));
  return std::clamp(row, 0, SphereGrid::kRows - 1);
}

int column_of_longitude(double longitude) {
  // Longitude 180 gives column 720, which wraps to 0, the same meridian as −180. Adding kColumns
  // before the second remainder keeps negative columns valid, since % keeps the sign in C++.
  const int column = static_cast<int>(std::floor((longitude + 180.0) / SphereGrid::kCellDegrees));
  return ((column % SphereGrid::kColumns) + SphereGrid::kColumns) % SphereGrid::kColumns;
}

// Per-row and per-column sines and cosines of the cell centres.
struct CellTables {
  std::array<double, SphereGrid::kRows> sin_lat{}, cos_lat{};
  std::array<double, SphereGrid::kColumns> sin_lon{}, cos_lon{};
  CellTables() {
    for (int r = 0; r < SphereGrid::kRows; ++r) {
      const double lat = SphereGrid::row_latitude(r) * kDegree;
      sin_lat[r] = std::sin(lat);
      cos_lat[r] = std::cos(lat);
    }
    for (int c = 0; c < SphereGrid::kColumns; ++c) {
      const double lon = (-180.0 + (c + 0.5) * SphereGrid::kCellDegrees) * kDegree;
      sin_lon[c] = std::sin(lon);
      cos_lon[c] = std::cos(lon);
    }
  }
  engine::Vec3 direction(int row, int column) const {
    return {cos_lat[row] * sin_lon[column], sin_lat[row], cos_lat[row] * cos_lon[column]};
  }
};

// The tables, made once.
const CellTables& tables() {
  // Built on the first call, so code that runs during static initialisation can use it too.
  static const CellTables t;
  return t;
}

// The index of a cell.
std::uint32_t cell_index(int row, int column) {
  return static_cast<std::uint32_t>(row * SphereGrid::kColumns + column);
}

}  // namespace

engine::Vec3 SphereGrid::cell_direction(std::uint32_t cell) {
  return tables().direction(row_of(cell), column_of(cell));
}

std::uint32_t SphereGrid::cell_of(engine::Vec3 direction) {
  const double length = glm::length(direction);
  // Dividing by a zero length would give NaN, which has no valid conversion to a row or column.
  if (length == 0.0) {
    return 0;
  }
  const engine::Vec3 unit = direction / length;
  return cell_index(row_of_latitude(latitude_of(unit)), column_of_longitude(longitude_of(unit)));
}

// ---- FootprintBuilder

FootprintBuilder::FootprintBuilder() : marked_(SphereGrid::kCells, 0) {}

void FootprintBuilder::mark(std::uint32_t cell) {
  // A cell's flag is set exactly while the cell is in cells_, which keeps the list free of
  // duplicates however many triangles overlap.
  if (marked_[cell]) {
    return;
  }
  marked_[cell] = 1;
  cells_.push_back(cell);
}

void FootprintBuilder::add(const std::vector<Triangle>& triangles, const engine::Basis& motion) {
  for (const Triangle& t : triangles) {
    const engine::Vec3 a = motion * t[0], b = motion * t[1], c = motion * t[2];
    // A corner at the centre has no direction, so the whole triangle is dropped, its other corners
    // included.
    if (glm::length(a) == 0.0 || glm::length(b) == 0.0 || glm::length(c) == 0.0) {
      continue;
    }
    add_triangle(glm::normalize(a), glm::normalize(b), glm::normalize(c), 0);
  }
}

void FootprintBuilder::add_triangle(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, int depth) {
  const auto arc = [](engine::Vec3 p, engine::Vec3 q) {
    return std::acos(std::clamp(glm::dot(p, q), -1.0, 1.0));
  };
  // The edge midpoints, pushed back onto the unit sphere, cut the triangle into three corner
  // pieces and a middle one. Only the pieces that are not split further mark cells.
  if (depth < kMaxSplitDepth && std::max({arc(a, b), arc(b, c), arc(c, a)}) > kLongestEdge) {
    const engine::Vec3 ab = glm::normalize(a + b), bc = glm::normalize(b + c), ca = glm::normalize(c + a);
    add_triangle(a, ab, ca, depth + 1);
    add_triangle(ab, b, bc, depth + 1);
    add_triangle(ca, bc, c, depth + 1);
    add_triangle(ab, bc, ca, depth + 1);
    return;
  }
  for (const engine::Vec3& corner : {a, b, c}) {
    mark(SphereGrid::cell_of(corner));
  }

  // This equals three times the triple product of a, b and c. Its sign gives the winding, and it
  // vanishes when the corners lie in one plane with the centre.
  const double orientation = glm::dot(glm::cross(b - a, c - a), a + b + c);
  if (std::abs(orientation) < 1e-15) {
    return;  // seen edge-on: the corners are all it covers
  }
  const double sense = orientation > 0 ? 1.0 : -1.0;
  // Normals of the planes through the centre and each edge. Multiplying by sense makes them point
  // inward for either winding, so inside needs only one form.
  const engine::Vec3 edges[3] = {sense * glm::cross(a, b), sense * glm::cross(b, c),
                                 sense * glm::cross(c, a)};
  const auto inside = [&](engine::Vec3 p) {
    // The small tolerance lets a cell centre lying on a shared edge count for both triangles
    // instead of being lost between them.
    return glm::dot(edges[0], p) >= -1e-12 && glm::dot(edges[1], p) >= -1e-12 &&
           glm::dot(edges[2], p) >= -1e-12;
  };

  const double lats[3] = {latitude_of(a), latitude_of(b), latitude_of(c)};
  // An edge can run nearer the pole than both its corners, so the search takes in an extra row on
  // each side. These rows are only candidates; inside still decides.
  int first_row = row_of_latitude(std::min({lats[0], lats[1], lats[2]})) - 1;
  int last_row = row_of_latitude(std::max({lats[0], lats[1], lats[2]})) + 1;
  bool all_columns = false;
  // With a pole inside, the corners bound neither the latitudes nor the longitudes: the triangle
  // reaches the last row and circles the axis.
  if (inside(engine::Vec3(0, 1, 0))) {
    last_row = SphereGrid::kRows - 1;
    all_columns = true;
  }
  if (inside(engine::Vec3(0, -1, 0))) {
    first_row = 0;
    all_columns = true;
  }
  first_row = std::max(first_row, 0);
  last_row = std::min(last_row, SphereGrid::kRows - 1);

  int first_column = 0, column_count = SphereGrid::kColumns;
  const double near_pole = 1e-9;
  // A corner at a pole has no usable longitude, so the full width of the rows is searched instead.
  if (!all_columns && std::hypot(a.x, a.z) > near_pole && std::hypot(b.x, b.z) > near_pole &&
      std::hypot(c.x, c.z) > near_pole) {
    // Unwrapped around the first corner, so a triangle on the date line stays one span.
    const double base = longitude_of(a);
    const double offsets[3] = {0.0, wrapped(longitude_of(b) - base), wrapped(longitude_of(c) - base)};
    const double lo = base + std::min({offsets[0], offsets[1], offsets[2]});
    const double hi = base + std::max({offsets[0], offsets[1], offsets[2]});
    // The three extra columns allow for partly covered cells and the step back below. From 179° to
    // 181° the span is 4 + 3 = 7, starting at column 717 and ending at 3, one spare beyond each
    // end.
    const int span = static_cast<int>(std::ceil((hi - lo) / SphereGrid::kCellDegrees)) + 3;
    if (span < SphereGrid::kColumns) {
      first_column = column_of_longitude(lo) - 1;
      column_count = span;
    }
  }

  const CellTables& t = tables();
  for (int row = first_row; row <= last_row; ++row) {
    for (int k = 0; k < column_count; ++k) {
      // first_column is −1 when the span begins in column 0, and the sum can pass 719, so both
      // ends are wrapped.
      const int column =
          ((first_column + k) % SphereGrid::kColumns + SphereGrid::kColumns) % SphereGrid::kColumns;
      if (inside(t.direction(row, column))) {
        mark(cell_index(row, column));
      }
    }
  }
}

void FootprintBuilder::add_cells(const Footprint& cells) {
  for (std::uint32_t cell : cells) {
    mark(cell);
  }
}

Footprint FootprintBuilder::take() {
  Footprint out = std::move(cells_);
  cells_.clear();
  // Resets only the flags that were set, so reusing a builder for each sweep step costs by
  // footprint size, not by the whole grid.
  for (std::uint32_t cell : out) {
    marked_[cell] = 0;
  }
  std::sort(out.begin(), out.end());
  return out;
}

Footprint footprint_of(const std::vector<Triangle>& triangles, const engine::Basis& motion) {
  FootprintBuilder builder;
  builder.add(triangles, motion);
  return builder.take();
}

// ---- Occupancy

Occupancy::Occupancy() : taken_(SphereGrid::kCells, 0) {}

void Occupancy::take_span(int row, int first_column, int last_column) {
  std::uint8_t* cells = taken_.data() + static_cast<std::size_t>(row) * SphereGrid::kColumns;
  if (last_column - first_column + 1 >= SphereGrid::kColumns) {
    std::fill(cells, cells + SphereGrid::kColumns, std::uint8_t{1});
    return;
  }
  // The columns may run outside the row: 718 to 722 takes 718, 719, 0, 1 and 2.
  for (int column = first_column; column <= last_column; ++column) {
    cells[((column % SphereGrid::kColumns) + SphereGrid::kColumns) % SphereGrid::kColumns] = 1;
  }
}

void Occupancy::add(const Footprint& footprint, double margin_degrees) {
  const int rows_out = static_cast<int>(std::ceil(std::max(margin_degrees, 0.0) / SphereGrid::kCellDegrees));
  // How many columns the margin spans in each row, measured at the row's edge nearer the pole.
  std::array<int, SphereGrid::kRows> columns_out{};
  for (int row = 0; row < SphereGrid::kRows; ++row) {
    const double edge = std::max(std::abs(-90.0 + row * SphereGrid::kCellDegrees),
                                 std::abs(-90.0 + (row + 1) * SphereGrid::kCellDegrees));
    // Columns narrow toward the poles. Where the edge is at 60° a column is 0.25° wide, so a 1°
    // margin needs 4 columns instead of 2. In the rows touching a pole the width is practically
    // zero and the margin takes the full circle.
    const double width = SphereGrid::kCellDegrees * std::cos(edge * kDegree);
    columns_out[row] = width < 1e-9 ? SphereGrid::kColumns
                                    : static_cast<int>(std::ceil(std::max(margin_degrees, 0.0) / width));
  }
  // The footprint is sorted, so each row's cells come together; runs of
  // neighbouring columns grow as one span.
  std::size_t i = 0;
  while (i < footprint.size()) {
    const int row = SphereGrid::row_of(footprint[i]);
    std::size_t end = i;
    while (end < footprint.size() && SphereGrid::row_of(footprint[end]) == row) {
      ++end;
    }
    for (int target = std::max(row - rows_out, 0); target <= std::min(row + rows_out, SphereGrid::kRows - 1);
         ++target) {
      // Uses the width of the row being filled, not of the row the cells came from, because the
      // same margin spans more columns nearer a pole.
      const int grow = std::min(columns_out[target], SphereGrid::kColumns);
      if (2 * grow + 1 >= SphereGrid::kColumns) {
        take_span(target, 0, SphereGrid::kColumns - 1);
        continue;
      }
      std::size_t run = i;
      while (run < end) {
        std::size_t run_end = run + 1;
        while (run_end < end &&
               SphereGrid::column_of(footprint[run_end]) == SphereGrid::column_of(footprint[run_end - 1]) + 1)
          ++run_end;
        // A run ends at column 719 even if the footprint goes on at column 0; the two parts are
        // taken separately, and take_span wraps their margins.
        take_span(target, SphereGrid::column_of(footprint[run]) - grow,
                  SphereGrid::column_of(footprint[run_end - 1]) + grow);
        run = run_end;
      }
    }
    i = end;
  }
}

int Occupancy::overlap(const Footprint& footprint) const {
  int count = 0;
  for (std::uint32_t cell : footprint) {
    // taken_ holds only 0 or 1, so the sum is a count. The margin was applied when cells were
    // taken, so this footprint is tested as it is.
    count += taken_[cell];
  }
  return count;
}

double footprint_area(const Footprint& footprint) {
  const CellTables& t = tables();
  double area = 0;
  for (std::uint32_t cell : footprint) {
    // A cell at latitude 60° counts about half as much as one at the equator, near 0.125 square
    // degrees against 0.25.
    area += t.cos_lat[SphereGrid::row_of(cell)];
  }
  return area * SphereGrid::kCellDegrees * SphereGrid::kCellDegrees;
}

FootprintShape footprint_shape(const Footprint& footprint) {
  FootprintShape shape;
  if (footprint.empty()) {
    return shape;
  }
  const CellTables& t = tables();
  engine::Vec3 sum(0.0);
  for (std::uint32_t cell : footprint) {
    // Without the cosine weight, the crowded cells near a pole would pull the centre toward it.
    sum += t.cos_lat[SphereGrid::row_of(cell)] * SphereGrid::cell_direction(cell);
  }
  if (glm::length(sum) == 0.0) {
    return shape;
  }
  shape.centre = glm::normalize(sum);
  // Gnomonic coordinates in the tangent plane, in radians at the centre.
  const engine::Vec3 helper = std::abs(shape.centre.y) < 0.9 ? engine::Vec3(0, 1, 0) : engine::Vec3(1, 0, 0);
  const engine::Vec3 e1 = glm::normalize(glm::cross(helper, shape.centre));
  const engine::Vec3 e2 = glm::cross(shape.centre, e1);
  double weight = 0, mx = 0, my = 0, sxx = 0, syy = 0, sxy = 0;
  for (std::uint32_t cell : footprint) {
    const engine::Vec3 p = SphereGrid::cell_direction(cell);
    const double along = glm::dot(p, shape.centre);
    if (along <= 0.05) {
      continue;  // beyond the plane's reach; no piece is that wide
    }
    const double w = t.cos_lat[SphereGrid::row_of(cell)];
    // Dividing by along projects the cell onto the tangent plane, where a point 10° away lies at
    // tan 10° = 0.176, close to its 0.175 radians.
    const double x = glm::dot(p, e1) / along, y = glm::dot(p, e2) / along;
    weight += w;
    mx += w * x;
    my += w * y;
    sxx += w * x * x;
    syy += w * y * y;
    sxy += w * x * y;
  }
  if (weight == 0.0) {
    return shape;
  }
  mx /= weight;
  my /= weight;
  // The projected mean need not fall exactly on the centre, so its square is taken off to leave
  // the variance about the mean.
  const double cxx = sxx / weight - mx * mx, cyy = syy / weight - my * my, cxy = sxy / weight - mx * my;
  // mean + spread and mean − spread are the eigenvalues of the covariance matrix, the variances
  // along the longest and shortest axes whatever their direction.
  const double mean = 0.5 * (cxx + cyy);
  const double spread = std::sqrt(std::max(0.25 * (cxx - cyy) * (cxx - cyy) + cxy * cxy, 0.0));
  // A uniform strip of length L has variance L² / 12 along it.
  shape.length_degrees = std::sqrt(12.0 * std::max(mean + spread, 0.0)) / kDegree;
  // Rounding can push the smaller variance just below zero for a thin footprint, so it is held at
  // zero before the root. A single cell has no spread and measures about 0, not its own 0.5°.
  shape.width_degrees = std::sqrt(12.0 * std::max(mean - spread, 0.0)) / kDegree;
  return shape;
}

}  // namespace drift::tools
