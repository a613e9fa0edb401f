// Fonts: the interface's TTF faces (regular and bold) rasterised into an
// ImGui font atlas at several sizes. Glyphs are rasterised for the window's
// pixels (size × raster scale) while text is placed in canvas units, so text
// stays sharp after the stretch. The TTF files are read once from the system
// font path; a missing file prints one line and falls back to ImGui's
// built-in face. Needs engine/core and ImGui's core (imgui.h).
#pragma once

#include <array>
#include <string>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace engine {

struct FontSources {
  std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

class Fonts {
 public:
  // Canvas sizes kept in the atlas; other sizes scale the nearest larger one.
  static constexpr std::array<float, 5> kSizes{20, 28, 36, 44, 60};

  // Reads the faces; the atlas (owned by the caller's ImGui context) is built by build().
  Fonts(ImFontAtlas& atlas, FontSources sources);
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // Rebuilds the atlas when the raster scale (window pixels per canvas unit,
  // rounded to a quarter) differs from the built one. True when it rebuilt.
  bool build(float scale);
  float raster_scale() const { return raster_scale_; }
  // Grows by one at every rebuild: the renderer re-uploads the atlas texture then.
  int generation() const { return generation_; }

  // The atlas font to draw text of this canvas size with; null before the first build.
  const ImFont* font(float size, bool bold) const;

  // Rounds a window scale to the raster scale that build() would use.
  static float quantize(float scale);

 private:
  struct Face {
    std::string data;  // TTF bytes; empty when the file could not be read
    std::string path;
  };
  struct Entry {
    float size;
    bool bold;
    ImFont* font;
  };

  static Face read_face(const std::string& path);

  ImFontAtlas& atlas_;
  Face regular_;
  Face bold_;
  std::vector<Entry> entries_;
  float raster_scale_ = 0;
  int generation_ = 0;
};

}  // namespace engine
