// `make-textures`: the textures the game derives from the Earth image, made
// at build time into the build tree (never committed): "earth.jpg" (the
// image itself, into which the continents' slabs are UV-mapped),
// "ocean.png" (the image with its land painted over as sea, for the globe)
// and "clouds.png" (the cloud layer). Same inputs, same bytes. Needs the
// geography stage's land and engine/scene for images.
#pragma once

#include <filesystem>

namespace drift::tools {

struct TextureOptions {
  std::filesystem::path out_dir;      // the generated folder
  std::filesystem::path earth_image;  // the 2048 × 1024 Earth image
  std::filesystem::path land_file;    // Natural Earth land, TopoJSON
};

// The defaults: the game's generated folder, the Debian package's image and the committed land.
TextureOptions default_texture_options();

// Writes the three files (each whole, atomically); false after one printed
// line naming what is missing or could not be made.
bool make_textures(const TextureOptions& options);

}  // namespace drift::tools
