// Frame draw: what one Renderer::draw of the shipped world scene costs, from
// the scene's own camera at the game's window size, and how many heap
// allocations a frame makes once every mesh, texture and shader is on the GPU.
// "world scene" is the scene as it ships: the globe in the ocean shader, the
// clouds, the stars and the 22 bodies. "own code" is the same scene with every
// body drawn by a ShaderMaterial carrying its own GLSL (as a scene file may
// give), one surface naming a shader nobody registered and one parameter that
// does not fit its uniform: the paths that warn once and must then cost
// nothing. Each frame ends with the window's swap, as the game's do, so the
// wall time includes the rasterising; the CPU time is the drawing thread's share.
//
// Needs a display with OpenGL 3.3 (scripts/bench runs under xvfb-run when
// there is none); without one each benchmark says so and is skipped.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/alloc_counter.h"
#include "engine/assets/scene_file.h"
#include "engine/core/print.h"
#include "engine/core/scene_tree.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "engine/scene/material.h"
#include "engine/scene/mesh_instance_3d.h"
#include "engine/scene/primitive_meshes.h"
#include "engine/scene/rigid_body_3d.h"
#include "universe/game_shaders.h"

namespace drift_bench {
namespace {

constexpr int kWidth = 1280, kHeight = 720;
// Frames drawn before counting: uploads and first-time warnings happen in the first.
constexpr int kWarmUpFrames = 3;

// One window and renderer for the whole run; null when there is no display.
struct DrawContext {
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::Renderer> renderer;
};

DrawContext& draw_context() {
  static DrawContext context = [] {
    DrawContext c;
    engine::WindowOptions options;
    options.title = "frame draw bench";
    options.width = kWidth;
    options.height = kHeight;
    options.vsync = false;
    options.resizable = false;
    engine::PrintCapture quiet;  // the window's own line when there is no display
    c.window = engine::Window::create(options);
    if (c.window)
      c.renderer = engine::Renderer::create(drift::game_shaders());
    return c;
  }();
  return context;
}

constexpr const char* kOwnVertex = R"glsl(
out vec3 v_world;
out vec3 v_normal;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = u_normal_matrix * a_normal;
  gl_Position = u_projection * u_view * world;
}
)glsl";

constexpr const char* kOwnFragment = R"glsl(
in vec3 v_world;
in vec3 v_normal;
uniform vec3 tint;
void main() {
  frag_color = encode_output(vec4(light_surface(tint, v_normal, v_world, 0.2), 1.0));
}
)glsl";

// Every body drawn with its own-code material, plus the two surfaces that warn.
void use_own_code(engine::Node& world) {
  int n = 0;
  for (engine::Node* child : world.children()) {
    auto* body = dynamic_cast<engine::RigidBody3D*>(child);
    auto* mesh = body ? body->get_node_as<engine::MeshInstance3D>(body->name() + "_mesh") : nullptr;
    if (!mesh)
      continue;
    auto material = std::make_shared<engine::ShaderMaterial>();
    material->set_name(body->name());
    material->set_shader_code(kOwnVertex, kOwnFragment);
    material->set_shader_parameter("tint",
                                   engine::LinearColor(0.3f + 0.02f * static_cast<float>(n++), 0.5f, 0.2f));
    mesh->set_surface_override_material(0, material);
  }
  auto* earth = world.get_node_as<engine::Node3D>("earth");
  auto* unknown = earth->make_child<engine::MeshInstance3D>("unknown_shader");
  unknown->set_mesh(engine::make_quad(1, 1));
  auto missing = std::make_shared<engine::ShaderMaterial>("not_registered");
  missing->set_name("missing");
  unknown->set_surface_override_material(0, missing);
  auto* misfit = earth->make_child<engine::MeshInstance3D>("misfit_parameter");
  misfit->set_mesh(engine::make_quad(1, 1));
  misfit->set_position(engine::Vec3(0, 0, 10.5));
  auto wrong = std::make_shared<engine::ShaderMaterial>();
  wrong->set_name("misfit");
  wrong->set_shader_code(kOwnVertex, kOwnFragment);
  wrong->set_shader_parameter("tint", glm::dvec2(1, 0));  // a vec2 for a vec3
  misfit->set_surface_override_material(0, wrong);
}

void BM_FrameDraw(benchmark::State& state) {
  DrawContext& context = draw_context();
  if (!context.window) {
    state.SkipWithError("no window with an OpenGL context can be opened here (run under xvfb-run)");
    return;
  }
  if (!context.renderer) {
    state.SkipWithError("the renderer did not start on this GL context");
    return;
  }
  const auto scene = engine::load_scene(std::string(DRIFT_CONTENT_DIR) + "/universe/universe.glb");
  if (!scene.ok()) {
    state.SkipWithError(scene.error().message().c_str());
    return;
  }
  engine::SceneTree tree;
  engine::Node* world = tree.root()->add_child((*scene)->instantiate());
  const bool own_code = state.range(0) != 0;
  if (own_code)
    use_own_code(*world);

  engine::Renderer& renderer = *context.renderer;
  const engine::Point2 size = context.window->drawable_size();
  {
    engine::PrintCapture quiet;  // the warnings of the first frame
    for (int i = 0; i < kWarmUpFrames; ++i) {
      renderer.draw(tree, size);
      context.window->swap();
    }
  }
  const AllocCounts before = alloc_counts();
  for (auto _ : state) {
    renderer.draw(tree, size);
    context.window->swap();
  }
  const AllocCounts after = alloc_counts();

  const double frames = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = static_cast<double>(after.news - before.news) / frames;
  if (counts_mallocs())
    state.counters["mallocs_per_frame"] = static_cast<double>(after.mallocs - before.mallocs) / frames;
  const engine::RenderStats& stats = renderer.last_stats();
  state.counters["surfaces"] = stats.opaque + stats.transparent;
  state.counters["skipped"] = stats.skipped;
  state.SetLabel(own_code ? "own code" : "world scene");
}
BENCHMARK(BM_FrameDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace drift_bench
