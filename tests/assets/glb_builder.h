// Hand-made .glb files for the reader's tests: what other tools write (strips,
// normalised colours, several roots, images beside the file) and what broken
// files look like, without going through our own writer.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::testing {

class GlbBuilder {
 public:
  using Json = nlohmann::ordered_json;

  Json doc = {{"asset", {{"version", "2.0"}}}};

  // Appends raw values as a buffer view and an accessor over it; returns the accessor index.
  template <typename T>
  int accessor(const std::vector<T>& values, int component_type, const char* type, std::size_t count,
               bool normalized = false) {
    while (bin_.size() % 4)
      bin_.push_back(0);
    const std::size_t offset = bin_.size();
    bin_.resize(offset + values.size() * sizeof(T));
    std::memcpy(bin_.data() + offset, values.data(), values.size() * sizeof(T));
    doc["bufferViews"].push_back(
        {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", values.size() * sizeof(T)}});
    Json a = {{"bufferView", doc["bufferViews"].size() - 1},
              {"componentType", component_type},
              {"count", count},
              {"type", type}};
    if (normalized)
      a["normalized"] = true;
    doc["accessors"].push_back(a);
    return static_cast<int>(doc["accessors"].size()) - 1;
  }

  int floats(const std::vector<float>& values, const char* type, std::size_t count) {
    return accessor(values, 5126, type, count);
  }

  int add(const char* array, Json item) {
    doc[array].push_back(std::move(item));
    return static_cast<int>(doc[array].size()) - 1;
  }

  std::vector<std::uint8_t> bytes() {
    while (bin_.size() % 4)
      bin_.push_back(0);
    if (!bin_.empty())
      doc["buffers"] = Json::array({{{"byteLength", bin_.size()}}});
    std::string json = doc.dump();
    while (json.size() % 4)
      json.push_back(' ');
    std::vector<std::uint8_t> out;
    const auto u32 = [&out](std::size_t v) {
      for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    out.insert(out.end(), {'g', 'l', 'T', 'F'});
    u32(2);
    u32(12 + 8 + json.size() + (bin_.empty() ? 0 : 8 + bin_.size()));
    u32(json.size());
    out.insert(out.end(), {'J', 'S', 'O', 'N'});
    out.insert(out.end(), json.begin(), json.end());
    if (!bin_.empty()) {
      u32(bin_.size());
      out.insert(out.end(), {'B', 'I', 'N', '\0'});
      out.insert(out.end(), bin_.begin(), bin_.end());
    }
    return out;
  }

 private:
  std::vector<std::uint8_t> bin_;
};

}  // namespace engine::testing
