/*
 * Checks the list of recently opened files together with the last directory, and the automatic
 * placing of the message, editor and project windows. Each part feeds plain values in and compares
 * whole structures, so a change to any one slot or edge shows up.
 */
#include "ide/shell/recent_files.hpp"

#include <gtest/gtest.h>

#include "ide/shell/window_arrangement.hpp"

namespace drom::ide {
namespace recent_files_test {

TEST(RecentFiles, MostRecentFirstWithoutDuplicates) {
  // Both variables carry over from step to step, so the rows form one sequence. Inserting or
  // moving a row changes what the later rows must expect.
  RecentFiles files;
  std::string last_dir;
  struct Step {
    std::string open;
    RecentFiles after;
    std::string dir;
  } steps[] = {
      {"/w/A.PLD", {"/w/A.PLD", "", "", "", "", ""}, "/w/"},
      {"/w/B.PLD", {"/w/B.PLD", "/w/A.PLD", "", "", "", ""}, "/w/"},
      {"/x/C.SI", {"/x/C.SI", "/w/B.PLD", "/w/A.PLD", "", "", ""}, "/x/"},
      // The second entry opened again moves to the top.
      {"/w/B.PLD", {"/w/B.PLD", "/x/C.SI", "/w/A.PLD", "", "", ""}, "/w/"},
      // Another case is another name.
      {"/w/b.pld", {"/w/b.pld", "/w/B.PLD", "/x/C.SI", "/w/A.PLD", "", ""}, "/w/"},
      {"/1", {"/1", "/w/b.pld", "/w/B.PLD", "/x/C.SI", "/w/A.PLD", ""}, "/"},
      {"/2", {"/2", "/1", "/w/b.pld", "/w/B.PLD", "/x/C.SI", "/w/A.PLD"}, "/"},
      // Full: the oldest drops off.
      {"/3", {"/3", "/2", "/1", "/w/b.pld", "/w/B.PLD", "/x/C.SI"}, "/"},
      // The last entry opened again.
      {"/x/C.SI", {"/x/C.SI", "/3", "/2", "/1", "/w/b.pld", "/w/B.PLD"}, "/x/"},
      {"name", {"name", "/x/C.SI", "/3", "/2", "/1", "/w/b.pld"}, "name"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.open);
    add_recent_file(files, last_dir, s.open);
    EXPECT_EQ(files, s.after);
    EXPECT_EQ(last_dir, s.dir);
  }
}

// With a width of 9000, the left column takes three quarters, 6750. The message window starts at
// 5000 - 1185 - 15 = 3800, and the editor above it is 3785 high, leaving a gap of 15. An open
// project starts 15 to the right of the column, at 6765, and is 2025 wide.
TEST(WindowArrangement, MessageWindowAlongTheBottom) {
  ArrangementInput in{9000, 6000, 5000, 15, 15, false};
  Arrangement a = auto_arrange(in);
  EXPECT_EQ(a.message, (TwipsRect{0, 5000 - 1185 - 15, 6750, 1185}));
  EXPECT_FALSE(a.project.has_value());
  EXPECT_EQ(a.editor, (TwipsRect{0, 0, 6750, 5000 - 1185 - 15 - 15}));
  in.project_open = true;
  a = auto_arrange(in);
  ASSERT_TRUE(a.project.has_value());
  EXPECT_EQ(*a.project, (TwipsRect{6765, 0, 9000 - 6750 - 225, 5000 - 15}));
}

}  // namespace recent_files_test
}  // namespace drom::ide
