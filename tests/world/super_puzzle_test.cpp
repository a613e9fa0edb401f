// The super puzzle panel: the finish records the time and ranks it (the first
// finish without the record line, a new best or an equal one with it), the
// grid keeps the six fastest, the panel's buttons as a player presses them,
// and the high-score panel of the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/notation/notation.h"
#include "engine/platform/os.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "tests/support/interface_fixture.h"
#include "ui/super_puzzle_panel.h"

namespace drift {
namespace {

constexpr std::int64_t kMinute = 60'000;

class SuperPuzzleTest : public testing::InterfaceFixture {
 protected:
  void SetUp() override {
    InterfaceFixture::SetUp();
    ASSERT_TRUE(open_world());
    ui_->hide_menu();  // as the menu's super puzzle button leaves it, so the main menu is not over the panel
    panel_ = control<SuperPuzzle>("SuperPuzzle");
    ASSERT_NE(panel_, nullptr);
  }
  std::string text(const std::string& path) const {
    if (const auto* label = control<engine::Label>("SuperPuzzle/" + path))
      return label->text();
    if (const auto* button = control<engine::Button>("SuperPuzzle/" + path))
      return button->text();
    return "<no " + path + ">";
  }
  std::string rank(int r) const {
    return text("Layout/HighscoreTable/GridContainer/" + SuperPuzzle::rank_label(r));
  }
  // Stores these times as earlier finishes would have, then finishes one in `time`.
  void finish(const std::vector<std::int64_t>& earlier, std::int64_t time) {
    global()->super_best_times.clear();
    for (const std::int64_t t : earlier)
      global()->super_best_times.push_back(engine::Value(t));
    ui_->elapsed_time = time;
    panel_->showUnlocked(true);
  }
  std::vector<std::int64_t> stored_file() const {
    std::vector<std::int64_t> times;
    auto read = engine::read_notation_file(engine::user_data_dir() / "super_best_times.res");
    EXPECT_TRUE(read.ok());
    if (read.ok()) {
      for (const engine::Value& v : read->as_array())
        times.push_back(v.as_int());
    }
    return times;
  }
  SuperPuzzle* panel_ = nullptr;
};

TEST(SuperPuzzleGrid, RanksFillTheFirstColumnPairThenTheSecond) {
  const std::vector<std::string> labels = {"Label_1_2", "Label_2_2", "Label_3_2",
                                           "Label_1_4", "Label_2_4", "Label_3_4"};
  for (int r = 1; r <= 6; ++r)
    EXPECT_EQ(SuperPuzzle::rank_label(r), labels[static_cast<std::size_t>(r - 1)]) << r;
  EXPECT_TRUE(TimeSorter::sort_ascending(1, 2));
  EXPECT_FALSE(TimeSorter::sort_ascending(2, 2));
}

TEST_F(SuperPuzzleTest, AFinishIsRecordedRankedAndAnnouncedAsARecordOnlyWhenItIsOne) {
  struct Case {
    const char* what;
    std::vector<std::int64_t> earlier;
    std::int64_t time;
    bool record;
    std::vector<std::string> ranks;  // the grid's first labels
  };
  const std::int64_t five = 5 * kMinute, six_forty = 6 * kMinute + 40'000;
  for (const Case& c :
       {Case{"the first finish", {}, 7 * kMinute + 3'000, false, {"00:07:03"}},
        Case{"between the two",
             {five, six_forty},
             5 * kMinute + 50'000,
             false,
             {"00:05:00", "00:05:50", "00:06:40"}},
        Case{"a new best",
             {five, six_forty},
             4 * kMinute + 10'000,
             true,
             {"00:04:10", "00:05:00", "00:06:40"}},
        Case{"equal to the best", {five, six_forty}, five, true, {"00:05:00", "00:05:00", "00:06:40"}}}) {
    finish(c.earlier, c.time);
    EXPECT_EQ(text("Layout/Subtitle"), c.record ? "Well done!\nA new highscore has been set!" : "Well done!")
        << c.what;
    for (std::size_t i = 0; i < c.ranks.size(); ++i)
      EXPECT_EQ(rank(static_cast<int>(i) + 1), c.ranks[i]) << c.what << ", rank " << i + 1;
    // The file holds every finish, this one last.
    std::vector<std::int64_t> expected = c.earlier;
    expected.push_back(c.time);
    EXPECT_EQ(stored_file(), expected) << c.what;
    // The result keeps the introduction's title and close button, and offers another try.
    EXPECT_EQ(text("Layout/Title"), "Super Puzzle");
    EXPECT_EQ(text("Layout/Buttons/ButtonClose"), "Close");
    EXPECT_EQ(text("Layout/Buttons/ButtonStart"), "Try again");
    EXPECT_TRUE(flagged_visible("SuperPuzzle/Layout/Buttons/ButtonStart"));
    EXPECT_FALSE(flagged_visible("SuperPuzzle/Layout/Buttons/ButtonAdd"));
  }
}

TEST_F(SuperPuzzleTest, OnlyTheSixFastestStayInTheGridAndInMemory) {
  const std::vector<std::int64_t> six = {kMinute,     2 * kMinute, 3 * kMinute,
                                         4 * kMinute, 5 * kMinute, 6 * kMinute};
  // A slower seventh is written with the others but leaves the grid and the list.
  finish(six, 7 * kMinute);
  EXPECT_EQ(stored_file().size(), 7u);
  EXPECT_EQ(global()->super_best_times.size(), 6u);
  for (int r = 1; r <= 6; ++r)
    EXPECT_EQ(rank(r), Global::format_time(r * kMinute)) << r;
  // A faster one pushes the slowest out.
  finish(six, 30'000);
  EXPECT_EQ(rank(1), "00:00:30");
  EXPECT_EQ(rank(6), "00:05:00");
  EXPECT_EQ(global()->super_best_times.back().as_int(), 5 * kMinute);
  EXPECT_EQ(text("Layout/Subtitle"), "Well done!\nA new highscore has been set!");
}

TEST_F(SuperPuzzleTest, WithoutAnAdTheErrorDialogStillLetsThePlayerStartThisOnce) {
  const bool unlocked = global()->superpuzzle();
  panel_->showLocked();
  EXPECT_TRUE(flagged_visible("SuperPuzzle/Layout/Buttons/ButtonAdd"));
  EXPECT_FALSE(flagged_visible("SuperPuzzle/Layout/Buttons/ButtonStart"));
  click("SuperPuzzle/Layout/Buttons/ButtonAdd");
  EXPECT_TRUE(flagged_visible("SuperPuzzle/AddErrorDialog"));
  // A pop-up of its own: it stays on screen when the panel has gone.
  panel_->hide();
  EXPECT_TRUE(control("SuperPuzzle/AddErrorDialog")->is_visible_in_tree());
  click("SuperPuzzle/AddErrorDialog/Layout/ButtonErrordialogClose");
  EXPECT_FALSE(flagged_visible("SuperPuzzle/AddErrorDialog"));
  EXPECT_TRUE(panel_->is_visible());
  EXPECT_EQ(text("Layout/Subtitle"), "Rebuild the entire Earth in one challenging super puzzle!");
  EXPECT_EQ(text("Layout/Buttons/ButtonStart"), "Start");
  EXPECT_TRUE(flagged_visible("SuperPuzzle/Layout/Buttons/ButtonStart"));
  EXPECT_EQ(global()->superpuzzle(), unlocked);
}

TEST_F(SuperPuzzleTest, CloseShowsTheMenuAndStartBuildsTheSuperPuzzle) {
  panel_->showUnlocked(false);
  click("SuperPuzzle/Layout/Buttons/ButtonClose");
  EXPECT_FALSE(panel_->is_visible());
  EXPECT_TRUE(ui_->menu->is_visible());

  ui_->menu->hide();
  ui_->pause_game();
  control("Tutorial")->show();
  panel_->showUnlocked(false);
  click("SuperPuzzle/Layout/Buttons/ButtonStart");
  EXPECT_FALSE(panel_->is_visible());
  EXPECT_TRUE(world()->super_puzzle_active);
  EXPECT_TRUE(global()->game_initialized);
  EXPECT_FALSE(tree_.paused());
  EXPECT_FALSE(flagged_visible("Tutorial"));
  EXPECT_FALSE(control<engine::Button>("MenuContainer/MenuButton")->is_disabled());
}

TEST_F(SuperPuzzleTest, TheHighScorePanelShowsTheTopSixAndEveryLevelsBestTime) {
  for (const std::int64_t t :
       {9 * kMinute, 3 * kMinute, 8 * kMinute, kMinute, 7 * kMinute, 4 * kMinute, 2 * kMinute})
    global()->super_best_times.push_back(engine::Value(t));
  global()->best_times.set("3", engine::Value(std::int64_t{83'000}));
  auto* panel = control<Highscores>("Menu_mobile/Highscores");
  ASSERT_NE(panel, nullptr);
  // As the main menu's high-score button leaves it: in the menu panel, in the main menu's place.
  ui_->menu->show();
  control("Menu_mobile/MainMenu")->hide();
  panel->show();  // showing it fills it
  const auto label = [&](const std::string& path) {
    const auto* l = panel->get_node_as<engine::Label>(path);
    return l ? l->text() : "<no " + path + ">";
  };
  const std::int64_t fastest[] = {1, 2, 3, 4, 7, 8};
  for (int r = 1; r <= 6; ++r)
    EXPECT_EQ(label("Layout/Columns/SuperPuzzleScores/GridContainer/Time_" + std::to_string(r)),
              Global::format_time(fastest[r - 1] * kMinute));
  // Showing them changes nothing that is stored.
  EXPECT_EQ(global()->super_best_times.size(), 7u);
  const std::string grid = "Layout/Columns/PuzzleScores/ScrollContainer/GridContainer/";
  EXPECT_EQ(label(grid + "Time_3"), "00:01:23");
  EXPECT_EQ(label(grid + "Time_4"), label(grid + "Time_1"));  // neither finished
  EXPECT_NE(label(grid + "Time_4"), label(grid + "Time_3"));
  EXPECT_EQ(label(grid + "Puzzle_30"), "Puzzle 30");

  click("Menu_mobile/Highscores/Layout/ButtonBack");
  EXPECT_FALSE(panel->is_visible());
  EXPECT_TRUE(flagged_visible("Menu_mobile/MainMenu"));
}

}  // namespace
}  // namespace drift
