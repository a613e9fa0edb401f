// AnimationPlayer: shader-parameter and node-property tracks played on the
// tree's clock, the end of a play, restarts, loops, and the lines bad data gives.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/print.h"
#include "engine/core/scene_tree.h"
#include "engine/scene/animation.h"
#include "engine/scene/animation_player.h"
#include "engine/scene/animation_property.h"
#include "engine/scene/material.h"
#include "engine/scene/node_3d.h"

namespace engine {
namespace {

// The fallback of -1 lies outside the 0 to 1 range of the fixture's tracks, so a parameter that
// was never set cannot pass for an animated value.
double param(const ShaderMaterial& m, const char* name) {
  return m.get_shader_parameter_real(name, -1.0);
}

// The globe as the game builds it: an ocean material and a player under `earth`.
struct AnimationPlayerOcean : ::testing::Test {
  // Members are initialised in the order they are declared: earth needs the tree, and the player
  // needs earth.
  SceneTree tree;
  Node3D* earth = tree.root()->make_child<Node3D>("earth");
  AnimationPlayer* player = earth->make_child<AnimationPlayer>("_animation_player");
  std::shared_ptr<ShaderMaterial> ocean = std::make_shared<ShaderMaterial>("ocean");
  std::vector<std::string> finished;

  // All three tracks span one second and are linear, so expected values follow straight from the
  // clock: at time t the radius is t, the strength 1 - t and the tint (t, t / 2, 0, t).
  AnimationPlayerOcean() {
    Animation wave(1.0);
    const int radius = wave.add_shader_parameter_track(ocean, "shockwave_radius");
    wave.track_insert_key(radius, 0.0, 0.0);
    wave.track_insert_key(radius, 1.0, 1.0);
    const int strength = wave.add_shader_parameter_track(ocean, "shockwave_strength");
    wave.track_insert_key(strength, 0.0, 1.0);
    wave.track_insert_key(strength, 1.0, 0.0);
    const int tint = wave.add_shader_parameter_track(ocean, "tint");
    wave.track_insert_key(tint, 0.0, LinearColor(0, 0, 0, 0));
    wave.track_insert_key(tint, 1.0, LinearColor(1, 0.5f, 0, 1));
    // The animation is moved into the player here, so the keys must be in place before this line.
    // Later changes go through player->animation().
    player->add_animation("Shockwave", std::move(wave));
    // Logs the name at each end of a play, so the vector's size tells how many ends were
    // announced.
    player->animation_finished.connect([this](std::string name) { finished.push_back(name); });
  }
};

TEST_F(AnimationPlayerOcean, ShaderParametersFollowTheKeysAndEndOnTheLastOne) {
  player->play("Shockwave");
  EXPECT_TRUE(player->is_playing());
  EXPECT_EQ(player->current_animation(), "Shockwave");
  // Applied at once, before any frame.
  EXPECT_DOUBLE_EQ(param(*ocean, "shockwave_radius"), 0.0);

  tree.frame(0.25);
  tree.frame(0.25);
  // Two quarter-second frames put the clock at 0.5, halfway along every track. Green only runs to
  // 0.5, so it stands at 0.25 while alpha is at 0.5.
  EXPECT_NEAR(param(*ocean, "shockwave_radius"), 0.5, 1e-9);
  EXPECT_NEAR(param(*ocean, "shockwave_strength"), 0.5, 1e-9);
  const LinearColor tint = std::get<LinearColor>(ocean->get_shader_parameter("tint"));
  EXPECT_NEAR(tint.g, 0.25f, 1e-6f);
  EXPECT_NEAR(tint.a, 0.5f, 1e-6f);

  // The last frame overshoots the end: the values stop on the last key.
  tree.frame(0.3);
  // The clock would now read 1.1, past the one-second length, yet the checks below want the exact
  // end values.
  tree.frame(0.3);
  EXPECT_DOUBLE_EQ(param(*ocean, "shockwave_radius"), 1.0);
  EXPECT_DOUBLE_EQ(param(*ocean, "shockwave_strength"), 0.0);
  EXPECT_FALSE(player->is_playing());
  EXPECT_EQ(player->current_animation(), "");
  // Idle frames after the end would expose a player that announces the same end repeatedly.
  for (int i = 0; i < 10; ++i)
    tree.frame(0.25);
  EXPECT_EQ(finished, std::vector<std::string>{"Shockwave"});
}

TEST_F(AnimationPlayerOcean, TenFramesOfATenthEndAOneSecondAnimation) {
  // Ten deltas of 0.1 sum to a hair below 1.0; the end must not slip a frame.
  player->play("Shockwave");
  // The sum in doubles is 0.9999999999999999, so a plain comparison with the length would need an
  // eleventh frame.
  for (int i = 0; i < 10; ++i)
    tree.frame(0.1);
  EXPECT_FALSE(player->is_playing());
  EXPECT_EQ(finished.size(), 1u);
}

TEST_F(AnimationPlayerOcean, PlayingAgainRestartsFromTheBeginning) {
  player->play("Shockwave");
  tree.frame(0.75);
  EXPECT_NEAR(param(*ocean, "shockwave_radius"), 0.75, 1e-9);

  // Playing the same name while it runs must rewind it and apply the first keys at once, without
  // waiting for a frame.
  player->play("Shockwave");
  EXPECT_DOUBLE_EQ(player->current_position(), 0.0);
  EXPECT_DOUBLE_EQ(param(*ocean, "shockwave_radius"), 0.0);
  // Without the rewind the clock would reach 1.5 here and the play would already be over.
  tree.frame(0.75);
  EXPECT_TRUE(player->is_playing()) << "the restarted play needs its whole second";
  EXPECT_TRUE(finished.empty()) << "an interrupted play is not announced";
  // 0.75 and 0.25 are exact in binary, so this frame lands precisely on the end, and that alone
  // finishes the play.
  tree.frame(0.25);
  EXPECT_EQ(finished.size(), 1u);

  // stop() rewinds without announcing, and a later play starts over.
  player->play("Shockwave");
  tree.frame(0.5);
  player->stop();
  EXPECT_FALSE(player->is_playing());
  EXPECT_DOUBLE_EQ(player->current_position(), 0.0);
  // This frame is as long as a whole play, so a clock still running after stop() would add a
  // second entry to finished.
  tree.frame(1.0);
  EXPECT_EQ(finished.size(), 1u);
  EXPECT_NEAR(param(*ocean, "shockwave_radius"), 0.5, 1e-9) << "stopping leaves the values where they were";
}

// The callback starts a new play while the player is still dealing with the end of the old one.
// That new play must survive whatever the player does to finish up.
TEST_F(AnimationPlayerOcean, AListenerOfTheEndMayPlayAgain) {
  int plays = 0;
  player->animation_finished.connect([&](const std::string& name) {
    // The counter limits the restarts to one: the first end makes it 1 and plays again, the second
    // makes it 2 and does not. That gives two announcements in total.
    if (++plays < 2)
      player->play(name);
  });
  player->play("Shockwave");
  // One frame covers the full length, so the end and the restart both happen inside this call. The
  // new play then needs a full second of its own.
  tree.frame(1.0);
  EXPECT_TRUE(player->is_playing());
  EXPECT_EQ(player->current_animation(), "Shockwave");
  tree.frame(1.0);
  EXPECT_FALSE(player->is_playing());
  EXPECT_EQ(finished.size(), 2u);
}

TEST_F(AnimationPlayerOcean, AnUnknownNamePrintsALineAndChangesNothing) {
  PrintCapture out;
  player->play("Shockwav");
  EXPECT_FALSE(player->is_playing());
  EXPECT_EQ(out.lines(),
            std::vector<std::string>{"[scene] warning: AnimationPlayer /root/earth/_animation_player: "
                                     "no animation "
                                     "\"Shockwav\""});
  EXPECT_FALSE(player->has_animation("Shockwav"));
  // The material is still empty, which also shows that adding an animation writes no parameters;
  // only playing does.
  EXPECT_TRUE(ocean->shader_parameters().empty());

  // A playing animation goes on.
  player->play("Shockwave");
  tree.frame(0.5);
  player->play("Nothing");
  EXPECT_EQ(player->current_animation(), "Shockwave");
  // Reaching 0.75 proves that the failed call neither stopped nor rewound the running play.
  tree.frame(0.25);
  EXPECT_NEAR(param(*ocean, "shockwave_radius"), 0.75, 1e-9);
}

TEST_F(AnimationPlayerOcean, ALoopWrapsAndNeverEnds) {
  // The flag is set on the animation the player holds, since the fixture has already moved its own
  // object away.
  player->animation("Shockwave")->set_loop(true);
  player->play("Shockwave");
  // Six quarters make 1.5 seconds, which wraps once around the one-second length and leaves the
  // position at 0.5.
  for (int i = 0; i < 6; ++i)
    tree.frame(0.25);
  EXPECT_TRUE(player->is_playing());
  EXPECT_NEAR(player->current_position(), 0.5, 1e-9);
  EXPECT_NEAR(param(*ocean, "shockwave_radius"), 0.5, 1e-9);
  EXPECT_TRUE(finished.empty());
}

// One animation carries a linear, a stepped and a boolean track, so each row checks all three at
// the same time. The boolean track is given no interpolation mode, yet it has to hold its value
// between keys.
TEST(AnimationTrack, SamplesLinearlyOrByStep) {
  Animation a(2.0);
  const int lin = a.add_property_track("n", "position");
  a.track_insert_key(lin, 1.0, Vec3(2, 0, 0));
  a.track_insert_key(lin, 0.0, Vec3(0, 0, 0));  // out of order on purpose
  a.track_insert_key(lin, 2.0, Vec3(2, 4, 0));
  const int step = a.add_shader_parameter_track(std::make_shared<ShaderMaterial>(), "p");
  a.track_set_interpolation(step, TrackInterpolation::Step);
  a.track_insert_key(step, 0.5, 10.0);
  a.track_insert_key(step, 1.5, 20.0);
  const int flag = a.add_property_track("n", "visible");
  a.track_insert_key(flag, 0.0, false);
  a.track_insert_key(flag, 1.0, true);

  struct Row {
    double t;
    Vec3 position;
    double stepped;
    bool visible;
  };
  // Times before the first key or after the last take that key's value, as at -1 and 9. At 1.25
  // the vector is a quarter of the way from (2, 0, 0) to (2, 4, 0), hence y = 1. At 1.5 the step
  // track already gives 20, so a key counts from its own time on. At 0.999 the boolean is still
  // false although its next key is almost reached.
  for (const Row& r : {Row{-1.0, Vec3(0, 0, 0), 10, false}, Row{0.5, Vec3(1, 0, 0), 10, false},
                       Row{1.25, Vec3(2, 1, 0), 10, true}, Row{1.5, Vec3(2, 2, 0), 20, true},
                       Row{0.999, Vec3(1.998, 0, 0), 10, false}, Row{9.0, Vec3(2, 4, 0), 20, true}}) {
    SCOPED_TRACE(r.t);
    const Vec3 p = std::get<Vec3>(*a.track(lin).sample(r.t));
    EXPECT_NEAR(glm::distance(p, r.position), 0.0, 1e-12);
    // Stepped values are compared exactly, because a held key must come back unchanged rather than
    // computed.
    EXPECT_EQ(std::get<double>(*a.track(step).sample(r.t)), r.stepped);
    EXPECT_EQ(std::get<bool>(*a.track(flag).sample(r.t)), r.visible);
  }
  EXPECT_EQ(a.track(lin).keys.size(), 3u);

  // A key at an existing time replaces it; a key of another kind is refused with a line.
  a.track_insert_key(step, 0.5, 11.0);
  EXPECT_EQ(a.track(step).keys.size(), 2u);
  PrintCapture out;
  EXPECT_FALSE(a.track_insert_key(step, 1.0, Vec3(1, 1, 1)));
  EXPECT_EQ(a.track(step).keys.size(), 2u);
  EXPECT_EQ(out.lines().size(), 1u);
  // A track without keys has nothing to hold or blend, so sampling it yields no value instead of a
  // default.
  EXPECT_FALSE(a.track(a.add_property_track("n", "scale")).sample(0).has_value());
}

// Property tracks reach nodes from the player's parent.
struct AnimationPlayerRig : ::testing::Test {
  SceneTree tree;
  Node3D* earth = tree.root()->make_child<Node3D>("earth");
  Node3D* pivot = earth->make_child<Node3D>("camera_target");
  Node3D* light = pivot->make_child<Node3D>("light");
  // The player is a sibling of camera_target, so the tracks name paths such as
  // "camera_target/light" and leave earth out.
  AnimationPlayer* player = earth->make_child<AnimationPlayer>("player");
};

TEST_F(AnimationPlayerRig, PropertyTracksMoveTurnScaleAndHideNodes) {
  Animation a(1.0);
  const int pos = a.add_property_track("camera_target", "position");
  a.track_insert_key(pos, 0.0, Vec3(0, 0, 0));
  a.track_insert_key(pos, 1.0, Vec3(0, 0, 20));
  const int rot = a.add_property_track("camera_target/light", "rotation");
  a.track_insert_key(rot, 0.0, Vec3(0, 0, 0));
  a.track_insert_key(rot, 1.0, Vec3(0, 1.0, 0));
  const int scale = a.add_property_track("camera_target/light", "scale");
  a.track_insert_key(scale, 0.0, Vec3(1, 1, 1));
  a.track_insert_key(scale, 1.0, Vec3(3, 3, 3));
  const int vis = a.add_property_track("camera_target/light", "visible");
  a.track_insert_key(vis, 0.0, true);
  // The key lies between the two frame times checked below: the light is still visible at 0.5 and
  // hidden at 0.7.
  a.track_insert_key(vis, 0.6, false);
  player->add_animation("Fly", std::move(a));

  player->play("Fly");
  tree.frame(0.5);
  EXPECT_NEAR(glm::distance(pivot->position(), Vec3(0, 0, 10)), 0.0, 1e-9);
  EXPECT_NEAR(light->rotation().y, 0.5, 1e-9);
  EXPECT_NEAR(light->scale().x, 2.0, 1e-9);
  EXPECT_TRUE(light->visible());
  tree.frame(0.2);
  EXPECT_FALSE(light->visible());
  // The clock would pass the end by 0.7 seconds, so the nodes must settle on their last keys.
  tree.frame(1.0);
  EXPECT_NEAR(glm::distance(pivot->global_position(), Vec3(0, 0, 20)), 0.0, 1e-9);
  EXPECT_NEAR(light->rotation().y, 1.0, 1e-9);
}

// Three tracks fail for different reasons: a missing node, a value of the wrong kind and an
// unknown property. The fourth is sound and must keep running beside them.
TEST_F(AnimationPlayerRig, ABadTrackPrintsOnceAPlayAndTheOthersStillApply) {
  Animation a(1.0);
  const int missing = a.add_property_track("camera_targett", "position");
  a.track_insert_key(missing, 0.0, Vec3(1, 1, 1));
  const int wrong_kind = a.add_property_track("camera_target", "position");
  a.track_insert_key(wrong_kind, 0.0, 5.0);  // a real for a vector property
  const int unknown = a.add_property_track("camera_target", "colour");
  a.track_insert_key(unknown, 0.0, 1.0);
  const int good = a.add_property_track("camera_target", "scale");
  a.track_insert_key(good, 0.0, Vec3(1, 1, 1));
  a.track_insert_key(good, 1.0, Vec3(2, 2, 2));
  player->add_animation("Bad", std::move(a));

  // Capturing starts after the animation is added, so the counts cover only what playing prints.
  PrintCapture out;
  player->play("Bad");
  // The tracks are applied on play and again on each of the three frames, yet each bad one may
  // print just once.
  for (int i = 0; i < 3; ++i)
    tree.frame(0.25);
  // An ASSERT stops the test here on a wrong count, before lines()[0] could read from an empty
  // list.
  ASSERT_EQ(out.lines().size(), 3u);
  EXPECT_EQ(out.lines()[0],
            "[scene] warning: AnimationPlayer /root/earth/player: animation \"Bad\" track "
            "camera_targett:position: no node there");
  // Three quarter frames reach 0.75, and 1 + 0.75 gives the scale of the sound track.
  EXPECT_NEAR(pivot->scale().x, 1.75, 1e-9);
  EXPECT_TRUE(player->is_playing());

  out.clear();
  player->play("Bad");
  EXPECT_EQ(out.lines().size(), 3u) << "each play reports again";
}

// A node kind of the game's own with a real property.
class Glow : public Node {
 public:
  using Node::Node;
  double energy = 0;
};

TEST_F(AnimationPlayerRig, OtherNodeKindsRegisterRealProperties) {
  // The setter's return value tells whether the node accepted the property. A failed cast returns
  // false, which makes the player report the track instead of ignoring it.
  register_real_property("energy", [](Node& n, double v) {
    auto* g = dynamic_cast<Glow*>(&n);
    if (g)
      g->energy = v;
    return g != nullptr;
  });
  auto* glow = earth->make_child<Glow>("glow");
  Animation a(2.0);
  const int t = a.add_property_track("glow", "energy");
  a.track_insert_key(t, 0.0, 0.0);
  a.track_insert_key(t, 2.0, 8.0);
  const int other = a.add_property_track("camera_target", "energy");
  a.track_insert_key(other, 0.0, 1.0);
  player->add_animation("Pulse", std::move(a));

  PrintCapture out;
  player->play("Pulse");
  // The value climbs from 0 to 8 over two seconds, so half a second gives 2.
  tree.frame(0.5);
  EXPECT_NEAR(glow->energy, 2.0, 1e-9);
  // A Node3D has no "energy": the registered setter declines it.
  ASSERT_EQ(out.lines().size(), 1u);
  EXPECT_NE(out.lines()[0].find("camera_target:energy"), std::string::npos);
}

}  // namespace
}  // namespace engine
