// Materials that name a texture made at build time: the loader takes it from
// the generated folder (albedo of a standard material, a named parameter of a
// shader material), a missing file is one line and no texture, and saving
// writes the name back instead of the pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <variant>

#include "engine/assets/generated_texture.h"
#include "engine/assets/packaged_path.h"
#include "engine/assets/scene_file.h"
#include "engine/core/print.h"
#include "engine/scene/png_encode.h"
#include "glb_builder.h"
#include "scene_fixture.h"
#include "tests/support/loaded_scene.h"

namespace engine {
namespace {

using testing::GlbBuilder;
using testing::TempDir;
using Json = GlbBuilder::Json;

// Follows a material's link to an image file in both directions. Before each test the fixture
// writes a tiny PNG and a hand-built globe into one scratch folder and names that folder as the
// place for generated textures, which has to happen before a load or a bind can find anything. The
// tests then load the globe or bind materials in code, and judge the outcome from the live
// materials, from the captured log lines, or from the JSON that saving produces.
std::shared_ptr<const Texture> texture_parameter(const ShaderMaterial& m, std::string_view name) {
  const ShaderValue v = m.get_shader_parameter(name);
  // get_if gives null when the parameter holds some other kind of value, so a caller sees nullptr
  // both for "not a texture" and for a texture slot that is empty.
  const auto* t = std::get_if<std::shared_ptr<const Texture>>(&v);
  return t ? *t : nullptr;
}

// The JSON chunk of a .glb.
Json glb_json(const std::vector<std::uint8_t>& bytes) {
  // A .glb opens with a 12-byte header, then the first chunk's length at 12 and its type at 16, so
  // the JSON text runs from byte 20 for that many bytes. Spaces padding the end of the chunk are
  // plain whitespace to the parser.
  std::uint32_t length = 0;
  std::memcpy(&length, bytes.data() + 12, 4);
  return Json::parse(bytes.begin() + 20, bytes.begin() + 20 + length);
}

// Nothing here makes missing.png, and the tests rely on that: adding such a file to the folder
// would break the error checks.
class GeneratedTextures : public ::testing::Test {
 protected:
  void SetUp() override {
    set_generated_dir(dir.path());
    // Two texels of four bytes each, all different in colour, so a test that reads texel (1, 0) or
    // (0, 0) also notices swapped pixels.
    const auto ocean = Texture::from_rgba8(2, 1, {0, 10, 60, 255, 5, 20, 90, 255}, "ocean").value();
    testing::write_bytes(dir / "ocean.png", encode_png(*ocean));
    scene_ = dir / "globe.glb";
    testing::write_bytes(scene_, globe_file());
  }

  // A globe whose ocean shader and cloud layer name generated files, and a
  // material naming one that was never made.
  static std::vector<std::uint8_t> globe_file() {
    // Everything below refers to other entries by index, so the order of the add calls matters:
    // materials 0, 1 and 2 are ocean, clouds and lost, and mesh m uses material m.
    GlbBuilder b;
    // Nine floats make three VEC3 positions, one triangle. All three meshes share this accessor.
    const int pos = b.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3", 3);
    b.add("materials", {{"name", "shockwave_material"},
                        {"extras",
                         {{"shader", "ocean"},
                          {"parameters", {{"shockwave_radius", 0.0}}},
                          {"generated_texture", "ocean.png"},
                          {"generated_texture_parameter", "ocean_texture"}}}});
    // No shader is named, so this loads as a standard material and the picture goes to its albedo
    // slot.
    b.add("materials", {{"name", "clouds"}, {"extras", {{"generated_texture", "ocean.png"}}}});
    b.add("materials", {{"name", "lost"}, {"extras", {{"generated_texture", "missing.png"}}}});
    for (int m = 0; m < 3; ++m) {
      b.add("meshes", {{"name", "mesh" + std::to_string(m)},
                       {"primitives", {{{"attributes", {{"POSITION", pos}}}, {"material", m}}}}});
    }
    // Node 0 lists its children before they exist. They become 1, 2 and 3 only because they are
    // added next, in this order.
    b.add("nodes", {{"name", "earth"}, {"children", {1, 2, 3}}});
    b.add("nodes", {{"name", "Sphere002"}, {"mesh", 0}});
    b.add("nodes", {{"name", "clouds"}, {"mesh", 1}});
    b.add("nodes", {{"name", "lost"}, {"mesh", 2}});
    b.doc["scenes"] = Json::array({{{"nodes", {0}}}});
    return b.bytes();
  }

  // Finds the material of a node's first surface, with the path given from below the root. A node
  // that is absent, has no mesh, or carries a material of another class gives nullptr, so callers
  // assert on the result before using it; that assert also proves the material's class.
  template <typename T>
  static std::shared_ptr<T> material_of(const PackedScene& scene, std::string_view path) {
    const PackedNode* node = scene.find(path);
    EXPECT_NE(node, nullptr) << path;
    if (!node || !node->mesh)
      return nullptr;
    return std::dynamic_pointer_cast<T>(node->mesh->surface(0).material);
  }

  TempDir dir;
  std::filesystem::path scene_;
};

TEST_F(GeneratedTextures, LoadedFromTheGeneratedFolderAndAMissingOneIsOneLine) {
  // Has to be in place before the load, or the error line would be missed.
  PrintCapture capture;
  const auto scene = testing::loaded_scene(scene_);
  ASSERT_NE(scene, nullptr);
  // Fatal, because the next check indexes the first line.
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0], "[assets] error: " + scene_.string() + ": material lost: generated texture " +
                                    (dir / "missing.png").string() +
                                    " is missing; the material has no texture");

  const auto ocean = material_of<ShaderMaterial>(*scene, "Sphere002");
  ASSERT_NE(ocean, nullptr);
  const auto texture = texture_parameter(*ocean, "ocean_texture");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 2);
  EXPECT_EQ(texture->texel(1, 0), (std::array<std::uint8_t, 4>{5, 20, 90, 255}));
  // The picture lands only in the parameter the file names, not in another texture slot as well.
  EXPECT_EQ(texture_parameter(*ocean, "color_texture"), nullptr);
  // The fallback of -1 tells a parameter that was lost from one that was read as 0.0.
  EXPECT_DOUBLE_EQ(ocean->get_shader_parameter_real("shockwave_radius", -1), 0.0);

  const auto clouds = material_of<StandardMaterial3D>(*scene, "clouds");
  ASSERT_NE(clouds, nullptr);
  ASSERT_NE(clouds->albedo_texture(), nullptr);
  EXPECT_EQ(clouds->albedo_texture()->texel(0, 0), (std::array<std::uint8_t, 4>{0, 10, 60, 255}));

  const auto lost = material_of<StandardMaterial3D>(*scene, "lost");
  ASSERT_NE(lost, nullptr);
  EXPECT_EQ(lost->albedo_texture(), nullptr);
}

TEST_F(GeneratedTextures, SavingNamesTheFileAndEmbedsNoPixels) {
  // Declared outside the block so that it outlives the capture, which is there only to swallow the
  // expected line about missing.png.
  std::shared_ptr<const PackedScene> scene;
  {
    PrintCapture quiet;
    scene = testing::loaded_scene(scene_);
  }
  ASSERT_NE(scene, nullptr);
  const std::vector<std::uint8_t> bytes = encode_scene_glb(*scene);
  const Json json = glb_json(bytes);
  EXPECT_FALSE(json.contains("images"));
  EXPECT_FALSE(json.contains("textures"));
  // Keyed by name, so the checks do not depend on the order in which materials are saved. A
  // material without extras becomes an empty object, and its checks fail instead of throwing.
  std::map<std::string, Json> extras;
  for (const Json& m : json["materials"])
    extras[m["name"].get<std::string>()] = m.value("extras", Json::object());
  EXPECT_EQ(extras["shockwave_material"]["generated_texture"], "ocean.png");
  EXPECT_EQ(extras["shockwave_material"]["generated_texture_parameter"], "ocean_texture");
  // The texture is written as a file name alone and not a second time among the ordinary shader
  // parameters.
  EXPECT_FALSE(extras["shockwave_material"]["parameters"].contains("ocean_texture"));
  EXPECT_EQ(extras["clouds"]["generated_texture"], "ocean.png");
  // The file was missing when loaded, and its name still goes back into the file.
  EXPECT_EQ(extras["lost"]["generated_texture"], "missing.png");

  // Read back, the saved scene finds its textures the same way.
  testing::write_bytes(dir / "again.glb", bytes);
  PrintCapture capture;
  const auto again = testing::loaded_scene(dir / "again.glb");
  ASSERT_NE(again, nullptr);
  // Still the one line about missing.png: a second one would mean that ocean.png was no longer
  // found.
  EXPECT_EQ(capture.lines().size(), 1u);
  const auto ocean = material_of<ShaderMaterial>(*again, "Sphere002");
  ASSERT_NE(ocean, nullptr);
  EXPECT_NE(texture_parameter(*ocean, "ocean_texture"), nullptr);
}

TEST_F(GeneratedTextures, AMaterialBoundInCodeSavesLikeALoadedOne) {
  auto clouds = std::make_shared<StandardMaterial3D>();
  clouds->set_name("clouds");
  EXPECT_TRUE(bind_generated_texture(clouds, {"ocean.png"}).ok());
  ASSERT_NE(clouds->albedo_texture(), nullptr);
  EXPECT_EQ(generated_texture_of(*clouds), GeneratedTexture{"ocean.png"});

  auto ocean = std::make_shared<ShaderMaterial>("ocean");
  EXPECT_TRUE(bind_generated_texture(ocean, {"ocean.png"}).ok());
  // The binding gave no parameter name, so the texture has to sit under the default one.
  EXPECT_NE(texture_parameter(*ocean, kGeneratedTextureParameter), nullptr);

  Node3D root("earth");
  MeshSurface s;
  s.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  s.material = clouds;
  auto mesh = std::make_shared<ArrayMesh>();
  mesh->add_surface(std::move(s));
  root.make_child<MeshInstance3D>("clouds")->set_mesh(mesh);
  root.make_child<MeshInstance3D>("Sphere002")->set_mesh(testing::ocean_mesh(ocean));
  const Json json = glb_json(encode_scene_glb(*PackedScene::pack(root)));
  EXPECT_FALSE(json.contains("images"));
  for (const Json& m : json["materials"]) {
    EXPECT_EQ(m["extras"]["generated_texture"], "ocean.png") << m.dump();
    // The default parameter is not spelled out.
    EXPECT_FALSE(m["extras"].contains("generated_texture_parameter")) << m.dump();
  }
}

TEST_F(GeneratedTextures, AMissingFileIsAnErrorAndTheBindingIsStillKept) {
  auto lost = std::make_shared<StandardMaterial3D>();
  // Starts with a texture in the slot, so finding it empty later proves that the failed bind
  // cleared it.
  lost->set_albedo_texture(testing::checker_texture());
  PrintCapture capture;
  const Result<void> bound = bind_generated_texture(lost, {"missing.png"});
  ASSERT_FALSE(bound.ok());
  EXPECT_NE(bound.error().message().find((dir / "missing.png").string()), std::string::npos)
      << bound.error().message();
  // Binding reports the failure only through its result; a printed line is seen when a scene is
  // loaded.
  EXPECT_TRUE(capture.lines().empty());
  // The slot is emptied, and saving still names the file the build will make.
  EXPECT_EQ(lost->albedo_texture(), nullptr);
  EXPECT_EQ(generated_texture_of(*lost), GeneratedTexture{"missing.png"});
}

TEST_F(GeneratedTextures, ATextureSetOverTheGeneratedOneIsSavedAsItself) {
  auto clouds = std::make_shared<StandardMaterial3D>();
  ASSERT_TRUE(bind_generated_texture(clouds, {"ocean.png"}).ok());
  clouds->set_albedo_texture(testing::checker_texture());
  // Replacing the texture ends the binding. Otherwise saving would write the name ocean.png and
  // lose the checker picture.
  EXPECT_EQ(generated_texture_of(*clouds), std::nullopt);

  Node3D root("root");
  MeshSurface s;
  s.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  s.uvs = {{0, 0}, {1, 0}, {0, 1}};
  s.material = clouds;
  auto mesh = std::make_shared<ArrayMesh>();
  mesh->add_surface(std::move(s));
  root.make_child<MeshInstance3D>("clouds")->set_mesh(mesh);
  const Json json = glb_json(encode_scene_glb(*PackedScene::pack(root)));
  ASSERT_TRUE(json.contains("images"));
  EXPECT_EQ(json["images"][0]["name"], "checker.png");
  EXPECT_FALSE(json["materials"][0]["extras"].contains("generated_texture"));
}

}  // namespace
}  // namespace engine
