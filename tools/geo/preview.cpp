// Rasterising the bodies' top triangles into the Earth image. Needs
// stb_image, glm and the engine's PNG writer and log.
#include "tools/geo/preview.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include <stb_image.h>
#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/scene/png_encode.h"
#include "tools/geo/geography.h"

namespace drift::tools {

namespace {

// Paints the top triangles of each body's mesh over a dimmed Earth picture, and gives the result
// as a texture or writes it as a PNG. Triangles are blended in body order into one RGB buffer,
// which is widened to RGBA only at the end. Mesh uvs serve directly as picture coordinates, so
// land and background line up.
constexpr int kWidth = 2048;
constexpr int kHeight = 1024;

// A plain picture: the Earth image dimmed to a third, or dark blue without it.
std::vector<unsigned char> background() {
  std::vector<unsigned char> pixels(static_cast<std::size_t>(kWidth) * kHeight * 3, 0);
  int width = 0;
  int height = 0;
  int channels = 0;
  // Asking for 3 channels makes stb_image convert the picture, so the indexing below can count on
  // three bytes per pixel whatever the file holds.
  unsigned char* earth = stbi_load(kEarthImagePath, &width, &height, &channels, 3);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const std::size_t out = (static_cast<std::size_t>(y) * kWidth + x) * 3;
      if (earth == nullptr) {
        pixels[out + 2] = 60;
        continue;
      }
      // Picks one source pixel by integer scaling, so the source may have another size: 4096 wide,
      // x = 100 reads column 200.
      const std::size_t in =
          (static_cast<std::size_t>(y * height / kHeight) * width + x * width / kWidth) * 3;
      for (int c = 0; c < 3; ++c) {
        pixels[out + c] = static_cast<unsigned char>(earth[in + c] / 3);
      }
    }
  }
  if (earth == nullptr) {
    engine::log_warning("tools", kEarthImagePath, ": cannot be read; drawing on plain blue");
  } else {
    stbi_image_free(earth);
  }
  return pixels;
}

// A tint per body: hues a golden turn apart, so neighbours in the list differ.
std::array<int, 3> tint(std::size_t body) {
  // Body 1 gives hue 3.708 and x 0.292, so sextant 3 yields (60, 109, 230).
  const double hue = std::fmod(static_cast<double>(body) * 0.618034, 1.0) * 6.0;
  const double x = 1.0 - std::abs(std::fmod(hue, 2.0) - 1.0);
  const std::array<std::array<double, 3>, 6> sextants = {
      {{1, x, 0}, {x, 1, 0}, {0, 1, x}, {0, x, 1}, {x, 0, 1}, {1, 0, x}}};
  const std::array<double, 3>& rgb = sextants[static_cast<std::size_t>(hue) % 6];
  return {static_cast<int>(60 + 170 * rgb[0]), static_cast<int>(60 + 170 * rgb[1]),
          static_cast<int>(60 + 170 * rgb[2])};
}

// Fills one triangle given in picture coordinates, wrapping across the picture's sides.
void fill(std::vector<unsigned char>& pixels, const std::array<glm::dvec2, 3>& p,
          const std::array<int, 3>& colour) {
  const double min_x = std::min({p[0].x, p[1].x, p[2].x});
  const double max_x = std::max({p[0].x, p[1].x, p[2].x});
  const double min_y = std::min({p[0].y, p[1].y, p[2].y});
  const double max_y = std::max({p[0].y, p[1].y, p[2].y});
  // Twice the signed area. Dividing by it below makes the weights positive inside for either
  // winding, and slivers near zero are skipped.
  const double area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
  if (std::abs(area) < 1e-12) {
    return;
  }
  // Rows are clamped to the picture, but columns are not, since u may run below 0 or past 1 for
  // land across the 180° meridian.
  for (int y = std::max(0, static_cast<int>(std::floor(min_y)));
       y <= std::min(kHeight - 1, static_cast<int>(max_y)); ++y) {
    for (int x = static_cast<int>(std::floor(min_x)); x <= static_cast<int>(max_x); ++x) {
      const glm::dvec2 q(x + 0.5, y + 0.5);
      const double w0 = ((p[1].x - q.x) * (p[2].y - q.y) - (p[2].x - q.x) * (p[1].y - q.y)) / area;
      const double w1 = ((p[2].x - q.x) * (p[0].y - q.y) - (p[0].x - q.x) * (p[2].y - q.y)) / area;
      if (w0 < 0.0 || w1 < 0.0 || w0 + w1 > 1.0) {
        continue;
      }
      // The remainder of a negative x is negative, hence the added width: -5 becomes 2043, and
      // 2050 becomes 2.
      const int wrapped = ((x % kWidth) + kWidth) % kWidth;
      const std::size_t out = (static_cast<std::size_t>(y) * kWidth + wrapped) * 3;
      for (int c = 0; c < 3; ++c) {
        pixels[out + c] = static_cast<unsigned char>((pixels[out + c] * 2 + colour[c]) / 3 + 40);
      }
    }
  }
}

}  // namespace

std::shared_ptr<const engine::Texture> draw_geography_preview(const Geography& geography) {
  std::vector<unsigned char> pixels = background();
  // The top test below uses the default top radius, so the meshes must have been built with that
  // same radius.
  const SlabOptions slab;
  for (std::size_t b = 0; b < geography.meshes.size(); ++b) {
    const SlabMesh& mesh = geography.meshes[b];
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
      std::array<glm::dvec2, 3> corners;
      // Stays true only if all three corners pass: the radius rules out bottom faces, and the
      // normal rules out walls, whose upper corners also lie at the top radius.
      bool top = true;
      for (std::size_t k = 0; k < 3; ++k) {
        const std::uint32_t v = mesh.indices[t + k];
        // Positions are stored relative to the mesh's origin; adding it back gives the distance
        // from the globe's centre.
        const glm::dvec3 world = glm::dvec3(mesh.positions[v]) + mesh.origin;
        // Top-surface corners face straight out at the top radius.
        top = top && std::abs(glm::length(world) - slab.top_radius) < 1e-3 &&
              glm::dot(glm::dvec3(mesh.normals[v]), glm::normalize(world)) > 0.999;
        // v grows southwards just as rows do, so nothing is flipped.
        corners[k] = {mesh.uvs[v].x * kWidth, mesh.uvs[v].y * kHeight};
      }
      if (top) {
        fill(pixels, corners, tint(b));
      }
    }
  }
  // The fill value supplies opaque alpha; the loop overwrites only the three colour bytes.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4, 255);
  for (std::size_t i = 0, o = 0; i < pixels.size(); i += 3, o += 4) {
    std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(i), 3,
                rgba.begin() + static_cast<std::ptrdiff_t>(o));
  }
  return engine::Texture::from_rgba8(kWidth, kHeight, std::move(rgba), "geography preview")
      .value();  // sized above
}

bool write_geography_preview(const std::filesystem::path& land_file, const std::filesystem::path& png) {
  const std::optional<Geography> geography = build_geography(land_file);
  // A failed build stops here, before anything is drawn or written.
  return geography && engine::ok_or_log(engine::write_png(png, *draw_geography_preview(*geography)), "tools");
}

}  // namespace drift::tools
