// Reading files our writer does not make: other tools' glTF (strips,
// normalised colours, hull points in extras or from a triangle mesh, several
// roots, images beside the file) and bad data: a file that gives no scene is
// an error naming it, and a bad part of one that does is logged once naming
// the file and the node while the rest is still given.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/assets/scene_file.h"
#include "engine/core/print.h"
#include "engine/scene/png_encode.h"
#include "glb_builder.h"
#include "scene_fixture.h"
#include "tests/support/loaded_scene.h"
#include "tests/support/written.h"

namespace engine {
namespace {

using testing::GlbBuilder;
using testing::TempDir;
using Json = GlbBuilder::Json;

// True when a single captured line holds all the parts, in whatever order. Parts spread over two
// lines do not count, and with no lines captured the answer is false.
bool any_line_has(const PrintCapture& capture, const std::vector<std::string>& parts) {
  return std::any_of(capture.lines().begin(), capture.lines().end(), [&](const std::string& line) {
    return std::all_of(parts.begin(), parts.end(),
                       [&](const std::string& p) { return line.find(p) != std::string::npos; });
  });
}

// SetUp writes one hand-made file, loads it and instances it, and each test then looks at a
// different part of the result. Nodes, meshes, materials and textures refer to one another by
// their position in the file, so adding an entry anywhere but at the end of its list shifts the
// numbers used further down.
class ForeignFile : public ::testing::Test {
 protected:
  void SetUp() override {
    GlbBuilder b;
    // A tetrahedron as triangles, its corners repeated as exporters repeat them.
    const int tri_pos = b.floats({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0}, "VEC3", 6);
    // Corners 0 and 3 are the same point, and so are 1 and 5, so six corners describe only four
    // distinct positions.
    const int tri_idx = b.accessor<std::uint16_t>({0, 1, 2, 3, 4, 5}, 5123, "SCALAR", 6);
    const int hull_mesh =
        b.add("meshes", {{"name", "hull_source"},
                         {"primitives", {{{"attributes", {{"POSITION", tri_pos}}}, {"indices", tri_idx}}}}});
    // A strip of two triangles with byte colours.
    const int strip_pos = b.floats({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, "VEC3", 4);
    // Three bytes per vertex and no alpha, so the reader has to scale 0..255 to 0..1 and supply
    // the fourth component itself.
    const int strip_col =
        b.accessor<std::uint8_t>({255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}, 5121, "VEC3", 4, true);
    const int strip_mesh = b.add(
        "meshes",
        {{"name", "strip"},
         {"primitives", {{{"attributes", {{"POSITION", strip_pos}, {"COLOR_0", strip_col}}}, {"mode", 5}}}}});
    // Two textured triangles, one image beside the file, one missing.
    const int quad_pos = b.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3", 3);
    // Each material reaches its image in two steps: material 0 uses texture 0, which uses image 0
    // (checker.png), while material 1 ends at missing.png, which is never written to the folder.
    b.add("images", {{"uri", "checker.png"}});
    b.add("images", {{"uri", "missing.png"}});
    b.add("textures", {{"source", 0}});
    b.add("textures", {{"source", 1}});
    b.add("materials", {{"name", "seen"}, {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}});
    b.add("materials", {{"name", "lost"}, {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 1}}}}}});
    const int seen_mesh =
        b.add("meshes", {{"primitives", {{{"attributes", {{"POSITION", quad_pos}}}, {"material", 0}}}}});
    const int lost_mesh =
        b.add("meshes", {{"primitives", {{{"attributes", {{"POSITION", quad_pos}}}, {"material", 1}}}}});

    // Nodes are numbered in the order added from here: hull 0, listed 1, strip 2, seen 3, lost 4,
    // box 5, heavy 6, body 7, group 8, stars 9. The children lists and the scene's roots below
    // depend on that order. This one lists no points in its extras, so they have to come from its
    // mesh.
    b.add("nodes", {{"name", "hull"}, {"mesh", hull_mesh}, {"extras", {{"type", "CollisionShape"}}}});
    // Nine plain numbers make three points, taken three at a time. The stars node below uses the
    // other spelling, one object per point.
    b.add("nodes", {{"name", "listed"},
                    {"extras", {{"type", "CollisionShape"}, {"points", {0.5, 0, 0, 0, 0.5, 0, 0, 0, 0.5}}}}});
    // glTF writes a quaternion as x, y, z, w. Here y and w are both the sine and cosine of 45
    // degrees, which is a quarter turn about the Y axis.
    b.add("nodes", {{"name", "strip"},
                    {"mesh", strip_mesh},
                    {"rotation", {0, 0.7071067811865476, 0, 0.7071067811865476}}});
    b.add("nodes", {{"name", "seen"}, {"mesh", seen_mesh}});
    b.add("nodes", {{"name", "lost"}, {"mesh", lost_mesh}});
    // No node kind answers to this type, so the node has to survive as a plain one and keep both
    // keys.
    b.add("nodes", {{"name", "box"}, {"extras", {{"type", "Teleporter"}, {"speed", 3}}}});
    // The mass is text where a number is needed, while the friction beside it is good, so the test
    // can tell whether one bad key spoils the others.
    b.add("nodes",
          {{"name", "heavy"}, {"extras", {{"type", "RigidBody"}, {"mass", "a lot"}, {"friction", 0.5}}}});
    b.add("nodes", {{"name", "body"}, {"children", {0, 1}}, {"extras", {{"type", "StaticBody"}}}});
    // Two roots: the body, and a group holding the rest.
    b.add("nodes", {{"name", "group"},
                    {"children", {2, 3, 4, 5, 6, 9}},
                    {"matrix", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1}}});
    // Added after the group that lists it as child 9. glTF allows a reference to a later node, so
    // the reader must not depend on parents coming last.
    b.add("nodes", {{"name", "stars"},
                    {"extras",
                     {{"type", "Points"},
                      {"points", {{{"$vec3", {0.0, 55.0, 0.0}}}, {{"$vec3", {55.0, 0.0, 0.0}}}}},
                      {"size", 3.0}}}});
    // Nodes 7 and 8, the body and the group, are both roots, which forces the reader to make a
    // root of its own.
    b.add("scenes", {{"nodes", {7, 8}}});
    b.doc["scene"] = 0;

    // Both files must be on disk before the load, because the image is named relative to the .glb.
    testing::write_bytes(dir / "foreign.glb", b.bytes());
    testing::write_bytes(dir / "checker.png", encode_png(*testing::checker_texture()));
    scene = testing::loaded_scene(dir / "foreign.glb");
    // A fatal failure here keeps the test bodies from running, so they can use root without
    // checking it.
    ASSERT_NE(scene, nullptr);
    root = scene->instantiate();
  }

  TempDir dir;
  // Built with the fixture, before SetUp runs, so it already holds the lines printed by the load
  // when a test body starts.
  PrintCapture capture;
  std::shared_ptr<const PackedScene> scene;
  std::unique_ptr<Node> root;
};

TEST_F(ForeignFile, SeveralRootsGatherUnderANodeNamedAfterTheFile) {
  // The made-up root takes the file's name without its extension: foreign.glb gives "foreign".
  EXPECT_EQ(root->name(), "foreign");
  ASSERT_EQ(root->child_count(), 2u);
  EXPECT_NE(root->get_node_as<StaticBody3D>("body"), nullptr);
  auto* group = root->get_node_as<Node3D>("group");
  ASSERT_NE(group, nullptr);
  // A glTF matrix is stored column by column, so the translation is in elements 12 to 14 of the
  // sixteen: 4, 5, 6.
  EXPECT_EQ(group->position(), Vec3(4, 5, 6));
  auto* strip = root->get_node_as<Node3D>("group/strip");
  ASSERT_NE(strip, nullptr);
  // The group only translates and the strip only rotates, so the global transform is the quarter
  // turn placed at the group's position. The tolerance covers rounding between the quaternion and
  // the axis and angle.
  EXPECT_TRUE(strip->global_transform().is_equal_approx(
      Transform(Basis::from_axis_angle(Vec3(0, 1, 0), 3.14159265358979323846 / 2), Vec3(4, 5, 6)), 1e-12));
}

TEST_F(ForeignFile, HullPointsFromMeshPositionsOrFromExtras) {
  auto* hull = root->get_node_as<CollisionShape3D>("body/hull");
  ASSERT_NE(hull, nullptr);
  // Six stored corners come out as four points: repeats are dropped and the rest stay in order of
  // first appearance.
  EXPECT_EQ(hull->points(), (std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
  auto* listed = root->get_node_as<CollisionShape3D>("body/listed");
  ASSERT_NE(listed, nullptr);
  EXPECT_EQ(listed->points(), (std::vector<Vec3>{{0.5, 0, 0}, {0, 0.5, 0}, {0, 0, 0.5}}));
  // Being children of the body is enough for both shapes to belong to it, wherever their points
  // came from.
  EXPECT_EQ(root->get_node_as<StaticBody3D>("body")->collision_shapes().size(), 2u);
}

TEST_F(ForeignFile, PointsListedInExtrasBecomeAPointMesh) {
  auto* stars = root->get_node_as<MeshInstance3D>("group/stars");
  ASSERT_NE(stars, nullptr);
  ASSERT_NE(stars->mesh(), nullptr);
  const MeshSurface& s = stars->mesh()->surface(0);
  EXPECT_EQ(s.primitive, PrimitiveType::Points);
  // The order of the list in extras becomes the order of the vertices.
  EXPECT_EQ(s.positions, (std::vector<glm::vec3>{{0, 55, 0}, {55, 0, 0}}));
  EXPECT_EQ(std::dynamic_pointer_cast<StandardMaterial3D>(s.material)->point_size(), 3);
}

TEST_F(ForeignFile, StripsBecomeTrianglesAndByteColoursAreNormalised) {
  auto* strip = root->get_node_as<MeshInstance3D>("group/strip");
  ASSERT_NE(strip, nullptr);
  const MeshSurface& s = strip->mesh()->surface(0);
  // In a strip every second triangle runs the opposite way. The second one covers vertices 1, 2, 3
  // and is written 2, 1, 3, so that both face the same side; plain 1, 2, 3 would be culled from
  // the front.
  EXPECT_EQ(s.indices, (std::vector<std::uint32_t>{0, 1, 2, 2, 1, 3}));
  ASSERT_EQ(s.colors.size(), 4u);
  // Bytes 255, 0, 0 become 1, 0, 0, and the missing alpha is filled in as 1, so the surface stays
  // opaque.
  EXPECT_EQ(s.colors[0], glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(s.colors[3], glm::vec4(1, 1, 1, 1));
  // glTF multiplies colours into the (default) material.
  auto material = std::dynamic_pointer_cast<StandardMaterial3D>(s.material);
  ASSERT_NE(material, nullptr);
  EXPECT_TRUE(material->vertex_color_use_as_albedo());
}

TEST_F(ForeignFile, ImagesBesideTheFileAreReadAndAMissingOneIsReported) {
  auto* seen = root->get_node_as<MeshInstance3D>("group/seen");
  ASSERT_NE(seen, nullptr);
  auto material = std::dynamic_pointer_cast<StandardMaterial3D>(seen->mesh()->surface(0).material);
  ASSERT_NE(material->albedo_texture(), nullptr);
  // PNG is lossless, so the pixels must match the texture that was encoded exactly.
  EXPECT_EQ(material->albedo_texture()->pixels(), testing::checker_texture()->pixels());
  auto lost = std::dynamic_pointer_cast<StandardMaterial3D>(
      root->get_node_as<MeshInstance3D>("group/lost")->mesh()->surface(0).material);
  // Losing an image costs only the texture: the node, its mesh and its material are still there.
  EXPECT_EQ(lost->albedo_texture(), nullptr);
  EXPECT_TRUE(any_line_has(capture, {"foreign.glb", "missing.png"}));
}

TEST_F(ForeignFile, BadExtrasArePrintedOnceNamingFileAndNode) {
  auto* box = root->get_node("group/box");
  ASSERT_NE(box, nullptr);
  // Compares the exact type, since a lookup as Node3D would also accept a class derived from it.
  EXPECT_EQ(typeid(*box), typeid(Node3D));
  EXPECT_TRUE(any_line_has(capture, {"foreign.glb", "box", "Teleporter"}));
  // The unknown type stays with the node, so saving the scene again keeps it.
  EXPECT_EQ(scene->meta("group/box")->find("type")->as_text(), "Teleporter");
  EXPECT_EQ(scene->meta("group/box")->find("speed")->as_int(), 3);

  auto* heavy = root->get_node_as<RigidBody3D>("group/heavy");
  ASSERT_NE(heavy, nullptr);
  // The unreadable mass leaves the body at 1.0, and the friction from the same extras is still
  // applied.
  EXPECT_EQ(heavy->mass(), 1.0);
  EXPECT_EQ(heavy->physics_material_override()->friction(), 0.5);
  EXPECT_TRUE(any_line_has(capture, {"foreign.glb", "heavy", "mass"}));
  // The missing image, the unknown type and the bad mass: nothing else.
  EXPECT_EQ(capture.lines().size(), 3u);
}

// Each case writes its bytes, loads the file and checks how the message begins. Nothing may be
// printed, because the error goes back to the caller, who decides whether to report it.
TEST(BadSceneFile, MissingOrBrokenFilesAreAnErrorNamingThemAndPrintNothing) {
  TempDir dir;
  ASSERT_TRUE(testing::written(save_scene_glb(*testing::reference_scene(), dir / "good.glb")));
  // The damaged cases are cut from a file that was saved properly, so the cut itself is the only
  // thing wrong with them.
  const std::vector<std::uint8_t> good = testing::file_bytes(dir / "good.glb");
  const std::string garbage = "this is not a scene";
  const std::string unreadable = ": not a readable glTF binary: ";
  const struct {
    std::string file;
    std::vector<std::uint8_t> bytes;  // none: do not create the file
    std::string why;                  // after the file's path, or before it when missing
  } cases[] = {
      {"missing.glb", {}, "Cannot open scene "},
      {"half.glb", {good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)}, unreadable},
      {"header_only.glb", {good.begin(), good.begin() + 10}, unreadable},
      {"no_binary_chunk.glb",
       {good.begin(), good.end() - static_cast<std::ptrdiff_t>(good.size() / 4)},
       unreadable},
      {"text.glb", {garbage.begin(), garbage.end()}, unreadable},
      {"empty.glb", {}, unreadable},
      {"no_nodes.glb", GlbBuilder().bytes(), ": the scene has no nodes"},
  };
  for (const auto& c : cases) {
    const std::string path = (dir / c.file).string();
    // Both missing.glb and empty.glb have no bytes in the table, so the name decides which is left
    // out. The other is created with zero length and must fail as unreadable, not as absent.
    if (c.file != "missing.glb")
      testing::write_bytes(dir / c.file, c.bytes);
    // A new capture for each case, so a line printed by one cannot be blamed on the next.
    PrintCapture capture;
    const auto scene = load_scene(dir / c.file);
    ASSERT_FALSE(scene.ok()) << c.file;
    const std::string& message = scene.error().message();
    // Searching backwards from position 0 can match only at the start, so this is a "begins with"
    // test. Whatever detail follows the prefix is left open.
    EXPECT_EQ(message.rfind(c.file == "missing.glb" ? c.why + path : path + c.why, 0), 0u) << message;
    EXPECT_TRUE(capture.lines().empty()) << c.file;
  }
}

TEST(BadSceneFile, ASaveThatCannotBeWrittenIsAnErrorNamingTheFileAndPrintsNothing) {
  TempDir dir;
  testing::write_bytes(dir / "occupied", {1, 2, 3});
  // The parent of this path is an ordinary file, so it can be neither opened as a folder nor
  // created as one.
  const std::filesystem::path file = dir / "occupied" / "scene.glb";
  PrintCapture capture;
  const Result<void> saved = save_scene_glb(*testing::reference_scene(), file);
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error().message().rfind("Cannot save " + file.string() + ": ", 0), 0u)
      << saved.error().message();
  EXPECT_TRUE(capture.lines().empty());
  // The file standing in the way must keep its three bytes: a failed save may not replace it.
  EXPECT_EQ(testing::file_bytes(dir / "occupied"), (std::vector<std::uint8_t>{1, 2, 3}));

  // A packed scene with no nodes has nothing a reader could load: no file is made.
  const Result<void> empty = save_packed_scene_glb(PackedScene(std::vector<PackedNode>{}), dir / "empty.glb");
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.error().message(),
            "Cannot save " + (dir / "empty.glb").string() + ": the scene has no nodes");
  EXPECT_FALSE(std::filesystem::exists(dir / "empty.glb"));
  EXPECT_TRUE(capture.lines().empty());
}

TEST(BadSceneFile, AnAccessorPastItsBufferDropsTheSurfaceNotTheScene) {
  GlbBuilder b;
  const int pos = b.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3", 3);
  // The buffer holds 9 floats, or 36 bytes, while 300 vertices of three floats would need 3600.
  b.doc["accessors"][static_cast<std::size_t>(pos)]["count"] = 300;
  b.add("meshes", {{"name", "torn"}, {"primitives", {{{"attributes", {{"POSITION", pos}}}}}}});
  b.add("nodes", {{"name", "torn_node"}, {"mesh", 0}});
  b.add("scenes", {{"nodes", {0}}});
  TempDir dir;
  testing::write_bytes(dir / "torn.glb", b.bytes());
  PrintCapture capture;
  auto scene = testing::loaded_scene(dir / "torn.glb");
  ASSERT_NE(scene, nullptr);
  // Fatal, because the checks below index the first line.
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_NE(capture.lines()[0].find("torn.glb"), std::string::npos);
  EXPECT_NE(capture.lines()[0].find("torn"), std::string::npos);
  auto root = scene->instantiate();
  // With a single root no extra node is made: the instance itself is the mesh node, unlike the
  // file with several roots.
  auto* node = dynamic_cast<MeshInstance3D*>(root.get());
  ASSERT_NE(node, nullptr);
  // The node keeps a mesh object even though its only surface was dropped, so code that walks
  // surfaces finds zero of them, not a null mesh.
  EXPECT_EQ(node->mesh()->surface_count(), 0);
}

// One mesh holds a good primitive followed by one primitive per fault. The load must keep the good
// one and print exactly one line for each of the others, in file order.
TEST(BadSceneFile, EachBrokenPrimitiveIsSkippedWithALineSayingWhy) {
  GlbBuilder b;
  const int triangle = b.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3", 3);
  const int flat = b.floats({0, 0, 1, 0, 0, 1}, "VEC2", 3);
  const int four = b.floats({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, "VEC3", 4);
  const int triples = b.accessor<std::uint16_t>({0, 1, 2}, 5123, "VEC3", 1);
  // The triangle has vertices 0 to 2, so index 5 points past them.
  const int past_end = b.accessor<std::uint16_t>({0, 1, 5}, 5123, "SCALAR", 3);
  // One sparse value for vertex 7 of three.
  const int sparse = b.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3", 3);
  // Called for the buffer view it adds. The 0 after the 7 lies beyond the count of 1 and just
  // fills the data out to four bytes.
  b.accessor<std::uint16_t>({7, 0}, 5123, "SCALAR", 1);
  // Taken now because the next call adds another view, after which the last one is no longer the
  // view of indices.
  const std::size_t sparse_indices = b.doc["bufferViews"].size() - 1;
  b.floats({9, 9, 9}, "VEC3", 1);
  // Grafts the sparse part onto an accessor that is otherwise good: it replaces one element, the
  // one numbered 7, though the accessor has only three.
  b.doc["accessors"][static_cast<std::size_t>(sparse)]["sparse"] = {
      {"count", 1},
      {"indices", {{"bufferView", sparse_indices}, {"componentType", 5123}}},
      {"values", {{"bufferView", b.doc["bufferViews"].size() - 1}}}};
  // The reason is compared as part of a whole printed line, so its wording must match the reader's
  // text exactly.
  const struct {
    Json primitive;
    std::string why;
  } cases[] = {
      {{{"attributes", {{"POSITION", triangle}}}, {"mode", 1}}, "lines are not drawn"},
      {{{"attributes", {{"NORMAL", triangle}}}}, "no POSITION"},
      {{{"attributes", {{"POSITION", flat}}}}, "POSITION has the wrong type"},
      {{{"attributes", {{"POSITION", triangle}, {"NORMAL", four}}}}, "attributes of different lengths"},
      {{{"attributes", {{"POSITION", triangle}}}, {"indices", triples}}, "indices are not scalars"},
      {{{"attributes", {{"POSITION", triangle}}}, {"indices", past_end}}, "an index past the last vertex"},
      {{{"attributes", {{"POSITION", four}}}}, "a triangle list not in threes"},
      {{{"attributes", {{"POSITION", triangle}, {"TEXCOORD_0", 99}}}}, "accessor 99 does not exist"},
      {{{"attributes", {{"POSITION", sparse}}}},
       "accessor " + std::to_string(sparse) + ": a sparse index past the accessor's end"},
  };
  // Being first, it takes number 0 and moves each case up by one.
  Json primitives = Json::array({{{"attributes", {{"POSITION", triangle}}}}});  // the one that draws
  for (const auto& c : cases)
    primitives.push_back(c.primitive);
  b.add("meshes", {{"name", "broken"}, {"primitives", primitives}});
  b.add("nodes", {{"name", "broken_node"}, {"mesh", 0}});
  b.add("scenes", {{"nodes", {0}}});
  TempDir dir;
  const std::filesystem::path file = dir / "broken.glb";
  testing::write_bytes(file, b.bytes());

  PrintCapture capture;
  auto scene = testing::loaded_scene(file);
  ASSERT_NE(scene, nullptr);
  auto root = scene->instantiate();
  auto* node = dynamic_cast<MeshInstance3D*>(root.get());
  ASSERT_NE(node, nullptr);
  // Only the good primitive became a surface, so one fault does not take its neighbours down.
  EXPECT_EQ(node->mesh()->surface_count(), 1);
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Case i is primitive i + 1: the lines case, first in the table, is reported as "primitive 1".
    expected.push_back("[assets] error: " + file.string() + ": mesh broken: primitive " +
                       std::to_string(i + 1) + ": " + cases[i].why + "; skipped");
  }
  // Comparing the whole list also checks the order and that nothing extra was printed.
  EXPECT_EQ(capture.lines(), expected);
}

}  // namespace
}  // namespace engine
