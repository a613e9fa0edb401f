// Notation: how fast level-like text is read and written. Levels, targets and
// positions are the largest files the game reads at start-up and on each level
// change, so the document here is shaped like them: nested dictionaries of
// continents and their fragments, each with arrays of $xform and $vec3 values,
// grown to about 200 KB. Throughput is in bytes of text per second.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

#include "engine/notation/notation.h"

namespace drift_bench {
namespace {

using engine::Array;
using engine::Basis;
using engine::Dictionary;
using engine::Transform;
using engine::Value;
using engine::Vec3;

constexpr std::size_t kTargetBytes = 200 * 1024;

// A rotation about a random axis and an origin near the globe's surface.
Transform random_pose(std::mt19937_64& rng) {
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  const Vec3 axis = glm::normalize(Vec3(unit(rng), unit(rng), unit(rng)) + Vec3(0, 0, 1e-3));
  const Vec3 dir = glm::normalize(Vec3(unit(rng), unit(rng), unit(rng)) + Vec3(1e-3, 0, 0));
  return Transform(Basis::from_axis_angle(axis, 3.0 * unit(rng)), dir * 10.0);
}

// One fragment of a broken continent as a level lists it.
Value fragment(std::mt19937_64& rng, const std::string& continent, int index) {
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  Dictionary d;
  d.set("name", continent + "_" + std::to_string(index));
  d.set("mass", 0.5 + 2.5 * (unit(rng) + 1.0));
  d.set("static", index % 4 == 0);
  d.set("target", random_pose(rng));
  d.set("position", random_pose(rng));
  Array path;
  for (int k = 0; k < 6; ++k) {
    path.emplace_back(random_pose(rng));
  }
  d.set("scatter_path", std::move(path));
  Array pins;
  for (int k = 0; k < 4; ++k) {
    pins.emplace_back(Vec3(unit(rng), unit(rng), unit(rng)) * 10.0);
  }
  d.set("pins", std::move(pins));
  Dictionary explosion;
  explosion.set("enabled", true);
  explosion.set("delay_ms", std::int64_t{40 * index});
  explosion.set("strength", 1.0 + unit(rng));
  d.set("explosion", std::move(explosion));
  d.set("neighbours", Array{Value(continent + "_" + std::to_string(index + 1)), Value(nullptr)});
  return Value(std::move(d));
}

// A level of continents with their fragments, grown until its text reaches the target size.
Value level_document() {
  std::mt19937_64 rng(20240611);
  Dictionary level;
  level.set("name", "level_benchmark");
  level.set("puzzle_type", "PUZZLE");
  level.set("version", 3);
  level.set("camera", Vec3(0.0, 4.0, 22.0));
  Array continents;
  Value doc;
  for (int c = 0;; ++c) {
    Dictionary continent;
    const std::string name = "continent_" + std::to_string(c);
    continent.set("name", name);
    continent.set("scene", "continents/" + name + "/" + name + "_broken_1");
    Array fragments;
    for (int f = 0; f < 12; ++f) {
      fragments.push_back(fragment(rng, name, f));
    }
    continent.set("fragments", std::move(fragments));
    continents.emplace_back(std::move(continent));
    level.set("continents", continents);
    doc = Value(level);
    if (engine::to_notation(doc).size() >= kTargetBytes) {
      return doc;
    }
  }
}

// Reading the text back into a Value.
void BM_NotationParse(benchmark::State& state) {
  const Value doc = level_document();
  const std::string text = engine::to_notation(doc);
  const auto check = engine::parse_notation(text);
  if (!check.ok() || !(*check == doc)) {
    state.SkipWithError("the level text does not read back");
    return;
  }
  for (auto _ : state) {
    auto parsed = engine::parse_notation(text, "level_benchmark.res");
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["kb"] = static_cast<double>(text.size()) / 1024.0;
}
BENCHMARK(BM_NotationParse)->Unit(benchmark::kMillisecond);

// Writing the Value as pretty text.
void BM_NotationWrite(benchmark::State& state) {
  const Value doc = level_document();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = engine::to_notation(doc);
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["kb"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_NotationWrite)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace drift_bench
