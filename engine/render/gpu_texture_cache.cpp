/*
 * Uploads each texture on first use, keyed by its id, and returns the same GL name from then on.
 * Unlike the mesh cache it compares no version, so an existing entry is never refilled. Entries
 * hold weak pointers, which prune() tests to delete the names of dead textures. The constructor
 * already uploads the white texture, so it needs a current context.
 */
#include "engine/render/gpu_texture_cache.h"

#include <algorithm>

namespace engine {
namespace {

GLuint upload(int width, int height, const std::uint8_t* pixels, bool srgb, float anisotropy) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  // Rows arrive tightly packed, and the alignment is global state that may hold another value.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Colour images are stored sRGB so that sampling (and filtering) happens in linear light.
  glTexImage2D(GL_TEXTURE_2D, 0, srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, width, height, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, pixels);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  // Clamping vertically keeps filtering from mixing the top row with the bottom one, while the
  // horizontal edge wraps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (anisotropy > 1)
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
  return id;
}

}  // namespace

GpuTextureCache::GpuTextureCache() {
  // Without the extension the limit stays 1 and upload() leaves anisotropy alone.
  if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")) {
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &max_anisotropy_);
    // The globe is seen edge-on at its rim; more than 8 buys nothing visible.
    max_anisotropy_ = std::min(max_anisotropy_, 8.0f);
  }
  const std::uint8_t white[4] = {255, 255, 255, 255};
  white_ = upload(1, 1, white, false, 1);
}

GpuTextureCache::~GpuTextureCache() {
  for (auto& [key, entry] : entries_)
    glDeleteTextures(1, &entry.id);
  glDeleteTextures(1, &white_);
}

GLuint GpuTextureCache::get(const std::shared_ptr<const Texture>& t) {
  if (!t)
    return white_;
  auto it = entries_.find(t->id());
  if (it != entries_.end())
    return it->second.id;
  const GLuint id = upload(t->width(), t->height(), t->pixels().data(), t->is_srgb(), max_anisotropy_);
  entries_.emplace(t->id(), Entry{t, id});
  return id;
}

void GpuTextureCache::prune() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.source.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
