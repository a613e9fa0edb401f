// Global: first run, loading rules, the repairs, stored values the game
// cannot use, set-aside of unreadable files, atomic saves and failed ones, settings readers, time formatting,
// the debug overlay and the world reload.
#include "universe/global.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <random>

#include "engine/assets/packaged_path.h"
#include "engine/assets/scene_file.h"
#include "engine/audio/audio_server.h"
#include "engine/core/file_io.h"
#include "engine/core/print.h"
#include "engine/core/scene_tree.h"
#include "engine/notation/notation.h"
#include "engine/platform/os.h"
#include "engine/scene/directional_light_3d.h"
#include "engine/scene/node_3d.h"
#include "engine/ui/label.h"
#include "tests/support/file_text.h"
#include "tests/support/written.h"

namespace drift {
namespace {
namespace fs = std::filesystem;
using engine::Value;

// Starts Global against a fresh temporary user folder and checks both what it holds in memory and
// what it leaves on disk. A test writes save files first, then calls start(), since adding the
// node to the tree is what loads, repairs or creates them; the captured console shows what was
// said about it. Tests that loop over cases remove the old Global and often empty the folder
// between rounds. Later tests make saves fail on purpose, and the last ones let a new game replace
// the world beside Global.
class GlobalTest : public testing::Test {
 protected:
  void SetUp() override {
    // The random number gives each test a folder of its own, so that tests run side by side do not
    // meet in one set of saves.
    dir_ = fs::temp_directory_path() / ("drift-global-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
    // Has to come before start(), because start-up already reads and writes the save files.
    engine::set_user_data_dir(dir_);
  }
  // The engine context (user folder, platform, content folder) goes back to
  // its defaults after every test by itself.
  void TearDown() override { fs::remove_all(dir_); }

  // Adds Global to the tree, which runs its start-up.
  Global* start() { return tree_.root()->make_child<Global>(); }

  // A failed ASSERT here returns from the helper only; the test itself goes on and is marked as
  // failed.
  void write(const std::string& file, const std::string& text) {
    ASSERT_TRUE(engine::write_text_file_atomic(dir_ / file, text).ok());
  }
  // A file that cannot be parsed records a failure and comes back as an empty Value, so the
  // caller's own comparison still runs.
  Value read(const std::string& file) {
    const auto parsed = engine::read_notation_file(dir_ / file);
    EXPECT_TRUE(parsed.ok()) << parsed.error().message();
    return parsed.value_or(Value());
  }
  // Sorted, because a directory is listed in no particular order and the results are compared as
  // whole lists.
  std::vector<fs::path> files() {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir_)) {
      out.push_back(e.path().filename());
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // The console lines that begin with prefix.
  std::vector<std::string> lines_starting(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : console_.lines()) {
      // Searching backwards from position 0 can match at the very start only, which makes this a
      // prefix test.
      if (line.rfind(prefix, 0) == 0) {
        out.push_back(line);
      }
    }
    return out;
  }
  std::string loaded_line() const {
    return "minipuzzle file loaded: " + fs::absolute(dir_ / "mini_puzzle.res").string();
  }

  // The members exist before SetUp() runs, so console_ already captures when a test starts Global.
  // TearDown() comes before they are destroyed, so the folder goes while the tree still stands.
  fs::path dir_;
  engine::SceneTree tree_;
  engine::PrintCapture console_;
};

TEST_F(GlobalTest, FirstRunCreatesTheFourFilesWithDefaults) {
  Global* g = start();
  for (const char* line :
       {"App version: 0.1.0", "Initial settings file saved", "Initial minipuzzle file saved",
        "Initial best_times file saved", "Initial super_best_times file saved"}) {
    EXPECT_TRUE(console_.contains(line)) << line;
  }
  EXPECT_TRUE(lines_starting("minipuzzle file loaded: ").empty());  // nothing was there to load
  EXPECT_EQ(files(), (std::vector<fs::path>{"best_times.res", "mini_puzzle.res", "settings.res",
                                            "super_best_times.res"}));

  const Value settings = read("settings.res");
  std::vector<std::string> keys;
  for (const auto& [key, value] : settings.as_dictionary()) {
    keys.push_back(key);
  }
  // The keys are compared in stored order, which is not alphabetical: the dictionary keeps the
  // order in which its entries were put in.
  EXPECT_EQ(keys, (std::vector<std::string>{"clouds", "percentage", "timer", "vibration", "volume",
                                            "brightness", "explosion", "superpuzzle"}));
  EXPECT_EQ(settings, Value(Global::default_settings()));
  // Pins the kind as well as the number: a brightness of 1.0 must not come back from the file as
  // the whole number 1.
  EXPECT_TRUE(settings.get("volume").is_real());
  EXPECT_TRUE(settings.get("brightness").is_real());
  EXPECT_EQ(read("mini_puzzle.res"), Value(Global::default_mini_puzzle()));
  EXPECT_EQ(read("best_times.res"), Value(engine::Dictionary()));
  // The super puzzle times are a plain list, while the best times are looked up by puzzle.
  EXPECT_EQ(read("super_best_times.res"), Value(engine::Array()));
  EXPECT_EQ(g->mini_puzzle_total, 30);
  EXPECT_EQ(g->misc.find("reward_amount")->as_int(), 10);
}

TEST_F(GlobalTest, StoredFilesReplaceTheDefaultsWhole) {
  write("settings.res", R"({"timer": false, "volume": 0.25})");
  write("mini_puzzle.res", R"({"current": 3, "unlocked": 4})");
  write("best_times.res", R"({"2": 61000})");
  write("super_best_times.res", "[900000, 800000]");
  Global* g = start();
  EXPECT_FALSE(console_.contains("Initial settings file saved"));
  EXPECT_FALSE(console_.contains("Initial minipuzzle file saved"));
  EXPECT_TRUE(console_.contains(loaded_line()));
  // Keys a stored file lacks are not copied in from the defaults...
  EXPECT_EQ(g->settings.size(), 2u);
  // ...except the progress file's "rewarded", repaired in memory only.
  EXPECT_EQ(g->progress("current"), 3);
  EXPECT_EQ(g->progress("unlocked"), 4);
  ASSERT_NE(g->mini_puzzle.find("rewarded"), nullptr);
  EXPECT_EQ(g->mini_puzzle.find("rewarded")->as_int(), 10);
  // The file still has no whole number under "rewarded", so the repair was not written back.
  EXPECT_FALSE(read("mini_puzzle.res").get("rewarded").is_int());
  EXPECT_EQ(g->get_best_time("2"), 61000);
  EXPECT_EQ(g->super_best_times.size(), 2u);
  // Readers of a missing key get that key's default.
  EXPECT_FALSE(g->showTimer());
  EXPECT_TRUE(g->showPercentage());
  EXPECT_FALSE(g->superpuzzle());
}

TEST_F(GlobalTest, MistypedSettingsReadAsTheirDefaults) {
  // Each value has the wrong kind for its key. The 0 is not taken as false: vibration reads as its
  // default, true.
  write("settings.res", R"({"timer": "yes", "vibration": 0, "brightness": "bright", "volume": [1]})");
  Global* g = start();
  EXPECT_TRUE(g->showTimer());
  EXPECT_TRUE(g->vibration());
  EXPECT_DOUBLE_EQ(g->setting_real("brightness"), 1.0);
  EXPECT_DOUBLE_EQ(g->setting_real("volume"), 0.65);
}

TEST_F(GlobalTest, VolumeAsTextOrRealGivesTheSameBusLevel) {
  auto& audio = engine::AudioServer::get();
  const int master = audio.get_bus_index("Master");
  ASSERT_EQ(master, 0);
  for (const char* stored : {R"({"volume": 0.5})", R"({"volume": "0.5"})"}) {
    SCOPED_TRACE(stored);
    // Puts the bus back to 0 dB, so that the second round cannot pass on the level the first one
    // left.
    audio.set_bus_volume_db(master, 0.0);
    write("settings.res", stored);
    Global* g = start();
    // Half volume is about -6.02 dB, whether it was stored as a number or as text.
    EXPECT_NEAR(audio.get_bus_volume_db(master), 20.0 * std::log10(0.5), 1e-12);
    tree_.root()->remove_child(g);
  }
  EXPECT_DOUBLE_EQ(linear_to_db(1.0), 0.0);
  // The logarithm of 0 is minus infinity, so silence has to be brought to a finite level before it
  // reaches a bus.
  EXPECT_TRUE(std::isfinite(linear_to_db(0.0)));
}

TEST_F(GlobalTest, BrightnessLightsTheWorldWhenItIsThere) {
  write("settings.res", R"({"brightness": "0.4"})");
  // The light is in place before start(), as start-up applies the stored brightness to it. The
  // value is stored as text here and must still arrive as the number 0.4.
  engine::Node* universe = tree_.root()->make_child<engine::Node>("universe");
  auto* light = universe->make_child<engine::Node>("camera_int")->make_child<engine::DirectionalLight3D>();
  light->set_name("light_source");
  Global* g = start();
  EXPECT_DOUBLE_EQ(light->light_energy(), 0.4);

  g->settings.set("brightness", Value(0.9));
  EXPECT_TRUE(g->reloadSettings().ok());  // throws the unsaved change away
  EXPECT_DOUBLE_EQ(light->light_energy(), 0.4);
  EXPECT_DOUBLE_EQ(g->setting_real("brightness"), 0.4);
}

TEST_F(GlobalTest, PlatformFactors) {
  struct Case {
    const char* os;
    bool mobile, ios;
    double factor, initial, clouds;
  };
  for (const Case& c :
       {Case{"Linux", false, false, 2.2, -2.4, 0.00001}, Case{"Android", true, false, 1.7, 0.75, 0.00002},
        Case{"iOS", true, true, 1.7, 0.75, 0.00002}}) {
    SCOPED_TRACE(c.os);
    // Set before start(), so that the new Global already sees this platform when it picks its
    // factors.
    engine::set_os_name_override(c.os);
    Global* g = start();
    EXPECT_EQ(g->is_mobile, c.mobile);
    EXPECT_EQ(g->is_iOS(), c.ios);
    EXPECT_DOUBLE_EQ(g->camera_factor, c.factor);
    EXPECT_DOUBLE_EQ(g->camera_factor_initial, c.initial);
    EXPECT_DOUBLE_EQ(g->clouds_rotation_factor, c.clouds);
    // Takes the old Global out, so that the next round adds a new one that goes through start-up
    // again.
    tree_.root()->remove_child(g);
  }
}

TEST_F(GlobalTest, UnreadableSaveFilesAreSetAsideAndDefaultsUsed) {
  struct Case {
    const char* file;
    const char* text;
  };
  // Three ways to be unreadable: text cut off in the middle, an empty file, and sound notation of
  // the wrong kind, such as a list where a dictionary belongs.
  for (const Case& c :
       {Case{"settings.res", "{\"timer\": fal"}, Case{"settings.res", "[true]"}, Case{"mini_puzzle.res", ""},
        Case{"best_times.res", "[1, 2]"}, Case{"super_best_times.res", "{\"a\": 1}"}}) {
    SCOPED_TRACE(c.file);
    // Starts from an empty folder, or the files and set-aside copies of the round before would be
    // found again.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    write(c.file, c.text);
    console_.clear();
    Global* g = start();

    fs::path kept;
    for (const fs::path& f : files()) {
      // What follows "corrupt-" is not fixed, so the kept copy is recognised by the start of its
      // name.
      if (f.string().rfind(std::string(c.file) + ".corrupt-", 0) == 0) {
        kept = f;
      }
    }
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(engine::testing::file_text(dir_ / kept), c.text);  // nothing of the player's file is lost
    const std::string opening = "[game] warning: Save file " + (dir_ / c.file).string() + " cannot be read (";
    const std::string closing = "); kept as " + (dir_ / kept).string() + "; starting from defaults";
    // The reason in the brackets depends on the error, so the line is checked by its beginning and
    // its end.
    const bool named =
        std::any_of(console_.lines().begin(), console_.lines().end(),
                    [&](const std::string& l) { return l.starts_with(opening) && l.ends_with(closing); });
    EXPECT_TRUE(named) << ::testing::PrintToString(console_.lines());
    EXPECT_TRUE(read(c.file).is_dictionary() || read(c.file).is_array());  // a fresh file took its place
    EXPECT_FALSE(console_.contains(loaded_line()));                        // no progress file was read
    EXPECT_EQ(g->progress("rewarded"), 10);
    EXPECT_TRUE(g->showTimer());
    tree_.root()->remove_child(g);
  }
}

// What Global holds from one save file after start-up.
Value held(const Global& g, std::string_view file) {
  if (file == "settings.res") {
    return Value(g.settings);
  }
  if (file == "mini_puzzle.res") {
    return Value(g.mini_puzzle);
  }
  if (file == "best_times.res") {
    return Value(g.best_times);
  }
  // Every name other than the three above ends here.
  return Value(g.super_best_times);
}

TEST_F(GlobalTest, AStoredValueTheGameCannotUseReadsAsItsDefaultWithOneLine) {
  struct Case {
    const char* file;
    const char* text;
    const char* held;  // the whole file as Global holds it afterwards
    const char* line;  // the one warning, or none for a value that is sound
  };
  // Ten characters longer than the warning quotes: the line shows the first 40 and then "...".
  // These strings must outlive the table, which keeps bare pointers into them.
  const std::string long_text(50, 'a');
  const std::string long_progress = R"({"current": ")" + long_text + R"("})";
  const std::string long_line =
      R"(mini_puzzle.res: "current" is ")" + long_text.substr(0, 40) + R"(...", not a level number; using 1)";
  // A row has at most one unusable value, so one warning is the most it can expect, and its other
  // entries must come through unchanged. Keys missing from settings stay missing, while "rewarded"
  // is filled in with 10. Levels must be whole numbers, so 2.0 is refused, but a time of 61000.7
  // is cut to 61000 without a word. Level 31, one past the 30 puzzles, is sound. List entries are
  // numbered from 1 in the warnings.
  const Case cases[] = {
      // settings: flags are booleans; volume and brightness a real or decimal text, 0 or more
      {"settings.res", R"({"timer": false, "volume": "loud", "mine": [1]})",
       R"({"timer": false, "volume": 0.65, "mine": [1]})",
       R"(settings.res: "volume" is "loud", not a number of 0 or more; using 0.65)"},
      {"settings.res", R"({"volume": "0.3", "brightness": -0.5})", R"({"volume": "0.3", "brightness": 1.0})",
       R"(settings.res: "brightness" is -0.5, not a number of 0 or more; using 1.0)"},
      {"settings.res", R"({"volume": "nan"})", R"({"volume": 0.65})",
       R"(settings.res: "volume" is "nan", not a number of 0 or more; using 0.65)"},
      {"settings.res", R"({"volume": 2, "brightness": "0"})", R"({"volume": 2, "brightness": "0"})", nullptr},
      {"settings.res", R"({"clouds": 1})", R"({"clouds": true})",
       R"(settings.res: "clouds" is 1, not true or false; using true)"},
      {"settings.res", R"({"superpuzzle": {"on": true}})", R"({"superpuzzle": false})",
       R"(settings.res: "superpuzzle" is a dictionary, not true or false; using false)"},
      // progress: whole numbers from 1; past the last level is what finishing it gives
      {"mini_puzzle.res", R"({"current": "x", "unlocked": 4})",
       R"({"current": 1, "unlocked": 4, "rewarded": 10})",
       R"(mini_puzzle.res: "current" is "x", not a level number; using 1)"},
      {"mini_puzzle.res", R"({"current": 2, "unlocked": -3, "rewarded": 20})",
       R"({"current": 2, "unlocked": 1, "rewarded": 20})",
       R"(mini_puzzle.res: "unlocked" is -3, not a level number; using 1)"},
      {"mini_puzzle.res", R"({"current": 2, "rewarded": null})", R"({"current": 2, "rewarded": 10})",
       R"(mini_puzzle.res: "rewarded" is null, not a level number; using 10)"},
      {"mini_puzzle.res", R"({"current": 0, "rewarded": 10})", R"({"current": 1, "rewarded": 10})",
       R"(mini_puzzle.res: "current" is 0, not a level number; using 1)"},
      {"mini_puzzle.res", R"({"current": 2.0})", R"({"current": 1, "rewarded": 10})",
       R"(mini_puzzle.res: "current" is 2.0, not a level number; using 1)"},
      {"mini_puzzle.res", R"({"current": 31, "unlocked": 31, "rewarded": 50})",
       R"({"current": 31, "unlocked": 31, "rewarded": 50})", nullptr},
      {"mini_puzzle.res", long_progress.c_str(), R"({"current": 1, "rewarded": 10})", long_line.c_str()},
      // times: whole milliseconds, 0 or more; an entry without one is dropped
      {"best_times.res", R"({"1": 61000, "2": "fast", "3": 0})", R"({"1": 61000, "3": 0})",
       R"(best_times.res: "2" is "fast", not a time in milliseconds; dropping it)"},
      {"best_times.res", R"({"4": -5})", "{}",
       R"(best_times.res: "4" is -5, not a time in milliseconds; dropping it)"},
      {"best_times.res", R"({"5": 61000.7})", R"({"5": 61000})", nullptr},
      {"super_best_times.res", R"([900000, {"a": 1}, 800000])", "[900000, 800000]",
       R"(super_best_times.res: entry 2 is a dictionary, not a time in milliseconds; dropping it)"},
      {"super_best_times.res", "[5, -1]", "[5]",
       R"(super_best_times.res: entry 2 is -1, not a time in milliseconds; dropping it)"},
      // a time past what a 64-bit clock holds
      {"super_best_times.res", "[1e300]", "[]",
       R"(super_best_times.res: entry 1 is 1e+300, not a time in milliseconds; dropping it)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    write(c.file, c.text);
    console_.clear();
    Global* g = start();
    // The expected text is parsed and written out again, so spacing in the table does not matter
    // while the order of keys and the kind of a number still do.
    const auto expected = engine::parse_notation(c.held);
    ASSERT_TRUE(expected.ok()) << expected.error().message();
    EXPECT_EQ(engine::to_notation(held(*g, c.file)), engine::to_notation(*expected));
    // The whole list is compared, so an extra warning fails too. A null line means that no warning
    // may appear, and it must not be made into a string.
    EXPECT_EQ(lines_starting("[game] warning: "),
              c.line ? std::vector<std::string>{std::string("[game] warning: ") + c.line}
                     : std::vector<std::string>{});
    tree_.root()->remove_child(g);
  }
}

TEST_F(GlobalTest, MendedValuesAreSaidOnceAndWrittenBackByTheNextSave) {
  // One bad value in each of three files, which accounts for the three warnings counted below.
  write("settings.res", R"({"timer": false, "volume": "loud"})");
  write("mini_puzzle.res", R"({"current": "x", "unlocked": 4, "rewarded": 20})");
  write("best_times.res", R"({"2": "fast", "3": 5000})");
  Global* g = start();
  EXPECT_EQ(lines_starting("[game] warning: ").size(), 3u);
  // The readers give the defaults, the rest of each file reads as stored.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(g->progress("current"), 1);
    EXPECT_EQ(g->progress("unlocked"), 4);
    EXPECT_EQ(g->progress("rewarded"), 20);
    EXPECT_DOUBLE_EQ(g->setting_real("volume"), 0.65);
    EXPECT_FALSE(g->showTimer());
    EXPECT_FALSE(g->get_best_time("2").has_value());
    EXPECT_EQ(g->get_best_time("3"), 5000);
  }
  EXPECT_EQ(lines_starting("[game] warning: ").size(), 3u);       // nothing more on access
  EXPECT_EQ(read("mini_puzzle.res").get("current"), Value("x"));  // start-up itself writes nothing

  // A save writes what Global holds, so the repaired 1 replaces the stored "x" and the next start
  // has nothing to mend there.
  ASSERT_TRUE(g->save_minipuzzle().ok());
  EXPECT_EQ(read("mini_puzzle.res"), Value(g->mini_puzzle));
  EXPECT_EQ(read("mini_puzzle.res").get("current"), Value(1));

  // Reading the settings file again says it again, once.
  console_.clear();
  EXPECT_TRUE(g->reloadSettings().ok());
  // The settings were never saved in this test, so the file still says "loud" and is mended anew.
  EXPECT_EQ(console_.lines(), std::vector<std::string>{R"([game] warning: settings.res: "volume" is "loud", )"
                                                       R"(not a number of 0 or more; using 0.65)"});
}

// Stands the user folder in for one that refuses new files while alive: its
// mode does that for an ordinary user, and since root ignores modes, a test
// run as root acts as nobody meanwhile.
class UnwritableFolder {
 public:
  // The mode is changed first and the user second: once it acts as nobody, the process may no
  // longer change the mode of a folder that root owns.
  explicit UnwritableFolder(fs::path dir) : dir_(std::move(dir)) {
    fs::permissions(dir_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    if (::geteuid() == 0) {
      constexpr uid_t kNobody = 65534;
      // Remembers whether the switch worked, so that the destructor undoes just what was done.
      as_nobody_ = ::seteuid(kNobody) == 0;
    }
  }
  // Undoes the steps in reverse: root comes back first, as it is needed to restore the mode. The
  // owner's write bit is enough for TearDown() to empty the folder.
  ~UnwritableFolder() {
    if (as_nobody_) {
      EXPECT_EQ(::seteuid(0), 0);
    }
    fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::add);
  }
  // A copy would restore the user and the mode a second time, possibly while the original still
  // relies on them.
  UnwritableFolder(const UnwritableFolder&) = delete;
  UnwritableFolder& operator=(const UnwritableFolder&) = delete;

  // False when this system lets the folder be written all the same.
  bool holds() const {
    const fs::path probe = dir_ / "probe";
    // O_EXCL lets this succeed only by making a new file, which is just what the folder is meant
    // to refuse. A failure for any reason counts as refused.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) {
      return true;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    // The probe file is gone again by now, so it cannot show up in a later files() list.
    return false;
  }

 private:
  fs::path dir_;
  bool as_nobody_ = false;
};

// The one line a failed save prints: the file's own error, as the game's.
void expect_one_line_naming(const engine::PrintCapture& console, const engine::Result<void>& saved,
                            const fs::path& file) {
  // error() has a meaning only for a failed save, so the helper stops here if the save went
  // through.
  ASSERT_FALSE(saved.ok());
  EXPECT_NE(saved.error().message().find(file.string()), std::string::npos) << saved.error().message();
  // Compares all captured lines, so callers clear the console right before the save.
  EXPECT_EQ(console.lines(), std::vector<std::string>{"[game] error: " + saved.error().message()});
}

TEST_F(GlobalTest, AnInterruptedSaveLeavesThePreviousFileIntact) {
  Global* g = start();
  // Gives the file some content of its own, so that "unchanged" below means more than still empty.
  ASSERT_TRUE(g->save_puzzle_best_time("1", 5000).ok());
  const std::string before = engine::testing::file_text(dir_ / "best_times.res");

  // Called when the temporary file is written but has not yet taken the old one's place; returning
  // false breaks the save off at that point.
  g->before_replace_hook = [](const fs::path& temporary) {
    EXPECT_TRUE(fs::exists(temporary));  // the new text was complete beside the old file
    return false;
  };
  console_.clear();
  const engine::Result<void> saved = g->save_puzzle_best_time("2", 100);
  expect_one_line_naming(console_, saved, dir_ / "best_times.res");
  EXPECT_EQ(engine::testing::file_text(dir_ / "best_times.res"), before);
  EXPECT_EQ(files().size(), 4u);  // no temporary left behind

  g->before_replace_hook = nullptr;
  ASSERT_TRUE(g->save_puzzle_best_time("2", 100).ok());
  EXPECT_EQ(read("best_times.res").get("2").as_int(), 100);
}

TEST_F(GlobalTest, EverySaveIntoAFolderThatCannotBeWrittenFailsAndSaysWhichFile) {
  // Started while the folder can still be written, so all four files exist and have contents to
  // compare.
  Global* g = start();
  const std::vector<fs::path> saves = files();
  std::vector<std::string> before;
  for (const fs::path& file : saves) {
    before.push_back(engine::testing::file_text(dir_ / file));
  }
  struct Case {
    // Wraps each way of saving in one shape, so the loop can expect the same single error line
    // from all of them.
    const char* file;
    std::function<engine::Result<void>(Global&)> save;
  };
  const Case cases[] = {
      {"settings.res", [](Global& s) { return s.save_settings(); }},
      {"mini_puzzle.res", [](Global& s) { return s.save_minipuzzle(); }},
      {"best_times.res", [](Global& s) { return s.save_best_times(); }},
      {"best_times.res", [](Global& s) { return s.save_puzzle_best_time("3", 4000); }},
      {"super_best_times.res", [](Global& s) { return s.save_super_best_times(); }},
      {"super_best_times.res", [](Global& s) { return s.save_super_puzzle_best_time(4000); }},
  };
  {
    // The block ends the lock before the files are listed and read again below.
    UnwritableFolder locked(dir_);
    if (!locked.holds()) {
      GTEST_SKIP() << "this system lets " << dir_ << " be written whatever its mode";
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(c.file);
      console_.clear();
      expect_one_line_naming(console_, c.save(*g), dir_ / c.file);
    }
  }
  EXPECT_EQ(files(), saves);  // no temporary either
  // A failed save must also leave the text of the existing files as it was, not just their names.
  for (std::size_t i = 0; i < saves.size(); ++i) {
    EXPECT_EQ(engine::testing::file_text(dir_ / saves[i]), before[i]) << saves[i];
  }
}

TEST_F(GlobalTest, AFirstRunIntoAFolderThatCannotBeWrittenSaysSoOncePerFile) {
  // Locked before start(), so each of the four first saves is refused. It is let go at the end of
  // the test body, ahead of TearDown().
  UnwritableFolder locked(dir_);
  if (!locked.holds()) {
    GTEST_SKIP() << "this system lets " << dir_ << " be written whatever its mode";
  }
  Global* g = start();
  const std::vector<std::string> errors = lines_starting("[game] error: ");
  ASSERT_EQ(errors.size(), 4u);
  for (const char* file : {"settings.res", "mini_puzzle.res", "best_times.res", "super_best_times.res"}) {
    // Searching for the full path keeps the two time files apart: "best_times.res" alone would
    // also be found in "super_best_times.res".
    EXPECT_EQ(std::count_if(
                  errors.begin(), errors.end(),
                  [&](const std::string& l) { return l.find((dir_ / file).string()) != std::string::npos; }),
              1)
        << file;
  }
  // Nothing claims a file was saved, and the game goes on from the defaults.
  EXPECT_TRUE(lines_starting("Initial ").empty());
  EXPECT_EQ(g->progress("rewarded"), 10);
  EXPECT_TRUE(g->showTimer());
}

TEST_F(GlobalTest, ReloadingAnUnreadableSettingsFileLeavesTheDefaultsSaved) {
  write("settings.res", R"({"timer": false})");
  Global* g = start();
  ASSERT_FALSE(g->showTimer());
  // Replaces the file behind the running Global, which notices only when it reloads.
  write("settings.res", "{\"timer\": fal");
  // An unsaved change that must be lost as well: the result is the plain defaults, not the
  // defaults with this volume.
  g->settings.set("volume", Value(0.1));

  EXPECT_TRUE(g->reloadSettings().ok());
  EXPECT_EQ(Value(g->settings), Value(Global::default_settings()));
  EXPECT_EQ(read("settings.res"), Value(Global::default_settings()));
  std::vector<fs::path> kept;
  for (const fs::path& f : files()) {
    if (f.string().rfind("settings.res.corrupt-", 0) == 0) {
      kept.push_back(f);
    }
  }
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(engine::testing::file_text(dir_ / kept[0]), "{\"timer\": fal");

  // A settings file that went away is made again, as on a first run.
  fs::remove(dir_ / "settings.res");
  // Drops the earlier warning, because the check below allows the first-run line and nothing else.
  console_.clear();
  EXPECT_TRUE(g->reloadSettings().ok());
  EXPECT_EQ(read("settings.res"), Value(Global::default_settings()));
  EXPECT_EQ(console_.lines(), std::vector<std::string>{"Initial settings file saved"});
}

TEST_F(GlobalTest, BestTimes) {
  Global* g = start();
  // A puzzle without a time gives an empty optional from both readers rather than 0 or "00:00:00".
  EXPECT_FALSE(g->get_best_time("7").has_value());
  EXPECT_FALSE(g->get_best_time_formated("7").has_value());
  EXPECT_EQ(g->best_times.size(), 0u);  // looking never creates entries

  ASSERT_TRUE(g->save_puzzle_best_time("12", 3723999).ok());
  ASSERT_TRUE(g->save_puzzle_best_time("12", 59999).ok());  // the caller decided it is a record
  // Milliseconds are cut off, not rounded: 59999 ms shows as 59 seconds.
  EXPECT_EQ(g->get_best_time_formated("12"), "00:00:59");
  EXPECT_EQ(read("best_times.res").get("12"), Value(59999));

  ASSERT_TRUE(g->save_super_puzzle_best_time(1000).ok());
  ASSERT_TRUE(g->save_super_puzzle_best_time(900).ok());
  // Each time is added at the end in the order it was saved; the list is not sorted.
  EXPECT_EQ(read("super_best_times.res"), Value(engine::Array{Value(1000), Value(900)}));
}

TEST(FormatTime, FieldsArePaddedAndHoursNeverWrap) {
  struct Case {
    std::optional<std::int64_t> ms;
    const char* text;
  };
  // 3723999 ms is 1 h, 2 min, 3 s and 999 ms, hence "01:02:03". Hours go on past two digits, as
  // 360000000 ms is 100 hours, and no time at all gives an empty text.
  for (const Case& c : {Case{0, "00:00:00"}, Case{999, "00:00:00"}, Case{59999, "00:00:59"},
                        Case{3723999, "01:02:03"}, Case{360000000, "100:00:00"}, Case{std::nullopt, ""}}) {
    EXPECT_EQ(Global::format_time(c.ms), c.text);
  }
}

TEST_F(GlobalTest, DebugOverlayKeepsTheLastTwelveLines) {
  engine::Node* universe = tree_.root()->make_child<engine::Node>("universe");
  // The label stands under universe and UI before start(), with the name set below, so that the
  // overlay has somewhere to show its text.
  auto* label = universe->make_child<engine::Node>("UI")->make_child<engine::Label>();
  label->set_name("AdmobDebugLabel");
  Global* g = start();
  std::string expected;
  for (int i = 1; i <= 13; ++i) {
    g->debug("line " + std::to_string(i));
  }
  for (int i = 2; i <= 13; ++i) {
    expected += "line " + std::to_string(i) + "\n";
  }
  EXPECT_EQ(g->debug_messages.size(), 12u);
  EXPECT_EQ(g->debug_messages.front(), "line 2");
  EXPECT_EQ(label->text(), expected);
  // The last console entry is the whole overlay text at once, without the final line break that
  // the label keeps.
  EXPECT_EQ(console_.lines().back(), expected.substr(0, expected.size() - 1));
}

}  // namespace
}  // namespace drift

namespace drift {
namespace {

TEST_F(GlobalTest, NewGameSwapsInAFreshWorldAndKeepsTheState) {
  // A packaged world scene of our own in a content folder beside the saves.
  const fs::path content = dir_ / "content";
  fs::create_directories(content / "data");
  // Copied before set_content_dir() below makes this folder the content folder.
  fs::copy_file(engine::packaged_file("data/misc.res"), content / "data/misc.res");
  // The new world has "earth" where the old one has "old_piece", so a look at the children tells
  // which of the two is in the tree.
  engine::Node3D built("universe");
  built.make_child<engine::Node3D>("earth");
  ASSERT_TRUE(engine::testing::written(engine::save_scene_glb(built, content / "universe/universe.glb")));
  engine::set_content_dir(content);

  tree_.root()->make_child<engine::Node>("universe")->make_child<engine::Node>("old_piece");
  Global* g = start();
  // These values differ from a fresh start and the timer setting is not saved, so finding them
  // afterwards shows that Global itself was carried over, not made again.
  g->game_initialized = true;
  g->puzzle_type = PUZZLE_TYPE_PUZZLE;
  g->settings.set("timer", Value(false));
  // The new game has to lift this pause.
  tree_.set_paused(true);

  g->initiate_new_game();
  // Waits for the background part of the new game; the swap itself is left to the main thread's
  // next frame.
  g->thread.join();
  EXPECT_TRUE(tree_.root()->has_node("universe/old_piece"));  // nothing changes before the frame ends
  tree_.run_ticks(1);

  EXPECT_TRUE(tree_.root()->has_node("universe/earth"));
  EXPECT_FALSE(tree_.root()->has_node("universe/old_piece"));
  // Two children mean that the old world was really taken out, not left beside the new one.
  EXPECT_EQ(tree_.root()->child_count(), 2u);  // Global and the one world
  EXPECT_FALSE(tree_.paused());
  EXPECT_TRUE(console_.contains("Wait to finish done!"));
  EXPECT_TRUE(g->game_initialized);
  EXPECT_EQ(g->puzzle_type, PUZZLE_TYPE_PUZZLE);
  EXPECT_FALSE(g->showTimer());
}

TEST_F(GlobalTest, ANewGameWithoutAWorldSceneKeepsTheOldWorld) {
  tree_.root()->make_child<engine::Node>("universe")->make_child<engine::Node>("old_piece");
  Global* g = start();
  // Switched after start(), so start-up still ran with the usual content and only the new game
  // misses its scene.
  engine::set_content_dir(dir_);  // no universe/universe.glb here
  g->initiate_new_game();
  g->thread.join();
  // Cleared after the join, so the error expected below has to come from the frame that would have
  // swapped the worlds.
  console_.clear();
  tree_.run_ticks(1);
  EXPECT_TRUE(tree_.root()->has_node("universe/old_piece"));
  EXPECT_FALSE(tree_.paused());
  EXPECT_FALSE(console_.contains("Wait to finish done!"));
  const std::vector<std::string> said = lines_starting("[game] error: ");
  // One line, with the loader's reason in it.
  EXPECT_EQ(said,
            (std::vector<std::string>{"[game] error: A new game could not start (Cannot open scene " +
                                      (dir_ / "universe/universe.glb").string() + "); the old world stays"}));
}

}  // namespace
}  // namespace drift
