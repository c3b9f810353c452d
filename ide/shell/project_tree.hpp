#pragma once
// What the project window shows: the current design's files as a tree, worked out from
// the design base (its path without extension) and the names of its directory. The
// design file, the simulation input and the VHDL source are groups under the project;
// the listing, waveform and signal files sit under the simulation input, every other
// file of the project under the design file. A file node is keyed by its file name, so
// names whose extensions shorten alike (X.HTM, X.HTML) are both shown.
#include <string>
#include <vector>

namespace drom::ide {

struct ProjectNode {
  std::string key;     // "r", "PLD", "SI", "VHD", or a file node's file name
  std::string text;    // the design base for the root, else the file name
  std::string parent;  // the parent's key, empty for the root
  int picture = 1;     // 1 project and groups, 2 files
  bool operator==(const ProjectNode&) const = default;
};

struct ProjectTree {
  std::string caption;             // "PROJECT: " and the design base
  std::vector<ProjectNode> nodes;  // the root, each group followed by its children
};

// `names`: the regular files of the design's directory, in listing order. A project file
// is one named the design's base name, ".", and an extension (compared case-blind).
ProjectTree build_project_tree(const std::string& design_base, const std::vector<std::string>& names);

// True when `path` is one of the project's own files: its path without extension is the
// design base, compared case-blind.
bool is_project_file(const std::string& path, const std::string& design_base);

}  // namespace drom::ide
