// Renderer: draws a SceneTree into the window's default framebuffer with
// OpenGL 3.3 core, seen from the tree's current Camera3D. Opaque surfaces
// first, then transparent ones far to near; one directional light (the
// first visible DirectionalLight3D) with ambient; sRGB-correct output. Then,
// on top, the interface's ImGui draw data. Needs a current GL context (the
// Window's); headless runs never create one, and nothing in engine/scene
// depends on this layer: GPU copies of meshes and textures live in caches
// here, made the first time something is drawn.
//
// Shaders: "standard" is built in and serves StandardMaterial3D;
// ShaderMaterials name a shader the game registered (given to create(), or
// later through register_shader) or carry their own GLSL. What a shader body
// can use is listed in shader_sources.h.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/core/input_event.h"
#include "engine/core/result.h"
#include "engine/render/draw_order.h"
#include "engine/scene/linear_color.h"
#include "engine/scene/shader_source.h"
#include "engine/scene/texture.h"

struct ImDrawData;

namespace engine {

class SceneTree;
class Material;
class StandardMaterial3D;
class ShaderMaterial;
class GlProgram;
class GpuMeshCache;
class GpuTextureCache;

// What the last draw() did.
struct RenderStats {
  int opaque = 0;
  int transparent = 0;
  // Surfaces that could not be drawn (unknown shader, degenerate transform).
  int skipped = 0;
};

class Renderer {
 public:
  // Sets up the GL state, the built-in shader and the game's shaders on the
  // current context; prints one line and gives nullptr when it cannot (no
  // GL 3.3, a shader refused by the driver).
  static std::unique_ptr<Renderer> create(std::span<const ShaderSource> shaders = {});
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The background, linear light (deep space unless changed).
  LinearColor clear_color() const { return clear_color_; }
  void set_clear_color(LinearColor c) { clear_color_ = c; }
  // Light that reaches every surface, linear.
  LinearColor ambient_light() const { return ambient_; }
  void set_ambient_light(LinearColor c) { ambient_ = c; }

  // Compiles a shader for ShaderMaterials naming it; an existing name is
  // replaced. A shader the driver refuses is an error naming it (nothing is
  // printed) and leaves any previous shader of that name in place.
  Result<void> register_shader(const std::string& name, std::string_view vertex, std::string_view fragment);
  // A shader of that name is registered (the built-in one included).
  bool has_shader(std::string_view name) const;

  // Draws the tree from its current camera over the whole drawable area.
  void draw(const SceneTree& tree, Point2 drawable_size);
  // Counts of what the last draw() drew and skipped.
  const RenderStats& last_stats() const { return stats_; }

  // The interface pass works on the current ImGui context (Gui::make_current).
  // Starts the ImGui OpenGL backend and uploads the font atlas; false after a
  // printed line when there is no ImGui context or the backend fails.
  bool init_interface();
  // Before the interface builds its draw data: uploads the font atlas again
  // when its generation changed, so the new frame refers to the new texture.
  void begin_interface_frame(int font_generation);
  // Draws the interface over the scene (its colours are written as sRGB, unconverted).
  void draw_interface(ImDrawData* data);
  // Stops the backend; the destructor does it too while the ImGui context still lives.
  void shutdown_interface();

  // The default framebuffer as drawn so far (top row first, opaque); null
  // while it has no size.
  std::shared_ptr<const Texture> capture() const;
  // Writes capture() as a PNG file (see write_png); prints nothing, the error names the file.
  Result<void> screenshot_png(const std::filesystem::path& path) const;

  // True when the window's framebuffer encodes sRGB itself; otherwise the shaders do.
  bool framebuffer_is_srgb() const { return framebuffer_srgb_; }

 private:
  Renderer();
  struct FrameState;

  // What a warning is about; with an id (a material's, an error code) and a name it says which one.
  enum class Warning : std::uint8_t { NoCamera, UnknownShader, ParameterMisfit, GlError };

  const GlProgram* program_for(const Material& material);
  const GlProgram* own_code_program(const ShaderMaterial& m);
  void bind_frame_uniforms(const GlProgram& program, const FrameState& frame);
  void bind_standard(const GlProgram& program, const StandardMaterial3D& m, bool points);
  void bind_shader_parameters(const GlProgram& program, const ShaderMaterial& m);
  void draw_item(const DrawItem& item, const FrameState& frame);
  // True the first time this warning comes up; only then does the caller build and log its line,
  // so a fault that repeats every frame costs a lookup and no text.
  bool first_warning(Warning kind, std::uint64_t id, std::string_view name = {});

  std::unique_ptr<GpuMeshCache> meshes_;
  std::unique_ptr<GpuTextureCache> textures_;
  std::map<std::string, std::unique_ptr<GlProgram>, std::less<>> shaders_;
  // Programs of ShaderMaterials with their own code: each built once per source
  // text, so materials with the same code share it (null: refused)...
  std::map<std::string, std::unique_ptr<GlProgram>> own_code_shaders_;
  // ...and found on every draw by the material's code id.
  std::unordered_map<std::uint64_t, const GlProgram*> own_code_programs_;
  std::shared_ptr<StandardMaterial3D> default_material_;
  std::set<std::tuple<Warning, std::uint64_t, std::string>, std::less<>> warned_;
  // Kept between frames so a frame's walk of the tree reuses their storage.
  std::vector<DrawItem> items_;
  std::vector<const GlProgram*> programs_this_frame_;

  LinearColor clear_color_;
  LinearColor ambient_;
  bool framebuffer_srgb_ = false;
  bool interface_ready_ = false;
  int font_generation_ = -1;
  Point2 drawable_size_;
  RenderStats stats_;
};

}  // namespace engine
