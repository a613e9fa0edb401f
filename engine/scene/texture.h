// Texture: decoded image pixels (RGBA, 8 bits a channel, top row first),
// immutable once made and shared between materials and threads. Decoding
// uses stb_image. The renderer uploads each texture to the GPU when it first
// draws it, keyed by id(); nothing here touches GL. The factories print
// nothing: a failure is an error naming the file or the texture.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/result.h"

namespace engine {

class Texture {
  struct Private {};

 public:
  // Decodes an image file; an error names a missing or undecodable file.
  // srgb marks colour data (decoded to linear on sampling); false is for data maps.
  static Result<std::shared_ptr<const Texture>> load(const std::filesystem::path& path, bool srgb = true);
  // Decodes an encoded image (PNG, JPEG...) held in memory, e.g. embedded in a scene asset.
  static Result<std::shared_ptr<const Texture>> load_from_memory(std::span<const std::uint8_t> bytes,
                                                                 std::string name, bool srgb = true);
  // Wraps ready RGBA8 pixels (width × height × 4 bytes); an error names a size mismatch.
  static Result<std::shared_ptr<const Texture>> from_rgba8(int width, int height,
                                                           std::vector<std::uint8_t> pixels, std::string name,
                                                           bool srgb = true);

  // Made only through the factories above (the tag keeps the constructor to them).
  Texture(Private, int width, int height, std::vector<std::uint8_t> pixels, std::string name, bool srgb);

  // Size in pixels.
  int width() const { return width_; }
  int height() const { return height_; }
  // width × height × 4 bytes, rows top first.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // The RGBA bytes of one pixel; x and y must lie inside the image.
  std::array<std::uint8_t, 4> texel(int x, int y) const;
  // Colour data, sampled through the sRGB curve.
  bool is_srgb() const { return srgb_; }
  // The file path or the name given: what error lines call it.
  const std::string& name() const { return name_; }
  // Unique for the process's lifetime: GPU caches key on it, never on the address.
  std::uint64_t id() const { return id_; }

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
  std::string name_;
  bool srgb_;
  std::uint64_t id_;
};

}  // namespace engine
