// The extras mapping of scene files, inside engine/assets: what a glTF
// node's `extras` say beyond glTF (its engine kind under "type" and that
// kind's settings), read into a PackedNode and written back from one. Keys a
// kind does not use stay in the node's meta. Materials named by extras (a
// particle draw material, an animated shader material) are glTF material
// indices, resolved through the callbacks the reader and writer pass in.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/assets/packed_scene.h"
#include "engine/notation/value.h"
#include "engine/scene/material.h"

namespace engine {

// The glTF material at an index, or null when there is none.
using MaterialAt = std::function<std::shared_ptr<Material>(std::int64_t index)>;
// The glTF index given to a material (registering it when new).
using MaterialIndex = std::function<int(const std::shared_ptr<Material>& material)>;

// Reads typed entries of one extras dictionary, logging a key of the wrong
// kind once ("[assets] error: <file>: node <name>: ...") and going on
// without it, and remembering which keys were used so the rest can become
// meta.
class ExtrasReader {
 public:
  ExtrasReader(const Dictionary& extras, std::string_view file, std::string_view node);

  bool has(const std::string& key) const { return extras_.has(key); }
  // Each gives nothing when the key is absent or (after a logged line) of another kind.
  std::optional<double> real(const std::string& key);
  std::optional<std::int64_t> whole(const std::string& key);
  std::optional<bool> boolean(const std::string& key);
  std::optional<std::string> text(const std::string& key);
  std::optional<Vec3> vec3(const std::string& key);
  // [r, g, b] or [r, g, b, a], linear.
  std::optional<LinearColor> color(const std::string& key);
  // A list of points: [{"$vec3": ...}, ...], [[x, y, z], ...] or flat [x, y, z, x, y, z, ...].
  std::optional<std::vector<Vec3>> points(const std::string& key);
  // The raw value, marked as used; null when absent.
  const Value* take(const std::string& key);

  // A reader of a dictionary inside these extras, reporting for the same node.
  ExtrasReader nested(const Dictionary& inner) const { return ExtrasReader(inner, file_, node_); }
  // Logs one error line about this node.
  void complain(std::string_view what) const;
  // The entries no reader asked for.
  Dictionary unused() const;

 private:
  const Value* typed(const std::string& key, bool ok, std::string_view wanted);

  const Dictionary& extras_;
  std::string_view file_;
  std::string_view node_;
  std::set<std::string> used_;
};

// A colour as extras hold it: [r, g, b, a].
Value color_value(LinearColor c);
// A colour from [r, g, b] or [r, g, b, a] of numbers.
std::optional<LinearColor> color_from_value(const Value& v);

// The "type" name of a kind, empty for the kinds that need none (Node3D, MeshInstance).
std::string_view kind_type_name(PackedKind kind);
// The kind a "type" name stands for, or nothing for an unknown name.
std::optional<PackedKind> kind_from_type_name(std::string_view type);

// Reads the settings of node.kind (already decided) from the extras.
void read_kind_extras(ExtrasReader& in, PackedNode& node, const MaterialAt& material_at);
// The extras of a packed node: its type and settings, then its meta keys.
Dictionary write_node_extras(const PackedNode& node, const MaterialIndex& material_index);

// Particles and animations have their own files.
void read_particles_extras(ExtrasReader& in, PackedParticles& out, const MaterialAt& material_at);
void write_particles_extras(const PackedParticles& p, const MaterialIndex& material_index, Dictionary& out);
void read_animations_extras(ExtrasReader& in, PackedAnimations& out, const MaterialAt& material_at);
void write_animations_extras(const PackedAnimations& a, const MaterialIndex& material_index, Dictionary& out);

}  // namespace engine
