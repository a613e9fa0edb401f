// Universe: the world root and its controller, the behaviour of the world
// scene's root node. It starts the world in a fixed order, preloads the
// whole and broken continents on a worker while the loading panel shows,
// runs the world's per-tick duties (idle spin, clouds, the movement sound's
// fades, pending breaks, the fragment queue), prepares and breaks continents, loads the mini puzzles
// and the scrambled ones, keeps the selection and the ghost markers, and
// carries the authoring aids of the edit mode.
//
// Its work is spread over one file per concern:
//   universe.cpp        start-up, preload, per-tick duties, input, quit
//   fragmentation.cpp   broken versions, fragments, explosions, collision breaks
//   levels.cpp          mini puzzles, the world reset
//   scrambler.cpp       the puzzle matrix, the grid, the super puzzle, hard levels
//   selection.cpp       selection, ghost markers, flip indicators, direction markers
//   edit_mode.cpp       recording levels, targets and initial positions
//   movement_sound.cpp  the movement sound's fades
//
// Everything runs on the main thread except the preload worker, which only
// loads scene assets into the two preload tables and hands its completion
// to the main thread at the end of a frame. Needs engine/ and universe/.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/result.h"
#include "engine/core/worker.h"
#include "engine/math/transform.h"
#include "engine/notation/value.h"
#include "engine/scene/linear_color.h"
#include "engine/scene/node_3d.h"
#include "universe/broken_descriptor.h"
#include "universe/level_file.h"
#include "universe/target_descriptor.h"

namespace engine {
class PackedScene;
class GPUParticles3D;
class Material;
class MeshInstance3D;
class PhysicsMaterial;
class RigidBody3D;
class Camera3D;
struct InputEvent;
}  // namespace engine

namespace drift {

class Continent;
class Earth;
class Global;
class Marker;
class SoundPlayer;
class UI;

// One sample point of the scrambler's tables.
struct MatrixElement {
  int rot_degrees_x = 0;
  int rot_degrees_y = 0;
  engine::Vec3 translation{0.0};
  std::string name;
};

// A scrambled piece and the puzzle-matrix element nearest to it.
struct ClosestElement {
  std::string name;
  std::string matrix;
  double distance = 0.0;
};

// Orders nearest-point candidates: true when a lies strictly nearer than b.
struct MatrixDistanceSorter {
  static bool sort_ascending(const ClosestElement& a, const ClosestElement& b) {
    return a.distance < b.distance;
  }
};

// The pending collision break of a continent.
struct BreakingEvent {
  std::string name;
  int timeout = 0;
  bool finished = true;
};

class Universe : public engine::Node3D {
 public:
  explicit Universe(std::string name = "universe");
  ~Universe() override;

  // ---- start-up and lifecycle
  std::optional<std::string> selectedContinent;
  bool preload_finished = false;
  bool quit_initiated = false;
  engine::Worker thread;
  std::map<std::string, std::shared_ptr<const engine::PackedScene>> original_continents;
  std::map<std::string, std::shared_ptr<const engine::PackedScene>> preloaded_broken_continents;
  engine::Dictionary initial_marker_positions;
  engine::Dictionary initial_continent_positions;
  std::vector<std::string> collision_sounds;
  double clouds_rot_x = 0.0, clouds_rot_y = 0.0, clouds_rot_z = 0.0;
  int clouds_rot_x_direction = 1, clouds_rot_y_direction = 1, clouds_rot_z_direction = 1;
  bool puzzle_mode = false;

  // Where the world gets its scene assets (from any thread): the packaged
  // files unless a test hands in one loaded copy that many worlds share.
  using SceneSource = std::function<engine::Result<std::shared_ptr<const engine::PackedScene>>(
      const std::string& packaged_path)>;
  SceneSource scene_source;
  engine::Result<std::shared_ptr<const engine::PackedScene>> load_scene(
      const std::string& packaged_path) const;

  // The preload: 6 whole continents and 50 broken versions.
  static constexpr int kPreloadTotal = 56;
  // Scene assets the preload has loaded so far; safe to read from any thread.
  int preload_done_count() const { return preload_done_.load(); }

  void preload_continents();
  void prepareOriginalContinentsForPuzzleReplacement();
  void preloadBrokenContinent(const std::string& continent, int first_version, int end_version);
  void deleteAsiaCilinders();
  void setupCameraInitial();
  void prepareMarkerInitialPositions();
  void prepareContinentAndIslandsInitialPositions();
  void cloudsRotationDirection();
  void rotateCloudsInitial();
  void prepareFragmentCollisionSounds();
  void adjustIslandFriction(double factor);
  void rotateClouds(double delta);
  void handle_camera(double delta);
  // A new generator, seeded from the shared random source.
  engine::Random randomGenerator();
  bool is_puzzle_mode() const { return puzzle_mode; }
  // Milliseconds of the system's steady clock, for the load timings the console reports.
  static std::int64_t wall_clock_ms();
  // The broken versions shipped (and preloaded) for a continent: 1 to this number.
  static int shipped_broken_versions(std::string_view continent);
  // The main menu's quit: now, or at the end of the preload while it runs.
  void quit_game();
  // The main menu's new game: the loading overlay over this world while
  // Global's worker loads the next one, which then replaces this world.
  void new_game();

  // ---- fragmentation
  // The broken scene last prepared per continent: in the world from its
  // preparation until its break; the world keeps it (owned here) once a
  // puzzle break has taken it out.
  std::map<std::string, engine::RigidBody3D*> broken_continents;
  std::map<std::string, BrokenDescriptor> broken_descriptors;
  std::map<std::string, TargetDescriptor> puzzle_target_descriptors;
  std::map<std::string, std::map<std::string, bool>> placed_continent_meshes;
  std::vector<std::string> broken_completed;
  BreakingEvent breaking_event;
  std::vector<std::unique_ptr<Continent>> fragmentsForReplacement;
  std::unique_ptr<engine::GPUParticles3D> explosion_original;
  std::vector<engine::GPUParticles3D*> explosion_pool;
  int current_explosion = 0;
  static constexpr double force_breaking_point = 2.0;
  // The surface of every fragment and of a continent made anew: the friction the
  // world scene gives the whole continents (there is no packaged material file).
  std::shared_ptr<engine::PhysicsMaterial> continent_material = make_continent_material();
  static std::shared_ptr<engine::PhysicsMaterial> make_continent_material();

  void prepareBrokenContinent(const std::string& continent, int version);
  void breakContinent(const std::string& continent);
  std::unique_ptr<Continent> replaceSubmesh(engine::RigidBody3D& broken_scene,
                                            const std::string& fragment_name, const std::string& mesh_name,
                                            int shape_from, int shape_to, double mass);
  void prepareInitialExplosion();
  static std::vector<engine::LinearColor> correctColors(std::vector<engine::LinearColor> colors);
  engine::GPUParticles3D* fetch_explosion_from_pool();
  void collision(engine::Node* body, const std::string& continent);
  void breaking_collision(engine::Node* body, const std::string& continent);
  static double _collision_force(const engine::RigidBody3D& body);
  static bool _is_real_crash(std::string_view body_name);
  void focusCameraOnCollision(const std::string& continent);
  void _on_north_america_body_shape_entered(std::uint64_t id, engine::Node* body, int body_shape,
                                            int own_shape);
  void _on_south_america_body_shape_entered(std::uint64_t id, engine::Node* body, int body_shape,
                                            int own_shape);
  void _on_antartica_body_shape_entered(std::uint64_t id, engine::Node* body, int body_shape, int own_shape);
  void _on_australia_body_shape_entered(std::uint64_t id, engine::Node* body, int body_shape, int own_shape);
  void _on_africa_body_shape_entered(std::uint64_t id, engine::Node* body, int body_shape, int own_shape);
  void _on_euroasia_body_shape_entered(std::uint64_t id, engine::Node* body, int body_shape, int own_shape);
  // A fetched pool emitter into the world root, where it plays as it enters;
  // one already in the world plays again from the start.
  void play_pool_explosion(engine::GPUParticles3D& explosion);

 private:
  // Drops the earlier prepared broken scene of a continent, wherever it is.
  void forget_broken_scene(const std::string& continent);
  // A collision break needs a broken scene: a random shipped version, prepared at the hit.
  void prepare_collision_break(const std::string& continent);
  void start_breaking_event(const std::string& continent);
  // The material of the whole-body ghost markers, found once; null without one.
  std::shared_ptr<engine::Material> fragment_marker_material();

  // Continents whose prepared broken scene has been split already.
  std::set<std::string> spent_broken_scenes_;
  // The target descriptor file each continent's targets were read from.
  std::map<std::string, std::string> target_descriptor_files_;
  std::shared_ptr<engine::Material> marker_material_;
  bool marker_material_searched_ = false;

 public:
  // ---- mini puzzles
  engine::Dictionary level_descriptor;
  // The packaged file level_descriptor was last read from; empty when it was filled in directly.
  std::string level_descriptor_file;
  std::vector<std::string> modified_shapes;
  bool super_puzzle_active = false;
  // A level to start as soon as the preload is done (the --level option): a number or "super".
  std::optional<std::string> start_level;

  void loadMiniPuzzle();
  // Reads the current level's file into level_descriptor; false when there is none
  // (or it cannot be read, after one line naming it), and level_descriptor stays.
  bool loadPuzzleLevel();
  void reinitializeEarth();
  void initializeContinent(const std::string& continent);
  void prepareBrokenContinentForMiniPuzzle(const std::string& continent, int version);

 private:
  // Level 24 starts with two of its fragments home: this puts one on its
  // target at once, as a snap does (no distance test, no pins needed).
  void place_fragment_on_target_at_start(const std::string& fragment);
  // Applies one body entry of the level; false (after one line) when the world has no such body.
  bool apply_level_body(const LevelBody& entry, std::optional<std::string>& focus);
  // Starts start_level, once; the end of the preload calls it.
  void start_requested_level();
  // The file or dictionary a level's lines name.
  std::string level_source() const;

 public:
  // ---- scrambler and super puzzle
  std::map<std::string, MatrixElement> puzzle_matrix;
  std::vector<MatrixElement> displacement_puzzle_matrix;
  std::vector<ClosestElement> puzzle_matrix_closest_distances;

  void loadSuperPuzzle();
  void loadMiniPuzzle_hard(const engine::Dictionary& puzzle_descriptor);
  void generatePuzzle();
  void initial_puzzle_matrix();
  void find_closest_matrix_element(engine::Node3D& piece);
  void rearange_puzzle_fragments();

  // Every scrambled piece takes its own point of the grid, so no puzzle may scramble more.
  static constexpr int kScrambleGridPoints = 49;
  // A continent to break and its broken version, as a level or the super puzzle names them.
  using BrokenVersion = std::pair<std::string, int>;
  // The pieces a scramble would move after the whole Earth is back and these breaks are made.
  int piecesToScramble(const std::vector<BrokenVersion>& breaks) const;

 private:
  // The point where rotation_marker lies with rotator turned about x, then y (whole degrees).
  MatrixElement samplePoint(int x_degrees, int y_degrees, const std::string& prefix);
  // What the super puzzle and the hard levels share once the continents are broken.
  void scrambledPuzzleTail();
  // Selects the ghost marker nearest to the camera's offset within its pivot.
  void focusNearestMarker();

 public:
  // ---- selection and markers
  bool collisions_reporting = false;
  int tutorial_label = 1;
  // The whole-body ghost markers by body name, kept here while out of the world.
  std::map<std::string, std::unique_ptr<Marker>> continent_markers;
  // The one ghost material every marker is drawn in: africa's marker scene's
  // (the one the iOS fix adjusts); set by prepareContinentMarkers, null before.
  std::shared_ptr<engine::Material> marker_material;
  std::vector<std::pair<std::string, engine::Node3D*>> direction_markers;
  std::vector<std::pair<std::string, engine::Vec3>> direction_markers_starting_positions;
  std::vector<std::string> monitored_fragments;

  void selectContinent(const std::string& name);
  void selectContinentMesh(const std::string& name);
  engine::Node* get_selected_continent() const;
  bool is_detach_candidate(Continent& body);
  void hide_tutorial_label_3();
  void monitorCollisionsForFragment(Continent& body);
  void prepareContinentMarkers();
  void createContinentMarkers();
  void createSimpleMarker(Continent& body);
  void createFragmentedMarker(const std::string& continent);
  void create_fragment_flip_indikator(engine::Node3D& piece);
  void prepareDirectionMarkers();
  const std::vector<std::pair<std::string, engine::Node3D*>>& getDirectionMarkers() const {
    return direction_markers;
  }
  const std::vector<std::pair<std::string, engine::Vec3>>& getDirectionMarkersInitPos() const {
    return direction_markers_starting_positions;
  }
  // Takes every ghost marker out of the world (the world reset): a
  // whole-body marker goes back into continent_markers for the next puzzle,
  // a fragment's marker is freed.
  void remove_ghost_markers();
  // Puts the marker material on every surface of a ghost marker.
  void apply_marker_material(engine::MeshInstance3D& marker) const;

  // ---- edit mode
  bool EDIT_PUZZLE_MODE = false;
  int CURRENT_EDIT_PUZZLE = 22;

  void addPositionToDescriptor();
  void savePuzzleLevelDescriptor();
  void saveFragmentTargetPosition(const std::string& target);
  void saveOrigianlAndIslandTargetPosition();

  // ---- movement sound
  // The two movement sounds start together and always share one volume; the
  // first alone is asked whether it plays and how loud it is.
  std::string movement_sound = "movement_1";
  std::string movement_sound_additional = "movement_2";
  // The level last asked for, the faded volume during a fade-out, -82 once silent.
  double movement_sound_volume = kMovementSilentDb;
  int movement_fadeout_delay = 0;
  bool movement_initiated = false;
  std::optional<double> current_movement_volume;
  std::optional<double> target_movement_volume;

  static constexpr double kMovementSilentDb = -82.0;
  // Ticks without a request before the fade-out begins.
  static constexpr int kMovementFadeoutDelay = 35;

  // A piece pushed or turned asks for the sound; speed is none before its first tick.
  void playMovementSound(const std::string& fragment_name, std::optional<double> current_speed, double mass,
                         bool is_rotation);
  // Once per tick each, fade-out first.
  void fade_out_movement_sound();
  void fade_in_movement_sound();
  // How loud a piece moves, by its kind: continent 5 dB, fragment 0, island -5, greenland -2.
  static double movement_level(std::string_view piece_name);

  // ---- nodes of the world, looked up by name (null when the scene lacks them)
  Earth* earth() const;
  UI* ui() const;
  Global* global() const;
  SoundPlayer* sound_player() const;
  engine::Camera3D* camera_int() const;
  engine::Node3D* camera_target() const;
  engine::Node3D* camera_pointer() const;
  // The world root's child of that name as a piece, or null.
  Continent* piece(std::string_view name) const;
  // The current mini-puzzle number ("current" of the progress).
  std::int64_t current_level() const;

 protected:
  void on_ready() override;
  void on_exit_tree() override;
  void on_physics_process(double delta) override;
  void on_unhandled_input(const engine::InputEvent& event) override;

 private:
  void start_world();
  void add_scene_parts();
  void apply_platform_layout();
  void apply_ios_fixes();
  void connect_continent_contacts();
  void preload_completed();
  void run_pending_break();
  void admit_queued_fragment();
  void idle_spin();

  std::atomic<int> preload_done_{0};
  // Broken scenes a puzzle break took out of the world; kept for the edit tools and markers.
  std::map<std::string, std::unique_ptr<engine::Node>> detached_broken_scenes_;
  // Pool emitters not yet in the world.
  std::vector<std::unique_ptr<engine::GPUParticles3D>> idle_explosions_;
};

// Registers the game's behaviours (universe, earth, continent, marker, the
// loading scene) so instancing a scene builds them; once at start.
void register_behaviours();

}  // namespace drift
