// Drawing into a real window: a lit, textured globe with translucent and
// opaque quads in front, the game's ocean shader with its shockwave ring (the
// renderer is made with the game's shaders), the interface pass and the
// screenshot. Needs a display (run under xvfb-run); without one each
// test says so and is skipped.
#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

#include "engine/core/print.h"
#include "engine/core/scene_tree.h"
#include "engine/scene/camera_3d.h"
#include "engine/scene/directional_light_3d.h"
#include "engine/scene/material.h"
#include "engine/scene/mesh_instance_3d.h"
#include "engine/scene/png_encode.h"
#include "engine/scene/primitive_meshes.h"
#include "tests/support/window_fixture.h"
#include "universe/game_shaders.h"

namespace engine {
namespace {

constexpr int kWidth = 320, kHeight = 240;
using Rgb = std::array<int, 3>;

float to_linear(int c) {
  return LinearColor::srgb_to_linear(static_cast<float>(c) / 255.0f);
}
int to_byte(float linear) {
  return static_cast<int>(std::lround(LinearColor::linear_to_srgb(linear) * 255.0f));
}

std::shared_ptr<const Texture> flat_texture(std::uint8_t grey) {
  return Texture::from_rgba8(2, 2, std::vector<std::uint8_t>(16, grey), "flat grey").value();
}

class GlDraw : public WindowTest {
 protected:
  static void SetUpTestSuite() { open_window("render test", kWidth, kHeight, drift::game_shaders()); }

  void SetUp() override {
    WindowTest::SetUp();
    if (cannot_draw())
      return;
    Node* root = tree_.root();
    camera_ = root->make_child<Camera3D>("camera");
    camera_->set_fov(60);
    camera_->look_at_from_position(Vec3(0, 0, 5), Vec3(0, 0, 0));
    camera_->make_current();
    auto* light = root->make_child<DirectionalLight3D>("light_source");
    light->look_at_from_position(Vec3(1, 1, 4), Vec3(0, 0, 0));

    globe_material_ = std::make_shared<StandardMaterial3D>();
    auto earth = Texture::load("/usr/share/xplanet/images/earth.jpg");
    globe_material_->set_albedo_texture(earth ? *earth : flat_texture(160));
    globe_ = root->make_child<MeshInstance3D>("earth");
    globe_->set_mesh(make_uv_sphere(1, 64, 32));
    globe_->set_surface_override_material(0, globe_material_);

    // Half-transparent red over the globe's left half and the space above it.
    auto red = std::make_shared<StandardMaterial3D>();
    red->set_unshaded(true);
    red->set_albedo_color(LinearColor(1, 0, 0, 0.5f));
    red->set_transparency(Transparency::Alpha);
    glass_ = root->make_child<MeshInstance3D>("glass");
    glass_->set_mesh(make_quad(0.5, 2.4));
    glass_->set_position(Vec3(-0.35, 0, 2));
    glass_->set_surface_override_material(0, red);

    // Opaque mid-grey (sRGB 0.5) over empty space: the output encoding shows in its pixels.
    auto grey = std::make_shared<StandardMaterial3D>();
    grey->set_unshaded(true);
    grey->set_albedo_color(LinearColor::from_srgb(0.5f, 0.5f, 0.5f));
    grey_ = root->make_child<MeshInstance3D>("grey");
    grey_->set_mesh(make_quad(0.4, 0.4));
    grey_->set_position(Vec3(1.5, 1.1, 2));
    grey_->set_surface_override_material(0, grey);
  }

  Point2 size() const { return window_->drawable_size(); }
  std::shared_ptr<const Texture> draw() {
    renderer_->draw(tree_, size());
    return renderer_->capture();
  }
  // The pixel where a world point shows.
  static Rgb at(const Texture& image, Point2 p) {
    const int x = std::clamp(static_cast<int>(p.x), 0, image.width() - 1);
    const int y = std::clamp(static_cast<int>(p.y), 0, image.height() - 1);
    EXPECT_TRUE(x == static_cast<int>(p.x) && y == static_cast<int>(p.y)) << "sample off the picture";
    const auto t = image.texel(x, y);
    return {t[0], t[1], t[2]};
  }
  Rgb at_world(const Texture& image, Vec3 world) const {
    return at(image, camera_->unproject_position(world, size()));
  }
  static int brightness(Rgb c) { return c[0] + c[1] + c[2]; }

  SceneTree tree_;
  Camera3D* camera_ = nullptr;
  MeshInstance3D* globe_ = nullptr;
  MeshInstance3D* glass_ = nullptr;
  MeshInstance3D* grey_ = nullptr;
  std::shared_ptr<StandardMaterial3D> globe_material_;
};

TEST_F(GlDraw, GlobeCoversTheCentreAndSpaceIsTheClearColour) {
  auto image = draw();
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->width(), static_cast<int>(size().x));
  const Rgb space = at(*image, {2, 2});
  const LinearColor clear = renderer_->clear_color();
  EXPECT_NEAR(space[0], to_byte(clear.r), 1);
  EXPECT_NEAR(space[1], to_byte(clear.g), 1);
  EXPECT_NEAR(space[2], to_byte(clear.b), 1);
  const Rgb centre = at(*image, {size().x / 2, size().y / 2});
  EXPECT_GT(brightness(centre), brightness(space) + 30) << "the lit globe is missing at the centre";
  EXPECT_EQ(renderer_->last_stats().opaque, 2);
  EXPECT_EQ(renderer_->last_stats().transparent, 1);
}

TEST_F(GlDraw, OutputIsSrgbEncoded) {
  auto image = draw();
  const Rgb grey = at_world(*image, Vec3(1.5, 1.1, 2));
  // Written linear, 0.5 sRGB would come out as 55.
  for (int c : grey)
    EXPECT_NEAR(c, 128, 2);
}

TEST_F(GlDraw, TranslucentQuadBlendsOverGlobeAndSpace) {
  const Vec3 over_globe(-0.3, 0.1, 2), over_space(-0.3, 1.0, 2);
  glass_->hide();
  auto behind = draw();
  glass_->show();
  auto blended = draw();
  for (Vec3 p : {over_globe, over_space}) {
    const Rgb under = at_world(*behind, p);
    const Rgb mixed = at_world(*blended, p);
    // Half of the red over half of what lies behind, in linear light.
    EXPECT_NEAR(mixed[0], to_byte(0.5f + 0.5f * to_linear(under[0])), 3);
    EXPECT_NEAR(mixed[1], to_byte(0.5f * to_linear(under[1])), 3);
    EXPECT_NEAR(mixed[2], to_byte(0.5f * to_linear(under[2])), 3);
  }
  EXPECT_GT(brightness(at_world(*behind, over_globe)), brightness(at_world(*behind, over_space)) + 20)
      << "the sample meant to lie over the globe does not";
}

TEST_F(GlDraw, OceanShockwaveBrightensItsRing) {
  auto ocean = std::make_shared<ShaderMaterial>("ocean");
  ocean->set_shader_parameter("color_texture", flat_texture(90));
  ocean->set_shader_parameter("shockwave_origin", glm::dvec3(0, 0, 1));
  ocean->set_shader_parameter("shockwave_radius", 0.5);
  ocean->set_shader_parameter("shockwave_width", 0.08);
  ocean->set_shader_parameter("shockwave_strength", 0.0);
  globe_->set_surface_override_material(0, ocean);
  glass_->hide();
  auto calm = draw();
  ocean->set_shader_parameter("shockwave_strength", 1.0);
  auto wave = draw();
  EXPECT_EQ(renderer_->last_stats().skipped, 0);

  // 0.5 along the unit sphere from the front: on the ring. The front itself is inside it.
  const Vec3 ring(std::sin(0.5), 0, std::cos(0.5)), front(0, 0, 1), far_side(0, std::sin(1.2), std::cos(1.2));
  EXPECT_GT(brightness(at_world(*wave, ring)), brightness(at_world(*calm, ring)) + 60);
  for (Vec3 p : {front, far_side}) {
    const Rgb a = at_world(*calm, p), b = at_world(*wave, p);
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(a[c], b[c], 2);
  }
  EXPECT_GT(brightness(at_world(*calm, front)), 60) << "the ocean's texture is not shown";
}

// The game's layout: globe of radius 10 in the ocean shader with a wave on
// it, a cloud shell, stars at radius 55, the camera at 22. Stars must come out
// as visible points; the picture goes to globe_scene.png for a look.
TEST_F(GlDraw, GlobeSceneWithCloudsAndStars) {
  camera_->look_at_from_position(Vec3(0, 6, 21), Vec3(0, 0, 0));
  glass_->hide();
  grey_->hide();
  auto ocean = std::make_shared<ShaderMaterial>("ocean");
  ocean->set_shader_parameter("color_texture", globe_material_->albedo_texture());
  ocean->set_shader_parameter("shockwave_origin", glm::dvec3(0, 0, 10));
  ocean->set_shader_parameter("shockwave_radius", 4.0);
  ocean->set_shader_parameter("shockwave_width", 1.0);
  ocean->set_shader_parameter("shockwave_strength", 1.0);
  globe_->set_mesh(make_uv_sphere(10, 96, 48));
  globe_->set_surface_override_material(0, ocean);

  // Soft bands of white for clouds, mostly clear.
  std::vector<std::uint8_t> cloud_pixels;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 128; ++x) {
      const double band = 0.5 + 0.5 * std::sin(x * 0.3 + std::sin(y * 0.4) * 3) * std::cos(y * 0.25);
      cloud_pixels.insert(cloud_pixels.end(),
                          {255, 255, 255, static_cast<std::uint8_t>(band > 0.7 ? 200 : 0)});
    }
  }
  auto clouds_material = std::make_shared<StandardMaterial3D>();
  clouds_material->set_albedo_texture(Texture::from_rgba8(128, 64, cloud_pixels, "clouds").value());
  clouds_material->set_transparency(Transparency::Alpha);
  auto* clouds = tree_.root()->make_child<MeshInstance3D>("clouds");
  clouds->set_mesh(make_uv_sphere(10.15, 96, 48));
  clouds->set_surface_override_material(0, clouds_material);

  MeshSurface points;
  points.primitive = PrimitiveType::Points;
  for (int i = 0; i < 400; ++i) {
    // Spread evenly: a Fibonacci spiral over the sphere.
    const double lat = std::asin(1 - 2 * (i + 0.5) / 400), lon = i * 2.39996;
    points.positions.emplace_back(55 * std::cos(lat) * std::sin(lon), 55 * std::sin(lat),
                                  55 * std::cos(lat) * std::cos(lon));
  }
  // One more star where the upper left of the picture looks out into space.
  const Vec3 eye = camera_->global_position(), ray = camera_->project_ray_normal({60, 40}, size());
  const double b = glm::dot(eye, ray), t = -b + std::sqrt(b * b - glm::dot(eye, eye) + 55.0 * 55.0);
  const glm::vec3 star(eye + ray * t);
  points.positions.push_back(star);
  auto star_field = std::make_shared<ArrayMesh>();
  ASSERT_EQ(star_field->add_surface(points), 0);
  auto star_material = std::make_shared<StandardMaterial3D>();
  star_material->set_unshaded(true);
  star_material->set_point_size(3);
  star_field->surface_set_material(0, star_material);
  tree_.root()->make_child<MeshInstance3D>("stars")->set_mesh(star_field);

  auto image = draw();
  const Result<void> saved = write_png(std::filesystem::path(DRIFT_BINARY_DIR) / "globe_scene.png", *image);
  ASSERT_TRUE(saved.ok()) << saved.error().message();
  EXPECT_EQ(renderer_->last_stats().transparent, 1);
  EXPECT_EQ(renderer_->last_stats().skipped, 0);
  ASSERT_FALSE(camera_->is_position_behind(Vec3(star)));
  EXPECT_GT(brightness(at_world(*image, Vec3(star))), 600) << "the star is not drawn";
}

TEST_F(GlDraw, RewrittenGeometryIsDrawnAnew) {
  // The same mesh object, its quad moved down by rewriting the arrays (as particles do every frame).
  const std::shared_ptr<ArrayMesh>& mesh = grey_->mesh();
  auto before = draw();
  MeshSurface moved = mesh->surface(0);
  for (glm::vec3& p : moved.positions)
    p.y -= 2.2f;
  ASSERT_TRUE(mesh->swap_surface(0, moved));
  auto after = draw();
  const Vec3 old_place(1.5, 1.1, 2), new_place(1.5, -1.1, 2);
  EXPECT_NEAR(brightness(at_world(*before, old_place)), 3 * 128, 6);
  EXPECT_EQ(at_world(*after, old_place), at(*after, {2, 2}));
  EXPECT_NEAR(brightness(at_world(*after, new_place)), 3 * 128, 6);
}

constexpr const char* kPlainVertex = R"glsl(
void main() { gl_Position = u_projection * u_view * u_model * vec4(a_position, 1.0); }
)glsl";

TEST_F(GlDraw, RegisteredAndOwnCodeShadersWithBrokenOnesRefused) {
  ASSERT_TRUE(renderer_
                  ->register_shader("test_red", kPlainVertex,
                                    "void main() { frag_color = encode_output(vec4(1.0, 0.0, 0.0, 1.0)); }")
                  .ok());
  {
    PrintCapture out;
    const Result<void> refused =
        renderer_->register_shader("test_red", kPlainVertex, "void main() { frag_color = oops; }");
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().message().starts_with("Shader test_red: fragment stage does not compile: "))
        << refused.error().message();
    EXPECT_TRUE(out.lines().empty());
  }
  grey_->set_surface_override_material(0, std::make_shared<ShaderMaterial>("test_red"));
  // The globe gets a material with its own code, its colour from a parameter.
  auto tinted = std::make_shared<ShaderMaterial>();
  tinted->set_shader_code(kPlainVertex,
                          "uniform vec3 tint; void main() { frag_color = encode_output(vec4(tint, 1.0)); }");
  tinted->set_shader_parameter("tint", LinearColor(0, 1, 0));
  globe_->set_surface_override_material(0, tinted);
  glass_->hide();
  auto image = draw();
  // The refused source left the first one in place.
  EXPECT_EQ(at_world(*image, Vec3(1.5, 1.1, 2)), (Rgb{255, 0, 0}));
  EXPECT_EQ(at(*image, {size().x / 2, size().y / 2}), (Rgb{0, 255, 0}));
}

TEST_F(GlDraw, CreateRegistersTheGivenShadersOnly) {
  EXPECT_TRUE(renderer_->has_shader("ocean"));
  // On its own the engine knows just its standard shader.
  const auto bare = Renderer::create();
  ASSERT_NE(bare, nullptr);
  EXPECT_TRUE(bare->has_shader("standard"));
  EXPECT_FALSE(bare->has_shader("ocean"));
  // A shader the driver refuses stops the start, with one line naming it and the driver's reason.
  const ShaderSource broken[] = {{"test_broken", kPlainVertex, "void main() { frag_color = oops; }"}};
  PrintCapture out;
  EXPECT_EQ(Renderer::create(broken), nullptr);
  ASSERT_EQ(out.lines().size(), 1u);
  EXPECT_TRUE(out.lines()[0].starts_with(
      "[render] error: the renderer cannot start: Shader test_broken: fragment stage does not compile: "))
      << out.lines()[0];
}

TEST_F(GlDraw, OwnCodeIsBuiltOncePerTextAndFollowsNewCode) {
  // Two materials with the same broken code: one build, one refusal line, both skipped.
  constexpr const char* kBroken = "void main() { frag_color = oops; }";
  auto sea = std::make_shared<ShaderMaterial>();
  sea->set_name("sea");
  sea->set_shader_code(kPlainVertex, kBroken);
  auto patch = std::make_shared<ShaderMaterial>();
  patch->set_name("patch");
  patch->set_shader_code(kPlainVertex, kBroken);
  globe_->set_surface_override_material(0, sea);
  grey_->set_surface_override_material(0, patch);
  glass_->hide();
  {
    PrintCapture out;
    draw();
    draw();
    ASSERT_EQ(out.lines().size(), 1u);
    EXPECT_NE(out.lines()[0].find("sea"), std::string::npos) << out.lines()[0];
  }
  EXPECT_EQ(renderer_->last_stats().skipped, 2);

  // New code on the same material is drawn, and so is the code after that.
  const Point2 centre{size().x / 2, size().y / 2};
  sea->set_shader_code(kPlainVertex, "void main() { frag_color = encode_output(vec4(0.0, 1.0, 0.0, 1.0)); }");
  EXPECT_EQ(at(*draw(), centre), (Rgb{0, 255, 0}));
  EXPECT_EQ(renderer_->last_stats().skipped, 1);
  sea->set_shader_code(kPlainVertex, "void main() { frag_color = encode_output(vec4(0.0, 0.0, 1.0, 1.0)); }");
  EXPECT_EQ(at(*draw(), centre), (Rgb{0, 0, 255}));
}

TEST_F(GlDraw, FaultsThatRepeatEveryFrameWarnOnce) {
  // Two materials naming the same unregistered shader, and a parameter of the wrong kind.
  auto sea_a = std::make_shared<ShaderMaterial>("not_registered");
  sea_a->set_name("sea_a");
  auto sea_b = std::make_shared<ShaderMaterial>("not_registered");
  sea_b->set_name("sea_b");
  auto tinted = std::make_shared<ShaderMaterial>();
  tinted->set_name("tinted");
  tinted->set_shader_code(kPlainVertex,
                          "uniform vec3 tint; void main() { frag_color = encode_output(vec4(tint, 1.0)); }");
  tinted->set_shader_parameter("tint", glm::dvec2(1, 0));
  globe_->set_surface_override_material(0, sea_a);
  grey_->set_surface_override_material(0, sea_b);
  glass_->set_surface_override_material(0, tinted);
  SceneTree no_camera;

  PrintCapture out;
  for (int frame = 0; frame < 3; ++frame) {
    renderer_->draw(no_camera, size());
    draw();
  }
  EXPECT_EQ(
      out.lines(),
      (std::vector<std::string>{
          "[render] warning: the scene has no current camera; only the background is drawn",
          "[render] warning: no shader named \"not_registered\" for material \"sea_a\"; its surfaces are "
          "not drawn",
          "[render] warning: ShaderMaterial \"tinted\": parameter tint does not fit its uniform in its own "
          "shader code"}));
  EXPECT_EQ(renderer_->last_stats().skipped, 2);
  EXPECT_EQ(renderer_->last_stats().opaque, 1);
}

TEST_F(GlDraw, ViewportFollowsTheDrawableSize) {
  // A window shrunk to a quarter: the picture fills the smaller area, centred, not cropped.
  const Point2 small{size().x / 2, size().y / 2};
  renderer_->draw(tree_, small);
  auto image = renderer_->capture();
  ASSERT_EQ(image->width(), static_cast<int>(small.x));
  ASSERT_EQ(image->height(), static_cast<int>(small.y));
  const Point2 grey = camera_->unproject_position(Vec3(1.5, 1.1, 2), small);
  EXPECT_NEAR(brightness(at(*image, grey)), 3 * 128, 6);
  EXPECT_GT(brightness(at(*image, {small.x / 2, small.y / 2})), brightness(at(*image, {2, 2})) + 30);
}

TEST_F(GlDraw, UnknownShaderIsSkippedNotFatal) {
  globe_->set_surface_override_material(0, std::make_shared<ShaderMaterial>("no_such_shader"));
  draw();
  EXPECT_EQ(renderer_->last_stats().skipped, 1);
  EXPECT_EQ(renderer_->last_stats().opaque, 1);
}

TEST_F(GlDraw, InterfaceDrawsOnTopUnconverted) {
  ImGuiContext* context = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(size().x, size().y);
  io.IniFilename = nullptr;  // no imgui.ini left in the working folder
  ASSERT_TRUE(renderer_->init_interface());
  renderer_->begin_interface_frame(0);
  ImGui::NewFrame();
  // Over the centre of the globe.
  ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(150, 110), ImVec2(170, 130),
                                                IM_COL32(200, 100, 50, 255));
  ImGui::Render();
  renderer_->draw(tree_, size());
  renderer_->draw_interface(ImGui::GetDrawData());
  auto image = renderer_->capture();
  renderer_->shutdown_interface();
  ImGui::DestroyContext(context);
  const Rgb c = at(*image, {160, 120});
  EXPECT_NEAR(c[0], 200, 1);
  EXPECT_NEAR(c[1], 100, 1);
  EXPECT_NEAR(c[2], 50, 1);
}

TEST_F(GlDraw, ScreenshotPngMatchesTheFramebuffer) {
  const auto path = std::filesystem::path(DRIFT_BINARY_DIR) / "render_test.png";
  std::filesystem::remove(path);
  auto image = draw();
  {
    PrintCapture out;
    const Result<void> saved = renderer_->screenshot_png(path);
    ASSERT_TRUE(saved.ok()) << saved.error().message();
    // A path that cannot be written fails naming it, and the caller decides what to say.
    const auto blocked = path / "render_test.png";
    const Result<void> refused = renderer_->screenshot_png(blocked);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message().rfind("Cannot save " + blocked.string() + ": ", 0), 0u)
        << refused.error().message();
    EXPECT_TRUE(out.lines().empty());
  }
  auto read = Texture::load(path);
  ASSERT_TRUE(read.ok()) << read.error().message();
  const auto& png = *read;
  ASSERT_EQ(png->width(), image->width());
  ASSERT_EQ(png->height(), image->height());
  // Rows run top to bottom in both: the grey quad sits in the upper right of each.
  const Point2 grey = camera_->unproject_position(Vec3(1.5, 1.1, 2), size());
  EXPECT_LT(grey.y, size().y / 2);
  EXPECT_EQ(at(*png, grey), at(*image, grey));
  EXPECT_EQ(at(*png, {size().x / 2, size().y / 2}), at(*image, {size().x / 2, size().y / 2}));
  EXPECT_EQ(png->pixels(), image->pixels());
}

}  // namespace
}  // namespace engine
