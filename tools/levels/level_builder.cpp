// Level files from plans. Bodies that stay where they are take their cells
// first. Displaced bodies then find their nearest clear start one after
// another (the level's key piece, then fragments from the rim inward, then
// whole bodies, largest first), each start taken kept clear by the bodies
// after it; their further starts are added last, where room is left.
#include "tools/levels/level_builder.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <glm/geometric.hpp>

#include "engine/core/print.h"

namespace drift::tools {
namespace {

constexpr std::uint64_t kLevelSeed = 0x6c6576656c73ULL;

// Level 24's key fragment: near its target, so the hint has something to say.
const DisplacementRange kNearStart{0.5, 1.2, 0.0, 12.0};
// The pins' band: far enough not to snap at once, near enough for the hint.
constexpr double kHintLow = kPinTolerance + 0.2;
constexpr double kHintHigh = kLevel24HintReach - 0.15;

// The version's fragment of that mesh, or null.
const BodyShape* find_fragment(const BrokenPieces& version, const std::string& mesh) {
  const std::string name = fragment_body_name(version.continent, mesh);
  for (const BodyShape& fragment : version.fragments) {
    if (fragment.name == name) {
      return &fragment;
    }
  }
  return nullptr;
}

// A body that moves: what it is, how far and whether the load twists it.
struct Mover {
  const BodyShape* body = nullptr;
  PositionRequest request;
  // Placing order: the level's key piece, then fragments from the rim
  // inward (each leaves room for the next), then whole bodies, largest first.
  int rank = 0;
  double precedence = 0;  // within a rank, higher first
  std::vector<StartPosition> positions;
  bool skip_random_rotation = false;
  double reach = 1.0;  // how far past the request's distance the first start had to go
};

enum Rank { kKeyPiece = 0, kFragment = 1, kWhole = 2 };

// What a fragment entry says.
enum class Entry { Positions, Fixed, None };

struct FragmentEntry {
  const BodyShape* body = nullptr;
  Entry entry = Entry::None;
  Mover* mover = nullptr;
};

// What a displaced body of this difficulty asks for.
PositionRequest request_for(const std::string& difficulty, int count) {
  PositionRequest request;
  request.range = displacement_for(difficulty);
  request.count = std::clamp(count, 1, 3);
  request.min_separation = 0.4 * request.range.min_distance + 0.5;
  request.attempts = 250;
  return request;
}

// Finds the mover's first start, loosening the request until one is found:
// any heading, then without the load twist, then farther afield. False when
// nothing clear was found.
bool place_first(Mover& mover, const Occupancy& occupied, engine::Random& random, double max_reach = 2.8) {
  PositionRequest request = mover.request;
  request.count = 1;
  const bool headed = glm::length(mover.request.heading_toward) > 0;
  for (const double reach : {1.0, 1.4, 2.0, 2.8}) {
    if (reach > max_reach) {
      break;
    }
    request.range.max_distance = mover.request.range.max_distance * reach;
    for (const bool twist : {mover.request.random_twist, false}) {
      request.random_twist = twist;
      for (const bool keep_heading : {headed, false}) {
        request.heading_toward = keep_heading ? mover.request.heading_toward : engine::Vec3(0.0);
        if (auto found = find_positions(*mover.body, occupied, request, random)) {
          mover.positions = std::move(*found);
          mover.skip_random_rotation = !twist;
          mover.reach = reach;
          return true;
        }
        if (!headed) {
          break;
        }
      }
      if (!mover.request.random_twist) {
        break;
      }
    }
  }
  return false;
}

// Adds the mover's further starts, as far as the first one went and with
// its twist, while room is left in occupied (which leaves out the mover's own starts).
void place_more(Mover& mover, const Occupancy& occupied, engine::Random& random) {
  PositionRequest request = mover.request;
  request.count = 1;
  request.random_twist = !mover.skip_random_rotation;
  request.range.max_distance = mover.request.range.max_distance * mover.reach;
  while (static_cast<int>(mover.positions.size()) < mover.request.count) {
    request.apart_from.clear();
    for (const StartPosition& p : mover.positions) {
      request.apart_from.push_back(p.transform.origin);
    }
    auto found = find_positions(*mover.body, occupied, request, random);
    if (!found) {
      request.heading_toward = engine::Vec3(0.0);
      found = find_positions(*mover.body, occupied, request, random);
    }
    if (!found) {
      return;
    }
    mover.positions.push_back(std::move(found->front()));
  }
}

// The "positions" array of the starts.
engine::Array transforms_of(const std::vector<StartPosition>& positions) {
  engine::Array out;
  for (const StartPosition& p : positions) {
    out.emplace_back(p.transform);
  }
  return out;
}

// How far from its continent's middle a fragment lies, in radians: pieces
// on the rim can leave without crossing their neighbours.
double rim_distance(const BodyShape& fragment, engine::Vec3 middle) {
  return std::acos(std::clamp(glm::dot(body_direction(fragment), middle), -1.0, 1.0));
}

// The continent's middle: its fragments' directions weighted by their size.
engine::Vec3 middle_of(const LevelWorld& world, const BrokenPieces& version) {
  engine::Vec3 middle(0.0);
  for (const BodyShape& f : version.fragments) {
    middle += footprint_area(world.footprint(f)) * body_direction(f);
  }
  return glm::length(middle) > 0 ? glm::normalize(middle) : engine::Vec3(0, 1, 0);
}

// A fragment leaves outward, away from its continent's middle, as if the
// continent had burst: the rim pieces make room for the ones inside.
PositionRequest outward(PositionRequest request, const BodyShape& fragment, engine::Vec3 middle) {
  const engine::Vec3 u = body_direction(fragment);
  request.heading_toward = u * glm::dot(u, middle) - middle;
  return request;
}

}  // namespace

// ---- LevelWorld

LevelWorld::LevelWorld(std::vector<BodyShape> whole, std::vector<BrokenPieces> broken)
    : whole_(std::move(whole)), broken_(std::move(broken)) {
  for (const BodyShape& body : whole_) {
    footprints_[&body] = footprint_of(body.triangles);
  }
  for (const BrokenPieces& version : broken_) {
    for (const BodyShape& fragment : version.fragments) {
      footprints_[&fragment] = footprint_of(fragment.triangles);
    }
  }
}

const BrokenPieces* LevelWorld::find_broken(const std::string& continent, int version) const {
  for (const BrokenPieces& v : broken_) {
    if (v.continent == continent && v.version == version) {
      return &v;
    }
  }
  return nullptr;
}

const BodyShape* LevelWorld::find_whole(const std::string& name) const {
  for (const BodyShape& body : whole_) {
    if (body.name == name) {
      return &body;
    }
  }
  return nullptr;
}

const Footprint& LevelWorld::footprint(const BodyShape& body) const {
  static const Footprint empty;
  const auto it = footprints_.find(&body);
  return it == footprints_.end() ? empty : it->second;
}

// ---- choices

DisplacementRange displacement_for(const std::string& difficulty) {
  if (difficulty == "0") {
    return {1.8, 2.6, 10.0, 25.0};
  }
  if (difficulty == "1") {
    return {1.5, 3.0, 10.0, 35.0};
  }
  return {2.0, 4.5, 15.0, 60.0};
}

bool pins_within_hint(const BodyShape& fragment, const engine::Basis& motion) {
  if (fragment.pins.empty()) {
    return false;
  }
  const engine::Transform start(motion * fragment.target.basis, motion * fragment.target.origin);
  for (const PinShape& pin : fragment.pins) {
    const double d = glm::length(start.xform(pin.in_body) - pin.target);
    if (d < kHintLow || d > kHintHigh) {
      return false;
    }
  }
  return true;
}

namespace {

// Level 24's key fragment: a start near its target with every pin within the
// hint's reach, left untwisted so the pins stay there.
PositionRequest level24_key_request(const BodyShape& key) {
  PositionRequest request;
  request.range = kNearStart;
  request.random_twist = false;
  request.attempts = 600;
  request.accept = [key = &key](const engine::Basis& motion) { return pins_within_hint(*key, motion); };
  return request;
}

// Cells of every whole body but the continent, and of the fragments of the
// version not in `moving`.
Occupancy occupancy_without(const LevelWorld& world, const BrokenPieces& version,
                            const std::set<const BodyShape*>& moving) {
  Occupancy occupied;
  for (const BodyShape& body : world.whole()) {
    if (body.name != version.continent) {
      occupied.add(world.footprint(body), kClearanceDegrees);
    }
  }
  for (const BodyShape& fragment : version.fragments) {
    if (!moving.contains(&fragment)) {
      occupied.add(world.footprint(fragment), kClearanceDegrees);
    }
  }
  return occupied;
}

// The tutorial's piece: compact, of a middling size, and free to leave its place.
double tutorial_score(const LevelWorld& world, const BodyShape& piece, double typical_area) {
  const Footprint& cells = world.footprint(piece);
  const FootprintShape shape = footprint_shape(cells);
  const double aspect = shape.length_degrees > 0 ? shape.width_degrees / shape.length_degrees : 0.0;
  return aspect - 0.5 * std::abs(std::log(std::max(footprint_area(cells), 1e-6) / typical_area));
}

}  // namespace

int choose_version(const BrokenPlan& plan, const LevelWorld& world) {
  if (plan.version > 0 || plan.start == FragmentStart::Displaced) {
    return plan.version;
  }
  std::vector<const BrokenPieces*> versions;
  for (const BrokenPieces& v : world.broken()) {
    if (v.continent == plan.continent) {
      versions.push_back(&v);
    }
  }
  std::sort(versions.begin(), versions.end(),
            [](const BrokenPieces* a, const BrokenPieces* b) { return a->version < b->version; });
  engine::Random random(kLevelSeed ^ 0x5eedULL);

  if (plan.start == FragmentStart::Tutorial) {
    std::vector<double> areas;
    for (const BrokenPieces* v : versions) {
      for (const BodyShape& f : v->fragments) {
        areas.push_back(footprint_area(world.footprint(f)));
      }
    }
    if (areas.empty()) {
      return 0;
    }
    std::nth_element(areas.begin(), areas.begin() + areas.size() / 2, areas.end());
    const double typical = std::max(areas[areas.size() / 2], 1e-6);
    int best = 0;
    double best_score = -1e300;
    for (const BrokenPieces* v : versions) {
      const BodyShape* piece = find_fragment(*v, "Sphere001");
      if (!piece) {
        continue;
      }
      PositionRequest request = request_for("0", 1);
      if (!find_positions(*piece, occupancy_without(world, *v, {piece}), request, random)) {
        continue;
      }
      const double score = tutorial_score(world, *piece, typical);
      if (score > best_score) {
        best_score = score;
        best = v->version;
      }
    }
    return best;
  }

  // Level 24: the set-up places Sphere002 and Sphere003, and Sphere004 must
  // find a start within the hint's reach beside them.
  for (const BrokenPieces* v : versions) {
    const BodyShape* key = find_fragment(*v, "Sphere004");
    const BodyShape* placed_first = find_fragment(*v, "Sphere002");
    const BodyShape* placed_second = find_fragment(*v, "Sphere003");
    if (!key || !placed_first || !placed_second) {
      continue;
    }
    std::set<const BodyShape*> moving;
    for (const BodyShape& f : v->fragments) {
      if (&f != placed_first && &f != placed_second) {
        moving.insert(&f);
      }
    }
    if (find_positions(*key, occupancy_without(world, *v, moving), level24_key_request(*key), random)) {
      return v->version;
    }
  }
  return 0;
}

// ---- build_level

std::optional<engine::Dictionary> build_level(const LevelPlan& plan, const LevelWorld& world) {
  const std::string level_name = "level_" + std::to_string(plan.number);
  engine::Random random(kLevelSeed + static_cast<std::uint64_t>(plan.number) * 7919ULL);

  engine::Dictionary descriptor;
  descriptor.set("difficulty", plan.difficulty);
  descriptor.set("description", plan.description);
  std::vector<std::pair<const BrokenPlan*, const BrokenPieces*>> broken;
  if (!plan.broken.empty()) {
    engine::Dictionary versions;
    for (const BrokenPlan& b : plan.broken) {
      const int v = choose_version(b, world);
      const BrokenPieces* version = v > 0 ? world.find_broken(b.continent, v) : nullptr;
      if (!version) {
        engine::print_parts(level_name, ": no broken version of ", b.continent, " fits");
        return std::nullopt;
      }
      versions.set(b.continent, v);
      broken.emplace_back(&b, version);
    }
    descriptor.set("broken", std::move(versions));
  }
  engine::Dictionary level;
  level.set("descriptor", std::move(descriptor));
  // A scrambled level places every piece itself.
  if (plan.difficulty == "3") {
    return level;
  }

  std::set<std::string> broken_names;
  for (const auto& [b, version] : broken) {
    broken_names.insert(b->continent);
  }

  std::vector<std::unique_ptr<Mover>> movers;
  std::vector<const BodyShape*> staying;
  const auto add_mover = [&](const BodyShape* body, PositionRequest request, int rank, double precedence) {
    movers.push_back(std::make_unique<Mover>(Mover{body, std::move(request), rank, precedence, {}, false}));
    return movers.back().get();
  };

  std::vector<Mover*> whole_movers;
  for (const std::string& name : plan.whole) {
    const BodyShape* body = world.find_whole(name);
    if (!body || broken_names.contains(name)) {
      engine::print_parts(level_name, ": no whole body ", name);
      return std::nullopt;
    }
    whole_movers.push_back(add_mover(body, request_for(plan.difficulty, plan.positions), kWhole,
                                     footprint_area(world.footprint(*body))));
  }
  for (const BodyShape& body : world.whole()) {
    if (!broken_names.contains(body.name) &&
        std::find(plan.whole.begin(), plan.whole.end(), body.name) == plan.whole.end()) {
      staying.push_back(&body);
    }
  }

  std::vector<std::vector<FragmentEntry>> fragment_entries;
  for (const auto& [b, version] : broken) {
    std::vector<FragmentEntry> entries;
    for (const std::string& mesh : version->meshes) {
      const BodyShape* f = find_fragment(*version, mesh);
      if (!f) {
        engine::print_parts(level_name, ": ", version->continent, " has no mesh ", mesh);
        return std::nullopt;
      }
      entries.push_back({f, Entry::Fixed, nullptr});
    }
    const auto mesh_of = [&](const FragmentEntry& e) {
      return fragment_mesh_name(*e.body, version->continent);
    };
    const engine::Vec3 middle = middle_of(world, *version);
    const auto add_fragment = [&](FragmentEntry& e) {
      e.entry = Entry::Positions;
      e.mover = add_mover(e.body, outward(request_for(plan.difficulty, plan.positions), *e.body, middle),
                          kFragment, rim_distance(*e.body, middle));
    };
    switch (b->start) {
      case FragmentStart::Tutorial:
        for (FragmentEntry& e : entries) {
          if (mesh_of(e) == "Sphere001") {
            e.entry = Entry::Positions;
            e.mover =
                add_mover(e.body, outward(request_for("0", plan.positions), *e.body, middle), kKeyPiece, 0);
          }
        }
        break;
      case FragmentStart::Level24:
        for (FragmentEntry& e : entries) {
          const std::string mesh = mesh_of(e);
          if (mesh == "Sphere002" || mesh == "Sphere003") {
            e.entry = Entry::None;
          } else if (mesh == "Sphere004") {
            e.entry = Entry::Positions;
            e.mover = add_mover(e.body, level24_key_request(*e.body), kKeyPiece, 0);
          } else {
            add_fragment(e);
          }
        }
        break;
      case FragmentStart::Displaced: {
        // Rim pieces first: with `moved` set, each must be able to leave with
        // its neighbours in place; the rest stay fixed.
        std::vector<FragmentEntry*> order;
        for (FragmentEntry& e : entries) {
          order.push_back(&e);
        }
        std::stable_sort(order.begin(), order.end(), [&](const FragmentEntry* x, const FragmentEntry* y) {
          return rim_distance(*x->body, middle) > rim_distance(*y->body, middle);
        });
        const int wanted = b->moved < 0 ? static_cast<int>(entries.size()) : b->moved;
        int chosen = 0;
        // Pieces that find room close by are taken first, then any that can leave at all.
        for (const double reach : {1.0, 2.8}) {
          for (FragmentEntry* e : order) {
            if (chosen >= wanted || e->entry == Entry::Positions) {
              continue;
            }
            if (b->moved >= 0) {
              Mover trial{e->body,   outward(request_for(plan.difficulty, 1), *e->body, middle),
                          kFragment, 0,
                          {},        false};
              if (!place_first(trial, occupancy_without(world, *version, {e->body}), random, reach)) {
                continue;
              }
            }
            add_fragment(*e);
            ++chosen;
          }
        }
        if (chosen < wanted) {
          engine::print_parts(level_name, ": only ", std::to_string(chosen), " fragments of ",
                              version->continent, " can leave their places");
          return std::nullopt;
        }
        break;
      }
    }
    for (const FragmentEntry& e : entries) {
      if (e.entry != Entry::Positions) {
        staying.push_back(e.body);
      }
    }
    fragment_entries.push_back(std::move(entries));
  }

  Occupancy staying_cells;
  for (const BodyShape* body : staying) {
    staying_cells.add(world.footprint(*body), kClearanceDegrees);
  }
  Occupancy occupied = staying_cells;
  std::vector<Mover*> order;
  for (const auto& m : movers) {
    order.push_back(m.get());
  }
  std::stable_sort(order.begin(), order.end(), [](const Mover* a, const Mover* b) {
    if (a->rank != b->rank) {
      return a->rank < b->rank;
    }
    return a->precedence > b->precedence;
  });
  // Every body's nearest start first, then the others where room is left.
  for (Mover* mover : order) {
    if (!place_first(*mover, occupied, random)) {
      engine::print_parts(level_name, ": no clear start for ", mover->body->name);
      return std::nullopt;
    }
    occupied.add(mover->positions.front().footprint, kClearanceDegrees);
  }
  // A body's own starts never block each other: only one of them is used at a time.
  for (Mover* mover : order) {
    Occupancy others = staying_cells;
    for (const Mover* other : order) {
      if (other == mover) {
        continue;
      }
      for (const StartPosition& p : other->positions) {
        others.add(p.footprint, kClearanceDegrees);
      }
    }
    place_more(*mover, others, random);
  }

  // Entries in file order: the whole bodies as planned, then each broken
  // continent's fragments in its descriptor's order. The first displaced
  // body is shown at the start, except on level 24, whose set-up selects its own.
  bool focused = plan.number == 24;
  const auto write_mover = [&](const Mover& mover) {
    engine::Dictionary entry;
    entry.set("positions", transforms_of(mover.positions));
    if (mover.skip_random_rotation) {
      entry.set("skip_random_rotation", true);
    }
    if (!focused) {
      entry.set("focus_on_start", true);
      focused = true;
    }
    level.set(mover.body->name, std::move(entry));
  };
  for (const Mover* mover : whole_movers) {
    write_mover(*mover);
  }
  for (const std::vector<FragmentEntry>& entries : fragment_entries) {
    for (const FragmentEntry& e : entries) {
      if (e.entry == Entry::Positions) {
        write_mover(*e.mover);
      } else if (e.entry == Entry::Fixed) {
        // Without the skip, the load would twist a fixed piece off its target.
        engine::Dictionary entry;
        entry.set("fixed_position", true);
        entry.set("skip_random_rotation", true);
        level.set(e.body->name, std::move(entry));
      }
    }
  }
  return level;
}

}  // namespace drift::tools
