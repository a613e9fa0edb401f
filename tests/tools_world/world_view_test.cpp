// The world scene drawn in a real window from its own camera: the bodies
// cover the land where an atlas puts it, and a textured screenshot is left in
// the build tree for the eye. Needs a display (run under xvfb-run); without
// one each test says so and is skipped.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/core/scene_tree.h"
#include "engine/scene/material.h"
#include "engine/scene/mesh_instance_3d.h"
#include "engine/scene/rigid_body_3d.h"
#include "tests/support/loaded_scene.h"
#include "tests/support/window_fixture.h"
#include "tests/tools_world/world_content.h"
#include "universe/game_shaders.h"

namespace drift::tools {
namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr double kPi = 3.14159265358979323846;

std::shared_ptr<engine::StandardMaterial3D> flat(engine::LinearColor colour) {
  auto m = std::make_shared<engine::StandardMaterial3D>();
  m->set_unshaded(true);
  m->set_albedo_color(colour);
  return m;
}

engine::Vec3 direction_of(double lat_degrees, double lon_degrees) {
  const double lat = lat_degrees * kPi / 180, lon = lon_degrees * kPi / 180;
  return engine::Vec3(std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon));
}

class WorldView : public engine::WindowTest {
 protected:
  static void SetUpTestSuite() { open_window("world scene", kWidth, kHeight, drift::game_shaders()); }

  void SetUp() override {
    WindowTest::SetUp();
    if (cannot_draw()) {
      return;
    }
    const auto scene = load_world_scene("universe/universe.glb");
    ASSERT_NE(scene, nullptr);
    world_ = tree_.root()->add_child(scene->instantiate());
  }

  std::shared_ptr<const engine::Texture> draw() {
    renderer_->draw(tree_, window_->drawable_size());
    auto image = renderer_->capture();
    window_->swap();
    return image;
  }

  // Puts the camera where it follows a piece from (22 out on its pivot's +z) and
  // turns the pivot so the camera looks straight down at a place on the globe.
  void look_at_place(double lat, double lon) {
    auto* pivot = world_->get_node_as<engine::Node3D>("earth/camera_target");
    auto* camera = world_->get_node_as<engine::Node3D>("earth/camera_target/camera_int");
    ASSERT_NE(pivot, nullptr);
    ASSERT_NE(camera, nullptr);
    camera->set_transform(engine::Transform(engine::Basis(), engine::Vec3(0.0, 0.0, 22.0)));
    pivot->set_transform(
        engine::Transform(engine::Basis::looking_at(-direction_of(lat, lon)), engine::Vec3(0.0)));
  }

  engine::SceneTree tree_;
  engine::Node* world_ = nullptr;
};

// Land drawn flat red over a flat blue ocean, each place in turn under the camera's
// centre: red where an atlas has land, blue where it has open sea.
TEST_F(WorldView, BodiesCoverTheLandWhereAnAtlasPutsIt) {
  const auto red = flat(engine::LinearColor(1, 0, 0));
  for (engine::Node* child : world_->children()) {
    if (auto* body = dynamic_cast<engine::RigidBody3D*>(child)) {
      body->get_node_as<engine::MeshInstance3D>(body->name() + "_mesh")
          ->set_surface_override_material(0, red);
    }
  }
  world_->get_node_as<engine::MeshInstance3D>("earth/Sphere002")
      ->set_surface_override_material(0, flat(engine::LinearColor(0, 0, 1)));
  world_->get_node_as<engine::Node3D>("earth/clouds")->hide();

  struct Place {
    const char* name;
    double lat, lon;
    bool land;
  };
  const Place places[] = {
      {"Sahara", 23, 10, true},           {"Congo basin", -2, 23, true},
      {"Amazonia", -8, -60, true},        {"Siberia", 62, 100, true},
      {"Deccan", 20, 78, true},           {"Outback", -25, 134, true},
      {"Greenland ice", 75, -40, true},   {"Hudson plains", 55, -100, true},
      {"East Antarctica", -80, 60, true}, {"Madagascar", -20, 46.5, true},
      {"Borneo", 1, 114, true},           {"Iceland", 64.9, -18.5, true},
      {"Mid-Atlantic", 0, -25, false},    {"Mid-Pacific", 0, -150, false},
      {"Indian Ocean", -20, 75, false},   {"South Atlantic", -35, -15, false},
      {"Gulf of Guinea", 0, 3, false},    {"Tasman Sea", -40, 160, false},
  };
  for (const Place& place : places) {
    look_at_place(place.lat, place.lon);
    const auto image = draw();
    ASSERT_NE(image, nullptr);
    const auto texel = image->texel(image->width() / 2, image->height() / 2);
    if (place.land) {
      EXPECT_TRUE(texel[0] > 200 && texel[2] < 60) << place.name << " is not under land";
    } else {
      EXPECT_TRUE(texel[2] > 200 && texel[0] < 60) << place.name << " is not open sea";
    }
  }
}

// The scene as the game shows it first, from its own camera, with the generated images.
TEST_F(WorldView, LeavesAScreenshotFromTheScenesOwnCamera) {
  const std::filesystem::path file =
      std::filesystem::path(DRIFT_BINARY_DIR) / "tools_world" / "world_view.png";
  const auto image = draw();
  ASSERT_NE(image, nullptr);
  const engine::Result<void> saved = renderer_->screenshot_png(file);
  ASSERT_TRUE(saved.ok()) << saved.error().message();
  // The camera looks at the globe from its opening place: the globe in the middle, space in the corners.
  const auto corner = image->texel(4, 4);
  const auto middle = image->texel(kWidth / 2, kHeight / 2);
  EXPECT_LT(corner[0] + corner[1] + corner[2], 60);
  EXPECT_GT(middle[0] + middle[1] + middle[2], 60);
  std::printf("world view: %s\n", file.string().c_str());
}

// Low over the sea beside a coast, the light over the camera's shoulder as in the game: the
// slabs' walls show at the limb and around the islands.
struct CloseView {
  const char* file;
  double eye_lat, eye_lon, eye_radius;
  double lat, lon;
};
constexpr CloseView kIslands = {"world_view_walls_islands.png", -12, 112, 12.2, 2, 122};
constexpr CloseView kLimb = {"world_view_walls_limb.png", -30, 52, 12.6, -14, 44};
constexpr CloseView kBrokenAfrica = {"world_view_walls_broken.png", -22, 10, 13.5, 2, 20};

// The camera at the view's eye looking at its place on the globe, the clouds away.
void take_close_view(engine::Node& world, const CloseView& view) {
  auto* camera = world.get_node_as<engine::Node3D>("earth/camera_target/camera_int");
  ASSERT_NE(camera, nullptr);
  world.get_node_as<engine::Node3D>("earth/clouds")->hide();
  camera->look_at_from_position(view.eye_radius * direction_of(view.eye_lat, view.eye_lon),
                                10.0 * direction_of(view.lat, view.lon));
}

// The shipped broken scene of a continent in the continent's place, its fragments drawn
// apart along the globe so their cut faces show; the whole continent hidden.
void show_broken_apart(engine::Node& world, const char* continent, int version) {
  const std::filesystem::path file = std::filesystem::path(DRIFT_CONTENT_DIR) / "continents" / continent /
                                     (std::string(continent) + "_broken_" + std::to_string(version) + ".glb");
  const auto scene = engine::testing::loaded_scene(file);
  ASSERT_NE(scene, nullptr);
  auto* whole = world.get_node_as<engine::RigidBody3D>(continent);
  ASSERT_NE(whole, nullptr);
  auto* broken = dynamic_cast<engine::Node3D*>(world.add_child(scene->instantiate()));
  ASSERT_NE(broken, nullptr);
  broken->set_global_transform(whole->global_transform());
  whole->hide();
  for (engine::Node* child : broken->children()) {
    if (child->name().starts_with("explosion")) {
      dynamic_cast<engine::Node3D&>(*child).hide();
    }
  }
  const engine::Vec3 up = glm::normalize(whole->global_position());
  for (engine::Node* child : broken->children()) {
    auto* mesh = dynamic_cast<engine::MeshInstance3D*>(child);
    if (mesh == nullptr || !mesh->name().starts_with("Sphere")) {
      continue;
    }
    // Turned about the globe's centre away from the continent's middle.
    const engine::Transform was = mesh->global_transform();
    const engine::Vec3 away = glm::cross(up, glm::normalize(was.origin));
    if (glm::length(away) < 1e-9) {
      continue;
    }
    const engine::Basis turn = engine::Basis::from_axis_angle(glm::normalize(away), 0.03);
    mesh->set_global_transform(engine::Transform(turn * was.basis, turn * was.origin));
  }
}

// Where the walls show: each view saved beside the test binary, the broken continent last.
TEST_F(WorldView, LeavesCloseScreenshotsOfTheCoastWalls) {
  const auto save = [&](const CloseView& view) {
    SCOPED_TRACE(view.file);
    take_close_view(*world_, view);
    ASSERT_NE(draw(), nullptr);
    const std::filesystem::path file = std::filesystem::path(DRIFT_BINARY_DIR) / "tools_world" / view.file;
    const engine::Result<void> saved = renderer_->screenshot_png(file);
    ASSERT_TRUE(saved.ok()) << saved.error().message();
    std::printf("world view of the coast walls: %s\n", file.string().c_str());
  };
  save(kIslands);
  save(kLimb);
  show_broken_apart(*world_, "africa", 2);
  save(kBrokenAfrica);
}

// With the land's tops drawn flat red and the sea flat blue, what else shows of the slabs
// is their walls: earthen rock (red over green over blue), some faces lit by the light over
// the camera's shoulder and others in shade.
TEST_F(WorldView, CoastWallsAreLitEarthenRock) {
  const auto red = flat(engine::LinearColor(1, 0, 0));
  for (engine::Node* child : world_->children()) {
    if (auto* body = dynamic_cast<engine::RigidBody3D*>(child)) {
      body->get_node_as<engine::MeshInstance3D>(body->name() + "_mesh")
          ->set_surface_override_material(0, red);
    }
  }
  world_->get_node_as<engine::MeshInstance3D>("earth/Sphere002")
      ->set_surface_override_material(0, flat(engine::LinearColor(0, 0, 1)));
  for (const CloseView& view : {kIslands, kLimb}) {
    SCOPED_TRACE(view.file);
    take_close_view(*world_, view);
    const auto image = draw();
    ASSERT_NE(image, nullptr);
    std::vector<int> reds;
    for (int y = 0; y < image->height(); ++y) {
      for (int x = 0; x < image->width(); ++x) {
        const auto t = image->texel(x, y);
        if (t[0] > t[1] && t[1] > t[2] && t[0] - t[2] >= 6) {
          reds.push_back(t[0]);
        }
      }
    }
    ASSERT_GT(reds.size(), 5000u);
    std::sort(reds.begin(), reds.end());
    const int shaded = reds[reds.size() / 10];
    const int lit = reds[reds.size() * 9 / 10];
    std::printf("%s: %zu rock pixels, red %d in shade to %d in the light\n", view.file, reds.size(), shaded,
                lit);
    EXPECT_GT(lit, 80);
    EXPECT_GT(lit - shaded, 30);
  }
}

// A puzzle's view: the camera over Australia, its ghost marker turned off the body's place.
TEST_F(WorldView, LeavesAScreenshotOfAGhostMarker) {
  const auto marker_scene = load_world_scene("continent_markers/australia.glb");
  ASSERT_NE(marker_scene, nullptr);
  std::unique_ptr<engine::Node> holder = marker_scene->instantiate();
  auto* ghost = dynamic_cast<engine::Node3D*>(holder->child(0));
  ASSERT_NE(ghost, nullptr);
  const auto* body = world_->get_node_as<engine::RigidBody3D>("australia");
  ASSERT_NE(body, nullptr);
  const engine::Vec3 up = glm::normalize(body->global_position());
  engine::Transform pose = body->global_transform();
  pose.basis = engine::Basis::from_axis_angle(up, 0.5) * pose.basis;
  pose.origin = engine::Basis::from_axis_angle(glm::cross(up, engine::Vec3(0, 1, 0)), 0.15) * pose.origin;
  world_->add_child(holder->remove_child(ghost));
  ghost->set_global_transform(pose);
  look_at_place(-25, 134);

  const std::filesystem::path file =
      std::filesystem::path(DRIFT_BINARY_DIR) / "tools_world" / "world_view_marker.png";
  ASSERT_NE(draw(), nullptr);
  const engine::Result<void> saved = renderer_->screenshot_png(file);
  ASSERT_TRUE(saved.ok()) << saved.error().message();
  std::printf("world view with a ghost marker: %s\n", file.string().c_str());
}

}  // namespace
}  // namespace drift::tools
