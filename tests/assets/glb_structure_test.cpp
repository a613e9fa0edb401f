// The structure of a written .glb, checked by hand since no glTF validator
// is at hand: the binary container, the asset version, every index in range,
// buffer views inside the buffer, accessors inside their views, and
// POSITION bounds equal to the data.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/assets/scene_file.h"
#include "scene_fixture.h"
#include "tests/support/written.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Takes a saved scene apart byte by byte, without help from the engine's own reader. For each test
// the fixture saves the reference scene afresh and cuts the file into the parsed JSON document and
// the binary chunk, checking sizes before each read. The tests then follow the document's indices
// and offsets into that chunk, so they depend on the fixture having split the file correctly.
std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::uint32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

class WrittenGlb : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp also keeps the test body from running, so no test reads a
    // half-filled fixture.
    ASSERT_TRUE(testing::written(save_scene_glb(*testing::reference_scene(), dir / "scene.glb")));
    bytes = testing::file_bytes(dir / "scene.glb");
    // 28 bytes is the least a file with both chunks can have: 12 for the file header and 8 for
    // each chunk's length and type.
    ASSERT_GE(bytes.size(), 28u);
    json_length = u32(bytes, 12);
    ASSERT_LE(20 + json_length, bytes.size());
    doc = Json::parse(bytes.begin() + 20, bytes.begin() + 20 + json_length);
    const std::size_t bin_at = 20 + json_length;
    ASSERT_LE(bin_at + 8, bytes.size());
    bin_length = u32(bytes, bin_at);
    // Takes everything up to the end of the file and not just bin_length bytes, so that comparing
    // the two sizes later reveals stray bytes after the chunk.
    bin = {bytes.begin() + static_cast<std::ptrdiff_t>(bin_at + 8), bytes.end()};
  }

  // True when json[key] is an index into doc[array].
  bool in_range(const Json& j, const char* key, const char* array) const {
    // The key is looked up first because reading an absent key of a const object is not allowed.
    // The parser stores whole numbers from zero up as unsigned, so a negative or fractional index
    // is refused here.
    return j.contains(key) && doc.contains(array) && j[key].is_number_unsigned() &&
           j[key].get<std::size_t>() < doc[array].size();
  }

  testing::TempDir dir;
  std::vector<std::uint8_t> bytes;
  std::uint32_t json_length = 0;
  std::uint32_t bin_length = 0;
  std::vector<std::uint8_t> bin;
  Json doc;
};

TEST_F(WrittenGlb, ContainerHeaderAndChunks) {
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "glTF");
  EXPECT_EQ(u32(bytes, 4), 2u);
  EXPECT_EQ(u32(bytes, 8), bytes.size());
  EXPECT_EQ(std::string(bytes.begin() + 16, bytes.begin() + 20), "JSON");
  EXPECT_EQ(json_length % 4, 0u);
  // The BIN chunk starts at 20 + json_length with its length, so its type is the four bytes from
  // 24 + json_length. The expected string needs its explicit size of 4 to keep the closing zero
  // byte.
  EXPECT_EQ(std::string(bytes.begin() + 24 + json_length, bytes.begin() + 28 + json_length),
            std::string("BIN\0", 4));
  EXPECT_EQ(bin_length % 4, 0u);
  EXPECT_EQ(bin.size(), bin_length);  // the BIN chunk ends the file
  EXPECT_EQ(doc["asset"]["version"], "2.0");
  ASSERT_EQ(doc["buffers"].size(), 1u);
  const std::size_t buffer_length = doc["buffers"][0]["byteLength"];
  EXPECT_LE(buffer_length, bin_length);
  // The chunk may be longer than the buffer only by its padding to a multiple of four: a buffer of
  // 101 bytes sits in a chunk of 104, and 101 + 3 just reaches it.
  EXPECT_GE(buffer_length + 3, bin_length);
}

TEST_F(WrittenGlb, ViewsAndAccessorsStayInsideTheirData) {
  // Views are held to the buffer's own length, so none may reach into the padding after it.
  const std::size_t buffer_length = doc["buffers"][0]["byteLength"];
  for (const Json& v : doc["bufferViews"]) {
    EXPECT_EQ(v["buffer"], 0);
    const std::size_t offset = v.value("byteOffset", 0);
    EXPECT_EQ(offset % 4, 0u);
    EXPECT_GE(v["byteLength"].get<std::size_t>(), 1u);
    EXPECT_LE(offset + v["byteLength"].get<std::size_t>(), buffer_length);
  }
  // A type outside this table makes at() throw below, which fails the test.
  const std::map<std::string, std::size_t> components{{"SCALAR", 1}, {"VEC2", 2}, {"VEC3", 3}, {"VEC4", 4}};
  for (const Json& a : doc["accessors"]) {
    ASSERT_TRUE(in_range(a, "bufferView", "bufferViews"));
    // Both accepted component types are four bytes wide, which the factor 4 in the element size
    // relies on.
    ASSERT_TRUE(a["componentType"] == 5126 || a["componentType"] == 5125);
    const Json& view = doc["bufferViews"][a["bufferView"].get<std::size_t>()];
    const std::size_t size = 4 * components.at(a["type"]);
    EXPECT_GE(a["count"].get<std::size_t>(), 1u);
    // Counts elements as tightly packed: four VEC3 positions need 4 * 12 = 48 bytes of their view.
    EXPECT_LE(a.value("byteOffset", 0u) + a["count"].get<std::size_t>() * size,
              view["byteLength"].get<std::size_t>());
  }
}

TEST_F(WrittenGlb, PositionBoundsMatchTheData) {
  // Counts the primitives visited, so that a document with no meshes cannot pass by skipping the
  // loops.
  int positions = 0;
  for (const Json& mesh : doc["meshes"]) {
    for (const Json& p : mesh["primitives"]) {
      ASSERT_TRUE(in_range(p["attributes"], "POSITION", "accessors"));
      const Json& a = doc["accessors"][p["attributes"]["POSITION"].get<std::size_t>()];
      ASSERT_EQ(a["type"], "VEC3");
      ASSERT_EQ(a["min"].size(), 3u);
      ASSERT_EQ(a["max"].size(), 3u);
      const Json& view = doc["bufferViews"][a["bufferView"].get<std::size_t>()];
      // An accessor's offset is relative to its view, and the view's to the buffer. Either may be
      // left out, which means zero.
      const std::size_t at = view.value("byteOffset", 0u) + a.value("byteOffset", 0u);
      // The bounds start inside out, lowest at the largest float and highest at its negative, so
      // the first vertex replaces both.
      float lo[3] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                     std::numeric_limits<float>::max()};
      float hi[3] = {-lo[0], -lo[0], -lo[0]};
      for (std::size_t i = 0; i < a["count"].get<std::size_t>(); ++i) {
        for (int c = 0; c < 3; ++c) {
          float v = 0;
          // Component c of vertex i lies (i * 3 + c) * 4 bytes in: y of vertex 2 is at (6 + 1) * 4
          // = 28.
          std::memcpy(&v, bin.data() + at + (i * 3 + static_cast<std::size_t>(c)) * 4, 4);
          lo[c] = std::min(lo[c], v);
          hi[c] = std::max(hi[c], v);
        }
      }
      for (int c = 0; c < 3; ++c) {
        // Compared exactly, with no tolerance. Widening a float to double loses nothing, so a
        // bound that was rounded when written as text shows up.
        EXPECT_EQ(a["min"][c].get<double>(), static_cast<double>(lo[c])) << mesh.value("name", "");
        EXPECT_EQ(a["max"][c].get<double>(), static_cast<double>(hi[c])) << mesh.value("name", "");
      }
      ++positions;
    }
  }
  EXPECT_GE(positions, 5);  // two hulls, two fragment surfaces, the ocean
}

TEST_F(WrittenGlb, EveryReferenceIsInRangeAndEveryNodeHasOneParent) {
  ASSERT_TRUE(in_range(doc, "scene", "scenes"));
  // A multiset, because a node listed twice must count twice. The scene's roots go in first, as
  // their one reference comes from the scene and not from a parent.
  std::multiset<std::size_t> referenced(doc["scenes"][0]["nodes"].begin(), doc["scenes"][0]["nodes"].end());
  for (const Json& n : doc["nodes"]) {
    for (const Json& c : n.value("children", Json::array())) {
      ASSERT_LT(c.get<std::size_t>(), doc["nodes"].size());
      referenced.insert(c.get<std::size_t>());
    }
    if (n.contains("mesh")) {
      EXPECT_TRUE(in_range(n, "mesh", "meshes"));
    }
    if (n.contains("camera")) {
      EXPECT_TRUE(in_range(n, "camera", "cameras"));
    }
    // glTF lets a node carry either a matrix or separate translation, rotation and scale, not
    // both.
    EXPECT_FALSE(n.contains("matrix") && n.contains("translation"));
  }
  // A count of 0 is a node that nothing reaches; 2 or more is a node with several parents.
  for (std::size_t i = 0; i < doc["nodes"].size(); ++i)
    EXPECT_EQ(referenced.count(i), 1u) << "node " << i;
  for (const Json& mesh : doc["meshes"]) {
    for (const Json& p : mesh["primitives"]) {
      for (const auto& [name, index] : p["attributes"].items())
        EXPECT_LT(index.get<std::size_t>(), doc["accessors"].size()) << name;
      // Indices are optional, as a surface may list its vertices in drawing order.
      if (p.contains("indices")) {
        EXPECT_TRUE(in_range(p, "indices", "accessors"));
      }
      if (p.contains("material")) {
        EXPECT_TRUE(in_range(p, "material", "materials"));
      }
    }
  }
  bool unlit = false;
  for (const Json& m : doc["materials"]) {
    if (m.contains("pbrMetallicRoughness") && m["pbrMetallicRoughness"].contains("baseColorTexture")) {
      EXPECT_TRUE(in_range(m["pbrMetallicRoughness"]["baseColorTexture"], "index", "textures"));
    }
    unlit = unlit || (m.contains("extensions") && m["extensions"].contains("KHR_materials_unlit"));
  }
  EXPECT_TRUE(unlit);
  // The whole list is compared, so an extension named twice or an unexpected one fails too.
  EXPECT_EQ(doc["extensionsUsed"], Json::array({"KHR_materials_unlit"}));
  for (const Json& t : doc["textures"])
    EXPECT_TRUE(in_range(t, "source", "images"));
  for (const Json& image : doc["images"]) {
    EXPECT_TRUE(in_range(image, "bufferView", "bufferViews"));
    EXPECT_EQ(image["mimeType"], "image/png");
    const Json& view = doc["bufferViews"][image["bufferView"].get<std::size_t>()];
    // A target marks a view as vertex or index data, which image bytes are not.
    EXPECT_FALSE(view.contains("target"));
    // The bytes are a PNG.
    EXPECT_EQ(bin[view.value("byteOffset", 0u) + 1], 'P');
  }
}

}  // namespace
}  // namespace engine
