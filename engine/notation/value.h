// Value: the one data type of every data and save file. It keeps none,
// booleans, whole numbers, reals, texts, 3D vectors, rigid transforms, arrays
// and dictionaries apart, so what a file says comes back as the same kind.
// Dictionary keeps its entries in insertion order, because level files and
// the sound table mean something by their order. Needs engine/math for Vec3
// and Transform; its text form lives in notation.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/math/transform.h"

namespace engine {

class Value;
using Array = std::vector<Value>;

enum class ValueKind { None, Bool, Int, Real, Text, Vec3, Transform, Array, Dictionary };

// An ordered map from text to Value. Lookups are linear: the files are small
// and keeping one vector keeps the order trivially right.
class Dictionary {
 public:
  using Entry = std::pair<std::string, Value>;
  using iterator = std::vector<Entry>::iterator;
  using const_iterator = std::vector<Entry>::const_iterator;

  // Number of entries.
  std::size_t size() const;
  // True when there are no entries.
  bool empty() const;
  // True when the key is present.
  bool has(const std::string& key) const;
  // The value under key, or null when missing.
  const Value* find(const std::string& key) const;
  // The value under key, or null when missing.
  Value* find(const std::string& key);
  // The value under key, or a none value when missing.
  const Value& get(const std::string& key) const;
  // Replaces the value in place when the key exists, else appends the entry.
  void set(const std::string& key, Value value);
  // The value under key; a missing key is appended with a none value.
  Value& operator[](std::string key);
  // Removes the entry; false when the key was not there.
  bool erase(const std::string& key);
  // Entries in insertion order.
  iterator begin();
  iterator end();
  const_iterator begin() const;
  const_iterator end() const;
  // The keys in insertion order.
  std::vector<std::string> keys() const;

  // Equal when the same keys hold equal values in the same order.
  bool operator==(const Dictionary& other) const;

 private:
  std::vector<Entry> entries_;
};

class Value {
 public:
  // A none value.
  Value() = default;
  // A none value.
  Value(std::nullptr_t) {}
  // Implicit on purpose, so a literal reads as the value it is: d.set("volume", 0.65).
  // A plain int is a whole number; text from a null pointer is a programmer error.
  Value(bool b) : data_(b) {}
  Value(int i) : data_(std::int64_t{i}) {}
  Value(std::int64_t i) : data_(i) {}
  Value(double d) : data_(d) {}
  Value(const char* text);
  Value(std::string text) : data_(std::move(text)) {}
  Value(Vec3 v) : data_(v) {}
  Value(Transform t) : data_(t) {}
  Value(Array a) : data_(std::move(a)) {}
  Value(Dictionary d) : data_(std::move(d)) {}

  // Which kind this value holds.
  ValueKind kind() const { return static_cast<ValueKind>(data_.index()); }
  // One test per kind.
  bool is_none() const { return kind() == ValueKind::None; }
  bool is_bool() const { return kind() == ValueKind::Bool; }
  bool is_int() const { return kind() == ValueKind::Int; }
  bool is_real() const { return kind() == ValueKind::Real; }
  // A whole number or a real.
  bool is_number() const { return is_int() || is_real(); }
  bool is_text() const { return kind() == ValueKind::Text; }
  bool is_vec3() const { return kind() == ValueKind::Vec3; }
  bool is_transform() const { return kind() == ValueKind::Transform; }
  bool is_array() const { return kind() == ValueKind::Array; }
  bool is_dictionary() const { return kind() == ValueKind::Dictionary; }

  // The boolean, or fallback for any other kind.
  bool as_bool(bool fallback = false) const;
  // The whole number, or fallback for any other kind (a real is not truncated).
  std::int64_t as_int(std::int64_t fallback = 0) const;
  // The real; a whole number converts; fallback for any other kind.
  double as_real(double fallback = 0) const;
  // The text, or an empty text for any other kind.
  const std::string& as_text() const;
  // The vector, or zero for any other kind.
  Vec3 as_vec3() const;
  // The transform, or identity for any other kind.
  Transform as_transform() const;
  // The array, or an empty one for any other kind.
  const Array& as_array() const;
  // The array to edit. A none becomes an empty array; any other kind is a programmer error.
  Array& as_array();
  // The dictionary, or an empty one for any other kind.
  const Dictionary& as_dictionary() const;
  // The dictionary to edit. A none becomes an empty dictionary; any other kind is a programmer error.
  Dictionary& as_dictionary();

  // True when this is a dictionary holding key.
  bool has(const std::string& key) const;
  // The entry under key of a dictionary; a none when missing or not a dictionary.
  const Value& get(const std::string& key) const;

  // Same kind and same contents. Reals (also inside vectors and transforms)
  // compare by their bits, so -0.0 differs from 0.0 and a NaN equals itself.
  // Dictionaries must agree in order too.
  bool operator==(const Value& other) const;

  // A short human name of a kind ("whole number", "3D vector") for console lines.
  static const char* kind_name(ValueKind kind);

 private:
  // Alternative order matches ValueKind.
  std::variant<std::monostate, bool, std::int64_t, double, std::string, Vec3, Transform, Array, Dictionary>
      data_;
};

}  // namespace engine
