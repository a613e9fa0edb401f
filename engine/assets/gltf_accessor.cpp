/*
 * Turns one glTF accessor into a flat array of doubles. read_accessor checks the index and type,
 * fills the result with zeros, overwrites it from the dense buffer view if there is one, and last
 * lets apply_sparse replace single elements. Both passes use view_bytes to bound a view against
 * its buffer, then read_elements to bound the elements against the view before decoding. The type
 * is checked first because sizes are computed from it, and sparse values must follow the dense
 * ones they replace.
 */
#include "engine/assets/gltf_accessor.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace engine {
namespace {

// One component at p, as a double (normalised when asked).
double component(const unsigned char* p, int type, bool normalized) {
  // Copies the bytes instead of casting the pointer, because p may not be aligned for the type.
  // The argument only picks the type; its value is overwritten.
  auto load = [p](auto v) {
    std::memcpy(&v, p, sizeof v);
    return v;
  };
  switch (type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
      const double v = load(std::int8_t{});
      // Signed types reach one step further below zero than above: -128 / 127 is about -1.008, so
      // the result is clamped to -1.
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

// Must pass before the type's size is used: GetComponentSizeInBytes gives a negative number for an
// unknown type, which would become a huge size_t.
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
  // Compares by subtraction, because byteOffset + byteLength could wrap around and pass. In a
  // 100-byte buffer, offset 60 with length 50 fails, as 50 > 40.
  if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset)
    return nullptr;
  if (offset > view.byteLength)
    return nullptr;
  // Counted to the end of the view, not of the buffer, so elements cannot run on into a
  // neighbouring view.
  available = view.byteLength - offset;
  return data.data() + view.byteOffset + offset;
}

// Reads count elements of `components` values each, element i at i × stride.
bool read_elements(const unsigned char* p, std::size_t available, std::size_t count, std::size_t stride,
                   int components, int type, bool normalized, double* out) {
  const std::size_t size =
      static_cast<std::size_t>(tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(type)));
  const std::size_t element = size * static_cast<std::size_t>(components);
  // The last element needs only its own size, not a full stride. With element 12, stride 16 and 44
  // bytes, (44 - 12) / 16 = 2 lets 3 elements through; 43 bytes give 1 and fail. Dividing avoids
  // an overflowing product, and testing stride < element first rules out division by zero.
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

// Puts the sparse values over the dense ones.
Result<void> apply_sparse(const tinygltf::Model& model, const tinygltf::Accessor& a, AccessorData& out) {
  const auto& s = a.sparse;
  if (s.count < 0)
    return fail("a sparse accessor with a negative count");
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
    return fail("sparse indices out of range");
  }
  const unsigned char* vp =
      view_bytes(model, s.values.bufferView, static_cast<std::size_t>(s.values.byteOffset), available);
  // Sparse values are read tightly packed, so the element size is also the stride.
  const std::size_t element = static_cast<std::size_t>(tinygltf::GetComponentSizeInBytes(
                                  static_cast<std::uint32_t>(a.componentType))) *
                              static_cast<std::size_t>(out.components);
  if (!vp || !read_elements(vp, available, n, element, out.components, a.componentType, a.normalized,
                            values.data())) {
    return fail("sparse values out of range");
  }
  for (std::size_t i = 0; i < n; ++i) {
    const auto target = static_cast<std::size_t>(indices[i]);
    if (target >= out.count)
      return fail("a sparse index past the accessor's end");
    // Pairs are applied in file order, so a repeated index keeps its last value. With 3
    // components, index 5 overwrites values 15 to 17.
    std::copy_n(
        values.begin() + static_cast<std::ptrdiff_t>(i * static_cast<std::size_t>(out.components)),
        out.components,
        out.values.begin() + static_cast<std::ptrdiff_t>(target * static_cast<std::size_t>(out.components)));
  }
  return {};
}

}  // namespace

Result<AccessorData> read_accessor(const tinygltf::Model& model, int index) {
  const std::string name = "accessor " + std::to_string(index);
  if (index < 0 || index >= static_cast<int>(model.accessors.size()))
    return fail(name + " does not exist");
  const tinygltf::Accessor& a = model.accessors[static_cast<std::size_t>(index)];
  const int components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
  if (components <= 0 || !known_component(a.componentType))
    return fail(name + " has an unknown type");
  AccessorData out;
  out.components = components;
  out.count = a.count;
  // Tested before the allocation below, so a wild count gives an error instead of a huge request.
  if (a.count > (std::size_t{1} << 28))
    return fail(name + " is implausibly large");
  out.values.assign(a.count * static_cast<std::size_t>(components), 0.0);
  // Without a buffer view the data is zeros (and then, usually, sparse).
  if (a.bufferView >= 0) {
    std::size_t available = 0;
    const unsigned char* p = view_bytes(model, a.bufferView, a.byteOffset, available);
    const tinygltf::BufferView* view =
        p ? &model.bufferViews[static_cast<std::size_t>(a.bufferView)] : nullptr;
    // ByteStride gives the packed element size when the view names no stride and a negative number
    // when it cannot tell, hence the test for stride <= 0.
    const int stride = view ? a.ByteStride(*view) : -1;
    if (!p || stride <= 0 ||
        !read_elements(p, available, a.count, static_cast<std::size_t>(stride), components, a.componentType,
                       a.normalized, out.values.data())) {
      return fail(name + " reaches past its buffer");
    }
  }
  if (a.sparse.isSparse) {
    if (const Result<void> sparse = apply_sparse(model, a, out); !sparse)
      return fail(name + ": " + sparse.error().message());
  }
  return out;
}

}  // namespace engine
