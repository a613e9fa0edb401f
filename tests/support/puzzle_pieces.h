// Puzzle pieces on the shipped world for the placement and detach tests: a
// continent broken for a puzzle with its ghost markers, and a fragment put
// exactly where its mesh lies on target.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/mesh_instance_3d.h"
#include "tests/support/world_fixture.h"
#include "universe/names.h"

namespace drift::testing {

class PuzzleFixture : public WorldFixture {
 protected:
  // The world with continent broken into version's fragments for a puzzle, every fragment rigid.
  Universe* broken_world(const std::string& continent, int version) {
    Universe* w = loaded_world();
    if (!w)
      return nullptr;
    w->puzzle_mode = true;
    w->prepareBrokenContinent(continent, version);
    w->createFragmentedMarker(continent);
    w->breakContinent(continent);
    w->ui()->total_fragments = static_cast<std::int64_t>(w->placed_continent_meshes[continent].size());
    return w;
  }

  // The fragments of a continent in the world, in child order.
  std::vector<Continent*> fragments(const Universe& w, const std::string& continent) const {
    std::vector<Continent*> found;
    for (engine::Node* child : w.children()) {
      auto* body = dynamic_cast<Continent*>(child);
      if (body && !body->is_queued_for_deletion() &&
          starts_with(body->name(), continent + std::string(kFragmentInfix)))
        found.push_back(body);
    }
    return found;
  }

  static engine::Node3D* mesh_of(const Continent& piece) {
    const std::string mesh(piece.name().substr(piece.name().find(kFragmentInfix) + kFragmentInfix.size()));
    return piece.get_node_as<engine::Node3D>(mesh);
  }

  // Moves the fragment so that its mesh lies on its target, shifted by offset.
  static void put_on_target(Universe& w, Continent& piece, engine::Vec3 offset = engine::Vec3(0.0)) {
    engine::Node3D* mesh = mesh_of(piece);
    ASSERT_NE(mesh, nullptr) << piece.name();
    const TargetDescriptor& targets = w.puzzle_target_descriptors.at(piece.continent_name);
    const engine::Transform target = targets.meshes.at(mesh->name());
    engine::Transform pose = target * mesh->transform().affine_inverse();
    pose.origin += offset;
    piece.set_global_transform(pose);
    piece.set_linear_velocity(engine::Vec3(0.0));
    piece.set_angular_velocity(engine::Vec3(0.0));
  }

  // The farthest pin from its target, measured as the pin test does.
  static double farthest_pin(const Continent& piece) {
    double farthest = 0.0;
    for (engine::Node3D* pin : piece.fragment_pins)
      farthest =
          std::max(farthest, glm::length(pin->converted_position() - piece.target_pin_positions.at(pin)));
    return farthest;
  }

  int count_lines(const std::string& line) const {
    const auto& lines = console_.lines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
};

}  // namespace drift::testing
