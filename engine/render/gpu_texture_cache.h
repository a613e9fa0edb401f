// GPU copies of textures: each Texture is uploaded (sRGB or linear, with
// mipmaps) the first time it is drawn and kept while the Texture lives;
// prune() frees the copies of textures that are gone. Also holds the 1×1
// white texture that stands in for a missing one.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include <epoxy/gl.h>

#include "engine/scene/texture.h"

namespace engine {

class GpuTextureCache {
 public:
  GpuTextureCache();
  ~GpuTextureCache();
  GpuTextureCache(const GpuTextureCache&) = delete;
  GpuTextureCache& operator=(const GpuTextureCache&) = delete;

  // The GL texture for t, uploading it now if needed; null t gives the white one.
  GLuint get(const std::shared_ptr<const Texture>& t);
  // Deletes the copies whose Texture no longer exists.
  void prune();

 private:
  struct Entry {
    std::weak_ptr<const Texture> source;
    GLuint id = 0;
  };

  std::unordered_map<std::uint64_t, Entry> entries_;
  GLuint white_ = 0;
  float max_anisotropy_ = 1;
};

}  // namespace engine
