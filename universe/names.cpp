/*
 * Classifies body names by exact match against the fixed lists or by the infixes inside them,
 * using small string helpers that allocate nothing.
 */
#include "universe/names.h"

#include <algorithm>

namespace drift {

bool is_continent(std::string_view name) {
  return std::find(kContinents.begin(), kContinents.end(), name) != kContinents.end();
}

bool is_island(std::string_view name) {
  return std::find(kIslands.begin(), kIslands.end(), name) != kIslands.end();
}

bool is_continent_or_island(std::string_view name) {
  return is_continent(name) || is_island(name);
}

bool is_fragment_name(std::string_view name) {
  return contains(name, kFragmentInfix);
}

// The size test comes first; without it the subtraction would wrap and substr would throw.
bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// "antartica_fragment_Sphere004" gives "antartica". The result views the argument's characters, so
// it must not outlive them.
std::string_view continent_of(std::string_view fragment_name) {
  const std::size_t at = fragment_name.find(kFragmentInfix);
  return at == std::string_view::npos ? fragment_name : fragment_name.substr(0, at);
}

}  // namespace drift
