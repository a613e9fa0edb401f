// Value and Dictionary: accessors, lookups and bitwise equality.
#include "engine/notation/value.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace engine {

namespace {

// Plain == on doubles would call 0.0 and -0.0 equal and a NaN unequal to itself. Comparing the
// 64-bit patterns reverses both, though two NaNs with different payloads still differ.
bool same_bits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool same_bits(const Vec3& a, const Vec3& b) {
  return same_bits(a.x, b.x) && same_bits(a.y, b.y) && same_bits(a.z, b.z);
}

// Goes through the three columns of the basis and then the origin, each by the Vec3 overload, so a
// single differing bit in the twelve numbers makes the transforms unequal.
bool same_bits(const Transform& a, const Transform& b) {
  return same_bits(a.basis.m[0], b.basis.m[0]) && same_bits(a.basis.m[1], b.basis.m[1]) &&
         same_bits(a.basis.m[2], b.basis.m[2]) && same_bits(a.origin, b.origin);
}

// One const none, built on first use and kept until the program ends, so get() can return a
// reference even when no entry exists.
const Value& none_value() {
  static const Value none;
  return none;
}

}  // namespace

// ---- Dictionary

std::size_t Dictionary::size() const {
  return entries_.size();
}

bool Dictionary::empty() const {
  return entries_.empty();
}

bool Dictionary::has(const std::string& key) const {
  return find(key) != nullptr;
}

// Returns the first match. Keys stay unique because set() and operator[] search here before they
// append. The pointer goes stale once an append reallocates the vector or an erase shifts the
// entries.
const Value* Dictionary::find(const std::string& key) const {
  for (const Entry& e : entries_) {
    if (e.first == key)
      return &e.second;
  }
  return nullptr;
}

Value* Dictionary::find(const std::string& key) {
  // Casting this to const picks the const overload, without which the call would recurse forever.
  // Dropping const again is sound because this object is not const here.
  return const_cast<Value*>(static_cast<const Dictionary*>(this)->find(key));
}

const Value& Dictionary::get(const std::string& key) const {
  const Value* v = find(key);
  return v ? *v : none_value();
}

void Dictionary::set(const std::string& key, Value value) {
  if (Value* existing = find(key)) {
    *existing = std::move(value);
    return;
  }
  entries_.emplace_back(key, std::move(value));
}

// Even a read through this adds a missing key. The reference holds only until the vector next
// changes: after d["a"], appending "b" may move the entries.
Value& Dictionary::operator[](std::string key) {
  if (Value* existing = find(key))
    return *existing;
  entries_.emplace_back(std::move(key), Value());
  return entries_.back().second;
}

bool Dictionary::erase(const std::string& key) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
  if (it == entries_.end())
    return false;
  // Shifts the later entries down instead of swapping in the last one, which keeps insertion
  // order.
  entries_.erase(it);
  return true;
}

// Entries are handed out with a writable key. Renaming one to a key already present would hide the
// later of the two from find().
Dictionary::iterator Dictionary::begin() {
  return entries_.begin();
}
Dictionary::iterator Dictionary::end() {
  return entries_.end();
}
Dictionary::const_iterator Dictionary::begin() const {
  return entries_.begin();
}
Dictionary::const_iterator Dictionary::end() const {
  return entries_.end();
}

std::vector<std::string> Dictionary::keys() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const Entry& e : entries_)
    out.push_back(e.first);
  return out;
}

bool Dictionary::operator==(const Dictionary& other) const {
  return entries_ == other.entries_;
}

// ---- Value

Value::Value(const char* text) {
  assert(text && "Value: null text pointer (use nullptr for a none value)");
  // Without asserts a null pointer gives an empty text, not a none.
  data_ = std::string(text ? text : "");
}

bool Value::as_bool(bool fallback) const {
  const bool* b = std::get_if<bool>(&data_);
  return b ? *b : fallback;
}

std::int64_t Value::as_int(std::int64_t fallback) const {
  const std::int64_t* i = std::get_if<std::int64_t>(&data_);
  return i ? *i : fallback;
}

double Value::as_real(double fallback) const {
  if (const double* d = std::get_if<double>(&data_))
    return *d;
  // Magnitudes above 2^53 may round: 9007199254740993 comes back as 9007199254740992.
  if (const std::int64_t* i = std::get_if<std::int64_t>(&data_))
    return static_cast<double>(*i);
  return fallback;
}

const std::string& Value::as_text() const {
  static const std::string empty;
  const std::string* s = std::get_if<std::string>(&data_);
  return s ? *s : empty;
}

Vec3 Value::as_vec3() const {
  const Vec3* v = std::get_if<Vec3>(&data_);
  return v ? *v : Vec3(0.0);
}

Transform Value::as_transform() const {
  const Transform* t = std::get_if<Transform>(&data_);
  return t ? *t : Transform::identity();
}

const Array& Value::as_array() const {
  static const Array empty;
  const Array* a = std::get_if<Array>(&data_);
  return a ? *a : empty;
}

Array& Value::as_array() {
  // Runs before the assert so that a none passes it. Calling this overload on a non-const none
  // therefore changes its kind, even if the caller only meant to read.
  if (is_none())
    data_ = Array();
  assert(is_array() && "as_array: the value is of another kind");
  // Without asserts a wrong kind is replaced rather than handing out shared storage.
  if (!is_array())
    data_ = Array();
  return std::get<Array>(data_);
}

const Dictionary& Value::as_dictionary() const {
  static const Dictionary empty;
  const Dictionary* d = std::get_if<Dictionary>(&data_);
  return d ? *d : empty;
}

Dictionary& Value::as_dictionary() {
  if (is_none())
    data_ = Dictionary();
  assert(is_dictionary() && "as_dictionary: the value is of another kind");
  // Without asserts the old contents are dropped here, which also keeps std::get below from
  // throwing.
  if (!is_dictionary())
    data_ = Dictionary();
  return std::get<Dictionary>(data_);
}

bool Value::has(const std::string& key) const {
  // This method is const, so the const as_dictionary() is chosen and asking a none leaves it a
  // none.
  return as_dictionary().has(key);
}

const Value& Value::get(const std::string& key) const {
  // A stored none and a missing key look alike here; has() tells them apart.
  return as_dictionary().get(key);
}

bool Value::operator==(const Value& other) const {
  // Whole number 1 and real 1.0 stop here as unequal. The std::get calls below rely on both sides
  // holding the same kind.
  if (kind() != other.kind())
    return false;
  switch (kind()) {
    case ValueKind::Real:
      return same_bits(std::get<double>(data_), std::get<double>(other.data_));
    case ValueKind::Vec3:
      return same_bits(std::get<Vec3>(data_), std::get<Vec3>(other.data_));
    case ValueKind::Transform:
      return same_bits(std::get<Transform>(data_), std::get<Transform>(other.data_));
    default:
      // Arrays and dictionaries compare element by element through this same operator, so reals
      // nested inside them are also compared by bits.
      return data_ == other.data_;
  }
}

const char* Value::kind_name(ValueKind kind) {
  switch (kind) {
    case ValueKind::None:
      return "none";
    case ValueKind::Bool:
      return "boolean";
    case ValueKind::Int:
      return "whole number";
    case ValueKind::Real:
      return "real";
    case ValueKind::Text:
      return "text";
    case ValueKind::Vec3:
      return "3D vector";
    case ValueKind::Transform:
      return "transform";
    case ValueKind::Array:
      return "array";
    case ValueKind::Dictionary:
      return "dictionary";
  }
  // Reached only by a number outside the enum, since every ValueKind returns above.
  return "unknown";
}

}  // namespace engine
