// The game's sounds on the shipped world: one player per sound of the table,
// named in table order under the world root, restarted rather than doubled,
// the click spared by pause and stop, names without a player; and the
// movement sound's fader: who starts it, how loud each kind of piece is,
// the raise for a louder piece, the hold and the fade-out that stops it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/packaged_path.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/core/input_map.h"
#include "tests/support/world_fixture.h"

namespace drift {
namespace {

using engine::AudioStreamPlayer;

// Stands for a plain piece: its movement level is 0 dB, so a fade-in from -50 dB in steps of 2 dB
// takes a round 25 ticks and ends exactly on the level.
constexpr const char* kFragment = "south_america_fragment_Sphere001";

// Works on two pieces of state: the players, which hang under the world root and are reached by
// name through streamPlayers, and the fader's fields in the world. Tests of the fader call
// silence_movement() first, then playMovementSound() to set the levels, and then either
// finish_fade_in() for the fade alone or real ticks for the whole cycle.
class SoundTest : public testing::WorldFixture {
 protected:
  // The SoundPlayer hangs under the tree's root, beside the world and not inside it, so it
  // outlives a world that is removed.
  SoundPlayer* sounds() const { return tree_.root()->get_node_as<SoundPlayer>("SoundPlayer"); }

  // The world root's sound players, in child order.
  std::vector<AudioStreamPlayer*> players() const {
    std::vector<AudioStreamPlayer*> found;
    for (engine::Node* child : world()->children()) {
      // The world has children of other kinds; the cast skips them and keeps the order in which
      // the players were added.
      if (auto* p = dynamic_cast<AudioStreamPlayer*>(child))
        found.push_back(p);
    }
    return found;
  }

  // Counts over the world's children and not over streamPlayers, so a second player started for
  // the same sound would show up as well.
  int playing_players() const {
    int playing = 0;
    for (AudioStreamPlayer* p : players())
      playing += p->playing() ? 1 : 0;
    return playing;
  }

  // The movement sound silent and the fader as a new world has it.
  void silence_movement() const {
    Universe* w = world();
    // Both sounds are stopped because a request made while the movement sound plays only raises or
    // holds it, and would not start it.
    sounds()->stop(w->movement_sound);
    sounds()->stop(w->movement_sound_additional);
    // The saved level has to go down too, as it is what a later piece's loudness is compared with.
    w->movement_sound_volume = Universe::kMovementSilentDb;
    // From zero, a delay of 35 afterwards can only come from the request under test.
    w->movement_fadeout_delay = 0;
    w->movement_initiated = false;
    w->current_movement_volume.reset();
    w->target_movement_volume.reset();
  }

  // Runs the fade-in to its end; the ticks it took (both sounds, where both are, checked equal on each).
  int finish_fade_in() const {
    Universe* w = world();
    int ticks = 0;
    // The limit turns a fade that never ends into a wrong tick count instead of a hang; the
    // longest fade expected here is 28 ticks.
    while (w->movement_initiated && ticks < 100) {
      // The fader is stepped directly and the tree does not tick, so the fade-out delay stays
      // where the request put it.
      w->fade_in_movement_sound();
      ++ticks;
      // One test runs with a table that lacks movement_2. Its volume would then read as -99 and
      // could not match movement_1.
      if (sounds()->streamPlayers.contains("movement_2")) {
        EXPECT_EQ(sounds()->get_volume_db("movement_1"), sounds()->get_volume_db("movement_2"));
      }
    }
    return ticks;
  }

  // Reads movement_1 because it has a player in each test here, while movement_2 may be missing.
  double movement_db() const { return sounds()->get_volume_db("movement_1"); }
};

TEST_F(SoundTest, EverySoundOfTheTableGetsOnePlayerNamedInTableOrder) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  SoundPlayer* player = sounds();
  // The three counts must agree: a player missing from the map, or one left in the world without
  // an entry, would break one of them.
  ASSERT_EQ(player->sounds.size(), 18u);
  ASSERT_EQ(player->streamPlayers.size(), 18u);
  ASSERT_EQ(players().size(), 18u);
  int n = 1;
  // The number in a player's name is its sound's place in the table, so this walk relies on sounds
  // keeping the table's order: first entry player_1, last entry player_18.
  for (const auto& [name, asset] : player->sounds) {
    auto* named = world->get_node_as<AudioStreamPlayer>("player_" + std::to_string(n++));
    ASSERT_NE(named, nullptr) << name;
    EXPECT_EQ(player->streamPlayers.at(name), named) << name;
    EXPECT_NE(named->stream(), nullptr) << name;
  }
  // Ties the numbering to a known entry; the loop alone would also pass if the table were read in
  // another order.
  EXPECT_EQ(player->streamPlayers.at("mouse_click")->name(), "player_1");
  const std::string table = std::filesystem::absolute(engine::packaged_file("data/sounds.res")).string();
  // Comparing the whole list also proves that the table was loaded just once.
  EXPECT_EQ(lines_with("Sounds file loaded: "), std::vector<std::string>{"Sounds file loaded: " + table});
  EXPECT_EQ(lines_with("sound player initialized").size(), 1u);
}

TEST_F(SoundTest, PlayingASoundAgainRestartsItsOnePlayer) {
  ASSERT_NE(loaded_world(), nullptr);
  SoundPlayer* player = sounds();
  player->play_se("shockwave_2", 0.0, 10.0);
  // Thirty ticks at 60 a second bring the position to 0.5 s.
  tree_.run_ticks(30);
  AudioStreamPlayer* shockwave = player->streamPlayers.at("shockwave_2");
  EXPECT_NEAR(shockwave->get_playback_position(), 0.5, 1e-6);
  // Starts the same sound at 0.25 s while it is still at 0.5 s. The position must jump back on the
  // same player, and the count of playing players must stay at one.
  player->play_se("shockwave_2", 0.25, 10.0);
  EXPECT_NEAR(shockwave->get_playback_position(), 0.25, 1e-6);
  EXPECT_EQ(player->get_volume_db("shockwave_2"), 10.0);
  EXPECT_EQ(playing_players(), 1);
}

TEST_F(SoundTest, PauseAndStopOfAllSpareTheClickAndUnpauseFreesEveryone) {
  ASSERT_NE(loaded_world(), nullptr);
  SoundPlayer* player = sounds();
  // One click and three sounds of other kinds, so that the click's exemption is seen next to
  // sounds that have none.
  for (const char* name : {"mouse_click", "shockwave_1", "collision_sounds_4", "movement_1"})
    player->play_se(name, 0.0, 0.0);
  player->pause_all();
  EXPECT_FALSE(player->streamPlayers.at("mouse_click")->stream_paused());
  for (const char* name : {"shockwave_1", "collision_sounds_4", "movement_1"})
    EXPECT_TRUE(player->streamPlayers.at(name)->stream_paused()) << name;

  // pause_all passes over the click, so it is paused by name; otherwise the loop below could not
  // tell whether unpause_all reaches it.
  player->pause("mouse_click");
  player->unpause_all();
  for (AudioStreamPlayer* p : players())
    EXPECT_FALSE(p->stream_paused()) << p->name();

  player->stop_all();
  EXPECT_TRUE(player->is_playing("mouse_click"));
  // Of the four sounds started, the click is the one left.
  EXPECT_EQ(playing_players(), 1);
}

TEST_F(SoundTest, ANameWithoutAPlayerIsQuietlyIgnored) {
  ASSERT_NE(loaded_world(), nullptr);
  SoundPlayer* player = sounds();
  // A real sound plays throughout as a witness: the calls with an unknown name must leave its
  // state and its 10 dB alone.
  player->play_se("shockwave_3", 0.0, 10.0);
  // Taken after the real sound has started, so that any line added later comes from the unknown
  // name.
  const std::size_t lines_before = console_.lines().size();
  player->play_se("no_such_sound", 0.0, 5.0);
  player->set_volume_db(3.0, "no_such_sound");
  player->pause("no_such_sound");
  player->unpause("no_such_sound");
  player->stop("no_such_sound");
  EXPECT_FALSE(player->is_playing("no_such_sound"));
  // -99 is the answer for a name without a player, well below the -50 dB at which the movement
  // sound starts.
  EXPECT_EQ(player->get_volume_db("no_such_sound"), -99.0);
  EXPECT_EQ(player->get_volume_db(""), -99.0);
  EXPECT_EQ(console_.lines().size(), lines_before);
  // A lookup that inserts a missing key would make this 19.
  EXPECT_EQ(player->streamPlayers.size(), 18u);
  EXPECT_TRUE(player->is_playing("shockwave_3"));
  EXPECT_EQ(player->get_volume_db("shockwave_3"), 10.0);
}

TEST_F(SoundTest, TheTableDecidesThePlayersAndAMissingMovementTwoSilencesOnlyIt) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  // The shipped table without "movement_2" and with one sound more, read from another package.
  const std::filesystem::path shipped = engine::content_dir();
  const std::filesystem::path package = user_dir_.path() / "package";
  std::filesystem::create_directories(package / "data");
  {
    // The stream lives in its own block so that the table is flushed and closed before
    // initPlayer() reads it.
    std::ofstream table(package / "data/sounds.res");
    table << "{\n";
    // The new package holds nothing but the table, so each entry is written with the shipped
    // content directory in front.
    for (const auto& [name, asset] : sounds()->sounds) {
      if (name != "movement_2")
        table << "  \"" << name << "\": \"" << (shipped / asset.as_text()).string() << "\",\n";
    }
    // Each copied entry ends in a comma, so the extra one is written last and without it. It
    // reuses the wave file of movement_2 under a new name.
    table << "  \"wind\": \"" << (shipped / "sounds/movement_2.wav").string() << "\"\n}\n";
  }
  // The content directory is shared by the whole program, so it points to the small package for
  // this one call and is put back before anything else is loaded.
  engine::set_content_dir(package);
  sounds()->initPlayer();
  engine::set_content_dir(shipped);

  SoundPlayer* player = sounds();
  // One sound out and one in: 18 - 1 + 1 = 18.
  ASSERT_EQ(player->streamPlayers.size(), 18u);
  EXPECT_FALSE(player->streamPlayers.contains("movement_2"));
  // movement_2 was the last of the table, so the new last entry takes its number.
  EXPECT_EQ(player->streamPlayers.at("wind")->name(), "player_18");
  EXPECT_EQ(players().size(), 18u) << "the earlier players give way";
  EXPECT_EQ(world->get_node_or_null("player_19"), nullptr);

  silence_movement();
  world->playMovementSound("africa", 0.02, 3.0, false);
  EXPECT_TRUE(player->is_playing("movement_1"));
  EXPECT_FALSE(player->is_playing("movement_2"));
  // Africa's level is 5 dB: 28 steps of 2 dB lead from -50 to 6, the first value not below it. The
  // missing second sound changes nothing in this.
  EXPECT_EQ(finish_fade_in(), 28);
  EXPECT_EQ(movement_db(), 6.0);
  EXPECT_EQ(player->get_volume_db("movement_2"), -99.0);
}

TEST_F(SoundTest, ASecondWorldNumbersItsPlayersFromOneAgain) {
  Universe* first = loaded_world();
  ASSERT_NE(first, nullptr);
  // remove_child() hands the world over to the caller, so the reset on the next line is what frees
  // it and its players.
  std::unique_ptr<engine::Node> gone = tree_.root()->remove_child(first);
  gone.reset();
  EXPECT_TRUE(sounds()->streamPlayers.empty()) << "no entry may point into the freed world";

  Universe* second = add_world();
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(wait_for_preload(*second));
  SoundPlayer* player = sounds();
  ASSERT_EQ(player->streamPlayers.size(), 18u);
  // Comparing pointers shows that the map leads to the new world's own players and that numbering
  // did not go on from 19.
  EXPECT_EQ(second->get_node_or_null("player_1"), player->streamPlayers.at("mouse_click"));
  EXPECT_EQ(second->get_node_or_null("player_18"), player->streamPlayers.at("movement_2"));
  player->play_se("collision_sounds_12", 0.0, 0.0);
  EXPECT_TRUE(player->is_playing("collision_sounds_12"));
}

// ---- the movement sound

TEST_F(SoundTest, TheSpeedThresholdDependsOnTheMassAndATurnAlwaysStarts) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  // The speed must lie strictly above the threshold. A turn makes up for a speed of zero but not
  // for a missing one, as the last two rows show.
  const struct {
    std::optional<double> speed;
    double mass;
    bool turn;
    bool starts;
  } cases[] = {
      {0.005, 1.0, false, false},  // threshold 0.01
      {0.005, 2.0, false, true},   // threshold 0.001 above mass 1
      {0.01, 1.0, false, false},   // the threshold itself is not above it
      {0.0105, 1.0, false, true},
      {0.001, 1.5, false, false},
      {0.0, 1.0, true, true},            // a turn of a piece at rest
      {std::nullopt, 1.0, true, false},  // before the piece's first tick
      {std::nullopt, 5.0, false, false},
  };
  for (const auto& c : cases) {
    // Each row needs silence first, or a sound started by the row before would still be playing
    // and pass for a start.
    silence_movement();
    world->playMovementSound(kFragment, c.speed, c.mass, c.turn);
    const std::string label = (c.speed ? std::to_string(*c.speed) : std::string("none")) + " mass " +
                              std::to_string(c.mass) + (c.turn ? " turn" : "");
    EXPECT_EQ(sounds()->is_playing("movement_1"), c.starts) << label;
    EXPECT_EQ(sounds()->is_playing("movement_2"), c.starts) << label;
    // The hold of 35 ticks is set by a request that is accepted; a refused one leaves the zero.
    EXPECT_EQ(world->movement_fadeout_delay, c.starts ? 35 : 0) << label;
  }
}

TEST_F(SoundTest, EachKindOfPieceFadesInFromMinusFiftyToItsLevel) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  // level is the wanted volume, and ends_at is where steps of 2 dB from -50 first reach or pass
  // it. For cuba, 22 steps give -6, still below -5, so a 23rd leads to -4; greenland's -2 is met
  // exactly after 24.
  const struct {
    const char* piece;
    double level;
    double ends_at;
    int ticks;
  } cases[] = {
      {"africa", 5, 6, 28},
      {kFragment, 0, 0, 25},
      {"cuba", -5, -4, 23},
      {"greenland", -2, -2, 24},
  };
  for (const auto& c : cases) {
    silence_movement();
    console_.clear();
    world->playMovementSound(c.piece, 0.03, 1.0, false);
    EXPECT_EQ(console_.lines(), std::vector<std::string>{"Playing movement: -50 ,universe,saved volume " +
                                                         engine::join_parts(c.level)})
        << c.piece;
    // The saved level takes its final value at once, while the players themselves are still at -50
    // dB.
    EXPECT_EQ(world->movement_sound_volume, c.level) << c.piece;
    EXPECT_EQ(movement_db(), -50.0) << c.piece;
    // Both sounds start at whole tenths of a second, up to 5.5 s in.
    for (const char* name : {"movement_1", "movement_2"}) {
      // In tenths of a second a valid start is a whole number, whichever one was picked.
      const double at = sounds()->streamPlayers.at(name)->get_playback_position() * 10.0;
      EXPECT_NEAR(at, std::round(at), 1e-6) << c.piece << " " << name;
      EXPECT_LE(at, 55.0 + 1e-6) << c.piece << " " << name;
    }
    EXPECT_EQ(finish_fade_in(), c.ticks) << c.piece;
    EXPECT_EQ(movement_db(), c.ends_at) << c.piece;
    // Both values are emptied when the fade ends, so nothing is left over for the next one.
    EXPECT_FALSE(world->current_movement_volume.has_value()) << c.piece;
    EXPECT_FALSE(world->target_movement_volume.has_value()) << c.piece;
  }
}

TEST_F(SoundTest, ALouderPieceRaisesThePlayingSoundAndAQuieterOneOnlyHoldsIt) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  silence_movement();
  world->playMovementSound("cuba", 0.03, 1.0, false);
  ASSERT_EQ(finish_fade_in(), 23);
  ASSERT_EQ(movement_db(), -4.0);

  console_.clear();
  // A low value makes the renewal to 35 visible.
  world->movement_fadeout_delay = 3;
  world->playMovementSound("africa", 0.03, 3.0, false);
  EXPECT_EQ(console_.lines(), std::vector<std::string>{"Volume increased: : 5 ,universe,saved volume 5"});
  EXPECT_EQ(world->movement_fadeout_delay, 35);
  // The raise sets out from the volume now heard, -4 dB, and not from -50, so the sound does not
  // drop first.
  EXPECT_EQ(world->current_movement_volume, -4.0);
  // Five steps: -4, -2, 0, 2, 4, 6.
  EXPECT_EQ(finish_fade_in(), 5);
  EXPECT_EQ(movement_db(), 6.0);

  // A piece no more than 1 dB above the saved level only holds the sound back from fading.
  console_.clear();
  for (const char* quieter : {"new_zealand", kFragment, "africa"}) {
    // Lowered again for each piece, since the one before has just renewed it.
    world->movement_fadeout_delay = 7;
    world->playMovementSound(quieter, 0.03, 1.0, false);
    EXPECT_EQ(world->movement_fadeout_delay, 35) << quieter;
    EXPECT_FALSE(world->movement_initiated) << quieter;
    EXPECT_EQ(world->movement_sound_volume, 5.0) << quieter;
    EXPECT_EQ(movement_db(), 6.0) << quieter;
  }
  EXPECT_TRUE(console_.lines().empty());
}

TEST_F(SoundTest, TheWorldsTicksHoldThenFadeOutAndStopBelowMinusFifty) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  silence_movement();
  world->playMovementSound(kFragment, 0.03, 1.0, false);
  // The fade-in ends at 0 dB after 25 ticks, while the delay of 35 runs down.
  tree_.run_ticks(25);
  EXPECT_EQ(movement_db(), 0.0);
  EXPECT_FALSE(world->movement_initiated);
  EXPECT_EQ(world->movement_fadeout_delay, 10);
  // The last ten ticks of the hold leave the volume alone; the first step down comes on the tick
  // after the delay has reached zero.
  tree_.run_ticks(10);
  EXPECT_EQ(movement_db(), 0.0);
  EXPECT_EQ(world->movement_fadeout_delay, 0);

  // The fade-out takes 0.25 dB a tick, an eighth of the fade-in's step: 199 ticks make 49.75 dB.
  tree_.run_ticks(199);
  EXPECT_EQ(movement_db(), -49.75);
  tree_.run_ticks(1);
  EXPECT_EQ(movement_db(), -50.0);
  EXPECT_EQ(world->movement_sound_volume, -50.0);
  EXPECT_EQ(sounds()->get_volume_db("movement_2"), -50.0);
  // Exactly -50 dB still plays. The stop needs one more tick, which takes the volume below it.
  EXPECT_TRUE(sounds()->is_playing("movement_1"));
  EXPECT_TRUE(sounds()->is_playing("movement_2"));
  tree_.run_ticks(1);
  EXPECT_FALSE(sounds()->is_playing("movement_1"));
  EXPECT_FALSE(sounds()->is_playing("movement_2"));
  // The saved level falls back to silence, so the next piece starts a fade-in of its own.
  EXPECT_EQ(world->movement_sound_volume, Universe::kMovementSilentDb);
}

TEST_F(SoundTest, AStopFromOutsideLetsTheFadeInEndAndTheNextRequestStartsAfresh) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  silence_movement();
  world->playMovementSound("africa", 0.03, 3.0, false);
  // Ten steps bring the volume to -30 dB, with 18 of the 28 still to go.
  for (int i = 0; i < 10; ++i)
    world->fade_in_movement_sound();
  sounds()->stop_all();
  EXPECT_EQ(finish_fade_in(), 18);
  // The fade goes on counting after the stop but does not start the sound again.
  EXPECT_FALSE(sounds()->is_playing("movement_1"));
  console_.clear();
  // The saved level is still 5 dB and this piece wants 0, which would only hold a playing sound.
  // As the sound has been stopped, the request starts it instead.
  world->playMovementSound(kFragment, 0.03, 1.0, false);
  EXPECT_EQ(lines_with("Playing movement: ").size(), 1u);
  EXPECT_EQ(movement_db(), -50.0);
  EXPECT_EQ(world->target_movement_volume, 0.0);
}

TEST_F(SoundTest, PushingASelectedContinentPlaysTheMovementSound) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  global()->game_initialized = true;
  Continent* africa = world->piece("africa");
  ASSERT_NE(africa, nullptr);
  world->selectContinent("africa");
  africa->focusCamera();
  africa->repositionMarkers();
  tree_.run_ticks(120);  // the piece rests
  // Without this check, a sound left from the piece settling could pass for the one caused by the
  // push.
  ASSERT_FALSE(sounds()->is_playing("movement_1"));

  console_.clear();
  tree_.input().action_press(engine::action::MoveRight);
  tree_.run_ticks(60);
  tree_.input().action_release(engine::action::MoveRight);
  // The key is held for 60 ticks, yet there is one start line: further requests by the same piece
  // only hold the sound.
  EXPECT_EQ(lines_with("Playing movement: "),
            std::vector<std::string>{"Playing movement: -50 ,universe,saved volume 5"});
  EXPECT_TRUE(sounds()->is_playing("movement_1"));
  // Sixty ticks leave room for the 28 of the fade-in, which ends at 6 dB.
  EXPECT_EQ(movement_db(), 6.0);
}

}  // namespace
}  // namespace drift
