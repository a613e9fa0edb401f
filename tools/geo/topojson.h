// TopoJSON decoding: shared arcs (quantized and delta-encoded when the
// topology has a transform), arc references with ~i for arc i walked
// backwards, and Polygon, MultiPolygon and GeometryCollection objects turned
// into polygons in longitude/latitude degrees. Other geometry types are
// skipped. Needs nlohmann json.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tools/geo/lon_lat.h"

namespace drift::tools {

// Every polygon of the named object, its rings closed as stored. Bad data
// (no such object, a malformed arc, an arc index out of range) prints one
// line naming the source and the fault and gives nothing.
std::optional<std::vector<LonLatPolygon>> decode_topojson(const nlohmann::json& topology,
                                                          std::string_view object,
                                                          std::string_view source_name);

// Reads and decodes a TopoJSON file; an unreadable or unparsable file prints one line naming it.
std::optional<std::vector<LonLatPolygon>> read_topojson_file(const std::filesystem::path& path,
                                                             std::string_view object);

}  // namespace drift::tools
