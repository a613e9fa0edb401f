// TopoJSON to longitude/latitude polygons. Needs nlohmann json and the engine's log.
#include "tools/geo/topojson.h"

#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/file_io.h"
#include "engine/core/log.h"

namespace drift::tools {

namespace {

using nlohmann::json;

// One decoding run: the decoded arcs and the first fault met, if any.
class Decoder {
 public:
  explicit Decoder(std::string_view source_name) : source_(source_name) {}

  // Decodes the topology's arcs; false after a fault.
  bool read_arcs(const json& topology);
  // Adds the polygons of a geometry object (recursing into collections); false after a fault.
  bool read_geometry(const json& geometry, std::vector<LonLatPolygon>& out);
  // Prints the fault, naming the source.
  void report(const std::string& fault) const { engine::log_error("tools", source_, ": ", fault); }
  // The first fault met, for the report.
  const std::string& fault() const { return fault_; }

 private:
  // Takes the quantization transform, when there is one; false after a fault.
  bool read_transform(const json& topology);
  // One polygon from its rings of arc indices, the first ring outer; false after a fault.
  bool read_polygon(const json& rings, LonLatPolygon& out);
  // One ring stitched from its arcs; false after a fault.
  bool read_ring(const json& arc_indices, LonLatRing& out);

  std::string source_;
  std::vector<LonLatRing> arcs_;
  bool quantized_ = false;
  double scale_[2] = {1.0, 1.0};
  double translate_[2] = {0.0, 0.0};
  std::string fault_;
};

// The two numbers of a [x, y] pair, or false when it is not one.
bool read_pair(const json& value, double out[2]) {
  if (!value.is_array() || value.size() < 2 || !value[0].is_number() || !value[1].is_number()) {
    return false;
  }
  out[0] = value[0].get<double>();
  out[1] = value[1].get<double>();
  return true;
}

bool Decoder::read_transform(const json& topology) {
  const auto transform = topology.find("transform");
  if (transform == topology.end()) {
    return true;
  }
  if (!transform->is_object() || !transform->contains("scale") || !transform->contains("translate") ||
      !read_pair((*transform)["scale"], scale_) || !read_pair((*transform)["translate"], translate_)) {
    fault_ = "transform needs a scale and a translate pair";
    return false;
  }
  quantized_ = true;
  return true;
}

bool Decoder::read_arcs(const json& topology) {
  if (!read_transform(topology)) {
    return false;
  }
  const auto arcs = topology.find("arcs");
  if (arcs == topology.end() || !arcs->is_array()) {
    fault_ = "no arcs array";
    return false;
  }
  arcs_.reserve(arcs->size());
  for (std::size_t a = 0; a < arcs->size(); ++a) {
    const json& arc = (*arcs)[a];
    if (!arc.is_array() || arc.empty()) {
      fault_ = "arc " + std::to_string(a) + " is not a list of positions";
      return false;
    }
    LonLatRing points;
    points.reserve(arc.size());
    // Quantized arcs store the first position whole and each later one as a step from the one before.
    double x = 0.0;
    double y = 0.0;
    for (const json& position : arc) {
      double pair[2];
      if (!read_pair(position, pair)) {
        fault_ = "arc " + std::to_string(a) + " has a position that is not a number pair";
        return false;
      }
      if (quantized_) {
        x += pair[0];
        y += pair[1];
        points.push_back({x * scale_[0] + translate_[0], y * scale_[1] + translate_[1]});
      } else {
        points.push_back({pair[0], pair[1]});
      }
    }
    arcs_.push_back(std::move(points));
  }
  return true;
}

bool Decoder::read_ring(const json& arc_indices, LonLatRing& out) {
  if (!arc_indices.is_array() || arc_indices.empty()) {
    fault_ = "a ring is not a list of arc indices";
    return false;
  }
  for (const json& value : arc_indices) {
    if (!value.is_number_integer()) {
      fault_ = "an arc index is not a whole number";
      return false;
    }
    const long long index = value.get<long long>();
    // ~i (that is -i - 1) names arc i walked from its end to its start.
    const bool reversed = index < 0;
    const long long arc_index = reversed ? ~index : index;
    if (arc_index >= static_cast<long long>(arcs_.size())) {
      fault_ = "arc index " + std::to_string(index) + " out of range";
      return false;
    }
    const LonLatRing& arc = arcs_[static_cast<std::size_t>(arc_index)];
    const std::size_t count = arc.size();
    // Each arc after the first starts where the previous one ended.
    for (std::size_t k = out.empty() ? 0 : 1; k < count; ++k) {
      out.push_back(reversed ? arc[count - 1 - k] : arc[k]);
    }
  }
  const LonLat& first = out.front();
  const LonLat& last = out.back();
  if (out.size() < 4 || first.lon != last.lon || first.lat != last.lat) {
    fault_ = "a ring does not close";
    return false;
  }
  return true;
}

bool Decoder::read_polygon(const json& rings, LonLatPolygon& out) {
  if (!rings.is_array() || rings.empty()) {
    fault_ = "a polygon has no rings";
    return false;
  }
  for (std::size_t r = 0; r < rings.size(); ++r) {
    LonLatRing ring;
    if (!read_ring(rings[r], ring)) {
      return false;
    }
    if (r == 0) {
      out.outer = std::move(ring);
    } else {
      out.holes.push_back(std::move(ring));
    }
  }
  return true;
}

bool Decoder::read_geometry(const json& geometry, std::vector<LonLatPolygon>& out) {
  if (!geometry.is_object() || !geometry.contains("type") || !geometry["type"].is_string()) {
    fault_ = "a geometry has no type";
    return false;
  }
  const std::string type = geometry["type"].get<std::string>();
  if (type == "GeometryCollection") {
    const auto members = geometry.find("geometries");
    if (members == geometry.end() || !members->is_array()) {
      fault_ = "a GeometryCollection has no geometries";
      return false;
    }
    for (const json& member : *members) {
      if (!read_geometry(member, out)) {
        return false;
      }
    }
    return true;
  }
  if (type != "Polygon" && type != "MultiPolygon") {
    return true;
  }
  const auto arcs = geometry.find("arcs");
  if (arcs == geometry.end() || !arcs->is_array()) {
    fault_ = "a " + type + " has no arcs";
    return false;
  }
  if (type == "Polygon") {
    LonLatPolygon polygon;
    if (!read_polygon(*arcs, polygon)) {
      return false;
    }
    out.push_back(std::move(polygon));
    return true;
  }
  for (const json& rings : *arcs) {
    LonLatPolygon polygon;
    if (!read_polygon(rings, polygon)) {
      return false;
    }
    out.push_back(std::move(polygon));
  }
  return true;
}

}  // namespace

std::optional<std::vector<LonLatPolygon>> decode_topojson(const json& topology, std::string_view object,
                                                          std::string_view source_name) {
  Decoder decoder(source_name);
  if (!topology.is_object() || topology.value("type", "") != "Topology") {
    decoder.report("not a TopoJSON topology");
    return std::nullopt;
  }
  const auto objects = topology.find("objects");
  if (objects == topology.end() || !objects->is_object() || !objects->contains(object)) {
    decoder.report("no object named " + std::string(object));
    return std::nullopt;
  }
  std::vector<LonLatPolygon> polygons;
  if (!decoder.read_arcs(topology) || !decoder.read_geometry((*objects)[std::string(object)], polygons)) {
    decoder.report(decoder.fault());
    return std::nullopt;
  }
  return polygons;
}

std::optional<std::vector<LonLatPolygon>> read_topojson_file(const std::filesystem::path& path,
                                                             std::string_view object) {
  const engine::Result<std::string> text = engine::read_text_file(path);
  if (!text) {
    engine::log_error("tools", path.string(), ": cannot be read");
    return std::nullopt;
  }
  json topology = json::parse(*text, nullptr, false);
  if (topology.is_discarded()) {
    engine::log_error("tools", path.string(), ": not valid JSON");
    return std::nullopt;
  }
  return decode_topojson(topology, object, path.filename().string());
}

}  // namespace drift::tools
