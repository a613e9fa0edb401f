/*
 * Turns shapes, text and images in canvas units into draw list calls in window pixels. Positions,
 * radii and thicknesses are multiplied by the scale only as they are handed to ImGui, so the
 * geometry before that stays in canvas units. Colours pass through col(), which applies the top of
 * the modulate stack. Each modulate or clip push needs its own pop, and the state in force when a
 * shape is added is the one it gets.
 */
#include "engine/ui/painter.h"

#include <imgui.h>

#include <algorithm>
#include <cassert>

#include "engine/ui/fonts.h"
#include "engine/ui/theme.h"

namespace engine {

Painter::Painter(ImDrawList& list, const Fonts& fonts, const Theme& theme, float scale)
    : list_(list), fonts_(fonts), theme_(theme), scale_(scale), modulate_{Color{}} {
  assert(scale > 0 && "Painter: scale must be positive");
}

namespace {
ImVec2 px(Vec2 v, float scale) {
  return {v.x * scale, v.y * scale};
}
}  // namespace

std::uint32_t Painter::col(Color c) const {
  return (c * modulate_.back()).packed();
}

void Painter::push_modulate(Color c) {
  // Each entry holds the product of the tints up to it, so col() needs just the last one and a pop
  // restores the outer tint.
  modulate_.push_back(modulate_.back() * c);
}

void Painter::pop_modulate() {
  // The entry made by the constructor must stay, because col() reads back() without checking for
  // an empty stack.
  assert(modulate_.size() > 1 && "Painter: pop_modulate without push");
  modulate_.pop_back();
}

void Painter::push_clip(Rect r) {
  list_.PushClipRect(px(r.position, scale_), px(r.end(), scale_), true);
}

void Painter::pop_clip() {
  list_.PopClipRect();
}

void Painter::fill_rect(Rect r, Color c, float radius) {
  if (r.size.x <= 0 || r.size.y <= 0)
    return;
  // Corners can't exceed half the shorter side: a 100 by 20 rect asked for radius 16 gets 10.
  radius = std::min(radius, std::min(r.size.x, r.size.y) * 0.5f);
  list_.AddRectFilled(px(r.position, scale_), px(r.end(), scale_), col(c), radius * scale_);
}

void Painter::stroke_rect(Rect r, Color c, float radius, float thickness) {
  if (thickness <= 0 || r.size.x <= 0 || r.size.y <= 0)
    return;
  // ImGui strokes centred on the outline; move it in by half the width so the border stays inside.
  const Rect in = r.grown(-thickness * 0.5f);
  // The radius shrinks with the inset so the outer edge keeps the requested curve: radius 8 with
  // thickness 2 strokes at 7, and the stroke's outer half reaches 8 again.
  radius = std::max(0.0f, std::min(radius - thickness * 0.5f, std::min(in.size.x, in.size.y) * 0.5f));
  list_.AddRect(px(in.position, scale_), px(in.end(), scale_), col(c), radius * scale_, 0,
                thickness * scale_);
}

void Painter::shadow(Rect r, float radius, Color c, float size, Vec2 offset) {
  if (size <= 0 || c.a <= 0)
    return;
  constexpr int kLayers = 4;
  // With size 8 the layers grow by 8, 6, 4 and 2, each at a quarter of the alpha. They overlap
  // towards the middle, so the outer rim has one layer and the inside all four.
  for (int i = kLayers; i >= 1; --i) {
    const float grow = size * static_cast<float>(i) / kLayers;
    fill_rect(Rect{r.position + offset, r.size}.grown(grow), c.with_alpha(c.a / kLayers), radius + grow);
  }
}

void Painter::fill_circle(Vec2 center, float radius, Color c) {
  if (radius <= 0)
    return;
  list_.AddCircleFilled(px(center, scale_), radius * scale_, col(c));
}

void Painter::stroke_circle(Vec2 center, float radius, Color c, float thickness) {
  if (radius <= 0 || thickness <= 0)
    return;
  // A segment count of 0 lets ImGui choose one from the radius.
  list_.AddCircle(px(center, scale_), radius * scale_, col(c), 0, thickness * scale_);
}

void Painter::stroke_arc(Vec2 center, float radius, float a0, float a1, Color c, float thickness) {
  if (radius <= 0 || thickness <= 0)
    return;
  // The arc is gathered in the list's current path, which PathStroke draws and then clears, so the
  // two calls belong together.
  list_.PathArcTo(px(center, scale_), radius * scale_, a0, a1);
  list_.PathStroke(col(c), 0, thickness * scale_);
}

void Painter::fill_triangle(Vec2 a, Vec2 b, Vec2 c, Color colour) {
  list_.AddTriangleFilled(px(a, scale_), px(b, scale_), px(c, scale_), col(colour));
}

void Painter::text(const TextLayout& layout, Rect box, HAlign h, VAlign v, Color c) {
  if (!layout.font)
    return;
  // Only y is used here, placing the whole block; each line finds its own x below from its own
  // width.
  float y = align_in(box, layout.size, HAlign::Left, v).y;
  for (const TextLine& line : layout.lines) {
    if (!line.text.empty()) {
      const Vec2 at = align_in({{box.position.x, y}, {box.size.x, 0}}, {line.width, 0}, h, VAlign::Top);
      list_.AddText(layout.font, layout.font_size * scale_, px(at, scale_), col(c), line.text.data(),
                    line.text.data() + line.text.size());
    }
    // Empty lines advance too: with a line height of 20, a blank second line puts the third 40
    // below the first.
    y += layout.line_height;
  }
}

void Painter::image(TextureId texture, Rect r, Color c, Vec2 uv0, Vec2 uv1) {
  if (texture == 0 || r.size.x <= 0 || r.size.y <= 0)
    return;
  list_.AddImage(reinterpret_cast<ImTextureID>(texture), px(r.position, scale_), px(r.end(), scale_),
                 ImVec2(uv0.x, uv0.y), ImVec2(uv1.x, uv1.y), col(c));
}

}  // namespace engine
