// Small mesh builders: the UV sphere that the globe, the clouds and the
// smoke scene use, and a flat quad. Geography follows the world's frame:
// y up, latitude φ and longitude λ at (r cosφ sinλ, r sinφ, r cosφ cosλ), so
// (0°, 0°) is +z; u = (λ + 180°) / 360°, v = (90° − φ) / 180° (v = 0 north).
#pragma once

#include <memory>

#include "engine/scene/mesh.h"

namespace engine {

// A sphere of segments slices around and rings bands from pole to pole,
// with outward normals and Earth-image uvs; the seam at λ = ±180° has
// doubled vertices so the texture does not wrap back across the globe.
// Fewer than 3 segments or 2 rings, or a radius ≤ 0, prints a line and
// gives an empty mesh.
std::shared_ptr<ArrayMesh> make_uv_sphere(double radius, int segments = 64, int rings = 32);

// A width × height rectangle in the xy plane centred on the origin, facing +z,
// uv (0, 0) at its top left.
std::shared_ptr<ArrayMesh> make_quad(double width, double height);

}  // namespace engine
