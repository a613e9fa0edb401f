/*
 * Draws one frame of a scene tree, then an ImGui pass over it if asked, and can read the result
 * back. draw() walks the tree into items_, sorts them, and sends each through draw_item(), which
 * finds the program, the GPU mesh and the material's uniforms and issues the GL call. Programs
 * come from shaders registered by name or from a material's own code, and both are kept for later
 * frames. framebuffer_srgb_ is measured once in create() and decides whether GL or the shader
 * encodes colours. first_warning() keeps per-frame problems from filling the log.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <variant>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_inverse.hpp>

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/render/draw_order.h"
#include "engine/render/gl_program.h"
#include "engine/render/gpu_mesh_cache.h"
#include "engine/render/gpu_texture_cache.h"
#include "engine/render/shader_sources.h"
#include "engine/scene/camera_3d.h"
#include "engine/scene/directional_light_3d.h"
#include "engine/scene/material.h"
#include "engine/scene/mesh_instance_3d.h"
#include "engine/scene/png_encode.h"

namespace engine {

// Values common to a whole frame: draw() fills them once and bind_frame_uniforms() loads them into
// each program. The light colour starts black, so a scene without a light adds none.
struct Renderer::FrameState {
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::vec3 camera_position{0.0f};
  glm::vec3 light_direction{0.0f, 0.0f, -1.0f};
  glm::vec3 light_color{0.0f};
  float time = 0;
};

namespace {

// The camera looks out of a dark blue-black, picked in sRGB.
const LinearColor kDeepSpace = LinearColor::from_srgb(0.008f, 0.010f, 0.030f);
const LinearColor kAmbient(0.06f, 0.06f, 0.07f);

// The framebuffer encodes sRGB on write when its colour buffer says so.
bool default_framebuffer_is_srgb() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Which of the two names the default framebuffer accepts depends on the driver, so an error
  // moves on to the next.
  for (GLenum attachment : {GL_BACK_LEFT, GL_BACK}) {
    // Errors left by earlier calls are drained, or the check after the query would blame it for
    // them.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLint encoding = GL_LINEAR;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment,
                                          GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING, &encoding);
    if (glGetError() == GL_NO_ERROR)
      return encoding == GL_SRGB;
  }
  return false;
}

// Walks the tree in child order, skipping hidden Node3D subtrees; collects
// every surface to draw and the first visible directional light.
struct Collector {
  glm::dvec3 eye;
  std::vector<DrawItem>& items;
  const DirectionalLight3D* light = nullptr;
  // Must not be null: add() dereferences it for surfaces without a material.
  const Material* fallback = nullptr;

  void visit(const Node* node) {
    // Returning before the child loop is what hides the whole subtree; a node that is no Node3D
    // never hides its children.
    if (auto* n3 = dynamic_cast<const Node3D*>(node); n3 && !n3->visible())
      return;
    // A failed cast leaves this null, so the search goes on until the first light in tree order.
    if (!light)
      light = dynamic_cast<const DirectionalLight3D*>(node);
    if (auto* mi = dynamic_cast<const MeshInstance3D*>(node); mi && mi->mesh())
      add(*mi);
    for (std::size_t i = 0; i < node->child_count(); ++i)
      visit(node->child(i));
  }

  void add(const MeshInstance3D& mi) {
    const glm::dmat4 model = to_dmat4(mi.global_transform());
    // The centre and the eye are subtracted in double precision, so distances stay usable far from
    // the origin. Surfaces of one mesh share this distance and fall back to sequence order.
    const glm::dvec3 centre(model * glm::dvec4(glm::dvec3(mi.mesh()->aabb().center()), 1.0));
    for (int s = 0; s < mi.mesh()->surface_count(); ++s) {
      DrawItem item;
      item.node = &mi;
      item.surface = s;
      auto active = mi.get_active_material(s);
      // Only a raw pointer is kept, so the material has to outlive the frame's drawing.
      item.material = active ? active.get() : fallback;
      item.model = model;
      item.transparent = item.material->is_transparent();
      item.distance = glm::length(centre - eye);
      item.sequence = static_cast<int>(items.size());
      items.push_back(item);
    }
  }
};

// Loads a parameter into the uniform of the program in use; false when the
// kinds do not fit (a real may feed an int or bool, a vec3 a vec4, a colour a vec3).
bool set_uniform(const GlProgram::Uniform& u, const ShaderValue& value) {
  const GLint loc = u.location;
  if (const auto* r = std::get_if<double>(&value)) {
    if (u.type == GL_FLOAT) {
      glUniform1f(loc, static_cast<float>(*r));
    } else if (u.type == GL_INT || u.type == GL_BOOL) {
      // Rounds to nearest: 2.6 loads as 3, and 0.4 loads a bool as false.
      glUniform1i(loc, static_cast<GLint>(std::lround(*r)));
    } else {
      return false;
    }
    return true;
  }
  if (const auto* v = std::get_if<glm::dvec2>(&value)) {
    if (u.type != GL_FLOAT_VEC2)
      return false;
    glUniform2f(loc, static_cast<float>(v->x), static_cast<float>(v->y));
    return true;
  }
  glm::vec4 v4;
  if (const auto* v = std::get_if<glm::dvec3>(&value)) {
    // A vec3 feeding a vec4 gets w = 1: (0.2, 0.4, 0.6) loads as (0.2, 0.4, 0.6, 1).
    v4 = glm::vec4(glm::vec3(*v), 1.0f);
  } else if (const auto* v = std::get_if<glm::dvec4>(&value)) {
    if (u.type != GL_FLOAT_VEC4)
      return false;
    v4 = glm::vec4(*v);
  } else if (const auto* c = std::get_if<LinearColor>(&value)) {
    v4 = glm::vec4(c->r, c->g, c->b, c->a);
  } else {
    return false;  // a texture for a uniform that is no sampler
  }
  if (u.type == GL_FLOAT_VEC3) {
    glUniform3f(loc, v4.x, v4.y, v4.z);
  } else if (u.type == GL_FLOAT_VEC4) {
    glUniform4f(loc, v4.x, v4.y, v4.z, v4.w);
  } else {
    return false;
  }
  return true;
}

}  // namespace

// The texture cache uploads during construction, so create() checks the context before it gets
// here.
Renderer::Renderer()
    : meshes_(std::make_unique<GpuMeshCache>()),
      textures_(std::make_unique<GpuTextureCache>()),
      default_material_(std::make_shared<StandardMaterial3D>()),
      clear_color_(kDeepSpace),
      ambient_(kAmbient) {}

Renderer::~Renderer() {
  // Runs before the members are destroyed; the caches delete GL objects then, so the context must
  // still be current.
  shutdown_interface();
}

std::unique_ptr<Renderer> Renderer::create(std::span<const ShaderSource> shaders) {
  // epoxy packs the version as ten times the major plus the minor, so 3.3 reads 33. The second
  // test turns away OpenGL ES.
  if (epoxy_gl_version() < 33 || !epoxy_is_desktop_gl()) {
    log_error("render", "OpenGL 3.3 core is needed, the context offers ", std::to_string(epoxy_gl_version()));
    return nullptr;
  }
  std::unique_ptr<Renderer> r(new Renderer());
  const ShaderSource standard{"standard", shader_sources::standard_vertex(),
                              shader_sources::standard_fragment()};
  // The standard shader goes first, so a shader of the same name in the list replaces it.
  // program_for() relies on that name being present.
  for (const std::span<const ShaderSource> list : {std::span<const ShaderSource>(&standard, 1), shaders}) {
    for (const ShaderSource& shader : list) {
      // A shader without a vertex stage of its own takes the standard one.
      const std::string_view vertex =
          shader.vertex.empty() ? shader_sources::standard_vertex() : shader.vertex;
      if (const Result<void> built = r->register_shader(std::string(shader.name), vertex, shader.fragment);
          !built.ok()) {
        log_error("render", "the renderer cannot start: ", built.error().message());
        return nullptr;
      }
    }
  }
  r->framebuffer_srgb_ = default_framebuffer_is_srgb();
  return r;
}

Result<void> Renderer::register_shader(const std::string& name, std::string_view vertex,
                                       std::string_view fragment) {
  // Building before the assignment means a failed rebuild leaves the earlier program under that
  // name.
  Result<std::unique_ptr<GlProgram>> program = GlProgram::build(name, vertex, fragment);
  if (!program.ok())
    return program.error();
  shaders_[name] = std::move(program).value();
  return {};
}

bool Renderer::has_shader(std::string_view name) const {
  return shaders_.find(name) != shaders_.end();
}

bool Renderer::first_warning(Warning kind, std::uint64_t id, std::string_view name) {
  // The lookup compares against the view; a string is made only for a new warning.
  if (warned_.find(std::tuple(kind, id, name)) != warned_.end())
    return false;
  warned_.emplace(kind, id, std::string(name));
  return true;
}

// ---- frame

void Renderer::draw(const SceneTree& tree, Point2 drawable_size) {
  stats_ = RenderStats{};
  drawable_size_ = drawable_size;
  const int width = static_cast<int>(drawable_size.x), height = static_cast<int>(drawable_size.y);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, std::max(width, 1), std::max(height, 1));
  // The clear is written as it stands, so the colour goes in already encoded.
  glDisable(GL_FRAMEBUFFER_SRGB);
  // glClear obeys the depth mask, so a mask left off would keep the old depths.
  glDepthMask(GL_TRUE);
  glClearColor(LinearColor::linear_to_srgb(clear_color_.r), LinearColor::linear_to_srgb(clear_color_.g),
               LinearColor::linear_to_srgb(clear_color_.b), 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Leaves before the aspect ratio below could divide by a zero height.
  if (width <= 0 || height <= 0)
    return;

  const Camera3D* camera = Camera3D::current(&tree);
  if (!camera) {
    if (first_warning(Warning::NoCamera, 0))
      log_warning("render", "the scene has no current camera; only the background is drawn");
    return;
  }

  FrameState frame;
  frame.view = camera->view();
  frame.projection = camera->projection(static_cast<float>(width) / static_cast<float>(height));
  const glm::dvec3 eye = camera->global_transform().origin;
  frame.camera_position = glm::vec3(eye);
  // Milliseconds become seconds in double before narrowing: 2500 gives 2.5.
  frame.time = static_cast<float>(static_cast<double>(tree.ticks_msec()) * 1e-3);

  items_.clear();
  Collector collector{eye, items_, nullptr, default_material_.get()};
  collector.visit(tree.root());
  if (collector.light) {
    const LinearColor c = collector.light->light_color();
    frame.light_direction = glm::vec3(collector.light->direction());
    frame.light_color = glm::vec3(c.r, c.g, c.b) * static_cast<float>(collector.light->light_energy());
  }
  order_for_drawing(items_);

  glEnable(GL_DEPTH_TEST);
  // Equal depth passes, so where two surfaces have the same depth the one drawn later shows.
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_MULTISAMPLE);
  glEnable(GL_PROGRAM_POINT_SIZE);
  // Alpha uses GL_ONE for the source so an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 ×
  // 0.5 = 1, where GL_SRC_ALPHA would give 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  if (framebuffer_srgb_)
    glEnable(GL_FRAMEBUFFER_SRGB);
  // Emptied each frame so a program gets the new frame's uniforms at its first draw.
  programs_this_frame_.clear();
  for (const DrawItem& item : items_)
    draw_item(item, frame);

  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_BLEND);
  // The last item may have been transparent and left the mask off.
  glDepthMask(GL_TRUE);
  glDisable(GL_FRAMEBUFFER_SRGB);
  meshes_->prune();
  textures_->prune();
  // Empties GL's error queue; each code is logged once, but the loop runs on so none carries over.
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
    if (!first_warning(Warning::GlError, e))
      continue;
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", e);
    log_warning("render", "OpenGL error ", code, " in a frame");
  }
}

void Renderer::draw_item(const DrawItem& item, const FrameState& frame) {
  const GlProgram* program = program_for(*item.material);
  const glm::dmat3 linear(item.model);
  // The normal matrix needs an inverse, so a collapsed transform is skipped. Writing the test as
  // !(x > limit) also catches NaN. A uniform scale of 0.001 gives 1e-9 and passes; a scale of 0 on
  // one axis gives 0 and does not.
  if (!program || !(std::abs(glm::determinant(linear)) > 1e-18) || !std::isfinite(item.distance)) {
    ++stats_.skipped;
    return;
  }
  const auto& surfaces = meshes_->get(item.node->mesh());
  const GpuSurface& gpu = surfaces[static_cast<std::size_t>(item.surface)];
  if (gpu.count == 0)
    return;

  program->use();
  // Uniform values stay with their program, so switching away and back within the frame needs no
  // second load.
  if (std::find(programs_this_frame_.begin(), programs_this_frame_.end(), program) ==
      programs_this_frame_.end()) {
    bind_frame_uniforms(*program, frame);
    programs_this_frame_.push_back(program);
  }
  program->set("u_model", glm::mat4(item.model));
  // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2
  // multiplies a normal's x by 0.5.
  program->set("u_normal_matrix", glm::mat3(glm::inverseTranspose(linear)));
  const bool points = gpu.mode == GL_POINTS;
  if (auto* sm = dynamic_cast<const StandardMaterial3D*>(item.material)) {
    bind_standard(*program, *sm, points);
  } else if (auto* shm = dynamic_cast<const ShaderMaterial*>(item.material)) {
    // Set before the parameters, so a material's own u_point_size wins.
    program->set("u_point_size", 1.0f);
    bind_shader_parameters(*program, *shm);
  }

  switch (item.material->cull_mode()) {
    case CullMode::Back:
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
      break;
    case CullMode::Front:
      glEnable(GL_CULL_FACE);
      glCullFace(GL_FRONT);
      break;
    case CullMode::Disabled:
      glDisable(GL_CULL_FACE);
      break;
  }
  if (item.transparent) {
    // Blended surfaces test depth but do not write it, so one behind another still shows.
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    ++stats_.transparent;
  } else {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    ++stats_.opaque;
  }
  glBindVertexArray(gpu.vao);
  if (gpu.ebo) {
    glDrawElements(gpu.mode, gpu.count, GL_UNSIGNED_INT, nullptr);
  } else {
    glDrawArrays(gpu.mode, 0, gpu.count);
  }
}

const GlProgram* Renderer::program_for(const Material& material) {
  if (dynamic_cast<const StandardMaterial3D*>(&material))
    return shaders_.find("standard")->second.get();
  auto* shm = dynamic_cast<const ShaderMaterial*>(&material);
  if (!shm)
    return nullptr;
  if (shm->has_own_code()) {
    // A null program is stored as well, so code that failed to build is not tried again on each
    // draw.
    auto [it, added] = own_code_programs_.try_emplace(shm->code_id(), nullptr);
    if (added)
      it->second = own_code_program(*shm);
    return it->second;
  }
  if (auto it = shaders_.find(shm->shader_name()); it != shaders_.end())
    return it->second.get();
  if (first_warning(Warning::UnknownShader, 0, shm->shader_name())) {
    log_warning("render", "no shader named \"", shm->shader_name(), "\" for material \"", shm->name(),
                "\"; its surfaces are not drawn");
  }
  return nullptr;
}

// Once per code id: the program of that source text, built the first time the text is seen.
const GlProgram* Renderer::own_code_program(const ShaderMaterial& m) {
  // The separator keeps "ab" and "c" apart from "a" and "bc", which would otherwise join to the
  // same key.
  std::string key = m.vertex_code() + '\x01' + m.fragment_code();
  auto it = own_code_shaders_.find(key);
  if (it == own_code_shaders_.end()) {
    const std::string label = m.name().empty() ? "(own code)" : m.name();
    // A text the driver refuses is said once and then drawn as nothing.
    std::unique_ptr<GlProgram> program =
        value_or_log(GlProgram::build(label, m.vertex_code(), m.fragment_code()), "render");
    it = own_code_shaders_.emplace(std::move(key), std::move(program)).first;
  }
  return it->second.get();
}

void Renderer::bind_frame_uniforms(const GlProgram& program, const FrameState& frame) {
  program.set("u_view", frame.view);
  program.set("u_projection", frame.projection);
  program.set("u_camera_position", frame.camera_position);
  program.set("u_light_direction", frame.light_direction);
  program.set("u_light_color", frame.light_color);
  program.set("u_ambient", glm::vec3(ambient_.r, ambient_.g, ambient_.b));
  program.set("u_time", frame.time);
  program.set("u_encode_srgb", !framebuffer_srgb_);
}

void Renderer::bind_standard(const GlProgram& program, const StandardMaterial3D& m, bool points) {
  // Uniforms persist from the material drawn before, so each one is written whatever its value.
  const LinearColor a = m.albedo_color();
  program.set("u_albedo", glm::vec4(a.r, a.g, a.b, a.a));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, textures_->get(m.albedo_texture()));
  program.set("u_albedo_texture", 0);
  program.set("u_use_vertex_color", m.vertex_color_use_as_albedo());
  program.set("u_vertex_color_srgb", m.vertex_color_is_srgb());
  program.set("u_unshaded", m.unshaded());
  program.set("u_points", points);
  program.set("u_specular", static_cast<float>(m.specular()));
  program.set("u_point_size", static_cast<float>(m.point_size()));
}

void Renderer::bind_shader_parameters(const GlProgram& program, const ShaderMaterial& m) {
  // Every sampler gets a unit; one without a texture parameter samples white.
  int unit = 0;
  for (const std::string& sampler : program.samplers()) {
    const ShaderValue v = m.get_shader_parameter(sampler);
    const auto* tex = std::get_if<std::shared_ptr<const Texture>>(&v);
    // The unit is chosen before get(), since an upload binds its texture to the active unit and
    // would displace the previous sampler's.
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, textures_->get(tex ? *tex : nullptr));
    program.set(sampler, unit);
    ++unit;
  }
  glActiveTexture(GL_TEXTURE0);

  for (const auto& [name, value] : m.shader_parameters()) {
    const GlProgram::Uniform* u = program.uniform(name);
    // Samplers were handled above, and a name without an active uniform is passed over silently.
    if (!u || u->type == GL_SAMPLER_2D)
      continue;
    if (!set_uniform(*u, value) && first_warning(Warning::ParameterMisfit, m.id(), name)) {
      // Materials with the same code share one program, named after whichever came first.
      const std::string shader = m.has_own_code() ? "its own shader code" : "shader " + program.name();
      log_warning("render", "ShaderMaterial \"", m.name(), "\": parameter ", name,
                  " does not fit its uniform in ", shader);
    }
  }
}

// ---- interface

bool Renderer::init_interface() {
  if (interface_ready_)
    return true;
  if (!ImGui::GetCurrentContext()) {
    log_error("render", "the interface pass needs an ImGui context first");
    return false;
  }
  // Creating the device objects now makes a failure show here instead of in the first frame.
  interface_ready_ = ImGui_ImplOpenGL3_Init("#version 330 core") && ImGui_ImplOpenGL3_CreateDeviceObjects();
  if (!interface_ready_)
    log_error("render", "the ImGui OpenGL backend did not start");
  return interface_ready_;
}

void Renderer::begin_interface_frame(int font_generation) {
  if (!interface_ready_)
    return;
  // The font texture is rebuilt only when the caller's number differs from the last one seen, so
  // it has to change whenever the atlas does.
  if (font_generation != font_generation_) {
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
    font_generation_ = font_generation;
  }
  ImGui_ImplOpenGL3_NewFrame();
}

void Renderer::draw_interface(ImDrawData* data) {
  if (!interface_ready_ || !data)
    return;
  // ImGui's colours are already sRGB-encoded: written unconverted.
  glDisable(GL_FRAMEBUFFER_SRGB);
  ImGui_ImplOpenGL3_RenderDrawData(data);
}

void Renderer::shutdown_interface() {
  if (!interface_ready_)
    return;
  // The backend keeps its state in the ImGui context; gone with it, there is nothing left to free.
  if (ImGui::GetCurrentContext())
    ImGui_ImplOpenGL3_Shutdown();
  interface_ready_ = false;
}

// ---- read back

std::shared_ptr<const Texture> Renderer::capture() const {
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  // Before the first draw() the stored size may be empty, and the viewport's size stands in.
  const int w = drawable_size_.x > 0 ? static_cast<int>(drawable_size_.x) : viewport[2];
  const int h = drawable_size_.y > 0 ? static_cast<int>(drawable_size_.y) : viewport[3];
  if (w <= 0 || h <= 0)
    return nullptr;
  const auto row = static_cast<std::size_t>(w) * 4;
  std::vector<std::uint8_t> bottom_up(row * static_cast<std::size_t>(h));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // Reads the back buffer, whose contents are undefined after a swap, so a capture belongs before
  // it.
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
  // GL counts rows from the bottom; images go top row first.
  std::vector<std::uint8_t> pixels(bottom_up.size());
  for (int y = 0; y < h; ++y) {
    // With h = 3, output rows 0, 1, 2 come from GL rows 2, 1, 0.
    std::copy_n(bottom_up.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(h - 1 - y)),
                row, pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
  }
  // The framebuffer's alpha need not be 1 everywhere, so each fourth byte is forced opaque.
  for (std::size_t i = 3; i < pixels.size(); i += 4)
    pixels[i] = 255;
  return Texture::from_rgba8(w, h, std::move(pixels), "framebuffer").value();  // sized above
}

Result<void> Renderer::screenshot_png(const std::filesystem::path& path) const {
  const auto image = capture();
  if (!image)
    return fail("Cannot save " + path.string() + ": the window has nothing drawn to capture");
  return write_png(path, *image);
}

}  // namespace engine
