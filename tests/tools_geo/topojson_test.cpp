// The TopoJSON decoder on a hand-made topology: delta-encoded quantized
// arcs, an arc shared forwards and backwards, a hole from a reversed closed
// arc, nested collections, and the faults it must name.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/print.h"
#include "tools/geo/topojson.h"

namespace drift::tools {
namespace {

// Decodes small topologies, from fixture files under this folder and from JSON written inline, and
// checks either the rings or the printed error. Where decoding should succeed, the optional and
// the polygon count are asserted before expect_ring compares points in order. Where it should
// fail, a PrintCapture is open during the call, and the result must be empty with exactly one line
// printed.
const std::filesystem::path kFixtures = DRIFT_TEST_FIXTURES;

// Compares a decoded ring with expected points; quantized fixtures are exact binary fractions.
void expect_ring(const LonLatRing& ring, const std::vector<LonLat>& expected) {
  // Stops the loop from indexing past the shorter list. A failed assert leaves only this helper,
  // so the calling test carries on.
  ASSERT_EQ(ring.size(), expected.size());
  for (std::size_t i = 0; i < ring.size(); ++i) {
    EXPECT_DOUBLE_EQ(ring[i].lon, expected[i].lon) << "point " << i;
    EXPECT_DOUBLE_EQ(ring[i].lat, expected[i].lat) << "point " << i;
  }
}

TEST(TopoJson, DecodesDeltaArcsSharedArcsAndHoles) {
  const auto polygons = read_topojson_file(kFixtures / "two_squares.json", "land");
  ASSERT_TRUE(polygons.has_value());
  // The line string is skipped; the polygon and the multipolygon's one polygon remain.
  ASSERT_EQ(polygons->size(), 2u);

  const LonLatPolygon& west = (*polygons)[0];
  // The closing point is kept, so a square has five points.
  expect_ring(west.outer, {{12, 20}, {12, 21}, {10, 21}, {10, 20}, {12, 20}});
  EXPECT_TRUE(west.holes.empty());

  // Arc 0 walked backwards closes the east square, and ~3 turns the closed arc 3 round.
  const LonLatPolygon& east = (*polygons)[1];
  // The last edge, (12, 21) to (12, 20), is the west square's first edge reversed.
  expect_ring(east.outer, {{12, 20}, {14, 20}, {14, 21}, {12, 21}, {12, 20}});
  ASSERT_EQ(east.holes.size(), 1u);
  // A reversed arc is written as the complement of its index, so arc 3 appears as -4. Points are
  // expected in the order walked: this hole winds the same way as the outer ring around it.
  expect_ring(east.holes[0], {{12.5, 20.25}, {13.5, 20.25}, {13.5, 20.75}, {12.5, 20.75}, {12.5, 20.25}});
}

TEST(TopoJson, ReadsAbsoluteArcsWithoutTransform) {
  // Without a transform the positions are absolute. Summed as deltas, the second point would land
  // at longitude -179.5 + 179.5 = 0 instead of 179.5.
  const nlohmann::json topology = nlohmann::json::parse(R"({
    "type": "Topology",
    "objects": {"land": {"type": "Polygon", "arcs": [[0]]}},
    "arcs": [[[-179.5, -80.25], [179.5, -80.25], [0.0, -70.0], [-179.5, -80.25]]]
  })");
  const auto polygons = decode_topojson(topology, "land", "absolute.json");
  ASSERT_TRUE(polygons.has_value());
  ASSERT_EQ(polygons->size(), 1u);
  expect_ring((*polygons)[0].outer, {{-179.5, -80.25}, {179.5, -80.25}, {0.0, -70.0}, {-179.5, -80.25}});
}

// The fault is a fragment of the expected message, not the whole line.
struct BadTopology {
  const char* fault;
  const char* json;
};

TEST(TopoJson, BadDataPrintsOneLineNamingTheSource) {
  // A negative index is complemented before the range check matters: -2 means arc 1 reversed, and
  // with a single arc only 0 and -1 are valid.
  const BadTopology cases[] = {
      {"not a TopoJSON topology", R"({"type": "FeatureCollection"})"},
      {"no object named land", R"({"type": "Topology", "objects": {"sea": {}}, "arcs": []})"},
      {"arc index 1 out of range",
       R"({"type": "Topology", "objects": {"land": {"type": "Polygon", "arcs": [[1]]}},
           "arcs": [[[0, 0], [1, 0], [0, 1], [0, 0]]]})"},
      {"arc index -2 out of range",
       R"({"type": "Topology", "objects": {"land": {"type": "Polygon", "arcs": [[-2]]}},
           "arcs": [[[0, 0], [1, 0], [0, 1], [0, 0]]]})"},
      {"a ring does not close",
       R"({"type": "Topology", "objects": {"land": {"type": "Polygon", "arcs": [[0]]}},
           "arcs": [[[0, 0], [1, 0], [0, 1], [1, 1]]]})"},
      {"not a number pair",
       R"({"type": "Topology", "objects": {"land": {"type": "Polygon", "arcs": [[0]]}},
           "arcs": [[[0, 0], ["x", 0]]]})"},
      {"transform needs",
       R"({"type": "Topology", "transform": {"scale": [1]},
           "objects": {"land": {"type": "Polygon", "arcs": [[0]]}}, "arcs": []})"},
  };
  for (const BadTopology& bad : cases) {
    engine::PrintCapture capture;
    // parse throws on malformed text, so each case must be well-formed JSON that is wrong only as
    // a topology.
    EXPECT_FALSE(decode_topojson(nlohmann::json::parse(bad.json), "land", "bad.json").has_value())
        << bad.fault;
    ASSERT_EQ(capture.lines().size(), 1u) << bad.fault;
    // The source name passed to the decoder must open the message, while the fault may stand
    // anywhere in it.
    EXPECT_EQ(capture.lines()[0].rfind("[tools] error: bad.json: ", 0), 0u) << capture.lines()[0];
    EXPECT_NE(capture.lines()[0].find(bad.fault), std::string::npos) << capture.lines()[0];
  }
}

TEST(TopoJson, UnreadableFilesAreNamed) {
  engine::PrintCapture capture;
  // Relies on the fixture folder having no file of this name.
  EXPECT_FALSE(read_topojson_file(kFixtures / "missing.json", "land").has_value());
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_NE(capture.lines()[0].find("missing.json"), std::string::npos);
}

}  // namespace
}  // namespace drift::tools
