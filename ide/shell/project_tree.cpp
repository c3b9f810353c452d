/*
 * Turns the design base and a list of file names into the nodes the project window draws, without
 * reading the disk. Names that fit the design are gathered first, the group files among them
 * become group nodes, and other files are hung below a group that exists. A final pass puts each
 * group directly before its children, so a parent precedes them in the result. A separate test
 * tells whether a full path belongs to the design.
 */
#include "ide/shell/project_tree.hpp"

#include <algorithm>
#include <cctype>

#include "ide/shell/shell_helpers.hpp"

namespace drom::ide {
namespace {

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

std::string base_name(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The length test turns down a path with no extension: for the base "/w/ADD", "/w/add.pld" fits
// and "/w/ADD" does not.
bool is_project_file(const std::string& path, const std::string& design_base) {
  return !design_base.empty() && upper(strip_extension(path)) == upper(design_base) &&
         path.size() > design_base.size();
}

ProjectTree build_project_tree(const std::string& design_base, const std::vector<std::string>& names) {
  ProjectTree tree;
  tree.caption = "PROJECT: " + design_base;
  tree.nodes.push_back({"r", design_base, "", 1});
  const std::string prefix = upper(base_name(design_base)) + ".";
  std::vector<std::string> project;
  for (const std::string& name : names) {
    if (name.size() > prefix.size() && upper(name).rfind(prefix, 0) == 0) project.push_back(name);
  }
  const char* groups[] = {"PLD", "SI", "VHD"};
  std::vector<std::string> present;
  std::vector<std::vector<std::string>> children(3);
  for (const char* group : groups) {
    for (const std::string& name : project) {
      if (upper(name) == prefix + group) {
        tree.nodes.push_back({group, name, "r", 1});
        present.push_back(group);
        break;
      }
    }
  }
  auto has = [&](const char* group) {
    return std::find(present.begin(), present.end(), group) != present.end();
  };
  for (const std::string& name : project) {
    const std::string ext = get_extension_upper(name);
    if (ext == "PLD" || ext == "SI" || ext == "VHD") continue;
    const bool simulation = ext == "SO" || ext == "WO" || ext == "SIM";
    const char* group = simulation ? "SI" : "PLD";
    // Without its group file a child has no parent node and is left out: ADD.SO is not shown when
    // ADD.SI is missing.
    if (!has(group)) continue;
    children[simulation ? 1 : 0].push_back(name);
  }
  // Each group's children sorted by their text, placed right after the group.
  std::vector<ProjectNode> ordered{tree.nodes.front()};
  for (std::size_t g = 0; g < 3; ++g) {
    if (!has(groups[g])) continue;
    for (const ProjectNode& node : tree.nodes) {
      if (node.key == groups[g]) ordered.push_back(node);
    }
    // Plain byte order, so capitals sort before small letters.
    std::sort(children[g].begin(), children[g].end());
    for (const std::string& name : children[g]) ordered.push_back({name, name, groups[g], 2});
  }
  tree.nodes = std::move(ordered);
  return tree;
}

}  // namespace drom::ide
