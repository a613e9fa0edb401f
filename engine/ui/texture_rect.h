// TextureRect: shows a texture that the renderer owns (an opaque TextureId and
// the image's size in canvas units), stretched by one of a few modes.
#pragma once

#include "engine/ui/control.h"
#include "engine/ui/painter.h"

namespace engine {

enum class StretchMode {
  Scale,               // fill the rect, aspect ignored
  Keep,                // image size, top-left
  KeepCentered,        // image size, centred
  KeepAspect,          // as large as fits, top-left
  KeepAspectCentered,  // as large as fits, centred
  KeepAspectCovered,   // cover the rect, centred, the overflow cut away
};

class TextureRect : public Control {
 public:
  explicit TextureRect(std::string name = "TextureRect");

  // The image (0 = none) and its size in canvas units, which the stretch modes need.
  TextureId texture() const { return s_.texture; }
  Vec2 texture_size() const { return s_.texture_size; }
  void set_texture(TextureId texture, Vec2 texture_size);
  // How the image fills the control; Scale by default.
  StretchMode stretch_mode() const { return s_.stretch; }
  void set_stretch_mode(StretchMode mode) { s_.stretch = mode; }
  // When set, the minimum size is the texture's; otherwise the control may shrink below it.
  bool keeps_texture_minimum() const { return s_.texture_minimum; }
  void set_keeps_texture_minimum(bool on) { s_.texture_minimum = on; }

  // Where the image lands (canvas units) and which part of it shows.
  void image_placement(Rect& out_rect, Vec2& uv0, Vec2& uv1) const;
  // The texture's size when keeps_texture_minimum is set, else nothing.
  Vec2 minimum_size() const override;

 protected:
  void draw(Painter& painter) const override;
  std::unique_ptr<Control> clone_self() const override;

 private:
  struct Settings {
    TextureId texture = 0;
    Vec2 texture_size;
    StretchMode stretch = StretchMode::Scale;
    bool texture_minimum = false;
  };
  Settings s_;
};

}  // namespace engine
