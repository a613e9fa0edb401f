// Level files from plans. Bodies that stay where they are take their cells
// first. Displaced bodies then find their nearest clear start one after
// another (the level's key piece, then fragments from the rim inward, then
// whole bodies, largest first), each start taken kept clear by the bodies
// after it; their further starts are added last, where room is left.
#include "tools/levels/level_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string_view>

#include <glm/geometric.hpp>

#include "engine/core/log.h"

namespace drift::tools {
namespace {

constexpr std::uint64_t kLevelSeed = 0x6c6576656c73ULL;

// Level 24's key fragment: near its target, so the hint has something to say.
const DisplacementRange kNearStart{0.5, 1.2, 0.0, 12.0};
// The pins' band: far enough not to snap at once, near enough for the hint.
constexpr double kHintLow = kPinTolerance + 0.2;
constexpr double kHintHigh = kLevel24HintReach - 0.15;

// The tutorial's piece: the one fragment that leaves its place on level 1.
constexpr std::string_view kTutorialPiece = "Sphere001";
// Level 24: its set-up places these two itself, and the key piece starts
// near its target beside them.
constexpr std::array<std::string_view, 2> kLevel24SetUpPieces = {"Sphere002", "Sphere003"};
constexpr std::string_view kLevel24KeyPiece = "Sphere004";
// The level whose set-up selects the body shown at the start.
constexpr int kLevel24 = 24;

bool is_level24_set_up_piece(std::string_view mesh) {
  return std::find(kLevel24SetUpPieces.begin(), kLevel24SetUpPieces.end(), mesh) != kLevel24SetUpPieces.end();
}

// Every level but 24 shows its first displaced body at the start.
bool set_up_selects_focus(const LevelPlan& plan) {
  return plan.number == kLevel24;
}

// The version's fragment of that mesh, or null.
const BodyShape* find_fragment(const BrokenPieces& version, std::string_view mesh) {
  const std::string name = fragment_body_name(version.continent, std::string(mesh));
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

// Tries the request with the mover's heading, then (when it has one) with
// any heading; true with the mover's starts set when one is clear.
bool try_headings(Mover& mover, const Occupancy& occupied, PositionRequest& request, engine::Random& random) {
  const bool headed = glm::length(mover.request.heading_toward) > 0;
  for (const bool keep_heading : {headed, false}) {
    request.heading_toward = keep_heading ? mover.request.heading_toward : engine::Vec3(0.0);
    if (auto found = find_positions(*mover.body, occupied, request, random)) {
      mover.positions = std::move(*found);
      return true;
    }
    if (!headed) {
      return false;
    }
  }
  return false;
}

// Finds the mover's first start, loosening the request until one is found:
// any heading, then without the load twist, then farther afield. False when
// nothing clear was found.
bool place_first(Mover& mover, const Occupancy& occupied, engine::Random& random, double max_reach = 2.8) {
  PositionRequest request = mover.request;
  request.count = 1;
  for (const double reach : {1.0, 1.4, 2.0, 2.8}) {
    if (reach > max_reach) {
      break;
    }
    request.range.max_distance = mover.request.range.max_distance * reach;
    for (const bool twist : {mover.request.random_twist, false}) {
      request.random_twist = twist;
      if (try_headings(mover, occupied, request, random)) {
        mover.skip_random_rotation = !twist;
        mover.reach = reach;
        return true;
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

// The continent's versions, lowest first.
std::vector<const BrokenPieces*> versions_of(const LevelWorld& world, const std::string& continent) {
  std::vector<const BrokenPieces*> versions;
  for (const BrokenPieces& v : world.broken()) {
    if (v.continent == continent) {
      versions.push_back(&v);
    }
  }
  std::sort(versions.begin(), versions.end(),
            [](const BrokenPieces* a, const BrokenPieces* b) { return a->version < b->version; });
  return versions;
}

// The median footprint area of every fragment of the versions; 0 when there is none.
double typical_fragment_area(const LevelWorld& world, const std::vector<const BrokenPieces*>& versions) {
  std::vector<double> areas;
  for (const BrokenPieces* v : versions) {
    for (const BodyShape& f : v->fragments) {
      areas.push_back(footprint_area(world.footprint(f)));
    }
  }
  if (areas.empty()) {
    return 0.0;
  }
  std::nth_element(areas.begin(), areas.begin() + areas.size() / 2, areas.end());
  return std::max(areas[areas.size() / 2], 1e-6);
}

// The version whose tutorial piece scores best among those where it can leave its place.
int tutorial_version(const LevelWorld& world, const std::vector<const BrokenPieces*>& versions,
                     engine::Random& random) {
  const double typical = typical_fragment_area(world, versions);
  if (typical == 0.0) {
    return 0;
  }
  int best = 0;
  double best_score = -1e300;
  for (const BrokenPieces* v : versions) {
    const BodyShape* piece = find_fragment(*v, kTutorialPiece);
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

// True when the version's key piece finds a start within the hint's reach
// with the set-up's two pieces in place and every other fragment gone.
bool level24_key_fits(const LevelWorld& world, const BrokenPieces& version, engine::Random& random) {
  const BodyShape* key = find_fragment(version, kLevel24KeyPiece);
  if (!key) {
    return false;
  }
  std::set<const BodyShape*> set_up;
  for (const std::string_view mesh : kLevel24SetUpPieces) {
    const BodyShape* piece = find_fragment(version, mesh);
    if (!piece) {
      return false;
    }
    set_up.insert(piece);
  }
  std::set<const BodyShape*> moving;
  for (const BodyShape& f : version.fragments) {
    if (!set_up.contains(&f)) {
      moving.insert(&f);
    }
  }
  return find_positions(*key, occupancy_without(world, version, moving), level24_key_request(*key), random)
      .has_value();
}

// The first version where level 24's key piece fits.
int level24_version(const LevelWorld& world, const std::vector<const BrokenPieces*>& versions,
                    engine::Random& random) {
  for (const BrokenPieces* v : versions) {
    if (level24_key_fits(world, *v, random)) {
      return v->version;
    }
  }
  return 0;
}

}  // namespace

int choose_version(const BrokenPlan& plan, const LevelWorld& world) {
  if (plan.version > 0 || plan.start == FragmentStart::Displaced) {
    return plan.version;
  }
  const std::vector<const BrokenPieces*> versions = versions_of(world, plan.continent);
  engine::Random random(kLevelSeed ^ 0x5eedULL);
  if (plan.start == FragmentStart::Tutorial) {
    return tutorial_version(world, versions, random);
  }
  return level24_version(world, versions, random);
}

// ---- build_level

namespace {

// A broken continent of the level: its plan and the version it breaks.
struct ChosenBroken {
  const BrokenPlan* plan = nullptr;
  const BrokenPieces* version = nullptr;
};

// The bodies of a level while their starts are found: the movers, the bodies
// that stay where they are, and each broken continent's fragment entries in
// its descriptor's order.
struct LevelLayout {
  std::vector<std::unique_ptr<Mover>> movers;
  std::vector<Mover*> whole_movers;  // in the plan's order
  std::vector<const BodyShape*> staying;
  std::vector<std::vector<FragmentEntry>> fragment_entries;

  Mover* add_mover(const BodyShape* body, PositionRequest request, int rank, double precedence) {
    movers.push_back(std::make_unique<Mover>(Mover{body, std::move(request), rank, precedence, {}, false}));
    return movers.back().get();
  }
};

std::string level_name_of(const LevelPlan& plan) {
  return "level_" + std::to_string(plan.number);
}

// The version each broken continent of the plan breaks; nothing after a line
// when one has none that fits.
std::optional<std::vector<ChosenBroken>> choose_broken(const LevelPlan& plan, const LevelWorld& world) {
  std::vector<ChosenBroken> chosen;
  for (const BrokenPlan& b : plan.broken) {
    const int v = choose_version(b, world);
    const BrokenPieces* version = v > 0 ? world.find_broken(b.continent, v) : nullptr;
    if (!version) {
      engine::log_error("tools", level_name_of(plan), ": no broken version of ", b.continent, " fits");
      return std::nullopt;
    }
    chosen.push_back({&b, version});
  }
  return chosen;
}

// The "descriptor" entry: difficulty, description and, when the level breaks
// any, the version of each broken continent.
engine::Dictionary level_descriptor(const LevelPlan& plan, const std::vector<ChosenBroken>& broken) {
  engine::Dictionary descriptor;
  descriptor.set("difficulty", plan.difficulty);
  descriptor.set("description", plan.description);
  if (!broken.empty()) {
    engine::Dictionary versions;
    for (const ChosenBroken& b : broken) {
      versions.set(b.plan->continent, b.version->version);
    }
    descriptor.set("broken", std::move(versions));
  }
  return descriptor;
}

// The whole bodies the plan displaces become movers; every other whole body
// that is not broken stays. False after a line on a body that is not there.
bool add_whole_bodies(const LevelPlan& plan, const LevelWorld& world, const std::vector<ChosenBroken>& broken,
                      LevelLayout& layout) {
  std::set<std::string> broken_names;
  for (const ChosenBroken& b : broken) {
    broken_names.insert(b.plan->continent);
  }
  for (const std::string& name : plan.whole) {
    const BodyShape* body = world.find_whole(name);
    if (!body || broken_names.contains(name)) {
      engine::log_error("tools", level_name_of(plan), ": no whole body ", name);
      return false;
    }
    layout.whole_movers.push_back(layout.add_mover(body, request_for(plan.difficulty, plan.positions), kWhole,
                                                   footprint_area(world.footprint(*body))));
  }
  for (const BodyShape& body : world.whole()) {
    const bool displaced = std::find(plan.whole.begin(), plan.whole.end(), body.name) != plan.whole.end();
    if (!broken_names.contains(body.name) && !displaced) {
      layout.staying.push_back(&body);
    }
  }
  return true;
}

// One fixed entry per mesh of the version's descriptor; nothing after a line
// when the version has no fragment of one.
std::optional<std::vector<FragmentEntry>> fixed_entries(const LevelPlan& plan, const BrokenPieces& version) {
  std::vector<FragmentEntry> entries;
  for (const std::string& mesh : version.meshes) {
    const BodyShape* f = find_fragment(version, mesh);
    if (!f) {
      engine::log_error("tools", level_name_of(plan), ": ", version.continent, " has no mesh ", mesh);
      return std::nullopt;
    }
    entries.push_back({f, Entry::Fixed, nullptr});
  }
  return entries;
}

// What choosing the starts of one broken continent's fragments works with.
struct ContinentStarts {
  const LevelPlan& plan;
  const LevelWorld& world;
  const ChosenBroken& broken;
  engine::Vec3 middle;  // the continent's middle, which fragments leave from
  LevelLayout& layout;

  std::string mesh_of(const FragmentEntry& e) const {
    return fragment_mesh_name(*e.body, broken.version->continent);
  }

  // The fragment moves outward, ranked by how near the rim it lies.
  void displace(FragmentEntry& e) const {
    e.entry = Entry::Positions;
    e.mover = layout.add_mover(e.body, outward(request_for(plan.difficulty, plan.positions), *e.body, middle),
                               kFragment, rim_distance(*e.body, middle));
  }

  // True when the fragment finds a start this far afield with its neighbours in place.
  bool can_leave(const FragmentEntry& e, double reach, engine::Random& random) const {
    Mover trial{e.body, outward(request_for(plan.difficulty, 1), *e.body, middle), kFragment, 0, {}, false};
    return place_first(trial, occupancy_without(world, *broken.version, {e.body}), random, reach);
  }
};

// The tutorial: its piece alone moves, the first and easiest of the level's bodies.
void start_tutorial(const ContinentStarts& starts, std::vector<FragmentEntry>& entries) {
  for (FragmentEntry& e : entries) {
    if (starts.mesh_of(e) == kTutorialPiece) {
      e.entry = Entry::Positions;
      e.mover = starts.layout.add_mover(
          e.body, outward(request_for("0", starts.plan.positions), *e.body, starts.middle), kKeyPiece, 0);
    }
  }
}

// Level 24: the set-up's pieces get no entry, the key piece starts within the
// hint's reach, and the rest are displaced.
void start_level24(const ContinentStarts& starts, std::vector<FragmentEntry>& entries) {
  for (FragmentEntry& e : entries) {
    const std::string mesh = starts.mesh_of(e);
    if (is_level24_set_up_piece(mesh)) {
      e.entry = Entry::None;
    } else if (mesh == kLevel24KeyPiece) {
      e.entry = Entry::Positions;
      e.mover = starts.layout.add_mover(e.body, level24_key_request(*e.body), kKeyPiece, 0);
    } else {
      starts.displace(e);
    }
  }
}

// Rim pieces first: with `moved` set, each must be able to leave with its
// neighbours in place; the rest stay fixed. False after a line when too few can.
bool start_displaced(const ContinentStarts& starts, std::vector<FragmentEntry>& entries,
                     engine::Random& random) {
  std::vector<FragmentEntry*> order;
  for (FragmentEntry& e : entries) {
    order.push_back(&e);
  }
  std::stable_sort(order.begin(), order.end(), [&](const FragmentEntry* x, const FragmentEntry* y) {
    return rim_distance(*x->body, starts.middle) > rim_distance(*y->body, starts.middle);
  });
  const int moved = starts.broken.plan->moved;
  const int wanted = moved < 0 ? static_cast<int>(entries.size()) : moved;
  int chosen = 0;
  // Pieces that find room close by are taken first, then any that can leave at all.
  for (const double reach : {1.0, 2.8}) {
    for (FragmentEntry* e : order) {
      if (chosen >= wanted || e->entry == Entry::Positions) {
        continue;
      }
      if (moved >= 0 && !starts.can_leave(*e, reach, random)) {
        continue;
      }
      starts.displace(*e);
      ++chosen;
    }
  }
  if (chosen < wanted) {
    engine::log_error("tools", level_name_of(starts.plan), ": only ", std::to_string(chosen),
                      " fragments of ", starts.broken.version->continent, " can leave their places");
    return false;
  }
  return true;
}

// The fragment entries of one broken continent, with a mover for each that
// leaves its place; the others stay. False after a line when they cannot be made.
bool add_fragments(const LevelPlan& plan, const LevelWorld& world, const ChosenBroken& broken,
                   engine::Random& random, LevelLayout& layout) {
  std::optional<std::vector<FragmentEntry>> entries = fixed_entries(plan, *broken.version);
  if (!entries) {
    return false;
  }
  const ContinentStarts starts{plan, world, broken, middle_of(world, *broken.version), layout};
  switch (broken.plan->start) {
    case FragmentStart::Tutorial:
      start_tutorial(starts, *entries);
      break;
    case FragmentStart::Level24:
      start_level24(starts, *entries);
      break;
    case FragmentStart::Displaced:
      if (!start_displaced(starts, *entries, random)) {
        return false;
      }
      break;
  }
  for (const FragmentEntry& e : *entries) {
    if (e.entry != Entry::Positions) {
      layout.staying.push_back(e.body);
    }
  }
  layout.fragment_entries.push_back(std::move(*entries));
  return true;
}

// The movers in placing order: by rank, then higher precedence first.
std::vector<Mover*> placing_order(const LevelLayout& layout) {
  std::vector<Mover*> order;
  for (const auto& m : layout.movers) {
    order.push_back(m.get());
  }
  std::stable_sort(order.begin(), order.end(), [](const Mover* a, const Mover* b) {
    if (a->rank != b->rank) {
      return a->rank < b->rank;
    }
    return a->precedence > b->precedence;
  });
  return order;
}

// Every mover's nearest start, one after another, each kept clear by the
// movers after it. False after a line naming the first body that finds none.
bool place_first_starts(const LevelPlan& plan, const std::vector<Mover*>& order, Occupancy occupied,
                        engine::Random& random) {
  for (Mover* mover : order) {
    if (!place_first(*mover, occupied, random)) {
      engine::log_error("tools", level_name_of(plan), ": no clear start for ", mover->body->name);
      return false;
    }
    occupied.add(mover->positions.front().footprint, kClearanceDegrees);
  }
  return true;
}

// Further starts where room is left. A body's own starts never block each
// other: only one of them is used at a time.
void place_further_starts(const std::vector<Mover*>& order, const Occupancy& staying_cells,
                          engine::Random& random) {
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
}

// Finds every mover's starts around the bodies that stay; false after a line
// when one finds none.
bool place_movers(const LevelPlan& plan, const LevelWorld& world, const LevelLayout& layout,
                  engine::Random& random) {
  Occupancy staying_cells;
  for (const BodyShape* body : layout.staying) {
    staying_cells.add(world.footprint(*body), kClearanceDegrees);
  }
  const std::vector<Mover*> order = placing_order(layout);
  if (!place_first_starts(plan, order, staying_cells, random)) {
    return false;
  }
  place_further_starts(order, staying_cells, random);
  return true;
}

// A fixed fragment's entry. Without the skip, the load would twist it off its target.
engine::Dictionary fixed_entry() {
  engine::Dictionary entry;
  entry.set("fixed_position", true);
  entry.set("skip_random_rotation", true);
  return entry;
}

// The body entries in file order: the whole bodies as planned, then each
// broken continent's fragments in its descriptor's order. The first displaced
// body is shown at the start, unless the level's set-up selects its own.
void write_entries(const LevelPlan& plan, const LevelLayout& layout, engine::Dictionary& level) {
  bool focused = set_up_selects_focus(plan);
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
  for (const Mover* mover : layout.whole_movers) {
    write_mover(*mover);
  }
  for (const std::vector<FragmentEntry>& entries : layout.fragment_entries) {
    for (const FragmentEntry& e : entries) {
      if (e.entry == Entry::Positions) {
        write_mover(*e.mover);
      } else if (e.entry == Entry::Fixed) {
        level.set(e.body->name, fixed_entry());
      }
    }
  }
}

}  // namespace

std::optional<engine::Dictionary> build_level(const LevelPlan& plan, const LevelWorld& world) {
  engine::Random random(kLevelSeed + static_cast<std::uint64_t>(plan.number) * 7919ULL);
  const std::optional<std::vector<ChosenBroken>> broken = choose_broken(plan, world);
  if (!broken) {
    return std::nullopt;
  }
  engine::Dictionary level;
  level.set("descriptor", level_descriptor(plan, *broken));
  // A scrambled level places every piece itself.
  if (plan.difficulty == "3") {
    return level;
  }
  LevelLayout layout;
  if (!add_whole_bodies(plan, world, *broken, layout)) {
    return std::nullopt;
  }
  for (const ChosenBroken& b : *broken) {
    if (!add_fragments(plan, world, b, random, layout)) {
      return std::nullopt;
    }
  }
  if (!place_movers(plan, world, layout, random)) {
    return std::nullopt;
  }
  write_entries(plan, layout, level);
  return level;
}

}  // namespace drift::tools
