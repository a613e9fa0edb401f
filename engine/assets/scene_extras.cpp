// Extras of the simple kinds (bodies, shapes, cameras, lights, points) and
// the typed reader every kind uses. Keys, as scene files carry them:
//   all        type, visible (false when hidden), top_level (true when set)
//   RigidBody  mass, friction, bounce, mode ("rigid" / "static"), linear_damp, angular_damp
//   StaticBody friction, bounce
//   CollisionShape  radius (a sphere) or points (a hull; else the node's mesh positions), disabled
//   Camera     current, interpolation_speed (the lens is the glTF camera)
//   DirectionalLight  energy, color
//   Points     points, color, size (only for a node without a mesh)
#include "engine/assets/scene_extras.h"

#include <array>
#include <utility>

#include "engine/core/log.h"

namespace engine {
namespace {

// One table serves both directions, so a name that kind_type_name writes is understood by
// kind_from_type_name. Keep the count equal to the rows: a larger one would leave entries with an
// empty name, which an empty type would then match.
constexpr std::array<std::pair<PackedKind, std::string_view>, 8> kTypeNames{{
    {PackedKind::RigidBody, "RigidBody"},
    {PackedKind::StaticBody, "StaticBody"},
    {PackedKind::CollisionShape, "CollisionShape"},
    {PackedKind::Particles, "Particles"},
    {PackedKind::Camera, "Camera"},
    {PackedKind::DirectionalLight, "DirectionalLight"},
    {PackedKind::Points, "Points"},
    {PackedKind::AnimationPlayer, "AnimationPlayer"},
}};

// Accepts a value that already is a vector or an array of exactly three numbers; anything else
// gives nothing. It logs nothing itself, since the callers know the key to name.
std::optional<Vec3> vec3_from_value(const Value& v) {
  if (v.is_vec3())
    return v.as_vec3();
  const Array& a = v.as_array();
  // The size is tested first, so the three lookups after it stay inside the array.
  if (a.size() != 3 || !a[0].is_number() || !a[1].is_number() || !a[2].is_number())
    return std::nullopt;
  return Vec3(a[0].as_real(), a[1].as_real(), a[2].as_real());
}

// A point mesh for a Points node that lists its points in extras.
std::shared_ptr<ArrayMesh> point_mesh(const std::string& name, const std::vector<Vec3>& points,
                                      LinearColor color, double size) {
  auto material = std::make_shared<StandardMaterial3D>();
  material->set_unshaded(true);
  material->set_albedo_color(color);
  material->set_point_size(size);
  MeshSurface surface;
  surface.primitive = PrimitiveType::Points;
  surface.positions.reserve(points.size());
  for (const Vec3& p : points)
    surface.positions.emplace_back(p);
  surface.material = std::move(material);
  auto mesh = std::make_shared<ArrayMesh>();
  mesh->set_name(name);
  // A negative result means the mesh did not take the surface; the null returned then leaves the
  // node without a mesh.
  if (mesh->add_surface(std::move(surface)) < 0)
    return nullptr;
  return mesh;
}

// An absent key leaves its field empty instead of filling in a default, so write_body can leave
// that key out again.
void read_body(ExtrasReader& in, PackedBody& body, bool rigid) {
  body.friction = in.real("friction");
  body.bounce = in.real("bounce");
  // A static body stops here without asking for mass, mode or damping. Such keys on it therefore
  // count as unused and come back from unused().
  if (!rigid)
    return;
  body.mass = in.real("mass");
  body.linear_damp = in.real("linear_damp");
  body.angular_damp = in.real("angular_damp");
  // Only "static" changes the mode. An unknown text is logged and leaves the field as PackedBody
  // had it.
  if (auto mode = in.text("mode")) {
    if (*mode == "static") {
      body.mode = RigidBody3D::Mode::Static;
    } else if (*mode != "rigid") {
      in.complain("mode \"" + *mode + "\" is neither \"rigid\" nor \"static\"; rigid it is");
    }
  }
}

void read_shape(ExtrasReader& in, PackedShape& shape) {
  shape.disabled = in.boolean("disabled").value_or(false);
  // A radius wins over points: when both are given, points is never asked for and stays among the
  // unused keys. A radius that is not a number is logged and gives nothing, so points still gets
  // its turn. With neither, the shape's kind is left untouched for the caller to settle.
  if (auto radius = in.real("radius")) {
    shape.kind = CollisionShape3D::Kind::Sphere;
    shape.radius = *radius;
  } else if (auto points = in.points("points")) {
    shape.kind = CollisionShape3D::Kind::ConvexHull;
    shape.points = std::move(*points);
  }
}

// The mode of a rigid body is written even when it is "rigid"; the other settings appear only when
// they hold a value.
void write_body(const PackedBody& body, bool rigid, Dictionary& out) {
  if (rigid) {
    if (body.mass)
      out.set("mass", *body.mass);
    out.set("mode", body.mode == RigidBody3D::Mode::Static ? "static" : "rigid");
    if (body.linear_damp)
      out.set("linear_damp", *body.linear_damp);
    if (body.angular_damp)
      out.set("angular_damp", *body.angular_damp);
  }
  if (body.friction)
    out.set("friction", *body.friction);
  if (body.bounce)
    out.set("bounce", *body.bounce);
}

}  // namespace

// ---- reader

ExtrasReader::ExtrasReader(const Dictionary& extras, std::string_view file, std::string_view node)
    : extras_(extras), file_(file), node_(node) {}

void ExtrasReader::complain(std::string_view what) const {
  log_error("assets", file_, ": node ", node_, ": ", what);
}

// The key counts as used as soon as it is found, before its type is known. An entry of the wrong
// type is thus logged and dropped, and does not turn up again in unused().
const Value* ExtrasReader::take(const std::string& key) {
  const Value* v = extras_.find(key);
  if (v)
    used_.insert(key);
  return v;
}

// The caller works out ok beforehand; this only turns a false into the log line and a null.
// Callers reach it after take found the key, so an absent key is never logged as a wrong one.
const Value* ExtrasReader::typed(const std::string& key, bool ok, std::string_view wanted) {
  if (!ok) {
    complain("extras key " + key + " is not " + std::string(wanted) + "; ignored");
    return nullptr;
  }
  return extras_.find(key);
}

std::optional<double> ExtrasReader::real(const std::string& key) {
  const Value* v = take(key);
  if (!v || !typed(key, v->is_number(), "a number"))
    return std::nullopt;
  return v->as_real();
}

std::optional<std::int64_t> ExtrasReader::whole(const std::string& key) {
  const Value* v = take(key);
  if (!v || !typed(key, v->is_int(), "a whole number"))
    return std::nullopt;
  return v->as_int();
}

std::optional<bool> ExtrasReader::boolean(const std::string& key) {
  const Value* v = take(key);
  if (!v || !typed(key, v->is_bool(), "a boolean"))
    return std::nullopt;
  return v->as_bool();
}

std::optional<std::string> ExtrasReader::text(const std::string& key) {
  const Value* v = take(key);
  if (!v || !typed(key, v->is_text(), "a text"))
    return std::nullopt;
  return v->as_text();
}

std::optional<Vec3> ExtrasReader::vec3(const std::string& key) {
  const Value* v = take(key);
  if (!v)
    return std::nullopt;
  // Whether the value fits is known only by converting it, so the conversion comes before the
  // check, unlike in real or text.
  auto out = vec3_from_value(*v);
  if (!typed(key, out.has_value(), "a 3D vector"))
    return std::nullopt;
  return out;
}

std::optional<LinearColor> ExtrasReader::color(const std::string& key) {
  const Value* v = take(key);
  if (!v)
    return std::nullopt;
  auto out = color_from_value(*v);
  if (!typed(key, out.has_value(), "a colour [r, g, b, a]"))
    return std::nullopt;
  return out;
}

std::optional<std::vector<Vec3>> ExtrasReader::points(const std::string& key) {
  const Value* v = take(key);
  if (!v)
    return std::nullopt;
  const Array& a = v->as_array();
  std::vector<Vec3> out;
  bool ok = v->is_array();
  // The first element decides the form of the whole list. A number means flat coordinates: six of
  // them give two points, seven are refused. An empty list takes the other branch and gives an
  // empty vector, which is not the same as nothing.
  if (ok && !a.empty() && a[0].is_number()) {
    // A length divisible by three is what keeps the i + 1 and i + 2 lookups below inside the
    // array.
    ok = a.size() % 3 == 0;
    for (std::size_t i = 0; ok && i < a.size(); i += 3) {
      ok = a[i].is_number() && a[i + 1].is_number() && a[i + 2].is_number();
      if (ok)
        out.emplace_back(a[i].as_real(), a[i + 1].as_real(), a[i + 2].as_real());
    }
  } else {
    // Each element may be a vector or an [x, y, z] array, even mixed in one list. The first bad
    // one ends the loop, and the points gathered so far are dropped with the rest.
    for (std::size_t i = 0; ok && i < a.size(); ++i) {
      auto p = vec3_from_value(a[i]);
      ok = p.has_value();
      if (ok)
        out.push_back(*p);
    }
  }
  if (!typed(key, ok, "a list of 3D points"))
    return std::nullopt;
  return out;
}

// Meaningful only after all reads are done, because a key asked for later would still be listed.
// Keys read through a nested reader are recorded there, not here.
Dictionary ExtrasReader::unused() const {
  Dictionary out;
  for (const auto& [key, value] : extras_) {
    if (!used_.contains(key))
      out.set(key, value);
  }
  return out;
}

// ---- colours and type names

Value color_value(LinearColor c) {
  // Alpha is written even when it is 1, so a colour read from three numbers comes back as four.
  return Array{Value(static_cast<double>(c.r)), Value(static_cast<double>(c.g)),
               Value(static_cast<double>(c.b)), Value(static_cast<double>(c.a))};
}

// Three numbers get an alpha of 1: [1, 0.5, 0] becomes (1, 0.5, 0, 1). The range is not checked,
// so components above 1 pass through.
std::optional<LinearColor> color_from_value(const Value& v) {
  const Array& a = v.as_array();
  if (a.size() != 3 && a.size() != 4)
    return std::nullopt;
  for (const Value& c : a) {
    if (!c.is_number())
      return std::nullopt;
  }
  const auto f = [&](std::size_t i) { return static_cast<float>(a[i].as_real()); };
  return LinearColor(f(0), f(1), f(2), a.size() == 4 ? f(3) : 1.0f);
}

std::string_view kind_type_name(PackedKind kind) {
  for (const auto& [k, name] : kTypeNames) {
    if (k == kind)
      return name;
  }
  return {};
}

std::optional<PackedKind> kind_from_type_name(std::string_view type) {
  for (const auto& [k, name] : kTypeNames) {
    if (name == type)
      return k;
  }
  return std::nullopt;
}

// ---- the kinds

void read_kind_extras(ExtrasReader& in, PackedNode& node, const MaterialAt& material_at) {
  // These two keys are asked for whatever the kind, so they never end up among the unused ones.
  node.visible = in.boolean("visible").value_or(true);
  node.top_level = in.boolean("top_level").value_or(false);
  switch (node.kind) {
    case PackedKind::RigidBody:
    case PackedKind::StaticBody:
      read_body(in, node.body, node.kind == PackedKind::RigidBody);
      break;
    case PackedKind::CollisionShape:
      read_shape(in, node.shape);
      break;
    case PackedKind::Camera:
      node.camera.current = in.boolean("current").value_or(false);
      node.camera.interpolation_speed = in.real("interpolation_speed");
      break;
    case PackedKind::DirectionalLight:
      node.light.energy = in.real("energy");
      node.light.color = in.color("color");
      break;
    case PackedKind::Points:
      // A node that already has a mesh keeps it, and its points, color and size keys are not even
      // asked for. Otherwise all three are read before points is tested, so color and size count
      // as used even when there are no points to draw.
      if (!node.mesh) {
        auto points = in.points("points");
        const LinearColor color = in.color("color").value_or(LinearColor());
        const double size = in.real("size").value_or(1.0);
        if (points)
          node.mesh = point_mesh(node.name, *points, color, size);
      }
      break;
    case PackedKind::Particles:
      read_particles_extras(in, node.particles, material_at);
      break;
    case PackedKind::AnimationPlayer:
      read_animations_extras(in, node.animations, material_at);
      break;
    // These kinds have no settings of their own. The switch has no default label, so a compiler
    // that checks enum switches can point out a new kind here.
    case PackedKind::Node3D:
    case PackedKind::MeshInstance:
      break;
  }
}

Dictionary write_node_extras(const PackedNode& node, const MaterialIndex& material_index) {
  Dictionary out;
  if (std::string_view type = kind_type_name(node.kind); !type.empty())
    out.set("type", std::string(type));
  // Written only when they differ from what read_kind_extras assumes for an absent key: visible
  // true, top_level false.
  if (!node.visible)
    out.set("visible", false);
  if (node.top_level)
    out.set("top_level", true);
  switch (node.kind) {
    case PackedKind::RigidBody:
    case PackedKind::StaticBody:
      write_body(node.body, node.kind == PackedKind::RigidBody, out);
      break;
    case PackedKind::CollisionShape:
      // The radius must stay out for a hull, since read_shape takes any radius key to mean a
      // sphere.
      if (node.shape.kind == CollisionShape3D::Kind::Sphere)
        out.set("radius", node.shape.radius);
      if (node.shape.disabled)
        out.set("disabled", true);
      break;
    case PackedKind::Camera:
      if (node.camera.current)
        out.set("current", true);
      if (node.camera.interpolation_speed)
        out.set("interpolation_speed", *node.camera.interpolation_speed);
      break;
    case PackedKind::DirectionalLight:
      if (node.light.energy)
        out.set("energy", *node.light.energy);
      if (node.light.color)
        out.set("color", color_value(*node.light.color));
      break;
    case PackedKind::Particles:
      write_particles_extras(node.particles, material_index, out);
      break;
    case PackedKind::AnimationPlayer:
      write_animations_extras(node.animations, material_index, out);
      break;
    case PackedKind::Node3D:
    case PackedKind::MeshInstance:
    case PackedKind::Points:
      break;
  }
  // Meta never overrides what the node itself says.
  for (const auto& [key, value] : node.meta) {
    // This has to follow the switch, because the test is against the keys already set. For
    // example, a meta "mass" is skipped when the body wrote its own mass and kept when it had
    // none.
    if (!out.has(key))
      out.set(key, value);
  }
  return out;
}

}  // namespace engine
