#include "engine/physics/piece_pair_contact.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include "engine/physics/bullet_compound.h"

namespace engine {

namespace {

bool unscaled(const btCollisionShape& shape) {
  return shape.getLocalScaling() == btVector3(1, 1, 1);
}

// A compound of hulls this adapter keeps the layout of, with its tree of boxes.
bool hull_compound(const btCollisionShape& shape) {
  const CompoundHulls* hulls = compound_hulls(shape);
  if (!hulls || !unscaled(shape))
    return false;
  const auto& compound = static_cast<const btCompoundShape&>(shape);
  return static_cast<int>(hulls->hulls.size()) == compound.getNumChildShapes() &&
         compound.getDynamicAabbTree();
}

// A sphere in the body's frame that holds the box Bullet bounds a child by,
// however it turns, and the child's box in the compound's tree (kept here,
// in order, for the pass over a pair's children each tick).
struct ChildBound {
  btVector3 centre;
  btScalar radius;
  btDbvtVolume tree;
};

// The child's box in its compound's tree (body frame).
const btDbvtVolume& tree_box(const btCompoundShape& compound, int child) {
  return const_cast<btCompoundShape&>(compound).getChildList()[child].m_node->volume;
}

void child_bounds(const btCompoundShape& compound, std::vector<ChildBound>& out) {
  out.clear();
  btTransform identity;
  identity.setIdentity();
  for (int i = 0; i < compound.getNumChildShapes(); ++i) {
    btVector3 low, high;
    compound.getChildShape(i)->getAabb(identity, low, high);
    // A little more, for the rounding of the boxes Bullet makes each tick.
    out.push_back({compound.getChildTransform(i) * ((low + high) * btScalar(0.5)),
                   (high - low).length() * btScalar(0.5) * btScalar(1.001) + btScalar(1e-4),
                   tree_box(compound, i)});
  }
}

// One child's box this tick, as Bullet makes it.
struct ChildBox {
  std::uint64_t made = 0;  // the call it was made for
  btTransform pose;
  btVector3 low, high;
  // Its box in the compound's tree, turned into the other body's frame.
  std::uint64_t turned_made = 0;
  btDbvtVolume turned;
};

// A child's bounding sphere's centre in the world, this call.
struct ChildCentre {
  btVector3 at;
  std::uint64_t made = 0;  // the call it was made for
};

// Boxes and centres shared by every pair, by child: Bullet dispatches the
// pairs one at a time. The centres stand apart, small: every listed pair
// reads them, and most go no further.
struct Scratch {
  std::vector<ChildBox> boxes[2];
  std::vector<ChildCentre> centres[2];
  std::uint64_t call = 0;
};

Scratch& scratch() {
  static Scratch s;
  return s;
}

// The child's box this call, made on first use.
ChildBox& box_of(std::vector<ChildBox>& boxes, std::uint64_t call, const btCompoundShape& compound,
                 const btTransform& pose, int child, btScalar grow) {
  ChildBox& box = boxes[static_cast<std::size_t>(child)];
  if (box.made != call) {
    box.made = call;
    box.pose = pose * compound.getChildTransform(child);
    compound.getChildShape(child)->getAabb(box.pose, box.low, box.high);
    const btVector3 g(grow, grow, grow);
    box.low -= g;
    box.high += g;
  }
  return box;
}

// The child's bounding sphere's centre in the world this call, made on first use.
const btVector3& centre_of(ChildCentre& centre, std::uint64_t call, const btVector3& own,
                           const btTransform& pose) {
  if (centre.made != call) {
    centre.made = call;
    centre.at = pose * own;
  }
  return centre.at;
}

// False when two children's world boxes cannot meet: each box lies within
// the cube about its bounding sphere, whichever way the child turns (the
// first grown by the query's distance). Far cheaper than making the boxes,
// and most listed pairs fail it.
bool cubes_meet(const btVector3& centre0, btScalar radius0, const btVector3& centre1, btScalar radius1,
                btScalar grow) {
  const btScalar reach = radius0 + radius1 + grow;
  return btFabs(centre0.x() - centre1.x()) <= reach && btFabs(centre0.y() - centre1.y()) <= reach &&
         btFabs(centre0.z() - centre1.z()) <= reach;
}

// A child of body 1's tree box in body 0's frame, grown by the query's
// distance, as Bullet's walk over the two trees makes it; made on first use.
const btDbvtVolume& turned_box(ChildBox& box, std::uint64_t call, const btDbvtVolume& own,
                               const btTransform& xform, btScalar grow) {
  if (box.turned_made != call) {
    box.turned_made = call;
    btVector3 low, high;
    btTransformAabb(own.Mins(), own.Maxs(), 0.f, xform, low, high);
    const btVector3 g(grow, grow, grow);
    box.turned = btDbvtVolume::FromMM(low - g, high + g);
  }
  return box.turned;
}

// Children of two bodies are candidates while their bounding spheres lie
// within this of touching (by Bullet's boxes); the list is made again once
// the bodies have moved this far against each other.
constexpr btScalar kCandidateSlack = 0.1f;
constexpr btScalar kRootThree = 1.7320508f;

// A child pair's algorithm, by key: the first body's child above, the second's below.
struct Child {
  std::uint64_t key;
  btCollisionAlgorithm* algorithm;
};

// A pair's state, kept on the heap: Bullet makes its algorithms in a pool of small blocks.
struct State {
  std::vector<ChildBound> bounds0, bounds1;  // by child of body 0 and of body 1
  btVector3 middle1{0, 0, 0};                // of body 1's spheres, in its frame
  btScalar spread1 = 0;                      // the farthest any point of body 1 lies from its middle
  // The candidate child pairs by key, the pose of body 1 in body 0's frame
  // when they were found, and the query distance then.
  std::vector<std::uint64_t> candidates;
  std::vector<btVector3> centres1;
  btTransform found_relative;
  btScalar found_grow = 0;
  bool found = false;
  // The child pairs whose boxes met last tick, in the order Bullet's compound
  // algorithm keeps them (made at the back, the last moved into a dropped
  // one's place), and by candidate, the place of its pair among them (or -1).
  std::vector<Child> children;
  std::vector<int> child_at;
  // This tick: which of them meet still, the pairs met anew, and those dropped.
  std::vector<unsigned char> seen;
  std::vector<std::uint64_t> fresh, dropped;
  btManifoldArray manifolds;
};

// The states of pairs gone, kept with their room for the pairs to come:
// pieces moving among others make and drop pairs all the time.
std::vector<std::unique_ptr<State>>& spare_states() {
  // Never destroyed: a world may let its pairs go while the program exits.
  static auto* spare = new std::vector<std::unique_ptr<State>>;
  return *spare;
}

std::unique_ptr<State> take_state() {
  std::vector<std::unique_ptr<State>>& spare = spare_states();
  if (spare.empty())
    return std::make_unique<State>();
  std::unique_ptr<State> state = std::move(spare.back());
  spare.pop_back();
  return state;
}

void give_back(std::unique_ptr<State> state) {
  state->middle1.setZero();
  state->spread1 = 0;
  state->candidates.clear();
  state->found = false;
  state->child_at.clear();
  spare_states().push_back(std::move(state));
}

class PiecePairAlgorithm final : public btCollisionAlgorithm {
 public:
  PiecePairAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
                     const btCollisionObjectWrapper* body1)
      : btCollisionAlgorithm(info), first_(body0->getCollisionObject()) {
    child_bounds(static_cast<const btCompoundShape&>(*body0->getCollisionShape()), d_->bounds0);
    child_bounds(static_cast<const btCompoundShape&>(*body1->getCollisionShape()), d_->bounds1);
    for (const ChildBound& b : d_->bounds1)
      d_->middle1 += b.centre;
    d_->middle1 /= static_cast<btScalar>(btMax<std::size_t>(d_->bounds1.size(), 1));
    for (const ChildBound& b : d_->bounds1)
      d_->spread1 = btMax(d_->spread1, (b.centre - d_->middle1).length() + b.radius);
  }

  ~PiecePairAlgorithm() override {
    for (const Child& c : d_->children)
      release(c.algorithm);
    d_->children.clear();
    give_back(std::move(d_));
  }
  PiecePairAlgorithm(const PiecePairAlgorithm&) = delete;
  PiecePairAlgorithm& operator=(const PiecePairAlgorithm&) = delete;

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& info, btManifoldResult* out) override {
    // The world keeps the order of a pair's bodies, and the children are keyed by it.
    btAssert(body0->getCollisionObject() == first_);
    const auto& compound0 = static_cast<const btCompoundShape&>(*body0->getCollisionShape());
    const auto& compound1 = static_cast<const btCompoundShape&>(*body1->getCollisionShape());

    // The points held from the last tick follow the bodies, or go.
    for (const Child& c : d_->children) {
      d_->manifolds.resize(0);
      c.algorithm->getAllContactManifolds(d_->manifolds);
      for (int m = 0; m < d_->manifolds.size(); ++m) {
        if (d_->manifolds[m]->getNumContacts() > 0) {
          out->setPersistentManifold(d_->manifolds[m]);
          out->refreshContactPoints();
          out->setPersistentManifold(nullptr);
        }
      }
    }

    // The listed child pairs whose world boxes meet (the first body's grown
    // by the query's distance): those Bullet's walk reaches run their
    // algorithm, or have one made; the others keep theirs as they are.
    const btScalar grow = out->m_closestPointDistanceThreshold;
    const btTransform relative = body0->getWorldTransform().inverseTimes(body1->getWorldTransform());
    // Body 1 in body 0's frame as Bullet's compound algorithm reckons it.
    const btTransform xform = body0->getWorldTransform().inverse() * body1->getWorldTransform();
    if (!candidates_valid(relative, grow)) {
      find_candidates(relative, grow);
      place_children();
    }
    Scratch& s = scratch();
    const std::uint64_t call = ++s.call;
    const std::size_t need =
        static_cast<std::size_t>(btMax(compound0.getNumChildShapes(), compound1.getNumChildShapes()));
    for (int side = 0; side < 2; ++side) {
      if (s.boxes[side].size() < need) {
        s.boxes[side].resize(need);
        s.centres[side].resize(need);
      }
    }
    d_->seen.assign(d_->children.size(), 0);
    d_->fresh.clear();
    for (std::size_t c = 0; c < d_->candidates.size(); ++c) {
      const std::uint64_t key = d_->candidates[c];
      const int i = static_cast<int>(key >> 32);
      const int j = static_cast<int>(key & 0xffffffffu);
      const ChildBound& bound0 = d_->bounds0[static_cast<std::size_t>(i)];
      const ChildBound& bound1 = d_->bounds1[static_cast<std::size_t>(j)];
      // A pair whose boxes no longer meet goes, with its points.
      if (!cubes_meet(centre_of(s.centres[0][static_cast<std::size_t>(i)], call, bound0.centre,
                                body0->getWorldTransform()),
                      bound0.radius,
                      centre_of(s.centres[1][static_cast<std::size_t>(j)], call, bound1.centre,
                                body1->getWorldTransform()),
                      bound1.radius, grow))
        continue;
      const ChildBox& a = box_of(s.boxes[0], call, compound0, body0->getWorldTransform(), i, grow);
      ChildBox& b = box_of(s.boxes[1], call, compound1, body1->getWorldTransform(), j, 0);
      if (!TestAabbAgainstAabb2(a.low, a.high, b.low, b.high))
        continue;
      const int had = d_->child_at[c];
      if (had >= 0)
        d_->seen[static_cast<std::size_t>(had)] = 1;
      // Bullet's walk over the trees reaches the pair only when their tree
      // boxes meet; one it does not reach keeps its points as they are.
      if (!Intersect(bound0.tree, turned_box(b, call, bound1.tree, xform, grow)))
        continue;
      if (had >= 0)
        process(d_->children[static_cast<std::size_t>(had)].algorithm, body0, body1, a, b, i, j, info, out);
      else
        d_->fresh.push_back(key);
    }
    // Pairs met anew are made in the order Bullet's walk reaches them: their
    // manifolds join the world's in that order, which the solver follows.
    if (d_->fresh.size() > 1) {
      std::sort(d_->fresh.begin(), d_->fresh.end(),
                [&](std::uint64_t x, std::uint64_t y) { return walked_before(compound0, compound1, x, y); });
    }
    for (const std::uint64_t key : d_->fresh) {
      const int i = static_cast<int>(key >> 32);
      const int j = static_cast<int>(key & 0xffffffffu);
      const ChildBox& a = box_of(s.boxes[0], call, compound0, body0->getWorldTransform(), i, grow);
      const ChildBox& b = box_of(s.boxes[1], call, compound1, body1->getWorldTransform(), j, 0);
      btCollisionObjectWrapper wrap0(body0, compound0.getChildShape(i), body0->getCollisionObject(), a.pose,
                                     -1, i);
      btCollisionObjectWrapper wrap1(body1, compound1.getChildShape(j), body1->getCollisionObject(), b.pose,
                                     -1, j);
      btCollisionAlgorithm* algorithm = m_dispatcher->findAlgorithm(
          &wrap0, &wrap1, nullptr, grow > 0 ? BT_CLOSEST_POINT_ALGORITHMS : BT_CONTACT_POINT_ALGORITHMS);
      d_->children.push_back({key, algorithm});
      d_->seen.push_back(1);
      process(algorithm, body0, body1, a, b, i, j, info, out);
    }
    // The pairs whose boxes no longer meet go, with their points, in Bullet's
    // order: each let go in turn, then each place filled by the last pair.
    d_->dropped.clear();
    for (std::size_t k = 0; k < d_->children.size(); ++k) {
      if (!d_->seen[k]) {
        release(d_->children[k].algorithm);
        d_->dropped.push_back(d_->children[k].key);
      }
    }
    for (const std::uint64_t key : d_->dropped) {
      for (std::size_t k = 0; k < d_->children.size(); ++k) {
        if (d_->children[k].key == key) {
          d_->children[k] = d_->children.back();
          d_->children.pop_back();
          break;
        }
      }
    }
    if (!d_->fresh.empty() || !d_->dropped.empty())
      place_children();
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }

  void getAllContactManifolds(btManifoldArray& out) override {
    for (const Child& c : d_->children)
      c.algorithm->getAllContactManifolds(out);
  }

 private:
  // Runs a child pair's algorithm with the children's wrappers, as Bullet's compound algorithm does.
  static void process(btCollisionAlgorithm* algorithm, const btCollisionObjectWrapper* body0,
                      const btCollisionObjectWrapper* body1, const ChildBox& a, const ChildBox& b, int i,
                      int j, const btDispatcherInfo& info, btManifoldResult* out) {
    const auto& compound0 = static_cast<const btCompoundShape&>(*body0->getCollisionShape());
    const auto& compound1 = static_cast<const btCompoundShape&>(*body1->getCollisionShape());
    btCollisionObjectWrapper wrap0(body0, compound0.getChildShape(i), body0->getCollisionObject(), a.pose, -1,
                                   i);
    btCollisionObjectWrapper wrap1(body1, compound1.getChildShape(j), body1->getCollisionObject(), b.pose, -1,
                                   j);
    const btCollisionObjectWrapper* was0 = out->getBody0Wrap();
    const btCollisionObjectWrapper* was1 = out->getBody1Wrap();
    out->setBody0Wrap(&wrap0);
    out->setBody1Wrap(&wrap1);
    out->setShapeIdentifiersA(-1, i);
    out->setShapeIdentifiersB(-1, j);
    algorithm->processCollision(&wrap0, &wrap1, info, out);
    out->setBody0Wrap(was0);
    out->setBody1Wrap(was1);
  }

  // True when Bullet's walk over the two trees (depth first, from the last
  // pushed of the pairs of children) reaches child pair x before y.
  static bool walked_before(const btCompoundShape& compound0, const btCompoundShape& compound1,
                            std::uint64_t x, std::uint64_t y) {
    Walk wx, wy;
    walk(compound0, compound1, x, wx);
    walk(compound0, compound1, y, wy);
    return std::lexicographical_compare(wx.rank.begin(), wx.rank.begin() + wx.length, wy.rank.begin(),
                                        wy.rank.begin() + wy.length);
  }

  // The way from the roots to a pair of leaves, as the place the walk takes
  // at each step among the pairs it pushed (0 is taken first).
  struct Walk {
    std::array<unsigned char, 256> rank{};
    int length = 0;
  };

  // The branches (1: the second child) from the root down to a leaf.
  static int branches(const btDbvtNode* leaf, std::array<unsigned char, 128>& out) {
    int n = 0;
    for (const btDbvtNode* node = leaf; node->parent && n < 128; node = node->parent)
      out[static_cast<std::size_t>(n++)] = node->parent->childs[1] == node ? 1 : 0;
    std::reverse(out.begin(), out.begin() + n);
    return n;
  }

  static void walk(const btCompoundShape& compound0, const btCompoundShape& compound1, std::uint64_t key,
                   Walk& out) {
    std::array<unsigned char, 128> a{}, b{};
    const auto& list0 = const_cast<btCompoundShape&>(compound0).getChildList();
    const auto& list1 = const_cast<btCompoundShape&>(compound1).getChildList();
    const int na = branches(list0[static_cast<int>(key >> 32)].m_node, a);
    const int nb = branches(list1[static_cast<int>(key & 0xffffffffu)].m_node, b);
    // Both inner: the pairs pushed are (0,0) (1,0) (0,1) (1,1), taken from the
    // last; one inner: its children 0 then 1, taken from the last.
    int i = 0, j = 0;
    out.length = 0;
    while (i < na || j < nb) {
      unsigned char rank;
      if (i < na && j < nb)
        rank = static_cast<unsigned char>((1 - b[static_cast<std::size_t>(j++)]) * 2 +
                                          (1 - a[static_cast<std::size_t>(i++)]));
      else if (i < na)
        rank = static_cast<unsigned char>(1 - a[static_cast<std::size_t>(i++)]);
      else
        rank = static_cast<unsigned char>(1 - b[static_cast<std::size_t>(j++)]);
      out.rank[static_cast<std::size_t>(out.length++)] = rank;
    }
  }

  // Each candidate's pair among the children (the candidates are listed in
  // the order of their keys).
  void place_children() {
    d_->child_at.assign(d_->candidates.size(), -1);
    for (std::size_t k = 0; k < d_->children.size(); ++k) {
      const auto found = std::lower_bound(d_->candidates.begin(), d_->candidates.end(), d_->children[k].key);
      if (found != d_->candidates.end() && *found == d_->children[k].key)
        d_->child_at[static_cast<std::size_t>(found - d_->candidates.begin())] = static_cast<int>(k);
    }
  }

  // How far any point of body 1 may have moved in body 0's frame since the
  // candidates were found: its middle's move, and the turn times its reach about it.
  bool candidates_valid(const btTransform& relative, btScalar grow) const {
    if (!d_->found || grow != d_->found_grow)
      return false;
    const btVector3 moved = relative * d_->middle1 - d_->found_relative * d_->middle1;
    const btMatrix3x3 turn = relative.getBasis() - d_->found_relative.getBasis();
    btScalar turn2 = 0;
    for (int r = 0; r < 3; ++r)
      turn2 += turn[r].length2();
    return moved.length() + btSqrt(turn2) * d_->spread1 < kCandidateSlack;
  }

  // The child pairs whose bounding spheres lie within the slack of boxes that could meet.
  void find_candidates(const btTransform& relative, btScalar grow) {
    d_->found = true;
    d_->found_grow = grow;
    d_->found_relative = relative;
    d_->candidates.clear();
    // Body 1's spheres in body 0's frame; only body 0's spheres near their box are paired.
    d_->centres1.clear();
    btVector3 low1(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), high1 = -low1;
    for (const ChildBound& b : d_->bounds1) {
      const btVector3 c = relative * b.centre;
      const btScalar r = reach(b.radius, 0, grow);
      d_->centres1.push_back(c);
      low1.setMin(c - btVector3(r, r, r));
      high1.setMax(c + btVector3(r, r, r));
    }
    for (std::size_t i = 0; i < d_->bounds0.size(); ++i) {
      const ChildBound& a = d_->bounds0[i];
      const btScalar r = kRootThree * a.radius;
      if (!TestAabbAgainstAabb2(a.centre - btVector3(r, r, r), a.centre + btVector3(r, r, r), low1, high1))
        continue;
      for (std::size_t j = 0; j < d_->bounds1.size(); ++j) {
        const btScalar within = reach(a.radius, d_->bounds1[j].radius, grow);
        if ((d_->centres1[j] - a.centre).length2() <= within * within)
          d_->candidates.push_back((static_cast<std::uint64_t>(i) << 32) | static_cast<std::uint32_t>(j));
      }
    }
  }

  // Spheres this far apart, centre to centre, hold boxes that may meet (with the slack).
  static btScalar reach(btScalar r0, btScalar r1, btScalar grow) {
    return kRootThree * (r0 + r1 + grow) + kCandidateSlack;
  }

  void release(btCollisionAlgorithm* algorithm) {
    algorithm->~btCollisionAlgorithm();
    m_dispatcher->freeCollisionAlgorithm(algorithm);
  }

  const btCollisionObject* first_;
  std::unique_ptr<State> d_ = take_state();
};

// Bullet's collision algorithm pool is sized for its largest algorithm (the
// compound against compound); this one must fit in a block of it, or every
// new pair would go to the heap.
static_assert(sizeof(PiecePairAlgorithm) <= sizeof(btCompoundCompoundCollisionAlgorithm));

}  // namespace

bool piece_pair(const btCollisionShape& a, const btCollisionShape& b) {
  return hull_compound(a) && hull_compound(b);
}

btCollisionAlgorithm* make_piece_pair_algorithm(btCollisionAlgorithmConstructionInfo& info,
                                                const btCollisionObjectWrapper* body0,
                                                const btCollisionObjectWrapper* body1) {
  void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(PiecePairAlgorithm));
  return new (memory) PiecePairAlgorithm(info, body0, body1);
}

}  // namespace engine
