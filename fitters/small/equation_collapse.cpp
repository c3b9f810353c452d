// Equation::CollapseNode: the node's main function substituted for its literals.
#include <algorithm>

#include "fitters/small/cluster.hpp"
#include "fitters/small/design.hpp"
#include "fitters/small/equation.hpp"
#include "fitters/small/log.hpp"

namespace drom::small {
namespace {

// Substitutes a node's function for its literals in both covers of an equation. One lambda walks
// the ON-set and then the OFF-set, replacing each cube that has a literal in the node's column
// with its intersections with the node's cubes. When a walk shows the equation to be constant, the
// loop stops and both sets are rewritten as that constant.
bool all_dashes(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c != '0' && c != '1'; });
}

enum class Walk { Done, Failed, One };

}  // namespace

// Returns 0 when done or when there is nothing to substitute, 1 when the node lacks the cover a
// literal needs, and 2 when the design has no column for the node.
int Equation::CollapseNode(const Cluster& node, const Design& design, Log& log) {
  if (IsConstant('-')) return 0;
  const int column = design.FindColumn(node);
  if (column < 0) {
    log.write(channel::kStderr, "Error in Equation::CollapseNode()\n");
    log.write(channel::kReport, "*** ERROR, in Equation::CollapseNode()\n");
    return 2;
  }
  static const Equation kNoFunction(std::string{});
  const Equation& in1 = node.main ? *node.main : kNoFunction;
  const auto col = static_cast<std::size_t>(column);
  bool one_flag = false;
  bool zero_flag = false;

  // Builds the result in `fresh` and swaps it in at the end, so a failed walk leaves its own set
  // untouched.
  const auto walk = [&](CoverSet& set, bool on_set) -> Walk {
    CoverSet fresh;
    bool vanished = false;
    for (const Cover& cube : set) {
      vanished = false;
      const char c = col < cube.text.size() ? cube.text[col] : '-';
      if (c != '0' && c != '1') {
        fresh.push_back(cube);
        continue;
      }
      // A '1' literal stands for the node being true and takes its ON cubes; a '0' takes its OFF
      // cubes.
      const CoverSet& substitutes = c == '1' ? in1.on : in1.off;
      if (substitutes.empty()) {
        if (c == '1') {
          if (!in1.IsConstant('0') && !in1.off.empty()) {
            log.log_printf(channel::kReport, "*** ERROR, failed to collapse ON set logic of %s on %s\n",
                           node.name.c_str(), name.c_str());
            return Walk::Failed;
          }
          vanished = true;
        } else if (in1.IsConstant('1')) {
          vanished = true;
        } else if (!in1.on.empty()) {
          log.log_printf(channel::kReport, "*** ERROR, failed to collapse OFF set logic of %s on %s\n",
                         node.name.c_str(), name.c_str());
          return Walk::Failed;
        } else {
          return Walk::One;  // a node without any cube
        }
        continue;
      }
      // With column 0, cube "1-0" and substitute "-1-" meet as "110", and dashing the column
      // leaves "-10".
      for (const Cover& s : substitutes) {
        Cover t = s;
        IntersectInPlace(t, cube);
        if (col < t.text.size()) t.text[col] = '-';
        if (!all_dashes(t.text)) fresh.push_back(std::move(t));
      }
    }
    // An emptied ON-set means constant 0, an emptied OFF-set constant 1.
    if (fresh.empty() && vanished) (on_set ? zero_flag : one_flag) = true;
    set = std::move(fresh);
    if (!set.empty()) MinimizeCoverList(set);
    return Walk::Done;
  };

  for (const bool on_set : {true, false}) {
    const Walk result = walk(on_set ? on : off, on_set);
    if (result == Walk::Failed) return 1;
    if (result == Walk::One) one_flag = true;
    if (one_flag || zero_flag) break;
  }
  input_use.clear();
  if (one_flag || zero_flag) {
    on.clear();
    off.clear();
    const Cover all(std::string(static_cast<std::size_t>(design.ColumnCount()), '-'));
    (one_flag ? on : off).push_back(all);
  }
  return 0;
}

}  // namespace drom::small
