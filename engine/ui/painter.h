// Painter: what a control draws with. Controls give rectangles, circles, text
// and images in canvas units; the painter scales them to window pixels (so
// glyphs land on whole pixels and stay sharp) and turns them into ImDrawList
// calls, applying the modulate colour of the controls above and the clip
// rects of scrolling containers. The Gui makes one per frame over ImGui's
// background draw list.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ui/color.h"
#include "engine/ui/geometry.h"
#include "engine/ui/text_layout.h"

struct ImDrawList;

namespace engine {

class Fonts;
struct Theme;

// The renderer's opaque handle of a texture (0 = none); drawn through ImGui's ImTextureID.
using TextureId = std::uintptr_t;

class Painter {
 public:
  // scale: window pixels per canvas unit.
  Painter(ImDrawList& list, const Fonts& fonts, const Theme& theme, float scale);

  const Theme& theme() const { return theme_; }
  const Fonts& fonts() const { return fonts_; }

  // Tints everything drawn until the matching pop (modulates multiply).
  void push_modulate(Color c);
  void pop_modulate();
  // Clips everything drawn until the matching pop to r (intersected with the current clip).
  void push_clip(Rect r);
  void pop_clip();

  // A filled rect with rounded corners.
  void fill_rect(Rect r, Color c, float radius = 0);
  // A rect outline of the given thickness, drawn inside r.
  void stroke_rect(Rect r, Color c, float radius, float thickness);
  // A soft shadow under a rounded rect: a few growing, fading layers.
  void shadow(Rect r, float radius, Color c, float size, Vec2 offset);
  void fill_circle(Vec2 center, float radius, Color c);
  // A circle's outline of the given thickness, centred on the radius.
  void stroke_circle(Vec2 center, float radius, Color c, float thickness);
  // Part of a circle's outline, from angle a0 to a1 (radians, y pointing down the canvas).
  void stroke_arc(Vec2 center, float radius, float a0, float a1, Color c, float thickness);
  void fill_triangle(Vec2 a, Vec2 b, Vec2 c, Color colour);
  // Laid-out text, its block aligned inside box line by line.
  void text(const TextLayout& layout, Rect box, HAlign h, VAlign v, Color c);
  // A texture over r; uv corners select the part of the image shown.
  void image(TextureId texture, Rect r, Color c, Vec2 uv0 = {0, 0}, Vec2 uv1 = {1, 1});

 private:
  std::uint32_t col(Color c) const;

  ImDrawList& list_;
  const Fonts& fonts_;
  const Theme& theme_;
  float scale_;
  std::vector<Color> modulate_;
};

}  // namespace engine
