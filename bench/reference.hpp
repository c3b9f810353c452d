#pragma once
// The reference table of the benchmark PLAs (a Markdown file with one table per folder,
// headed "## folder/ ..."): the exact minimum and the isop cube count of each file.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace drom::bench {

struct ReferenceRow {
  std::optional<int> exact;
  bool exact_is_bound = false;  // written "<=N": a proven upper bound
  std::optional<int> isop;
};

// Keyed by "folder/pla" (folder as in the heading, without the slash).
using ReferenceTable = std::map<std::string, ReferenceRow>;

ReferenceTable parse_reference(std::string_view markdown);

}  // namespace drom::bench
