#include "engine/ui/fonts.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "engine/core/file_io.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// Latin-1 plus the dashes, quotes, bullets and arrows that the game's texts use.
const ImWchar kGlyphRanges[] = {0x0020, 0x00ff, 0x2010, 0x2027, 0x2190, 0x2199, 0};

constexpr float kMinRasterScale = 0.5f;
constexpr float kMaxRasterScale = 3.0f;

}  // namespace

Fonts::Face Fonts::read_face(const std::string& path) {
  Face face{read_text_file(path).value_or(std::string{}), path};
  if (face.data.empty())
    log_warning("ui", "Font not found: ", path, " (using the built-in face)");
  return face;
}

Fonts::Fonts(ImFontAtlas& atlas, FontSources sources)
    : atlas_(atlas), regular_(read_face(sources.regular)), bold_(read_face(sources.bold)) {}

float Fonts::quantize(float scale) {
  const float q = std::round(scale * 4.0f) / 4.0f;
  return std::clamp(q, kMinRasterScale, kMaxRasterScale);
}

bool Fonts::build(float scale) {
  const float raster = quantize(scale);
  if (raster == raster_scale_ && !entries_.empty())
    return false;
  atlas_.Clear();
  atlas_.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
  entries_.clear();
  for (int b = 0; b < 2; ++b) {
    const bool bold = b == 1;
    // A missing bold face borrows the regular one before falling back further.
    Face& face = bold && !bold_.data.empty() ? bold_ : regular_;
    for (float size : kSizes) {
      ImFontConfig cfg;
      cfg.SizePixels = size * raster;
      // Large glyphs gain nothing from horizontal oversampling but atlas area.
      cfg.OversampleH = cfg.SizePixels < 40 ? 2 : 1;
      cfg.OversampleV = 1;
      ImFont* font = nullptr;
      if (!face.data.empty()) {
        cfg.FontDataOwnedByAtlas = false;
        font = atlas_.AddFontFromMemoryTTF(face.data.data(), static_cast<int>(face.data.size()),
                                           cfg.SizePixels, &cfg, kGlyphRanges);
      } else {
        font = atlas_.AddFontDefault(&cfg);
      }
      entries_.push_back({size, bold, font});
    }
  }
  atlas_.Build();
  raster_scale_ = raster;
  ++generation_;
  return true;
}

const ImFont* Fonts::font(float size, bool bold) const {
  const Entry* best = nullptr;
  for (const Entry& e : entries_) {
    if (e.bold != bold)
      continue;
    // The smallest atlas size at least as large as asked, else the largest there is.
    if (!best || (best->size < size && e.size > best->size) || (e.size >= size && e.size < best->size))
      best = &e;
  }
  return best ? best->font : nullptr;
}

}  // namespace engine
