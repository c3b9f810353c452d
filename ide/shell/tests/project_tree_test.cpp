/*
 * Checks how a project base path and a plain list of directory names become an ordered list of
 * tree nodes, and which paths count as belonging to a project. Nodes are written as key, text,
 * parent key and a number, each parent ahead of its children, and the vectors are compared whole,
 * so order matters as much as content. The directory contents are passed in as strings; the tests
 * create no files.
 */
#include "ide/shell/project_tree.hpp"

#include <gtest/gtest.h>

namespace drom::ide {
namespace project_tree_test {

TEST(ProjectTree, GroupsChildrenKeysAndCaption) {
  // Three of the ten names yield no node: OTHER.PLD has another base, COUNTERX.JED only begins
  // with it, and COUNTER has no extension. The other seven and the root make the eight nodes
  // expected.
  const std::vector<std::string> names = {"COUNTER.SO",   "COUNTER.JED", "OTHER.PLD",    "COUNTER.PLD",
                                          "COUNTER.SI",   "COUNTER.HTM", "COUNTER.HTML", "COUNTER.ABS",
                                          "COUNTERX.JED", "COUNTER"};
  const ProjectTree tree = build_project_tree("/w/COUNTER", names);
  EXPECT_EQ(tree.caption, "PROJECT: /w/COUNTER");
  const std::vector<ProjectNode> expected = {
      {"r", "/w/COUNTER", "", 1},
      {"PLD", "COUNTER.PLD", "r", 1},
      {"COUNTER.ABS", "COUNTER.ABS", "PLD", 2},
      {"COUNTER.HTM", "COUNTER.HTM", "PLD", 2},
      {"COUNTER.HTML", "COUNTER.HTML", "PLD", 2},  // same short extension, its own node
      {"COUNTER.JED", "COUNTER.JED", "PLD", 2},
      {"SI", "COUNTER.SI", "r", 1},
      {"COUNTER.SO", "COUNTER.SO", "SI", 2},
  };
  EXPECT_EQ(tree.nodes, expected);
}

TEST(ProjectTree, OutputsNeedTheirGroupAndNamesMatchCaseBlind) {
  // No design file: no outputs; no simulation input: no listing.
  const ProjectTree bare = build_project_tree("/w/cnt", {"cnt.jed", "CNT.so", "cnt.vhd", "Cnt.Wo"});
  const std::vector<ProjectNode> expected = {{"r", "/w/cnt", "", 1}, {"VHD", "cnt.vhd", "r", 1}};
  EXPECT_EQ(bare.nodes, expected);
  const ProjectTree sim = build_project_tree("/w/cnt", {"cnt.si", "CNT.so", "cnt.sim", "Cnt.Wo"});
  // The sort goes by character code: CNT.so comes ahead of cnt.sim because capital N precedes
  // small n. Ignoring case, cnt.sim would come first.
  ASSERT_EQ(sim.nodes.size(), 5u);
  EXPECT_EQ(sim.nodes[1].text, "cnt.si");
  EXPECT_EQ(sim.nodes[2].text, "CNT.so");  // sorted by text
  EXPECT_EQ(sim.nodes[4].parent, "SI");
}

TEST(ProjectTree, ProjectFilesAreThoseOfTheDesignBase) {
  // Directory and base name must both match, and an extension must follow. AB.PLD merely begins
  // with the base, and /v/A.PLD lies elsewhere.
  const struct {
    const char* path;
    bool own;
  } cases[] = {
      {"/w/A.PLD", true},   {"/w/a.si", true}, {"/data/X.PLD", false},
      {"/w/AB.PLD", false}, {"/w/A", false},   {"/v/A.PLD", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(is_project_file(c.path, "/w/A"), c.own);
  }
  EXPECT_FALSE(is_project_file("/w/A.PLD", ""));
}

}  // namespace project_tree_test
}  // namespace drom::ide
