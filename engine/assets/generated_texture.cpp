// The bindings of generated textures, kept by material id beside the
// materials (Material has no room for asset bookkeeping). Entries of
// materials that are gone are dropped as new ones come.
#include "engine/assets/generated_texture.h"

#include <map>
#include <mutex>
#include <system_error>
#include <utility>
#include <variant>

#include "engine/assets/packaged_path.h"

namespace engine {
namespace {

struct Binding {
  std::weak_ptr<Material> material;
  GeneratedTexture texture;
  // What the binding put into the slot; null when the file was missing.
  std::shared_ptr<const Texture> loaded;
};

struct Bindings {
  std::mutex mutex;
  std::map<std::uint64_t, Binding> by_material;
};

Bindings& bindings() {
  static Bindings table;
  return table;
}

void remember(const std::shared_ptr<Material>& material, GeneratedTexture texture,
              std::shared_ptr<const Texture> loaded) {
  Bindings& table = bindings();
  const std::lock_guard lock(table.mutex);
  std::erase_if(table.by_material, [](const auto& entry) { return entry.second.material.expired(); });
  table.by_material[material->id()] = {material, std::move(texture), std::move(loaded)};
}

// The texture the slot the binding names holds now.
std::shared_ptr<const Texture> slot_texture(const Material& material, const GeneratedTexture& texture) {
  if (const auto* standard = dynamic_cast<const StandardMaterial3D*>(&material))
    return standard->albedo_texture();
  if (const auto* shader = dynamic_cast<const ShaderMaterial*>(&material)) {
    const ShaderValue value = shader->get_shader_parameter(texture.parameter);
    if (const auto* t = std::get_if<std::shared_ptr<const Texture>>(&value))
      return *t;
  }
  return nullptr;
}

// The file's pixels, or why there are none.
Result<std::shared_ptr<const Texture>> load_generated(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    // Our own words: Texture::load would only say it cannot open the file.
    return fail("generated texture " + path.string() + " is missing; the material has no texture");
  }
  return Texture::load(path);
}

}  // namespace

Result<void> bind_generated_texture(const std::shared_ptr<Material>& material, GeneratedTexture texture) {
  Result<std::shared_ptr<const Texture>> loaded = load_generated(generated_dir() / texture.file);
  const std::shared_ptr<const Texture> pixels = loaded.value_or(nullptr);
  if (auto* standard = dynamic_cast<StandardMaterial3D*>(material.get())) {
    standard->set_albedo_texture(pixels);
  } else if (auto* shader = dynamic_cast<ShaderMaterial*>(material.get())) {
    shader->set_shader_parameter(texture.parameter, pixels ? ShaderValue(pixels) : ShaderValue());
  }
  remember(material, std::move(texture), pixels);
  if (!loaded)
    return loaded.error();
  return {};
}

std::optional<GeneratedTexture> generated_texture_of(const Material& material) {
  Bindings& table = bindings();
  std::optional<Binding> binding;
  {
    const std::lock_guard lock(table.mutex);
    auto it = table.by_material.find(material.id());
    if (it == table.by_material.end())
      return std::nullopt;
    binding = it->second;
  }
  if (slot_texture(material, binding->texture) != binding->loaded)
    return std::nullopt;
  return binding->texture;
}

}  // namespace engine
