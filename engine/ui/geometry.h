// 2D value types of the interface: Vec2 (points and sizes in canvas units)
// and Rect (position plus size). Plain values, no dependencies beyond core's
// Point2, which input events carry.
#pragma once

#include <algorithm>

#include "engine/core/input_event.h"

namespace engine {

struct Vec2 {
  float x = 0;
  float y = 0;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr explicit Vec2(Point2 p) : x(p.x), y(p.y) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) { return *this = *this + o; }
  constexpr Vec2& operator-=(Vec2 o) { return *this = *this - o; }
  constexpr bool operator==(const Vec2&) const = default;
};

// Component-wise maximum (minimum sizes combine this way).
constexpr Vec2 max(Vec2 a, Vec2 b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y)};
}

struct Rect {
  Vec2 position;
  Vec2 size;

  constexpr Rect() = default;
  constexpr Rect(Vec2 p, Vec2 s) : position(p), size(s) {}
  constexpr Rect(float x, float y, float w, float h) : position(x, y), size(w, h) {}

  constexpr Vec2 end() const { return position + size; }
  constexpr Vec2 center() const { return position + size * 0.5f; }
  // Half-open: the left and top edges belong to the rect, the right and bottom ones do not.
  constexpr bool has_point(Vec2 p) const {
    return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
  }
  // The part of this rect inside the other; empty (zero size) when they do not overlap.
  constexpr Rect intersection(const Rect& o) const {
    const Vec2 a = ::engine::max(position, o.position);
    const Vec2 b{std::min(end().x, o.end().x), std::min(end().y, o.end().y)};
    return {a, ::engine::max(b - a, Vec2{})};
  }
  // A rect grown by d on every side (shrunk for negative d).
  constexpr Rect grown(float d) const { return {position - Vec2{d, d}, size + Vec2{2 * d, 2 * d}}; }
  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace engine
