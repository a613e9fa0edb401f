// Writing the notation: the pretty text form, laid out like a two-space JSON
// dump (so jq output and ours look alike) except that vectors and transforms
// stay on one line, where they read as the one value they are. Reals are
// formatted here rather than by nlohmann so they are the shortest text that
// reads back to the same bits; nlohmann only escapes texts.
#include "engine/notation/notation.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

void write_real(double d, std::string& out) {
  assert(std::isfinite(d) && "to_notation: a NaN or infinite real has no text form");
  if (!std::isfinite(d)) {
    out += "null";
    return;
  }
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
  assert(ec == std::errc() && "to_notation: real formatting overflowed its buffer");
  const std::string_view digits(buffer, static_cast<std::size_t>(end - buffer));
  out += digits;
  // A real always shows it is one, or it would read back as a whole number.
  if (digits.find_first_of(".e") == std::string_view::npos)
    out += ".0";
}

void write_text(const std::string& text, std::string& out) {
  // Broken UTF-8 (only code can make it) becomes U+FFFD rather than an exception.
  out += nlohmann::ordered_json(text).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// {"<tag>": [r, r, ...]} on one line.
void write_tagged(const char* tag, const double* reals, int count, std::string& out) {
  out += "{\"";
  out += tag;
  out += "\": [";
  for (int i = 0; i < count; ++i) {
    if (i > 0)
      out += ", ";
    write_real(reals[i], out);
  }
  out += "]}";
}

void indent(int depth, std::string& out) {
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
}

void write_value(const Value& value, int depth, std::string& out) {
  switch (value.kind()) {
    case ValueKind::None:
      out += "null";
      return;
    case ValueKind::Bool:
      out += value.as_bool() ? "true" : "false";
      return;
    case ValueKind::Int:
      out += std::to_string(value.as_int());
      return;
    case ValueKind::Real:
      write_real(value.as_real(), out);
      return;
    case ValueKind::Text:
      write_text(value.as_text(), out);
      return;
    case ValueKind::Vec3: {
      const Vec3 v = value.as_vec3();
      const double reals[3] = {v.x, v.y, v.z};
      write_tagged("$vec3", reals, 3, out);
      return;
    }
    case ValueKind::Transform: {
      const Transform t = value.as_transform();
      double reals[12];
      for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row)
          reals[column * 3 + row] = t.basis.m[column][row];
      }
      reals[9] = t.origin.x;
      reals[10] = t.origin.y;
      reals[11] = t.origin.z;
      write_tagged("$xform", reals, 12, out);
      return;
    }
    case ValueKind::Array: {
      const Array& items = value.as_array();
      if (items.empty()) {
        out += "[]";
        return;
      }
      out += "[\n";
      for (std::size_t i = 0; i < items.size(); ++i) {
        indent(depth + 1, out);
        write_value(items[i], depth + 1, out);
        out += i + 1 < items.size() ? ",\n" : "\n";
      }
      indent(depth, out);
      out += "]";
      return;
    }
    case ValueKind::Dictionary: {
      const Dictionary& dict = value.as_dictionary();
      if (dict.empty()) {
        out += "{}";
        return;
      }
      out += "{\n";
      std::size_t i = 0;
      for (const auto& [key, item] : dict) {
        assert((key.empty() || key[0] != '$') &&
               "to_notation: dictionary keys beginning with '$' are reserved");
        indent(depth + 1, out);
        write_text(key, out);
        out += ": ";
        write_value(item, depth + 1, out);
        out += ++i < dict.size() ? ",\n" : "\n";
      }
      indent(depth, out);
      out += "}";
      return;
    }
  }
}

}  // namespace

std::string to_notation(const Value& value) {
  std::string out;
  write_value(value, 0, out);
  out += "\n";
  return out;
}

}  // namespace engine
