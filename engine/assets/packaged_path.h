// Packaged paths: the game names its files by paths inside the package
// ("data/misc.res", "continents/africa/africa_broken_1"); this maps them onto
// the content folder (the source tree's content/ unless --content says
// otherwise) and onto the build's folder of files derived at build time.
#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// Points packaged paths at another content folder (--content). Both folders
// are kept in the engine context (engine/core/context.h).
void set_content_dir(std::filesystem::path dir);
std::filesystem::path content_dir();

// Where files made at build time from system data live (textures from the Earth image).
void set_generated_dir(std::filesystem::path dir);
std::filesystem::path generated_dir();

// A packaged data file: "data/misc.res" → <content>/data/misc.res.
std::filesystem::path packaged_file(std::string_view path);

// A packaged scene named without extension: "explosion/Explosions" → <content>/explosion/Explosions.glb.
std::filesystem::path packaged_scene(std::string_view path);

}  // namespace engine
