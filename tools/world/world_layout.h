// The numbers of the world scene's layout, shared by the scene writer and its
// tests: the globe and cloud radii, the camera rig's distance, and where the
// eight direction markers sit in the camera's frame.
//
// Camera distance: a selected piece lies near radius 10 and the camera
// follows camera_pointer, which the piece puts at its position times the
// camera factor (2.2 on desktop), so pushes happen with the camera 22 from
// the centre. The scene's own camera starts elsewhere (below).
//
// Marker depth: a push is the converted position P of a marker after the
// piece's layout, (1 + k)(S + m(S − C)), and the conversion doubles the
// marker's own offset. With the markers and `center` at one depth z, P lies in
// the plane through the world centre across the view when 2(1 + k)z = −D,
// whatever the piece's mass m. The scene is laid out for the desktop; a phone
// (k 0.9, camera 17 away) would want −4.47 rather than −5, and there each push
// leans a little into the globe, which only adds to the friction. Needs nothing.
#pragma once

#include <array>
#include <string_view>

namespace drift::tools {

inline constexpr double kGlobeRadius = 10.0;
// Above the slabs' tops (10.25) with room for the ghost markers' lift.
inline constexpr double kCloudsRadius = 10.6;

// Desktop camera factor (the pointer's distance over the piece's) and marker spread k.
inline constexpr double kDesktopCameraFactor = 2.2;
inline constexpr double kDesktopMarkerSpread = 1.2;
inline constexpr double kCameraDistance = kDesktopCameraFactor * kGlobeRadius;

// Where camera_int starts in its pivot, chosen for the opening: the start-up
// moves the camera by the platform's initial factor (-2.4 on the desktop,
// 0.75 on phones) times its offset to the pivot, taken along the camera's own
// axes, and the globe then eases it by a decaying tenth of its offset, again
// along its own axes, aiming it at the centre each tick. Straight out on +z
// the desktop would fly off to 75 and drift out further while a phone would
// start inside the globe (5.5). From 26 at 135° about y both move sideways
// and glide in within half a second: the desktop from 48 to 31, a phone from
// 42 to 25, each ending with the whole globe in view. The pivot is turned so
// that the view they end in faces Africa and Europe.
inline constexpr double kInitialCameraDistance = 26.0;
inline constexpr double kInitialCameraAzimuthDegrees = 135.0;
inline constexpr double kInitialPivotTurnDegrees = -165.0;

// The depth in the camera's frame at which a marker's push runs across the view.
constexpr double direction_marker_depth(double camera_distance, double spread) {
  return -camera_distance / (2.0 * (1.0 + spread));
}
inline constexpr double kDirectionMarkerDepth = direction_marker_depth(kCameraDistance, kDesktopMarkerSpread);

// How far each marker lies from `center` across the view. The push grows as
// 2(1 + k)(1 + m) times this against a friction of 10 μ m, so it has to beat
// the heaviest continent (m 6, μ 1) and the islands that the world gives five
// times the friction (μ 5 below mass 1) alike: 7 moves both at about 17 units/s².
inline constexpr double kDirectionMarkerOffset = 7.0;

struct DirectionMarker {
  std::string_view name;
  std::string_view group;  // its parent under camera_int
  double right;            // unit direction across the view: +x right, +y up
  double up;
};

inline constexpr double kDiagonal = 0.70710678118654752;

// Seen from the camera: n up, s down, e right, w left, the diagonals between.
inline constexpr std::array<DirectionMarker, 8> kDirectionMarkers = {{
    {.name = "direction_n", .group = "main_directions", .right = 0.0, .up = 1.0},
    {.name = "direction_s", .group = "main_directions", .right = 0.0, .up = -1.0},
    {.name = "direction_e", .group = "main_directions", .right = 1.0, .up = 0.0},
    {.name = "direction_w", .group = "main_directions", .right = -1.0, .up = 0.0},
    {.name = "direction_nw", .group = "additional_directions", .right = -kDiagonal, .up = kDiagonal},
    {.name = "direction_ne", .group = "additional_directions", .right = kDiagonal, .up = kDiagonal},
    {.name = "direction_sw", .group = "additional_directions", .right = -kDiagonal, .up = -kDiagonal},
    {.name = "direction_se", .group = "additional_directions", .right = kDiagonal, .up = -kDiagonal},
}};

// The pivot the scrambler samples the sphere with: rotation_marker sits here
// under rotator, at the North Pole on the globe, so a turn about x by up to
// 165° then about y reaches every latitude.
inline constexpr double kRotationMarkerHeight = kGlobeRadius;

// The ocean's wave: out to most of the sphere's half circumference (π · 10).
inline constexpr double kShockwaveSeconds = 1.5;
inline constexpr double kShockwaveReach = 25.0;

}  // namespace drift::tools
