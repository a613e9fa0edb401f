#include "engine/assets/gltf_accessor.h"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

// One component at p, as a double (normalised when asked).
double component(const unsigned char* p, int type, bool normalized) {
  auto load = [p](auto v) {
    std::memcpy(&v, p, sizeof v);
    return v;
  };
  switch (type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
      const double v = load(std::int8_t{});
      return normalized ? std::max(v / 127.0, -1.0) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: {
      const double v = load(std::uint8_t{});
      return normalized ? v / 255.0 : v;
    }
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
      const double v = load(std::int16_t{});
      return normalized ? std::max(v / 32767.0, -1.0) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
      const double v = load(std::uint16_t{});
      return normalized ? v / 65535.0 : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
      return load(std::uint32_t{});
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
      return load(float{});
    default:
      return load(double{});
  }
}

bool known_component(int type) {
  switch (type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
      return true;
    default:
      return false;
  }
}

// The bytes of a buffer view from byte offset on, or null when the view does not fit its buffer.
const unsigned char* view_bytes(const tinygltf::Model& model, int view_index, std::size_t offset,
                                std::size_t& available) {
  if (view_index < 0 || view_index >= static_cast<int>(model.bufferViews.size()))
    return nullptr;
  const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(view_index)];
  if (view.buffer < 0 || view.buffer >= static_cast<int>(model.buffers.size()))
    return nullptr;
  const auto& data = model.buffers[static_cast<std::size_t>(view.buffer)].data;
  if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset)
    return nullptr;
  if (offset > view.byteLength)
    return nullptr;
  available = view.byteLength - offset;
  return data.data() + view.byteOffset + offset;
}

// Reads count elements of `components` values each, element i at i × stride.
bool read_elements(const unsigned char* p, std::size_t available, std::size_t count, std::size_t stride,
                   int components, int type, bool normalized, double* out) {
  const std::size_t size =
      static_cast<std::size_t>(tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(type)));
  const std::size_t element = size * static_cast<std::size_t>(components);
  if (count > 0 &&
      (stride < element || available < element || (count - 1) > (available - element) / stride)) {
    return false;
  }
  for (std::size_t i = 0; i < count; ++i) {
    for (int c = 0; c < components; ++c) {
      out[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] =
          component(p + i * stride + static_cast<std::size_t>(c) * size, type, normalized);
    }
  }
  return true;
}

bool apply_sparse(const tinygltf::Model& model, const tinygltf::Accessor& a, AccessorData& out,
                  std::string& error) {
  const auto& s = a.sparse;
  if (s.count < 0) {
    error = "a sparse accessor with a negative count";
    return false;
  }
  const auto n = static_cast<std::size_t>(s.count);
  std::vector<double> indices(n);
  std::vector<double> values(n * static_cast<std::size_t>(out.components));
  std::size_t available = 0;
  const unsigned char* ip =
      view_bytes(model, s.indices.bufferView, static_cast<std::size_t>(s.indices.byteOffset), available);
  const int index_type = s.indices.componentType;
  if (!ip || !known_component(index_type) ||
      !read_elements(
          ip, available, n,
          static_cast<std::size_t>(tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(index_type))),
          1, index_type, false, indices.data())) {
    error = "sparse indices out of range";
    return false;
  }
  const unsigned char* vp =
      view_bytes(model, s.values.bufferView, static_cast<std::size_t>(s.values.byteOffset), available);
  const std::size_t element = static_cast<std::size_t>(tinygltf::GetComponentSizeInBytes(
                                  static_cast<std::uint32_t>(a.componentType))) *
                              static_cast<std::size_t>(out.components);
  if (!vp || !read_elements(vp, available, n, element, out.components, a.componentType, a.normalized,
                            values.data())) {
    error = "sparse values out of range";
    return false;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const auto target = static_cast<std::size_t>(indices[i]);
    if (target >= out.count) {
      error = "a sparse index past the accessor's end";
      return false;
    }
    std::copy_n(
        values.begin() + static_cast<std::ptrdiff_t>(i * static_cast<std::size_t>(out.components)),
        out.components,
        out.values.begin() + static_cast<std::ptrdiff_t>(target * static_cast<std::size_t>(out.components)));
  }
  return true;
}

}  // namespace

std::optional<AccessorData> read_accessor(const tinygltf::Model& model, int index, std::string& error) {
  if (index < 0 || index >= static_cast<int>(model.accessors.size())) {
    error = "accessor " + std::to_string(index) + " does not exist";
    return std::nullopt;
  }
  const tinygltf::Accessor& a = model.accessors[static_cast<std::size_t>(index)];
  const int components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
  if (components <= 0 || !known_component(a.componentType)) {
    error = "accessor " + std::to_string(index) + " has an unknown type";
    return std::nullopt;
  }
  AccessorData out;
  out.components = components;
  out.count = a.count;
  if (a.count > (std::size_t{1} << 28)) {
    error = "accessor " + std::to_string(index) + " is implausibly large";
    return std::nullopt;
  }
  out.values.assign(a.count * static_cast<std::size_t>(components), 0.0);
  // Without a buffer view the data is zeros (and then, usually, sparse).
  if (a.bufferView >= 0) {
    std::size_t available = 0;
    const unsigned char* p = view_bytes(model, a.bufferView, a.byteOffset, available);
    const tinygltf::BufferView* view =
        p ? &model.bufferViews[static_cast<std::size_t>(a.bufferView)] : nullptr;
    const int stride = view ? a.ByteStride(*view) : -1;
    if (!p || stride <= 0 ||
        !read_elements(p, available, a.count, static_cast<std::size_t>(stride), components, a.componentType,
                       a.normalized, out.values.data())) {
      error = "accessor " + std::to_string(index) + " reaches past its buffer";
      return std::nullopt;
    }
  }
  if (a.sparse.isSparse && !apply_sparse(model, a, out, error)) {
    error = "accessor " + std::to_string(index) + ": " + error;
    return std::nullopt;
  }
  return out;
}

}  // namespace engine
