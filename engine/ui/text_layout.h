// Text layout: breaks a text into lines (at '\n' and, when wrapping, between
// words) and measures them with one of the atlas fonts, in canvas units.
// Needs ImGui's ImFont (core imgui.h only).
#pragma once

#include <string_view>
#include <vector>

#include "engine/ui/geometry.h"

struct ImFont;

namespace engine {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

struct TextLine {
  std::string_view text;  // a view into the laid-out string
  float width = 0;
};

struct TextLayout {
  const ImFont* font = nullptr;
  float font_size = 0;
  float line_height = 0;
  std::vector<TextLine> lines;
  Vec2 size;  // widest line × line count × line height
};

// Lays the text out at font_size; wrap_width <= 0 breaks only at '\n'. With no
// font every line measures zero, so layout still runs (headless, no atlas).
// The views point into text, which must outlive the result.
TextLayout layout_text(const ImFont* font, float font_size, std::string_view text, float wrap_width = 0);

// Where a block of the given size sits inside box with these alignments.
Vec2 align_in(Rect box, Vec2 size, HAlign h, VAlign v);

}  // namespace engine
