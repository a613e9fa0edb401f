/*
 * Splits a string at newlines, wraps each paragraph to a width and measures the resulting lines
 * with ImGui's font metrics. layout_text must set the font and size of the TextLayout before it
 * calls wrap_paragraph, because that helper reads them from there and appends its lines to the
 * same object. align_in is separate arithmetic that places a measured block inside a box.
 */
#include "engine/ui/text_layout.h"

#include <imgui.h>

#include <cfloat>

namespace engine {

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// Length of the UTF-8 sequence starting with this byte (1 for stray bytes).
std::size_t utf8_length(unsigned char c) {
  if (c >= 0xf0)
    return 4;
  if (c >= 0xe0)
    return 3;
  if (c >= 0xc0)
    return 2;
  return 1;
}

float measure(const ImFont* font, float size, std::string_view s) {
  if (!font || s.empty())
    return 0;
  return font->CalcTextSizeA(size, FLT_MAX, 0, s.data(), s.data() + s.size()).x;
}

std::string_view trim_end(std::string_view s) {
  while (!s.empty() && is_blank(s.back()))
    s.remove_suffix(1);
  return s;
}

void wrap_paragraph(TextLayout& out, std::string_view para, float wrap_width) {
  const ImFont* font = out.font;
  // An empty paragraph still adds a line, so a blank line in the text keeps its height.
  if (!font || wrap_width <= 0 || para.empty()) {
    out.lines.push_back({para, measure(font, out.font_size, para)});
    return;
  }
  // The word-wrap call takes a factor relative to the font's own size, whereas measure passes the
  // size itself.
  const float scale = out.font_size / font->FontSize;
  const char* s = para.data();
  const char* end = para.data() + para.size();
  while (s < end) {
    const char* eol = font->CalcWordWrapPositionA(scale, s, end, wrap_width);
    // A single word wider than the box still has to go somewhere: break inside it.
    if (eol <= s)
      eol = std::min(end, s + utf8_length(static_cast<unsigned char>(*s)));
    // Blanks before the break are cut before measuring, or they would widen the line and shift
    // centred text.
    const std::string_view line = trim_end(std::string_view(s, static_cast<std::size_t>(eol - s)));
    out.lines.push_back({line, measure(font, out.font_size, line)});
    s = eol;
    while (s < end && is_blank(*s))
      ++s;
  }
}

}  // namespace

TextLayout layout_text(const ImFont* font, float font_size, std::string_view text, float wrap_width) {
  TextLayout out;
  out.font = font;
  out.font_size = font_size;
  out.line_height = font_size;
  std::size_t start = 0;
  // A newline at the very end leaves an empty last paragraph: "a\n" gives two lines.
  while (true) {
    const std::size_t nl = text.find('\n', start);
    const std::string_view para =
        text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    wrap_paragraph(out, para, wrap_width);
    if (nl == std::string_view::npos)
      break;
    start = nl + 1;
  }
  float widest = 0;
  for (const TextLine& line : out.lines)
    widest = std::max(widest, line.width);
  out.size = {widest, out.line_height * static_cast<float>(out.lines.size())};
  return out;
}

// A block larger than the box gets a negative shift: 120 wide centred in 100 starts at -10.
Vec2 align_in(Rect box, Vec2 size, HAlign h, VAlign v) {
  Vec2 p = box.position;
  if (h == HAlign::Center)
    p.x += (box.size.x - size.x) * 0.5f;
  if (h == HAlign::Right)
    p.x += box.size.x - size.x;
  if (v == VAlign::Center)
    p.y += (box.size.y - size.y) * 0.5f;
  if (v == VAlign::Bottom)
    p.y += box.size.y - size.y;
  return p;
}

}  // namespace engine
