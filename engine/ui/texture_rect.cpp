/*
 * Works out where a texture lands in the control's rect and which part of it shows, then hands
 * both to the painter. draw takes all its geometry from image_placement, which reads the mode and
 * texture size kept in s_.
 */
#include "engine/ui/texture_rect.h"

#include <algorithm>

namespace engine {

TextureRect::TextureRect(std::string name) : Control(std::move(name)) {}

void TextureRect::set_texture(TextureId texture, Vec2 texture_size) {
  s_.texture = texture;
  s_.texture_size = max(texture_size, Vec2{});
}

Vec2 TextureRect::minimum_size() const {
  return s_.texture_minimum ? s_.texture_size : Vec2{};
}

void TextureRect::image_placement(Rect& out, Vec2& uv0, Vec2& uv1) const {
  const Rect r = global_rect();
  const Vec2 ts = s_.texture_size;
  uv0 = {0, 0};
  uv1 = {1, 1};
  out = r;
  // A texture without area would divide by zero below, so it keeps the whole rect and the full uv
  // range.
  if (ts.x <= 0 || ts.y <= 0)
    return;
  const float fit = std::min(r.size.x / ts.x, r.size.y / ts.y);
  const float cover = std::max(r.size.x / ts.x, r.size.y / ts.y);
  switch (s_.stretch) {
    case StretchMode::Scale:
      break;
    case StretchMode::Keep:
      out = {r.position, ts};
      break;
    case StretchMode::KeepCentered:
      out = {r.center() - ts * 0.5f, ts};
      break;
    case StretchMode::KeepAspect:
      out = {r.position, ts * fit};
      break;
    case StretchMode::KeepAspectCentered:
      out = {r.center() - ts * fit * 0.5f, ts * fit};
      break;
    // For a 100 × 100 texture in a 200 × 100 rect, cover is 2 and shown is (1, 0.5), so v runs
    // from 0.25 to 0.75 while out stays the full rect.
    case StretchMode::KeepAspectCovered: {
      // Show the middle part of the image that has the rect's aspect.
      const Vec2 shown{r.size.x / (ts.x * cover), r.size.y / (ts.y * cover)};
      uv0 = {(1 - shown.x) * 0.5f, (1 - shown.y) * 0.5f};
      uv1 = {uv0.x + shown.x, uv0.y + shown.y};
      break;
    }
  }
}

void TextureRect::draw(Painter& painter) const {
  Rect r;
  Vec2 uv0;
  Vec2 uv1;
  image_placement(r, uv0, uv1);
  painter.image(s_.texture, r, Color{}, uv0, uv1);
}

std::unique_ptr<Control> TextureRect::clone_self() const {
  auto c = std::make_unique<TextureRect>(name());
  copy_control_settings(*c);
  c->s_ = s_;
  return c;
}

}  // namespace engine
